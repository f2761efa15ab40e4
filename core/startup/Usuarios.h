#pragma once
#include <QSqlDatabase>
#include <QString>

namespace fw::data {
class Connection;
}

namespace core {

// A user code as the log-in and the authorisation dialogs look it up: "0" in front up to 4 characters
// ("7" → "0007", "" → "0000").
QString CodigoUsuarioCompleto(const QString& codigo);

// The row of USUARIOS that a log-in or authorisation dialog reads; every field empty when there is no row.
// `senha` is the stored password (a hash, or an older database's shifted text), `nivel` the stored, shifted level.
struct UsuarioEncontrado {
    QString usuario, senha, cpf, nivel;
};
UsuarioEncontrado BuscaUsuario(fw::data::Connection& conexao, const QString& codigoCompleto);

// Whether `digitada` is the password of user `codigoCompleto`, whose stored value `gravada` was read with
// BuscaUsuario. A hash is checked as a hash. Any other value is an older database's shifted text: read the old
// way, and when it matches, SENHA and CONFIRMA take the hash of `digitada` at once (on `conexao`, when given), so
// the clear password is never readable again. A failed replacement does not refuse the user; it is tried again
// at the next check.
bool ConfereSenha(fw::data::Connection* conexao, const QString& codigoCompleto, const QString& gravada,
                  const QString& digitada);

// The administrator of a new installation: code "0001", password "ADMIN" (stored as its hash), level
// ADMINISTRADOR (shifted with kChaveSenha). Inserted only when USUARIOS holds no user with that code; returns whether it was inserted.
inline const QString CodigoAdministradorInicial = QStringLiteral("0001");
inline const QString SenhaAdministradorInicial = QStringLiteral("ADMIN");
bool CriaUsuarioAdministradorInicial(QSqlDatabase banco);

}  // namespace core

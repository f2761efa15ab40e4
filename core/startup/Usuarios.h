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
// `senha` and `nivel` are the stored, scrambled texts.
struct UsuarioEncontrado {
    QString usuario, senha, cpf, nivel;
};
UsuarioEncontrado BuscaUsuario(fw::data::Connection& conexao, const QString& codigoCompleto);

// The administrator of a new installation: code "0001", password "ADMIN", level ADMINISTRADOR (scrambled with
// kChaveSenha). Inserted only when USUARIOS holds no user with that code; returns whether it was inserted.
inline const QString CodigoAdministradorInicial = QStringLiteral("0001");
inline const QString SenhaAdministradorInicial = QStringLiteral("ADMIN");
bool CriaUsuarioAdministradorInicial(QSqlDatabase banco);

}  // namespace core

#include "core/startup/Usuarios.h"
#include "core/Globals.h"
#include "core/startup/Senha.h"
#include "framework/Error.h"
#include "framework/data/Connection.h"
#include "framework/security/PasswordHash.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QtGlobal>

namespace core {

QString CodigoUsuarioCompleto(const QString& codigo)
{
    QString completo = codigo;
    while (completo.size() <= 3) completo.prepend(QLatin1Char('0'));
    return completo;
}

UsuarioEncontrado BuscaUsuario(fw::data::Connection& conexao, const QString& codigoCompleto)
{
    fw::data::Cursor q = conexao.prepareStatement(QStringLiteral("SELECT USUARIO,SENHA,CPF,NIVEL FROM USUARIOS WHERE IDUSUARIO = ?"));
    q.addBindValue(codigoCompleto);
    q.run();
    UsuarioEncontrado u;
    if (q.next()) u = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
    return u;
}

bool ConfereSenha(fw::data::Connection* conexao, const QString& codigoCompleto, const QString& gravada,
                  const QString& digitada)
{
    if (fw::security::isPasswordHash(gravada)) return fw::security::verifyPassword(gravada, digitada);
    if (DecodificaSenha(gravada) != digitada) return false;
    if (conexao) {
        try {
            // Only while the row still holds what was read: a password changed meanwhile is left alone.
            conexao->execute(QStringLiteral("UPDATE USUARIOS SET SENHA = :HASH, CONFIRMA = :HASH "
                                            "WHERE IDUSUARIO = :CODIGO AND COALESCE(SENHA, '') = :GRAVADA"),
                             {{QStringLiteral("HASH"), fw::security::hashPassword(digitada)},
                              {QStringLiteral("CODIGO"), codigoCompleto},
                              {QStringLiteral("GRAVADA"), gravada.isNull() ? QStringLiteral("") : gravada}});
        } catch (const fw::Error& erro) {
            qWarning("The password of user %s stays in its older form: %s", qPrintable(codigoCompleto),
                     qPrintable(erro.message()));
        }
    }
    return true;
}

bool CriaUsuarioAdministradorInicial(QSqlDatabase banco)
{
    QSqlQuery existe(banco);
    existe.prepare(QStringLiteral("SELECT COUNT(*) FROM USUARIOS WHERE IDUSUARIO = ?"));
    existe.addBindValue(CodigoAdministradorInicial);
    if (!existe.exec() || !existe.next()) throw fw::Error(existe.lastError().text());
    if (existe.value(0).toInt() > 0) return false;

    QSqlQuery q(banco);
    q.prepare(QStringLiteral("INSERT INTO USUARIOS (IDUSUARIO, USUARIO, CPF, SENHA, CONFIRMA, NIVEL, DIGITADO) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?)"));
    const QString senha = fw::security::hashPassword(SenhaAdministradorInicial);
    q.addBindValue(CodigoAdministradorInicial);
    q.addBindValue(QStringLiteral("ADMINISTRADOR"));
    q.addBindValue(QStringLiteral("000.000.000-00"));
    q.addBindValue(senha);
    q.addBindValue(senha);
    q.addBindValue(CodificaSenha(QStringLiteral("ADMINISTRADOR"), kChaveSenha));
    q.addBindValue(QStringLiteral("000.000.000-00 - INSTALAÇÃO"));
    if (!q.exec()) throw fw::Error(q.lastError().text());
    return true;
}

}  // namespace core

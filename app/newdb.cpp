#include "app/ToolArguments.h"
#include "core/startup/Usuarios.h"
#include "framework/Error.h"
#include "schema/SchemaBuilder.h"
#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <cstdio>

// The one user of a new installation, so the first log-in is possible.
static void criaAdministrador(const QString& path)
{
    const QString nome = QStringLiteral("fiscora-newdb");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nome);
        db.setDatabaseName(path);
        db.setUserName(QStringLiteral("SYSDBA"));
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        if (!db.open()) throw fw::Error(db.lastError().text());
        core::CriaUsuarioAdministradorInicial(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
}

// Creates a new, current database of the system holding its first administrator: fiscora-newdb PATH
int main(int argc, char** argv)
{
    int exitCode = 0;
    const std::optional<QString> argument = tool::pathArgument(
        argc, argv,
        "uso: fiscora-newdb CAMINHO\n"
        "Cria em CAMINHO um banco de dados novo do sistema, com o seu primeiro usuário administrador.",
        exitCode);
    if (!argument) return exitCode;
    int programOnly = 1;  // Qt is given the program's name alone: the arguments were read above
    QCoreApplication app(programOnly, argv);
    const QString path = *argument;
    if (QFile::exists(path)) {
        std::fprintf(stderr, "O arquivo %s já existe; nada foi alterado.\n", qPrintable(path));
        return 1;
    }
    try {
        schema::createDatabase(path);
        criaAdministrador(path);
    } catch (const fw::Error& error) {
        QFile::remove(path);
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    std::printf("Banco de dados criado: %s\nUsuário administrador: código %s, senha %s\n", qPrintable(path),
                qPrintable(core::CodigoAdministradorInicial), qPrintable(core::SenhaAdministradorInicial));
    return 0;
}

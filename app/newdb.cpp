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
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "uso: fiscora-newdb CAMINHO\n");
        return 2;
    }
    const QString path = args.at(1);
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

#include "framework/Error.h"
#include "schema/SchemaBuilder.h"
#include <QCoreApplication>
#include <QFile>
#include <cstdio>

// Creates a new, empty and current database of the system: fiscora-newdb PATH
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
    } catch (const fw::Error& error) {
        QFile::remove(path);
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    std::printf("Banco de dados criado: %s\n", qPrintable(path));
    return 0;
}

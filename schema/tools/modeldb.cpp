#include "framework/Error.h"
#include "schema/SchemaBuilder.h"
#include <QCoreApplication>
#include <QFile>
#include <cstdio>

// Builds the tests' model database once per build: fiscora-model-database PATH. Every test copies this file
// instead of running the schema scripts again. Written beside the target and renamed, so a failed or
// interrupted run never leaves a half-made model behind.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "uso: fiscora-model-database CAMINHO\n");
        return 2;
    }
    const QString path = args.at(1);
    const QString partial = path + QStringLiteral(".parcial");
    QFile::remove(partial);
    try {
        schema::createDatabase(partial);
        schema::setForcedWrites(partial, false);  // a test database need not survive a power cut
    } catch (const fw::Error& error) {
        QFile::remove(partial);
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    QFile::remove(path);
    if (!QFile::rename(partial, path)) {
        std::fprintf(stderr, "Não foi possível gravar %s\n", qPrintable(path));
        return 1;
    }
    return 0;
}

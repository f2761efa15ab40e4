#pragma once
#include <QString>
#include <QStringList>
#include <cstdio>
#include <optional>

namespace tool {

// The one path a tool that prepares a database or the demo folder takes, read from the command line as the
// system hands it over: before Qt's application object is made, so none of Qt's own options ("-platform",
// "-reverse") is taken or acted on. "--help" (or "-h") prints the usage on the standard output and the tool ends
// well; an option it does not know (a lone "-" included), or no path or more than one, prints the usage on the
// error output and the tool ends with 2, before it makes anything. After "--" a name that begins with a dash is a
// path. `exitCode` is set whenever the tool is to end at once.
inline std::optional<QString> pathArgument(int argc, char** argv, const char* usage, int& exitCode)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    QStringList paths;
    bool options = true;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (options && argument == QLatin1String("--")) {
            options = false;
        } else if (options && (argument == QLatin1String("--help") || argument == QLatin1String("-h"))) {
            std::printf("%s\n", usage);
            exitCode = 0;
            return std::nullopt;
        } else if (options && argument.startsWith(QLatin1Char('-'))) {
            std::fprintf(stderr, "Opção desconhecida: %s\n%s\n", qPrintable(argument), usage);
            exitCode = 2;
            return std::nullopt;
        } else {
            paths << argument;
        }
    }
    if (paths.size() != 1) {
        std::fprintf(stderr, "%s\n", usage);
        exitCode = 2;
        return std::nullopt;
    }
    return paths.first();
}

}  // namespace tool

// Fills the demo folder's new database with the demonstration municipality, and writes beside it the bank return file
// that pays some of its slips: fiscora-demo-seed PATH
// Production databases are made by fiscora-newdb alone and stay empty. The bank documents of the seeded debts are
// built under the configuration of the database's folder (its clientes.ini), as the program started there builds them.
#include "app/ToolArguments.h"
#include "app/demo/MunicipioDemo.h"
#include "core/startup/Configuracao.h"
#include "framework/Error.h"
#include "framework/data/Connection.h"
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");  // the logo is drawn without a screen
    int exitCode = 0;
    const std::optional<QString> argument = tool::pathArgument(
        argc, argv,
        "uso: fiscora-demo-seed CAMINHO\n"
        "Grava o município de demonstração no banco de dados novo em CAMINHO (criado antes com fiscora-newdb) e, na\n"
        "mesma pasta, um arquivo de retorno bancário que paga alguns dos seus boletos.",
        exitCode);
    if (!argument) return exitCode;
    int programOnly = 1;  // Qt is given the program's name alone: the arguments were read above
    QGuiApplication app(programOnly, argv);
    const QString path = *argument;
    if (!QFile::exists(path)) {
        std::fprintf(stderr, "O banco %s não existe; crie-o antes com fiscora-newdb.\n", qPrintable(path));
        return 1;
    }
    core::InicializaConfiguracao(QFileInfo(path).absolutePath());
    if (const QString recusa = core::MotivoRecusaInicio(); !recusa.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(recusa));
        return 1;
    }
    try {
        fw::data::Connection conexao;
        conexao.setDatabaseName(path);
        conexao.open();
        demo::semeiaMunicipioDemo(conexao);
        const QString retorno = demo::escreveRetornoDemo(conexao, QFileInfo(path).absolutePath());
        std::printf("Arquivo de retorno bancário da demonstração gravado em %s\n", qPrintable(retorno));
    } catch (const fw::Error& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    std::printf("Município de demonstração gravado em %s\n", qPrintable(path));
    return 0;
}

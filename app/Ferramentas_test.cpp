#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Saida {
    int codigo = -1;
    QString saida, erro;
};

// Runs a tool of this build in an empty folder of its own, which must stay empty.
Saida roda(const QString& ferramenta, const QStringList& argumentos, const QTemporaryDir& pasta)
{
    QProcess processo;
    processo.setWorkingDirectory(pasta.path());
    processo.start(QCoreApplication::applicationDirPath() + u'/' + ferramenta, argumentos);
    if (!processo.waitForFinished(60000)) return {};
    return {processo.exitCode(), QString::fromUtf8(processo.readAllStandardOutput()),
            QString::fromUtf8(processo.readAllStandardError())};
}

}  // namespace

// The tools that prepare a database or the demo folder print their usage for --help and refuse an option they do
// not know, making nothing (a database file named "--help" was made once).
TEST(Ferramentas, AjudaMostraOUsoEOpcaoDesconhecidaERecusadaSemCriarNada)
{
    for (const QString ferramenta : {"fiscora-newdb", "fiscora-demo-seed", "fiscora-demo-pictures"}) {
        QTemporaryDir pasta;
        const Saida ajuda = roda(ferramenta, {"--help"}, pasta);
        EXPECT_EQ(ajuda.codigo, 0) << ferramenta.toStdString() << ajuda.erro.toStdString();
        EXPECT_TRUE(ajuda.saida.startsWith("uso: " + ferramenta + " ")) << ajuda.saida.toStdString();
        const Saida desconhecida = roda(ferramenta, {"--sem-perguntas", "BANCO.FDB"}, pasta);
        EXPECT_EQ(desconhecida.codigo, 2) << ferramenta.toStdString();
        EXPECT_TRUE(desconhecida.erro.startsWith("Opção desconhecida: --sem-perguntas\nuso: " + ferramenta))
            << desconhecida.erro.toStdString();
        EXPECT_EQ(roda(ferramenta, {}, pasta).codigo, 2) << ferramenta.toStdString();
        EXPECT_TRUE(QDir(pasta.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            << ferramenta.toStdString();
    }
}

// Qt's own options are options the tools do not know, refused before anything is made, as a lone "-" is: no
// database named "-", no abort for a screen the tool never needed.
TEST(Ferramentas, OpcoesDoQtEUmTracoSozinhoSaoRecusadosComDois)
{
    const QList<QStringList> casos{{"-"}, {"-platform", "xcb", "BANCO.FDB"}, {"-reverse", "BANCO.FDB"}, {"BANCO.FDB", "-reverse"}};
    for (const QString ferramenta : {"fiscora-newdb", "fiscora-demo-seed", "fiscora-demo-pictures"})
        for (const QStringList& argumentos : casos) {
            QTemporaryDir pasta;
            const Saida recusa = roda(ferramenta, argumentos, pasta);
            const QString caso = ferramenta + u' ' + argumentos.join(u' ');
            EXPECT_EQ(recusa.codigo, 2) << caso.toStdString() << recusa.erro.toStdString();
            const QString opcao = argumentos.first() == "BANCO.FDB" ? argumentos.last() : argumentos.first();
            EXPECT_TRUE(recusa.erro.startsWith("Opção desconhecida: " + opcao + "\nuso: " + ferramenta))
                << caso.toStdString() << recusa.erro.toStdString();
            EXPECT_TRUE(QDir(pasta.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) << caso.toStdString();
        }
}

// A folder that is not there is told in Portuguese, naming it.
TEST(Ferramentas, FigurasNumaPastaQueNaoExisteDizemQualEla)
{
    QTemporaryDir pasta;
    const QString falta = pasta.filePath("NAOEXISTE");
    const Saida recusa = roda("fiscora-demo-pictures", {falta}, pasta);
    EXPECT_EQ(recusa.codigo, 1);
    EXPECT_EQ(recusa.erro, "A pasta " + falta + " não existe; nada foi gravado.\n");
    EXPECT_TRUE(QDir(pasta.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

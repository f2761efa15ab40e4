#include "reports/TSE_TRE.h"
#include "framework/testing/MessageRecorder.h"
#include "reports/testing/RelatoriosFixture.h"
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

using reports::testing::RelatoriosFixture;

namespace {

QByteArray conteudo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QByteArray zeros(int n) { return QByteArray(n, '0'); }
QByteArray brancos(int n) { return QByteArray(n, ' '); }

}  // namespace

class ArquivoTseTre : public RelatoriosFixture {
protected:
    fw::testing::MessageRecorder mensagens;
    std::unique_ptr<TFrm_TSE_TRE> dialogo;
    QString pasta;

    void SetUp() override
    {
        RelatoriosFixture::SetUp();
        core::DiretorioSistema = out.path();
        core::UFPrefeitura = QStringLiteral("AL");
        pasta = out.filePath(QStringLiteral("TSE_TRE"));
        QDir().mkpath(pasta);
        exec(QStringLiteral("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, TIPO, CPF) VALUES (2, 'JOSE PRESTADOR', 'F', '111.222.333-44')"));
        exec(QStringLiteral("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, TIPO, CNPJ, CANDIDATO) VALUES (3, 'CANDIDATO J', 'J', '98.765.432/0001-10', 'S')"));
        exec(QStringLiteral("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, TIPO, CANDIDATO) VALUES (4, 'CANDIDATO F', 'F', 'S')"));
        dialogo = std::make_unique<TFrm_TSE_TRE>();
        dialogo->show();
    }
    void TearDown() override
    {
        dialogo.reset();
        core::DiretorioSistema.clear();
        core::UFPrefeitura.clear();
        RelatoriosFixture::TearDown();
    }
    void nota(const char* id, const char* ano, const QDate& emissao, int tomador, const char* total)
    {
        exec(QStringLiteral("INSERT INTO NOTAAVULSA (IDNOTA, ANO, D_EMISSAO, I_IDPRESTADOR, I_IDTOMADOR, N_TOTALNOTA) VALUES (?, ?, ?, 2, ?, ?)"),
             {QString::fromLatin1(id), QString::fromLatin1(ano), emissao, tomador, QString::fromLatin1(total)});
    }
    void gera(const QString& mes, const QString& ano, const QString& lote, std::optional<bool> confirma = true)
    {
        mensagens.clear();
        if (confirma) mensagens.answer(*confirma);
        dialogo->CBMes->setCurrentText(mes);
        dialogo->CBAno->setCurrentText(ano);
        dialogo->eLote->setText(lote);
        dialogo->BGerar->click();
    }
    QByteArray cabecalho(const char* codigo, const char* tipo, int largura)
    {
        return "1AL12345678000190310720220000000000202001" "0007" "000000" "0000" + QByteArray(codigo) + tipo + brancos(largura - 65) + "\r\n";
    }
};

TEST_F(ArquivoTseTre, OneProviderWithTwoInvoicesGivesTwoInvoiceRecordsAndOneProviderRecord)
{
    nota("000011", "2020", QDate(2020, 1, 15), 3, "1234.56");
    nota("000012", "2020", QDate(2020, 1, 20), 4, "10.00");    // a taker without CNPJ
    nota("000013", "2020", QDate(2020, 2, 1), 3, "99.00");     // another month
    nota("000014", "2020", QDate(2020, 1, 2), 1, "99.00");     // not a candidate

    gera(QStringLiteral("01"), QStringLiteral("2020"), QStringLiteral("7"));

    EXPECT_EQ(mensagens.texts(), (QStringList{QStringLiteral("Confirma geração do arquivo TSE_TRE ?"),
                                              QStringLiteral("Atenção, procedimento executado com sucesso!")}));
    const QByteArray notas = conteudo(pasta + QStringLiteral("/ATSENFE_TRE_I_01-2020.txt"));
    const QByteArray detalhe1 = "2AL98765432000110F00011122233344SERV0115012020   000000000000011A" + zeros(15) +
                                "00000000000123456" + zeros(300) + "\r\n";
    const QByteArray detalhe2 = "2AL" + zeros(14) + "F00011122233344SERV0120012020   000000000000012A" + zeros(15) +
                                "00000000000001000" + zeros(300) + "\r\n";
    const QByteArray rodape = "9000000002" + brancos(387);
    EXPECT_TRUE(notas == cabecalho("120", "ATSENFE", 397) + detalhe1 + detalhe2 + rodape ||
                notas == cabecalho("120", "ATSENFE", 397) + detalhe2 + detalhe1 + rodape)
        << notas.constData();
    const QByteArray prestadores = conteudo(pasta + QStringLiteral("/ATSEPER_TRE_II_01-2020.txt"));
    const QByteArray esperado = cabecalho("100", "ATSEPER", 232) + "2F00011122233344JOSE PRESTADOR" + zeros(86) +
                                "0101202031122020" + "PRESTADOR SERVI\xC7OS" + zeros(82) + "\r\n" + "9000000001" + brancos(222);
    EXPECT_EQ(prestadores.toStdString(), esperado.toStdString());
    // The grid shows the run's invoices.
    ASSERT_EQ(dialogo->DBGrid1->rowCount(), 2);
    QStringList mostradas;
    for (int i = 0; i < 2; ++i) mostradas << dialogo->DBGrid1->item(i, 0)->text() + QLatin1Char(' ') + dialogo->DBGrid1->item(i, 2)->text();
    mostradas.sort();
    EXPECT_EQ(mostradas, QStringList({"000011 1.234,56", "000012 10,00"}));
}

TEST_F(ArquivoTseTre, AMonthWithoutInvoicesWritesHeaderAndAZeroTrailer)
{
    gera(QStringLiteral("01"), QStringLiteral("2020"), QStringLiteral("0007"));
    EXPECT_EQ(conteudo(pasta + QStringLiteral("/ATSENFE_TRE_I_01-2020.txt")),
              cabecalho("120", "ATSENFE", 397) + "9000000000" + brancos(387));
    EXPECT_EQ(conteudo(pasta + QStringLiteral("/ATSEPER_TRE_II_01-2020.txt")),
              cabecalho("100", "ATSEPER", 232) + "9000000000" + brancos(222));
}

TEST_F(ArquivoTseTre, BadEntriesAndACancelWriteNothing)
{
    const struct {
        QString mes, ano, lote, mensagem;
    } casos[] = {
        {QStringLiteral("13"), QStringLiteral("2020"), QStringLiteral("1"), QStringLiteral("Atenção, mês inválido!")},
        {QStringLiteral("01"), QStringLiteral("20a0"), QStringLiteral("1"), QStringLiteral("Atenção, ano inválido!")},
        {QStringLiteral("01"), QStringLiteral("2020"), QStringLiteral("12345"), QStringLiteral("Atenção, número de lote inválido!")},
    };
    QWidget* focos[] = {dialogo->CBMes, dialogo->CBAno, dialogo->eLote};
    for (int i = 0; i < 3; ++i) {
        dialogo->eLote->setMaxLength(10);  // as if pasted past the limit
        gera(casos[i].mes, casos[i].ano, casos[i].lote, std::nullopt);
        EXPECT_EQ(mensagens.texts(), QStringList{casos[i].mensagem});
        EXPECT_EQ(dialogo->focusWidget(), focos[i]) << i;
    }
    gera(QStringLiteral("01"), QStringLiteral("2020"), QStringLiteral("1"), false);
    EXPECT_EQ(mensagens.last(), QStringLiteral("Atenção, procedimento cancelado!"));
    EXPECT_TRUE(QDir(pasta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

// The providers file cannot be put in place (a folder of its name): neither file is written, and no temporary
// file is left behind.
TEST_F(ArquivoTseTre, BothFilesOrNeither)
{
    ASSERT_TRUE(QDir().mkpath(pasta + QStringLiteral("/ATSEPER_TRE_II_01-2020.txt/ocupado")));
    gera(QStringLiteral("01"), QStringLiteral("2020"), QStringLiteral("1"));
    EXPECT_TRUE(mensagens.last().endsWith(QStringLiteral("Nenhum arquivo foi gravado."))) << mensagens.last().toStdString();
    EXPECT_EQ(QDir(pasta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("ATSEPER_TRE_II_01-2020.txt")});
    EXPECT_TRUE(dialogo->BGerar->isEnabled());
}

// The court's files carry a CNPJ in digits alone: one with letters (given since July 2026) stops the run naming its
// taxpayer, and no file is written rather than one with another company's number.
TEST_F(ArquivoTseTre, ACnpjWithLettersIsRefusedNamingItsTaxpayer)
{
    exec(QStringLiteral("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, TIPO, CNPJ, CANDIDATO) "
                        "VALUES (5, 'CANDIDATA ALFA', 'J', '12.ABC.345/01DE-35', 'S')"));
    nota("000011", "2020", QDate(2020, 1, 15), 3, "1234.56");
    nota("000015", "2020", QDate(2020, 1, 16), 5, "10.00");
    gera(QStringLiteral("01"), QStringLiteral("2020"), QStringLiteral("7"));
    EXPECT_TRUE(mensagens.last().contains(
        QStringLiteral("O CNPJ 12.ABC.345/01DE-35 de CANDIDATA ALFA tem letras, e o arquivo do TSE/TRE só leva algarismos.")))
        << mensagens.last().toStdString();
    EXPECT_TRUE(mensagens.last().endsWith(QStringLiteral("Nenhum arquivo foi gravado."))) << mensagens.last().toStdString();
    EXPECT_TRUE(QDir(pasta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

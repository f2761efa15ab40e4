#include "core/Globals.h"
#include "framework/Error.h"
#include "framework/testing/MessageRecorder.h"
#include "reports/Frm_PorAno.h"
#include "reports/testing/RelatoriosFixture.h"
#include <QLineEdit>
#include <QPushButton>

using reports::testing::Cobranca;
using reports::testing::RelatoriosFixture;

class DividaAtiva : public RelatoriosFixture {
protected:
    fw::testing::MessageRecorder mensagens;

    QString doAno(const QString& classe, const QString& ano, const QString& tributo = {})
    {
        QVariantMap parametros{{QStringLiteral("AANO"), ano}};
        if (!tributo.isEmpty()) parametros.insert(QStringLiteral("TTRIBUTO"), tributo);
        return abreCom(classe, parametros);
    }
    void tlfComAcordo()
    {
        exec(QStringLiteral("INSERT INTO TLF_INSCRICAO (IDINSCRICAO, I_IDCONTRIBUINTE) VALUES ('000051', 1)"));
        exec(QStringLiteral("INSERT INTO TLF (IDINSCRICAO, PARCELA, ANO, N_VALORFINAL, D_VENCIMENTO) VALUES ('000051', '01', '2022', 20, '2022-02-10')"));
        exec(QStringLiteral("INSERT INTO TLF (IDINSCRICAO, PARCELA, ANO, N_VALORFINAL, D_VENCIMENTO, D_PAGAMENTO, N_PAGAMENTO) "
                            "VALUES ('000051', '02', '2022', 21, '2022-03-10', '2022-03-09', 21)"));
        exec(QStringLiteral("INSERT INTO SUPER_TLF2 (IDREGISTRO, IDINSCRICAO) VALUES ('000052', '000051')"));
        exec(QStringLiteral("INSERT INTO TLF_PARCELAS (PARCELAMENTO, ANO, PARCELA, N_VALORFINAL, D_VENCIMENTO) "
                            "VALUES ('000052', '2022', '001', 30, '2022-02-10')"));
    }
    void iptu(const char* ano, const char* valor)
    {
        exec(QStringLiteral("INSERT INTO IPTU (IDIMOVEL, PARCELA, ANO, N_VALORFINAL, D_VENCIMENTO) VALUES ('1.001.001.0001.0001', '01', ?, ?, '2022-05-10')"),
             {QString::fromLatin1(ano), QString::fromLatin1(valor)});
    }
    static int conta(const QString& texto, const QString& marca) { return int(texto.count(marca)); }
};

// Today 31/07/2022 (the fixture's); nothing of June's indexes, so a row due 10/02/2022 is 171 days late: 2 % + 5 %.
TEST_F(DividaAtiva, TheYearlyListShowsOnlyOpenChargesAndAgreementsOnlyInTheGeneralList)
{
    tlfComAcordo();
    const QString tlf = doAno(QStringLiteral("TFrm_DividaAtivaAno"), QStringLiteral("2022"), QStringLiteral("T L F"));
    EXPECT_EQ(conta(tlf, QStringLiteral("PARCELAMENTO")), 0);
    EXPECT_EQ(conta(tlf, QStringLiteral("21,00")), 0) << "the paid charge";
    EXPECT_EQ(linha(tlf, QStringLiteral("000051")), QStringLiteral("000051 01 2022 20,00 20,00 21,40 10/02/2022 0,00 TLF"));
    EXPECT_TRUE(tlf.contains(QStringLiteral("Exercício : 2022")));

    const QString geral = doAno(QStringLiteral("TFrm_DividaAtivaAno"), QStringLiteral("2022"), core::TributoTodos);
    EXPECT_EQ(linha(geral, QStringLiteral("000052")), QStringLiteral("000052 01 2022 30,00 30,00 32,10 10/02/2022 0,00 T L F - PARCELAMENTO"));
    EXPECT_EQ(conta(geral, QStringLiteral("21,00")), 0) << "the paid charge, also in the general list";
    EXPECT_EQ(linha(geral, QStringLiteral("Total de Registros")), QStringLiteral("Total de Registros : 002 50,00 50,00 53,50 0,00"));

    const QString antigo = doAno(QStringLiteral("TFrm_DividaAtivaAno"), QStringLiteral("0021"), core::TributoTodos);
    EXPECT_TRUE(antigo.contains(QStringLiteral("Exercício : 0021")));
    EXPECT_EQ(linha(antigo, QStringLiteral("TOTAL")), QStringLiteral("TOTAL 0,00 0,00 0,00 0,00"));
}

TEST_F(DividaAtiva, TheSummaryPrintsTheOpenTotalOfEachTribute)
{
    tlfComAcordo();
    iptu("2022", "100");
    iptu("2021", "7");
    const QString texto = doAno(QStringLiteral("TFrm_ResumoDividaAtiva"), QStringLiteral("2022"));
    EXPECT_EQ(linha(texto, QStringLiteral("IPTU")), QStringLiteral("IPTU 2022 100,00"));
    EXPECT_EQ(linha(texto, QStringLiteral("TLF ")), QStringLiteral("TLF 2022 20,00"));
    EXPECT_EQ(linha(texto, QStringLiteral("TLF_PARCELADO")), QStringLiteral("TLF_PARCELADO 2022 30,00"));
    EXPECT_EQ(linha(texto, QStringLiteral("Total de Registros")).section(QLatin1Char(' '), -1), QStringLiteral("150,00"));
}

// Today 15/03/2023. A row of 2022 counts from 31/12/2022: fine 2 %, 74 days = 2 whole periods of 1 %, and the
// indexes of December 2022 to February 2023 (1,00 + 0,50 + 0,25); March's is not counted yet. A row of 2023 gets
// nothing (its December lies ahead).
TEST_F(DividaAtiva, TheRevenueSummaryUpdatesEachCodeAndYearAsDueOnTheLastDayOfItsYear)
{
    core::DefineHoje(QDate(2023, 3, 15));
    for (const auto& [mes, ano, p] : {std::tuple{"11", "2022", "9"}, {"12", "2022", "1"}, {"01", "2023", "0.5"}, {"02", "2023", "0.25"}, {"03", "2023", "9"}})
        exec(QStringLiteral("INSERT INTO IGPM (MES, ANO, N_PERCENTUAL) VALUES (?, ?, ?)"),
             {QString::fromLatin1(mes), QString::fromLatin1(ano), QString::fromLatin1(p)});
    exec(QStringLiteral("INSERT INTO RECEITAS (IDRECEITA, RECEITA) VALUES ('1.1.1.8.01.1.0.0', 'IPTU')"));
    exec(QStringLiteral("INSERT INTO RECEITAS (IDRECEITA, RECEITA) VALUES ('9.9.9.9.99.9.9.1', 'TAXA DE EXPEDIENTE')"));
    iptu("2022", "60");
    Cobranca taxa{QStringLiteral("000001"), QStringLiteral("2022"), QStringLiteral("40,00"), QDate(2022, 5, 1)};
    taxa.receita = QStringLiteral("1.1.1.8.01.1.0.0");  // the IPTU's own code: summed with it
    outraTaxa(taxa);
    taxa = {QStringLiteral("000002"), QStringLiteral("2022"), QStringLiteral("10,00"), QDate(2022, 5, 1)};
    taxa.receita = QStringLiteral("9.9.9.9.99.9.9.1");
    outraTaxa(taxa);
    taxa = {QStringLiteral("000003"), QStringLiteral("2023"), QStringLiteral("50,00"), QDate(2023, 2, 1)};
    taxa.receita = QStringLiteral("9.9.9.9.99.9.9.2");  // a code without a name
    outraTaxa(taxa);

    const QString ano = doAno(QStringLiteral("TFrm_ResumoDividaAtivaReceita"), QStringLiteral("2022"));
    EXPECT_EQ(linha(ano, QStringLiteral("1.1.1.8.01.1.0.0")), QStringLiteral("1.1.1.8.01.1.0.0 IPTU 2022 100,00 105,75"));
    EXPECT_EQ(linha(ano, QStringLiteral("9.9.9.9.99.9.9.1")), QStringLiteral("9.9.9.9.99.9.9.1 TAXA DE EXPEDIENTE 2022 10,00 10,58"));
    EXPECT_TRUE(linha(ano, QStringLiteral("9.9.9.9.99.9.9.2")).isEmpty());
    EXPECT_EQ(linha(ano, QStringLiteral("Total de Registros")), QStringLiteral("Total de Registros : 002 110,00 116,33"));

    const QString faixa = abreCom(QStringLiteral("TFrm_ResumoDividaAtivaReceitaAnual"),
                                  {{QStringLiteral("ANO"), QStringLiteral("2022")}, {QStringLiteral("ANOI"), 2022},
                                   {QStringLiteral("ANOF"), 2023}, {core::kParametroExercicio, QStringLiteral("2022 a 2023")}});
    EXPECT_TRUE(faixa.contains(QStringLiteral("Exercício : 2022 a 2023")));
    EXPECT_EQ(linha(faixa, QStringLiteral("9.9.9.9.99.9.9.2")), QStringLiteral("9.9.9.9.99.9.9.2 2023 50,00 50,00"));
    EXPECT_EQ(linha(faixa, QStringLiteral("Total de Registros")), QStringLiteral("Total de Registros : 003 160,00 166,33"));
}

TEST_F(DividaAtiva, ARevenueRowWhoseYearIsNoYearIsNamedAndNothingIsPreviewed)
{
    Cobranca taxa{QStringLiteral("000001"), QStringLiteral("2O22"), QStringLiteral("40,00"), QDate(2022, 5, 1)};
    taxa.receita = QStringLiteral("9.9.9.9.99.9.9.1");
    outraTaxa(taxa);
    int previas = 0;
    onPreview = [&](fw::report::ReportPreview&) { ++previas; };
    QString erro;
    try {
        openList(QStringLiteral("TFrm_ResumoDividaAtivaReceita"), QStringLiteral("Resumo"), {{QStringLiteral("AANO"), QStringLiteral("2O22")}});
    } catch (const fw::Error& e) {
        erro = e.message();
    }
    EXPECT_EQ(previas, 0);
    EXPECT_TRUE(erro.contains(QStringLiteral("9.9.9.9.99.9.9.1"))) << erro.toStdString();
    EXPECT_TRUE(erro.contains(QStringLiteral("2O22"))) << erro.toStdString();
}

class PorAno : public DividaAtiva {
protected:
    std::unique_ptr<TFrm_PorAno> dialogo;
    int previas = 0;
    QString pdf;
    void SetUp() override
    {
        DividaAtiva::SetUp();
        core::AnoTrabalho = QStringLiteral("2022");
        core::TipoRelatorio = 1;
        dialogo = std::make_unique<TFrm_PorAno>();
        dialogo->show();
        onPreview = [this](fw::report::ReportPreview& preview) {
            ++previas;
            pdf = exportFromPreview(preview, fw::report::ExportFormat::Pdf, QStringLiteral("porano.pdf"));
        };
    }
    void TearDown() override
    {
        dialogo.reset();
        DividaAtiva::TearDown();
    }
    void visualiza(const QString& inicio, const QString& fim)
    {
        dialogo->digitado(0)->setText(inicio);
        dialogo->digitado(1)->setText(fim);
        dialogo->Botao_NovoClick();
    }
};

TEST_F(PorAno, BothYearsStartAsTheWorkingYearAndARangePrintsItsRows)
{
    EXPECT_EQ(dialogo->digitado(0)->text(), QStringLiteral("2022"));
    EXPECT_EQ(dialogo->digitado(1)->text(), QStringLiteral("2022"));
    EXPECT_EQ(dialogo->windowTitle(), QStringLiteral("Ano"));
    EXPECT_LE(dialogo->sizeHint().width(), 1366);
    EXPECT_LE(dialogo->sizeHint().height(), 768);
    iptu("2021", "10");
    iptu("2022", "20");
    visualiza(QStringLiteral("2021"), QStringLiteral("2022"));
    ASSERT_EQ(previas, 1);
    const QString texto = core::testing::pdfText(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("Exercício : 2021 a 2022")));
    EXPECT_EQ(linha(texto, QStringLiteral("Total de Registros")).section(QLatin1Char(' '), 4, 5), QStringLiteral("002 30,00"));
    EXPECT_TRUE(dialogo->Botao_Novo->isEnabled());

    visualiza(QStringLiteral("2022"), QStringLiteral("2021"));
    ASSERT_EQ(previas, 2);
    EXPECT_EQ(linha(core::testing::pdfText(pdf), QStringLiteral("TOTAL")), QStringLiteral("TOTAL 0,00 0,00"));
    EXPECT_TRUE(mensagens.messages().empty());
}

TEST_F(PorAno, AnEmptyOrMalformedYearIsRefusedAndNothingOpens)
{
    const QString cancelado = QStringLiteral("Atenção, procedimento cancelado!\n");
    const struct {
        const char* inicio;
        const char* fim;
        QString mensagem;
    } casos[] = {
        {"", "2022", cancelado + QStringLiteral("Informe Ano Inicial.")},
        {"2022", "", cancelado + QStringLiteral("Informe Ano Final.")},
        {"20a2", "2022", QStringLiteral("Atenção, esse valor não é válido!")},
        {"2021", "20a2", QStringLiteral("Atenção, esse valor não é válido!")},
    };
    for (const auto& c : casos) {
        visualiza(QString::fromLatin1(c.inicio), QString::fromLatin1(c.fim));
        EXPECT_EQ(mensagens.last(), c.mensagem) << c.inicio << "|" << c.fim;
    }
    EXPECT_EQ(previas, 0);
}

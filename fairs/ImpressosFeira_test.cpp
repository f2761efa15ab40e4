// Printouts of the market-fair charge: the DAM slip (titles, amounts, typeable line; a paid charge prints the header
// only) and the list of the charges.
#include "core/charges/CobrancasTaxas.h"
#include "core/testing/ConfiguracaoBancaria.h"
#include "core/testing/ListReportFixture.h"
#include "iptu/testing/ImpressaoTeste.h"

using namespace core::testing;

namespace {

class ImpressosFeira : public ListReportFixture {
protected:
    void SetUp() override
    {
        ListReportFixture::SetUp();
        core::AnoTrabalho = "2024";
        addOrgao(core::CNPJPrefeitura, QStringLiteral("PREFEITURA MUNICIPAL DE BERLAVIA"), {});
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CPF) VALUES (7, 'JOAO FEIRANTE', '111.444.777-35')");
    }
    // An open charge of taxpayer 7 for two books with its bank document built as the form builds it.
    core::DocumentoGerado cobra(const QString& idfeira, const QString& ano)
    {
        const QDate vencimento(2024, 3, 5);
        const fw::Money valor = fw::Money::fromString("75.00");
        const core::DocumentoGerado d = core::DocumentoDaLinha(core::Feira.Documento, [&](const QString& c) -> QVariant {
            if (c == QLatin1String("IDFEIRA")) return idfeira;
            if (c == QLatin1String("ANO")) return ano;
            if (c == QLatin1String("D_VENCIMENTO")) return vencimento;
            return QVariant::fromValue(valor);
        });
        exec("INSERT INTO FEIRA (IDFEIRA, ANO, I_IDCONTRIBUINTE, D_EMISSAO, D_VENCIMENTO, I_1TALAO, I_2TALAO, N_1VTALAO, "
             "N_2VTALAO, N_VALOR, N_TEXPEDIENTE, N_MULTA, N_JUROS, N_DESCONTO, N_VALORFINAL, BB_NOSSONUM, BB_CBARRAS, "
             "BB_CBARRASN, BB_ASC) VALUES (?, ?, 7, '2024-02-20', ?, 4711, 4712, 30, 45, 75, 0, 0, 0, 0, 75, ?, ?, ?, ?)",
             {idfeira, ano, vencimento, d.NossoNumero, d.CodigoBarras, d.LinhaDigitavel, d.TextoBarras});
        return d;
    }
    iptu::testing::Impressao boleto(const QString& idfeira, const QString& ano)
    {
        return iptu::testing::capturaImpressao([&] {
            EXPECT_TRUE(core::FeatureRegistry::showReport("TFrm_Boleto18", nullptr, {{"UM", idfeira}, {"DOIS", ano}}));
        });
    }

    ConfiguracaoBancariaDeTeste banco;
};

}  // namespace

TEST_F(ImpressosFeira, SlipShowsItsTitleAmountsAndLineButNotTheBooks)
{
    const core::DocumentoGerado d = cobra("000001", "2024");
    const QString atual = boleto("000001", "2024").texto.simplified();
    EXPECT_EQ(atual.count("DAM Feira Livre"), 2) << atual.toStdString();  // title and reference
    EXPECT_FALSE(atual.contains("Dívida Ativa"));
    for (const QString& esperado : {QStringLiteral("Valor Feira :"), QStringLiteral("Cód. Contribuinte :"),
                                    QStringLiteral("JOAO FEIRANTE"), QStringLiteral("75,00"), QStringLiteral("Nº Documento :"),
                                    QStringLiteral("Parcela : Vencimento : 00 05/03/2024"), d.LinhaDigitavel})
        EXPECT_TRUE(atual.contains(esperado)) << esperado.toStdString() << "\n" << atual.toStdString();
    EXPECT_FALSE(atual.contains("4711"));

    cobra("000002", "2023");
    const QString anterior = boleto("000002", "2023").texto.simplified();
    EXPECT_EQ(anterior.count("DAM Feira Livre - Dívida Ativa"), 2) << anterior.toStdString();

    exec("UPDATE FEIRA SET D_PAGAMENTO = '2024-03-01' WHERE IDFEIRA = '000001'");
    const iptu::testing::Impressao pago = boleto("000001", "2024");
    ASSERT_TRUE(pago.mostrada);
    const QString texto = pago.texto.simplified();
    EXPECT_TRUE(texto.contains("PREFEITURA MUNICIPAL DE BERLAVIA"));
    EXPECT_FALSE(texto.contains("JOAO FEIRANTE"));
    EXPECT_FALSE(texto.contains(d.LinhaDigitavel));
}

TEST_F(ImpressosFeira, ChargesListByNumber)
{
    exec("INSERT INTO FEIRA (IDFEIRA, ANO, D_EMISSAO) VALUES ('000002', '2024', '2024-02-21')");
    exec("INSERT INTO FEIRA (IDFEIRA, ANO, D_EMISSAO) VALUES ('000001', '2023', '2023-07-10')");
    QString pdf;
    onPreview = [&](fw::report::ReportPreview& preview) { pdf = exportFromPreview(preview, fw::report::ExportFormat::Pdf, "l.pdf"); };
    openList("TFrm_Relatorio52", QStringLiteral("Relatório Feira Livre"));
    const QString texto = pdfText(pdf).simplified();
    for (const char* esperado : {"Relatório Feira Livre", "Exercício : 2024", "Código", "Data de Emissão", "Ano",
                                 "Total de Registros : 002"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    const qsizetype primeiro = texto.indexOf("000001 10/07/2023 2023");
    EXPECT_GE(primeiro, 0) << texto.toStdString();
    EXPECT_GT(texto.indexOf("000002 21/02/2024 2024"), primeiro);
}

// The printed service invoice, read back from its rendered text.
#include "core/testing/ListReportFixture.h"

using namespace core::testing;

namespace {

// Seeds one agency and two taxpayers, provider 77 and customer 78, and prints reports by their
// registered name so that the tests can search the text of the exported PDF.
class DocumentosNota : public ListReportFixture {
protected:
    void SetUp() override
    {
        ListReportFixture::SetUp();
        addOrgao(core::CNPJPrefeitura, QStringLiteral("PREFEITURA DE BERLAVIA"), {});
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE) VALUES (77, 'PRESTADORA DE SERVICOS LTDA')");
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE) VALUES (78, 'TOMADORA S.A.')");
    }
    void TearDown() override
    {
        // A global that outlives the test; without the reset, the client code 24 set below would
        // carry over into the next one.
        core::CodigoCliente = 0;
        ListReportFixture::TearDown();
    }
    // Replaces the stored note, so the same key can be inserted again for each case. The quantity
    // is 1, which is why the total also serves as unit price and subtotal.
    void nota(const char* retido, const char* total, const char* final, const char* irrf, const char* inss)
    {
        exec("DELETE FROM NOTAAVULSA");
        exec("INSERT INTO NOTAAVULSA (IDNOTA, ANO, I_IDPRESTADOR, I_IDTOMADOR, RETIDO, N_TOTALNOTA, N_VALORFINAL, N_IRRF, N_INSS, "
             "N_QUANTIDADE1, N_VUNITARIO1, N_VSUBTOTAL1, DESCRICAO1, D_EMISSAO) "
             "VALUES ('000321', '2024', 77, 78, ?, ?, ?, ?, ?, 1, ?, ?, 'SERVICOS DE PINTURA DA FACHADA', '2024-03-01')",
             {retido, total, final, irrf, inss, total, total});
    }
    QString imprime(const QString& classe)
    {
        QString pdf;
        // The handler must be in place before showReport, since the export happens while the
        // preview is being shown; it writes into the local pdf, which is read afterwards.
        onPreview = [&](fw::report::ReportPreview& preview) { pdf = exportFromPreview(preview, fw::report::ExportFormat::Pdf, classe + ".pdf"); };
        EXPECT_TRUE(core::FeatureRegistry::showReport(classe, nullptr, {{"UM", "000321"}}));
        return pdfText(pdf).simplified();
    }
};

}  // namespace

TEST_F(DocumentosNota, WithheldTaxAndTheNetValue)
{
    // With tax withheld, the net is the total less the three other amounts: 1000 - 50 - 15 - 110 =
    // 825. With "N" nothing is deducted and the net stays 1.000,00. In the last case 100 - 50 - 40
    // - 20 = -10, so a negative net is printed as it is, not raised to zero.
    const struct {
        const char *retido, *total, *final, *irrf, *inss, *liquido;
        bool mostraRetido;
    } casos[] = {{"S", "1000.00", "50.00", "15.00", "110.00", "825,00", true},
                 {"N", "1000.00", "50.00", "15.00", "110.00", "1.000,00", false},
                 {"S", "100.00", "50.00", "40.00", "20.00", "-10,00", true}};
    for (const auto& c : casos) {
        nota(c.retido, c.total, c.final, c.irrf, c.inss);
        const QString texto = imprime("TFrm_Documento3");
        EXPECT_EQ(texto.contains("RETIDO NA FONTE"), c.mostraRetido) << c.retido;
        EXPECT_TRUE(texto.contains(QString::fromUtf8("Total Líquido"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(c.liquido)) << c.liquido << "\n" << texto.toStdString();
        for (const char* esperado : {"PRESTADORA DE SERVICOS LTDA", "TOMADORA S.A.", "SERVICOS DE PINTURA DA FACHADA",
                                     "Nota Fiscal Avulsa Nº :", "000321"})
            EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado;
        EXPECT_FALSE(texto.contains("Nota : "));
    }
    // The last case's note is still stored, so this prints it in the other layout, where number
    // 000321 and year 2024 run together.
    core::CodigoCliente = 24;
    EXPECT_TRUE(imprime("TFrm_Documento30").contains("Nota : 0003212024"));
}

TEST_F(DocumentosNota, SicapSlipFromTheCallersValues)
{
    const QString linha = "00190.00009 01234.567890 12345.678901 1 99990000005500";
    // Prints through the registry with amounts in both notations, "1.234,56" and "5.00", so the
    // conversion from the parameter map is exercised too.
    const auto imprimeSicap = [&](int pagador, const char* ano) {
        QString pdf;
        onPreview = [&](fw::report::ReportPreview& preview) { pdf = exportFromPreview(preview, fw::report::ExportFormat::Pdf, "sicap.pdf"); };
        EXPECT_TRUE(core::FeatureRegistry::showReport(
            "TFrm_Boleto_SICAP", nullptr,
            {{"CODCONTRIBUINTE", pagador}, {"N_VALOR", "1.234,56"}, {"N_TEXPEDIENTE", "5.00"}, {"N_MULTA", "0"}, {"N_JUROS", "0"},
             {"N_DESCONTO", "0"}, {"N_VALORFINAL", "1.239,56"}, {"D_VENCIMENTO", QDate(2024, 3, 20)}, {"DOCUMENTO", "000321"},
             {"BB_CBARRASN", linha}, {"BB_ASC", ""}, {"BB_CBARRAS", "99990000005500000000000000000000000000000000"},
             {"ANO", ano}, {"TITULO", "DAM Nota Avulsa"}}));
        return pdfText(pdf).simplified();
    };
    core::AnoTrabalho = "2024";
    core::LocalPagamento = "Pagável em qualquer banco";
    core::CodigoBeneficiario = "123456";
    QString texto = imprimeSicap(77, "2024");
    for (const char* esperado : {"PRESTADORA DE SERVICOS LTDA", "000077", "1.234,56", "1.239,56",
                                 "VALOR VÁLIDO PARA PAGAMENTO ATÉ 20/03/2024", "PAGÁVEL EM QUALQUER BANCO",
                                 "COMPROVANTE DO CONTRIBUINTE", "000321", "DAM Nota Avulsa"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    // The caption is letter-spaced, so all spaces are removed before counting; it is expected once
    // in the page header and once in the receipt.
    EXPECT_EQ(QString(texto).remove(' ').count("GUIAPARAPAGAMENTO"), 2);
    // Once in the payment part and once in the receipt, as the beneficiary code is not all zeros.
    EXPECT_EQ(texto.count(linha), 2);
    EXPECT_FALSE(texto.contains(QString::fromUtf8("Dívida Ativa")));
    EXPECT_FALSE(texto.contains("CNPJ : "));

    // The three zero codes hide only the receipt's line; another year is a debt.
    core::CodigoBeneficiario = "000000";
    core::ConvenioArrecadacao = "0000";
    core::AgenciaBradesco = "0000";
    texto = imprimeSicap(77, "2023");
    EXPECT_EQ(texto.count(linha), 1);
    // The title fills three labels: the page header, the receipt's heading and the receipt's
    // reference line.
    EXPECT_EQ(texto.count(QString::fromUtf8("DAM Nota Avulsa - Dívida Ativa")), 3) << texto.toStdString();

    // An unknown payer: the header only.
    texto = imprimeSicap(999, "2024");
    // The title is a label in the page header, not a query column, so it prints even though the
    // query returns no row.
    EXPECT_TRUE(texto.contains("DAM Nota Avulsa"));
    EXPECT_FALSE(texto.contains("COMPROVANTE DO CONTRIBUINTE"));
    EXPECT_FALSE(texto.contains("Sacado"));
}

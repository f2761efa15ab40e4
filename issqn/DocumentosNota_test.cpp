// The printed service invoice, read back from its rendered text.
#include "core/testing/ListReportFixture.h"

using namespace core::testing;

namespace {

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
        core::CodigoCliente = 0;
        ListReportFixture::TearDown();
    }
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
        onPreview = [&](fw::report::ReportPreview& preview) { pdf = exportFromPreview(preview, fw::report::ExportFormat::Pdf, classe + ".pdf"); };
        EXPECT_TRUE(core::FeatureRegistry::showReport(classe, nullptr, {{"UM", "000321"}}));
        return pdfText(pdf).simplified();
    }
};

}  // namespace

TEST_F(DocumentosNota, WithheldTaxAndTheNetValue)
{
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
    core::CodigoCliente = 24;
    EXPECT_TRUE(imprime("TFrm_Documento30").contains("Nota : 0003212024"));
}

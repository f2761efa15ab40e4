#include "core/testing/ConfiguracaoBancaria.h"
#include "core/testing/ListReportFixture.h"

using namespace core::testing;

namespace {

class BoletosServicos : public ListReportFixture {
protected:
    ConfiguracaoBancariaDeTeste banco;
    void SetUp() override
    {
        ListReportFixture::SetUp();
        addOrgao(core::CNPJPrefeitura, QStringLiteral("PREFEITURA DE BERLAVIA"), {});
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE) VALUES (77, 'PRESTADORA DE SERVICOS LTDA')");
        for (const char* tabela : {"ISSQN", "IR"})
            exec(QStringLiteral("INSERT INTO %1 (ID%1, ANO, I_IDCONTRIBUINTE, REFERENTE, N_VSERVICOS, N_ALIQUOTA, N_VALOR, N_TEXPEDIENTE, "
                                "N_MULTA, N_JUROS, N_DESCONTO, N_VALORFINAL, D_EMISSAO, D_VENCIMENTO, BB_NOSSONUM, BB_CBARRASN) "
                                "VALUES ('000555', ?, 77, 'SERVICOS DE MARCO', 1000, 5, 50, 5, 0, 0, 0, 55, '2024-03-01', '2024-03-20', "
                                "'NOSSO555', '00190.00009 01234.567890 12345.678901 1 99990000005500')")
                     .arg(tabela),
                 {QString(tabela) == "IR" ? "2023" : "2024"});
    }
    QString imprime(const QString& classe)
    {
        QString pdf;
        onPreview = [&](fw::report::ReportPreview& preview) { pdf = exportFromPreview(preview, fw::report::ExportFormat::Pdf, classe + ".pdf"); };
        EXPECT_TRUE(core::FeatureRegistry::showReport(classe, nullptr, {{"UM", "000555"}, {"DOIS", classe == "TFrm_Boleto17" ? "2023" : "2024"}}));
        return pdfText(pdf).simplified();
    }
};

}  // namespace

TEST_F(BoletosServicos, MembersDeclareTheirRowAmountsReferenceAndFixedInstalment)
{
    const struct {
        const char *classe, *titulo, *base, *valor;
    } casos[] = {{"TFrm_Boleto2", "DAM ISSQN - Imposto sobre serviços de qualquer natureza Sacado", "Base de cálculo ISSQN :", "Valor ISSQN :"},
                 {"TFrm_Boleto17", "DAM IR - Imposto de Renda - Dívida Ativa Sacado", "Base de cálculo IR :", "Valor IR :"}};
    for (const auto& caso : casos) {
        const QString texto = imprime(caso.classe);
        for (const char* esperado : {caso.titulo, caso.base, caso.valor, "Cód. Contribuinte :", "PRESTADORA DE SERVICOS LTDA", "1.000,00",
                                     "SERVICOS DE MARCO", "Parcela :", "000555", "NOSSO555", "VIA CONTRIBUINTE"})
            EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << caso.classe << ": " << esperado << "\n" << texto.toStdString();
        EXPECT_GE(texto.count(" 00 "), 2) << caso.classe;
        EXPECT_FALSE(texto.contains("Atenção!"));
    }
}

TEST_F(BoletosServicos, TheBankCodeChoosesTheLogo)
{
    core::NomeBancoBrasil = QStringLiteral("BANCO DO BRASIL S.A.");
    core::NomeCaixa = QStringLiteral("CAIXA ECONOMICA FEDERAL");
    core::NomeBradesco = QStringLiteral("BANCO BRADESCO S.A.");
    for (const auto& [codigo, nome] : {std::pair{"237", core::NomeBradesco}, std::pair{"999", core::NomeBancoBrasil}}) {
        core::CodigoBanco = codigo;
        const QString texto = imprime("TFrm_Boleto2");
        EXPECT_TRUE(texto.contains(nome.simplified())) << codigo;
        for (const QString& outro : {core::NomeBancoBrasil, core::NomeCaixa, core::NomeBradesco})
            if (outro != nome) EXPECT_FALSE(texto.contains(outro.simplified())) << codigo;
    }
}

TEST_F(BoletosServicos, ServiceInvoiceSlipChargesTheProvider)
{
    exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE) VALUES (78, 'TOMADORA S.A.')");
    exec("INSERT INTO NOTAAVULSA (IDNOTA, ANO, I_IDPRESTADOR, I_IDTOMADOR, N_TOTALNOTA, N_ALIQUOTA, N_VALOR, N_TEXPEDIENTE, "
         "N_MULTA, N_JUROS, N_DESCONTO, N_VALORFINAL, D_EMISSAO, D_VENCIMENTO, BB_NOSSONUM) "
         "VALUES ('000555', ?, 77, 78, 1000, 5, 50, 5, 0, 0, 0, 55, '2024-03-01', '2024-03-20', 'NOSSO555')",
         {core::AnoTrabalho});
    QString pdf;
    onPreview = [&](fw::report::ReportPreview& preview) { pdf = exportFromPreview(preview, fw::report::ExportFormat::Pdf, "b16.pdf"); };
    ASSERT_TRUE(core::FeatureRegistry::showReport("TFrm_Boleto16", nullptr, {{"UM", "000555"}}));
    const QString texto = pdfText(pdf).simplified();
    for (const char* esperado : {"DAM Nota Avulsa Sacado", "Base de cálculo ISSQN :", "Valor Nota :", "1.000,00",
                                 "PRESTADORA DE SERVICOS LTDA", "000555", "NOSSO555"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains("TOMADORA"));
    EXPECT_FALSE(texto.contains(QString::fromUtf8("Dívida Ativa")));
}

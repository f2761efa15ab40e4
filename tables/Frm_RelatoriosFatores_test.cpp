#include "core/testing/ListReportFixture.h"

using namespace core::testing;
using fw::report::ExportFormat;

namespace {

class FactorLists : public ListReportFixture {};

}  // namespace

TEST_F(FactorLists, CodeWithoutValuesPrintsOneEmptyLineAndCountsOnce)
{
    exec("INSERT INTO FCONSERVACAO (IDCONSERVACAO, DESCRICAO) VALUES ('0001', 'BOM')");
    exec("INSERT INTO FCONSERVACAO (IDCONSERVACAO, DESCRICAO) VALUES ('0002', 'RUIM')");
    exec("INSERT INTO VFCONSERVACAO (IDCONSERVACAO, I_D, N_VALOR, D_DATA) VALUES ('0001', 1, 1234.5, '2023-01-01')");
    exec("INSERT INTO VFCONSERVACAO (IDCONSERVACAO, I_D, N_VALOR, D_DATA) VALUES ('0001', 2, 1.1, '2024-01-01')");
    QString pdf;
    onPreview = [&](fw::report::ReportPreview& preview) { pdf = exportFromPreview(preview, ExportFormat::Pdf, "f.pdf"); };
    openList("TFrm_Relatorio20", QStringLiteral("Relatório Conservação"));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(countBands(pages[0], "DetailBand1"), 2);
    ASSERT_EQ(countBands(pages[0], "QRSubDetail1"), 3);
    for (const auto& item : band(pages[0], "QRSubDetail1", 2)->items) EXPECT_TRUE(item.text.isEmpty());
    const QString text = pdfText(pdf);
    for (const char* expected : {"Relatório Conservação", "Código", "Fator - Conservação", "0001", "BOM", "RUIM", "Registro",
                                 "1.234,50", "1,10", "01/01/2023", "Total de Registros : 002"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
}

TEST_F(FactorLists, EachListFormatsRegistroAndFatorItsOwnWay)
{
    exec("INSERT INTO FLOCALIZACAO (DISTRITO, SETOR) VALUES ('1', '007')");
    exec("INSERT INTO VFLOCALIZACAO (DISTRITO, SETOR, I_D, N_VALOR) VALUES ('1', '007', 3, 1.5)");
    exec("INSERT INTO FPEDOLOGIA (IDPEDOLOGIA, DESCRICAO) VALUES ('0001', 'ARGILA')");
    exec("INSERT INTO VFPEDOLOGIA (IDPEDOLOGIA, I_D, N_VALOR) VALUES ('0001', 3, 1.5)");
    struct Case {
        const char* list;
        const char* registro;
        const char* fator;
    } cases[] = {{"TFrm_Relatorio19", "003", "1,50"}, {"TFrm_Relatorio21", "3", "1,5"}};
    for (const Case& c : cases) {
        openList(QString::fromLatin1(c.list), QStringLiteral("Relatório"));
        ASSERT_EQ(pages.size(), 1u);
        const auto* line = band(pages[0], "QRSubDetail1");
        ASSERT_NE(line, nullptr) << c.list;
        EXPECT_EQ(textOf(*line, 0), QString::fromLatin1(c.registro)) << c.list;
        EXPECT_EQ(textOf(*line, 1), QString::fromLatin1(c.fator)) << c.list;
    }
}

TEST_F(FactorLists, RevenueAccountsList)
{
    exec("INSERT INTO RECEITAS (IDRECEITA, RECEITA, RECEITA_DE, RECEITA_PARA) VALUES "
         "('1.1.1.8.01.1.0.0', 'IPTU', '1112.02.00.00', '1.1.1.8.01.1.0.0')");
    QString pdf;
    onPreview = [&](fw::report::ReportPreview& preview) { pdf = exportFromPreview(preview, ExportFormat::Pdf, "r.pdf"); };
    openList("TFrm_Relatorio66", QStringLiteral("Relatório das Receitas Contábeis"));
    const QString text = pdfText(pdf);
    for (const char* expected : {"Receita DE", "Receita PARA", "1.1.1.8.01.1.0.0", "1112.02.00.00", "IPTU",
                                 "Total de Registros : 001"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
}

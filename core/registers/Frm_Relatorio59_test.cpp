#include "core/reports/ListReport.h"
#include "core/testing/ListReportFixture.h"

using namespace core::testing;

TEST_F(ListReportFixture, SignatoriesListPrintsThreeLinesPerSignatoryByName)
{
    const QString assina = QStringLiteral("ASSINA"), nao = QStringLiteral("NÃO ASSINA");
    exec(QStringLiteral("INSERT INTO ASSINATURAS (IDASSINATURA, NOME, FUNCAO, REGISTRO, D_CADASTRO, OFICIO, DECLARACAO, "
                        "ITBI, HABITESE, NOTAFISCAL, TLF, TAXI, ALVARA_CONSTRUCAO, CERTIDAO, TAXACEMITERIO) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
         {QStringLiteral("000001"), QStringLiteral("Zacarias Souza"), QStringLiteral("Secretário"), QStringLiteral("CRC 123"),
          QDate(2022, 1, 1), assina, nao, nao, nao, nao, nao, nao, nao, assina, nao});
    exec(QStringLiteral("INSERT INTO ASSINATURAS (IDASSINATURA, NOME, FUNCAO, D_CADASTRO, TLF) VALUES (?, ?, ?, ?, ?)"),
         {QStringLiteral("000002"), QStringLiteral("Ana Lima"), QStringLiteral("Fiscal"), QDate(2022, 2, 1), assina});
    QString pdf;
    onPreview = [&](fw::report::ReportPreview& preview) { pdf = exportFromPreview(preview, fw::report::ExportFormat::Pdf, "a.pdf"); };
    openList(QStringLiteral("TFrm_Relatorio59"), QStringLiteral("Relatório das Assinaturas"));
    const QString text = pdfText(pdf);
    for (const char* expected : {"Código", "Nome", "Função", "Registro", "000001", "Zacarias Souza", "Secretário", "CRC 123",
                                 "Ofício : ASSINA", "Declaração : NÃO ASSINA", "Nota Fiscal : NÃO ASSINA", "Certidão : ASSINA",
                                 "Taxa Cemitério : NÃO ASSINA", "Alvará : NÃO ASSINA", "TLF : ASSINA",
                                 "Total de Registros : 002"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    EXPECT_LT(text.indexOf("Ana Lima"), text.indexOf("Zacarias Souza"));  // ordered by name
    ASSERT_FALSE(pages.empty());
    EXPECT_NEAR(band(pages[0], "DetailBand1")->rect.height(), core::ListReport::mm(56), 0.01);
}

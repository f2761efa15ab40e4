#include "core/testing/ListReportFixture.h"

using namespace core::testing;

TEST_F(ListReportFixture, TaxpayersListPrintsOneLinePerTaxpayerWithItsColumns)
{
    exec(QStringLiteral("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, NOME_FANTASIA, CPF, CNPJ, TELEFONE, "
                        "CELULAR, EMAIL, CANDIDATO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
         {12, QStringLiteral("JOSÉ DA SILVA"), QStringLiteral("FANTASIA OCULTA"), QStringLiteral("529.982.247-25"), QVariant(),
          QStringLiteral("(82) 3333-4444"), QStringLiteral("(82) 99999-0000"), QStringLiteral("JOSE@EXEMPLO.COM"),
          QStringLiteral("S")});
    exec(QStringLiteral("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CNPJ, CANDIDATO) VALUES (?, ?, ?, ?)"),
         {3, QStringLiteral("MERCADO BOM PRECO LTDA"), QStringLiteral("11.222.333/0001-81"), QStringLiteral("N")});
    QString pdf;
    onPreview = [&](fw::report::ReportPreview& preview) { pdf = exportFromPreview(preview, fw::report::ExportFormat::Pdf, "c.pdf"); };
    openList(QStringLiteral("TFrm_Relatorio11"), QStringLiteral("Relatório dos Contribuintes"));

    const QString text = pdfText(pdf);
    ASSERT_EQ(pages.size(), 1u);
    const fw::report::PlacedBand& captions = *band(pages[0], "ColumnHeaderBand1");
    QStringList captionTexts;
    for (const auto& item : captions.items)
        if (!item.text.isEmpty()) captionTexts << item.text;
    EXPECT_EQ(captionTexts, (QStringList{QStringLiteral("Código"), "Contribuinte", "C P F ", "C N P J", "Telefone", "Celular",
                                         "E-Mail", "Candidato"}));
    for (const char* expected : {"Relatório dos Contribuintes", "000003", "MERCADO BOM PRECO LTDA", "11.222.333/0001-81",
                                 "000012", "JOSÉ DA SILVA", "529.982.247-25", "(82) 3333-4444", "(82) 99999-0000",
                                 "JOSE@EXEMPLO.COM", "Total de Registros : 002"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("FANTASIA OCULTA"));
    EXPECT_LT(text.indexOf("000003"), text.indexOf("000012"));
}

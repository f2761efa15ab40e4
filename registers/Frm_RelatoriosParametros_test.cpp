/*
 * Opens the parameter lists TFrm_Relatorio12 to TFrm_Relatorio18 by class name and checks what
 * they print. Each test writes its rows with SQL, then a helper opens the list, exports the
 * preview to PDF or CSV and hands back the text to compare. PDF text serves for headings and
 * layout, CSV lines for exact rows and their order. The last test opens nothing and just asks the
 * registry for the class names.
 */
#include "core/testing/ListReportFixture.h"
#include <QFile>

using namespace core::testing;
using fw::report::ExportFormat;

namespace {

class RelatoriosParametros : public ListReportFixture {
protected:
    QString pdfOf(const QString& className, const QString& title)
    {
        QString pdf;
        // The handler has to be in place before openList, because the path it stores is read as
        // soon as openList returns.
        onPreview = [&](fw::report::ReportPreview& preview) { pdf = exportFromPreview(preview, ExportFormat::Pdf, className + ".pdf"); };
        openList(className, title);
        return pdfText(pdf);
    }
    QStringList csvOf(const QString& className, const QString& title)
    {
        QString csv;
        onPreview = [&](fw::report::ReportPreview& preview) { csv = exportFromPreview(preview, ExportFormat::Csv, className + ".csv"); };
        openList(className, title);
        QFile file(csv);
        file.open(QIODevice::ReadOnly);
        // The bytes are read as Latin-1 so that accented headings such as "Código" compare equal.
        // Skipping empty parts drops the piece after the final line break, so last() is the last
        // printed line.
        return QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    static void expectAll(const QString& text, const QStringList& expected)
    {
        // EXPECT rather than ASSERT, so one run reports each missing text, with the whole page
        // text beside it.
        for (const QString& e : expected) EXPECT_TRUE(text.contains(e)) << e.toStdString() << "\n" << text.toStdString();
    }
};

}  // namespace

TEST_F(RelatoriosParametros, EveryListOpensOnAnEmptyTable)
{
    // Both ends count: seven lists, 12 to 18. The trace names the class when a check inside csvOf
    // or below fails.
    for (int n = 12; n <= 18; ++n) {
        const QString name = QStringLiteral("TFrm_Relatorio%1").arg(n);
        SCOPED_TRACE(name.toStdString());
        const QStringList lines = csvOf(name, QStringLiteral("Relatório"));
        // Stops here when the export gave no lines, since last() needs a non-empty list.
        ASSERT_FALSE(lines.isEmpty());
        // With no rows the closing line is the bare heading; with rows it is the count, as in
        // "Total de Registros : 003".
        EXPECT_EQ(lines.last(), QStringLiteral("T O T A L"));
    }
}

TEST_F(RelatoriosParametros, RatesAndFeesListKeyAmountAndDate)
{
    // Code 2 goes in before code 1, so the order check below fails if the list merely follows
    // insertion.
    exec(QStringLiteral("INSERT INTO ALIQUOTAT (I_D, N_ALIQUOTA, D_DATA) VALUES (2, 1.50, '2023-01-01')"));
    exec(QStringLiteral("INSERT INTO ALIQUOTAT (I_D, N_ALIQUOTA, D_DATA) VALUES (1, 1234.5, '2020-01-01')"));
    const QString text = pdfOf(QStringLiteral("TFrm_Relatorio12"), QStringLiteral("Relatório Alíquota Terreno"));
    expectAll(text, {QStringLiteral("PREFEITURA MUNICIPAL DE BERLAVIA"), QStringLiteral("Relatório Alíquota Terreno"),
                     QStringLiteral("Código"), QStringLiteral("Alíquota"), QStringLiteral("Data"), QStringLiteral("001"),
                     QStringLiteral("1.234,50"), QStringLiteral("01/01/2020"), QStringLiteral("002"), QStringLiteral("1,50"),
                     QStringLiteral("01/01/2023"), QStringLiteral("Total de Registros : 002")});
    // 1.234,50 belongs to code 001 and 1,50 to code 002. A missing second text gives -1, which
    // fails the comparison too.
    EXPECT_LT(text.indexOf(QStringLiteral("1.234,50")), text.indexOf(QStringLiteral("1,50 ")));

    exec(QStringLiteral("INSERT INTO TEXPEDIENTE (I_D, N_VALOR, D_DATA) VALUES (1, 10.00, '2021-01-01')"));
    // The whole file is compared, so an extra column or line fails as well: key 1 becomes 001,
    // 10.00 becomes 10,00 and the date turns day first.
    EXPECT_EQ(csvOf(QStringLiteral("TFrm_Relatorio14"), QStringLiteral("Relatório Taxa Expediente")),
              (QStringList{QStringLiteral("Código;Valor;Data"), QStringLiteral("001;10,00;01/01/2021"),
                           QStringLiteral("Total de Registros : 001")}));
}

TEST_F(RelatoriosParametros, CleaningFeesPrintFiveLinesPerRowUnderTheBandHeadings)
{
    // Five different amounts, so that a value printed under the wrong use shows up.
    exec(QStringLiteral("INSERT INTO TLIMPEZA (I_D, D_DATA, N_R_A, N_C_B, N_I_C, N_S_D, N_O_E, PORAREACONSTRUIDA, "
                        "N_PORAREACONSTRUIDA) VALUES (1, '2022-01-01', 11.11, 22.22, 33.33, 44.44, 5555.55, 'S', 7.77777)"));
    const QString text = pdfOf(QStringLiteral("TFrm_Relatorio15"), QStringLiteral("Relatório Taxa Limpeza"));
    expectAll(text, {QStringLiteral("A - até 50m²"), QStringLiteral("B - maior que 50 até 100m²"),
                     QStringLiteral("E - acima de 300m²"), QStringLiteral("001"), QStringLiteral("01/01/2022"),
                     QStringLiteral("11,11"), QStringLiteral("22,22"), QStringLiteral("33,33"), QStringLiteral("44,44"),
                     QStringLiteral("5.555,55"), QStringLiteral("Total de Registros : 001")});
    EXPECT_FALSE(text.contains(QStringLiteral("7,77")));  // the per-m² rule is not printed
    // The use headings as printed (the PDF text closes up their letter spacing).
    QStringList printed;
    // Taken from the band's items and not from the PDF, where the spaces between the letters are
    // lost.
    for (const auto& item : band(pages[0], "DetailBand1")->items) printed << item.text;
    for (const char* uso : {"R E S I D E N C I A L", "C O M E R C I A L", "I N D U S T R I A L", "S E R V I Ç O S",
                            "O U T R A S     A T I V I D A D E S"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(uso))) << uso;
    // Each use on its own line, in the order R, C, I, S, O, with its own values.
    const QStringList lines = text.split(QLatin1Char('\n'));
    const QStringList usos{QStringLiteral("RESIDENCIAL"), QStringLiteral("COMERCIAL"), QStringLiteral("INDUSTRIAL"),
                           QStringLiteral("SERVIÇOS"), QStringLiteral("OUTRAS")};
    // Paired by position with the uses above: 11,11 is residential, 5.555,55 the other activities.
    const QStringList valores{QStringLiteral("11,11"), QStringLiteral("22,22"), QStringLiteral("33,33"),
                              QStringLiteral("44,44"), QStringLiteral("5.555,55")};
    int previous = -1;
    for (int u = 0; u < 5; ++u) {
        int at = -1;
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].contains(usos[u])) at = i;
        // Starting from -1, this one check catches both a use that is missing (at stays -1) and
        // one printed above its predecessor.
        ASSERT_GT(at, previous) << usos[u].toStdString();
        EXPECT_TRUE(lines[at].contains(valores[u])) << lines[at].toStdString();
        previous = at;
    }
}

TEST_F(RelatoriosParametros, IndexesListYearByYear)
{
    for (const QString& table : {QStringLiteral("IGPM"), QStringLiteral("IPCA")}) {
        // Inserted as 02/2022, 01/2023, 01/2022 and expected as 01/2022, 02/2022, 01/2023. Sorting
        // by month alone would put 01/2023 ahead of 02/2022.
        exec(QStringLiteral("INSERT INTO %1 (MES, ANO, N_PERCENTUAL) VALUES ('02', '2022', 0.30)").arg(table));
        exec(QStringLiteral("INSERT INTO %1 (MES, ANO, N_PERCENTUAL) VALUES ('01', '2023', -0.20)").arg(table));
        exec(QStringLiteral("INSERT INTO %1 (MES, ANO, N_PERCENTUAL) VALUES ('01', '2022', 0.10)").arg(table));
    }
    // Both tables hold the same rows, so lists 17 and 18 must give the same lines.
    for (const QString& name : {QStringLiteral("TFrm_Relatorio17"), QStringLiteral("TFrm_Relatorio18")})
        EXPECT_EQ(csvOf(name, QStringLiteral("Relatório")),
                  (QStringList{QStringLiteral("Mês;Ano;Percentual"), QStringLiteral("01;2022;0,10"),
                               QStringLiteral("02;2022;0,30"), QStringLiteral("01;2023;-0,20"),
                               QStringLiteral("Total de Registros : 003")}))
            << name.toStdString();
    expectAll(pdfOf(QStringLiteral("TFrm_Relatorio17"), QStringLiteral("Relatório IGPM")),
              {QStringLiteral("Relatório IGPM"), QStringLiteral("Mês"), QStringLiteral("Percentual"), QStringLiteral("-0,20")});
}

// Needs no fixture: the registry is asked by name, without a database row or a window.
TEST(ParametrosRegistrados, WindowsAndListsOpenByClassName)
{
    for (const char* window : {"TFrm_AliquotaT", "TFrm_AliquotaE", "TFrm_TExpediente", "TFrm_TLimpeza", "TFrm_TMELHORIA",
                               "TFrm_IGPM", "TFrm_IPCA"})
        EXPECT_TRUE(core::FeatureRegistry::has(QString::fromLatin1(window))) << window;
    for (int n = 12; n <= 18; ++n)
        EXPECT_TRUE(core::FeatureRegistry::hasReport(QStringLiteral("TFrm_Relatorio%1").arg(n))) << n;
}

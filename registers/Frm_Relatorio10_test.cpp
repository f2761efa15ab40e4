#include "core/testing/ListReportFixture.h"
#include "framework/report/Render.h"
#include "framework/Error.h"
#include <QFile>

using namespace core::testing;
using fw::report::ExportFormat;

namespace {

class Relatorio10 : public ListReportFixture {
protected:
    void addStreets(int count)
    {
        QSqlDatabase database = dm.KDConnection->database();
        database.transaction();
        QSqlQuery insert(database);
        ASSERT_TRUE(insert.prepare(QStringLiteral("INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO, BAIRRO) VALUES (?, ?, ?)")));
        for (int i = 1; i <= count; ++i) {
            insert.addBindValue(i);
            insert.addBindValue(QStringLiteral("RUA %1").arg(i));
            insert.addBindValue(i % 2 ? QStringLiteral("CENTRO") : QStringLiteral("PRAIA"));
            ASSERT_TRUE(insert.exec()) << insert.lastError().text().toStdString();
        }
        database.commit();
    }
    QStringList lines(const QString& path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    static QColor colourAt(const QImage& image, const fw::report::PlacedBand& b, qreal dpi)
    {
        return QColor(image.pixel(qRound((b.rect.right() - 3) * dpi / 25.4), qRound(b.rect.center().y() * dpi / 25.4)));
    }
};

}  // namespace

TEST_F(Relatorio10, ListsTheStreetsUnderTheConfiguredHeaderWithCount)
{
    addOrgao(core::CNPJPrefeitura, QStringLiteral("NOME DO ORGAO NA TABELA"), jpegOfColour(Qt::blue));
    addStreets(5);
    QString pdf, csv, txt, html;
    onPreview = [&](fw::report::ReportPreview& preview) {
        pdf = exportFromPreview(preview, ExportFormat::Pdf, "l.pdf");
        csv = exportFromPreview(preview, ExportFormat::Csv, "l.csv");
        txt = exportFromPreview(preview, ExportFormat::Text, "l.txt");
        html = exportFromPreview(preview, ExportFormat::Html, "l.html");
    };
    openList("TFrm_Relatorio10", QStringLiteral("Relatório dos Logradouros"));

    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pdfPages(pdf), 1);
    const QString text = pdfText(pdf);
    for (const char* expected : {"ESTADO DE ALAGOAS", "PREFEITURA MUNICIPAL DE BERLAVIA", "Relatório dos Logradouros",
                                 "Exercício : 2024", "Pág. 1", "Código", "Logradouro", "Bairro", "0001", "RUA 5",
                                 "Total de Registros : 005"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_FALSE(text.contains("NOME DO ORGAO NA TABELA"));  // only the logo comes from the table
    EXPECT_TRUE(hasPicture(*band(pages[0], "PageHeaderBand1")));
    EXPECT_EQ(textOf(*band(pages[0], "PageHeaderBand1"), 5), QStringLiteral("Pág.  1"));

    EXPECT_EQ(lines(csv), (QStringList{QStringLiteral("Código;Logradouro;Bairro"), "0001;RUA 1;CENTRO", "0002;RUA 2;PRAIA",
                                       "0003;RUA 3;CENTRO", "0004;RUA 4;PRAIA", "0005;RUA 5;CENTRO",
                                       "Total de Registros : 005"}));
    const QStringList textLines = lines(txt);
    EXPECT_TRUE(textLines.join('\n').contains("0003"));
    EXPECT_TRUE(textLines.join('\n').contains("Total de Registros : 005"));
    QFile htmlFile(html);
    htmlFile.open(QIODevice::ReadOnly);
    const QString page = QString::fromUtf8(htmlFile.readAll());
    EXPECT_TRUE(page.contains("data:image/jpeg;base64,"));
    EXPECT_TRUE(page.contains("RUA 4"));
}

TEST_F(Relatorio10, ColoursAlternateFromTheFirstLineAndAcrossPagesOnSilverCaptions)
{
    addStreets(1234);
    QString pdf;
    onPreview = [&](fw::report::ReportPreview& preview) { pdf = exportFromPreview(preview, ExportFormat::Pdf, "l.pdf"); };
    openList("TFrm_Relatorio10", QStringLiteral("Relatório dos Logradouros"));
    ASSERT_GT(pages.size(), 2u);
    const int last = int(pages.size());
    EXPECT_EQ(pdfPages(pdf), last);
    EXPECT_TRUE(pdfText(pdf, last).contains("Total de Registros : 1.234"));
    EXPECT_TRUE(pdfText(pdf, last).contains("RUA 1234"));
    EXPECT_TRUE(pdfText(pdf, last).contains(QStringLiteral("Pág. %1").arg(last)));
    EXPECT_FALSE(pdfText(pdf, 1).contains("RUA 1234"));

    const qreal dpi = 60;
    int line = 0;
    for (int p = 0; p < 2; ++p) {
        const QImage image = fw::report::renderPage(pages[size_t(p)], dpi);
        EXPECT_EQ(colourAt(image, *band(pages[size_t(p)], "ColumnHeaderBand1"), dpi), QColor(192, 192, 192));
        for (const auto& b : pages[size_t(p)].bands) {
            if (b.name != "DetailBand1") continue;
            ASSERT_EQ(colourAt(image, b, dpi), line % 2 == 0 ? QColor(192, 220, 192) : QColor(255, 255, 255)) << "line " << line;
            ++line;
        }
    }
}

TEST_F(Relatorio10, EmptyTablePrintsOnePageWithHeaderCaptionsAndTheDesignCaption)
{
    QString pdf, csv;
    onPreview = [&](fw::report::ReportPreview& preview) {
        pdf = exportFromPreview(preview, ExportFormat::Pdf, "v.pdf");
        csv = exportFromPreview(preview, ExportFormat::Csv, "v.csv");
    };
    openList("TFrm_Relatorio10", QStringLiteral("Relatório dos Logradouros"));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pdfPages(pdf), 1);
    EXPECT_TRUE(pdfText(pdf).contains("PREFEITURA MUNICIPAL DE BERLAVIA"));
    EXPECT_FALSE(hasPicture(*band(pages[0], "PageHeaderBand1")));  // no organisation row: no logo, no error
    EXPECT_EQ(lines(csv), (QStringList{QStringLiteral("Código;Logradouro;Bairro"), "T O T A L"}));
}

TEST_F(Relatorio10, EveryRunCountsAfreshAndAFailingPreviewReachesTheCaller)
{
    addStreets(7);
    QString first, second;
    onPreview = [&](fw::report::ReportPreview& preview) {
        first = exportFromPreview(preview, ExportFormat::Csv, "a.csv");
        second = exportFromPreview(preview, ExportFormat::Csv, "b.csv");
    };
    openList("TFrm_Relatorio10", QStringLiteral("Relatório dos Logradouros"));
    EXPECT_EQ(lines(first).last(), "Total de Registros : 007");
    EXPECT_EQ(lines(second).last(), "Total de Registros : 007");

    // A failing preview still closes the rows and frees the form (no leak or crash); the error reaches the caller.
    onPreview = [](fw::report::ReportPreview&) { throw fw::Error("falha"); };
    EXPECT_THROW(openList("TFrm_Relatorio10", QStringLiteral("Relatório dos Logradouros")), fw::Error);
}

TEST_F(Relatorio10, UnreadableLogoPrintsNoPictureAndNoError)
{
    addOrgao(core::CNPJPrefeitura, QStringLiteral("ORGAO"), QByteArray("\xFF\xD8 isto nao e uma figura", 26));
    addStreets(2);
    openList("TFrm_Relatorio10", QStringLiteral("Relatório dos Logradouros"));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_FALSE(hasPicture(*band(pages[0], "PageHeaderBand1")));
}


/*
 * Checks the report engine from the outside: a test builds a Report, mostly over rows held in
 * memory, runs it, and looks at the placed bands, at rendered pixels or at an exported file read
 * back. PDF checks run pdftotext, pdfinfo and pdftoppm as separate programs, so these must be
 * installed. Handlers set before a run keep state between bands (counters, totals), and several
 * tests rely on the order in which the engine calls them. The preview tests drive real widgets and
 * need a running QApplication; modal dialogs are answered by a timer queued before the action that
 * opens them.
 */
#include "framework/Error.h"
#include "framework/report/BarCode.h"
#include "framework/text/PtBr.h"
#include "framework/report/Colors.h"
#include "framework/report/Export.h"
#include "framework/report/Jpeg.h"
#include "framework/report/LayoutCheck.h"
#include "framework/report/Preview.h"
#include "framework/report/Render.h"
#include "framework/testing/BarCodeReader.h"
#include "framework/testing/MessageRecorder.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QTimer>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace fw::report;
using fw::testing::decodeInterleaved2of5;

namespace {

// Waits up to 30 seconds and returns standard output alone. A program that cannot be started gives
// an empty string, so a caller looking for text in it finds none.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Text of one page (1-based) or of the whole document (0), as pdftotext reads it.
QString pdfText(const QString& path, int page = 0)
{
    QStringList arguments{QStringLiteral("-layout")};
    // The -f and -l options are the first and last page, so the same number twice picks a single
    // page; 0 leaves both out and reads the whole document.
    if (page > 0) arguments << "-f" << QString::number(page) << "-l" << QString::number(page);
    // The lone dash as output name makes pdftotext write to standard output, where run() collects
    // it.
    return run(QStringLiteral("pdftotext"), arguments << path << QStringLiteral("-"));
}

// Takes the number after the six characters of "Pages:", so "Pages:   3" gives 3. Without such a
// line the result is -1, which no page count equals.
int pdfPages(const QString& path)
{
    const QString info = run(QStringLiteral("pdfinfo"), {path});
    for (const QString& line : info.split('\n'))
        if (line.startsWith(QLatin1String("Pages:"))) return line.mid(6).trimmed().toInt();
    return -1;
}

QString readFile(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

// Keeps a copy of each page in the order forEachPage hands them over, so pages[0] is the first
// page and the pages can be looked at after the run has ended.
std::vector<Page> layout(Report& report)
{
    std::vector<Page> pages;
    forEachPage(report, [&](const Page& p) { pages.push_back(p); });
    return pages;
}

// Finds the band by name in printing order. The counter goes down on matching names alone, since
// && stops at a different name: occurrence 1 skips one match and returns the second. The pointer
// leads into `page`, which must outlive it; null means the band did not print there, which some
// tests expect.
const PlacedBand* findBand(const Page& page, const QString& name, int occurrence = 0)
{
    for (const PlacedBand& band : page.bands)
        if (band.name == name && occurrence-- == 0) return &band;
    return nullptr;
}

// Streets: code, name, district.
MemorySource streets(int count)
{
    // Codes run from 1 to `count`, odd ones in CENTRO and even ones in PRAIA. A count of 0 leaves
    // the columns without rows, which is how the empty dataset is made.
    MemorySource source({"I_IDLOGRADOURO", "LOGRADOURO", "BAIRRO"});
    for (int i = 1; i <= count; ++i)
        source.addRow({i, QStringLiteral("RUA NUMERO %1").arg(i), i % 2 ? QStringLiteral("CENTRO") : QStringLiteral("PRAIA")});
    return source;
}

// A plain list: header with title and page number, column captions, one detail line per row, a count summary.
struct ListFixture {
    // Must stay declared before `report`, which is built with its address: members are constructed
    // in this order and destroyed in the reverse one.
    MemorySource data;
    Report report;
    // Detail rows printed so far in the current run; it sets both the line colour and the total.
    int counter = 0;
    int runs = 0;
    // Owned by the summary band; kept here so the detail handler can rewrite its text.
    Label* count = nullptr;

    // The handlers capture `this`, so the fixture has to stay at one address. It does, because
    // Report cannot be copied and the fixture therefore cannot be copied or moved.
    explicit ListFixture(int rows) : data(streets(rows)), report(&data)
    {
        report.title = QStringLiteral("Lista de Ruas");
        report.orientation = Report::Orientation::Portrait;
        Band& header = report.pageHeader();
        header.height = 20;
        header.addLabel("Titulo", QRectF(0, 2, 150, 6), QStringLiteral("LISTA DE RUAS"), reportFont(12, true));
        header.addPageNumber("Pagina", QRectF(150, 2, 40, 6), QStringLiteral("Pág.  "));
        Band& columns = report.columnHeader();
        columns.height = 6;
        columns.color = QColor(192, 192, 192);
        columns.addLabel("C1", QRectF(0, 1, 20, 4), QStringLiteral("Código"), reportFont(7, true));
        columns.addLabel("C2", QRectF(22, 1, 80, 4), QStringLiteral("Logradouro"), reportFont(7, true));
        columns.addLabel("C3", QRectF(104, 1, 80, 4), QStringLiteral("Bairro"), reportFont(7, true));
        Band& detail = report.detail();
        detail.height = 5;
        // The mask pads the code to four digits: 1 prints as 0001.
        detail.addField("F1", QRectF(0, 0.5, 20, 4), "I_IDLOGRADOURO", reportFont(7), Qt::AlignHCenter | Qt::AlignTop, "0000");
        detail.addField("F2", QRectF(22, 0.5, 80, 4), "LOGRADOURO", reportFont(7));
        detail.addField("F3", QRectF(104, 0.5, 80, 4), "BAIRRO", reportFont(7));
        Band& summary = report.summary();
        summary.height = 8;
        count = &summary.addLabel("Registros", QRectF(0, 2, 100, 5), QStringLiteral("T O T A L"), reportFont(7, true));
        // Without this reset a second run would go on counting: five rows exported twice would end
        // in 010 instead of 005.
        report.beforePrint = [this](Report&) { counter = 0; ++runs; };
        // The colour is chosen before the count goes up, so the first row (0) is green and the
        // second (1) white. The total is rewritten at each row and is complete when the summary
        // prints after the last one. With no rows the handler does not run, and the label keeps
        // its "T O T A L".
        detail.beforePrint = [this](Band& band, bool&) {
            band.color = counter % 2 == 0 ? QColor(192, 220, 192) : QColor(255, 255, 255);
            ++counter;
            count->text = fw::ptbr::formatMask(counter, QStringLiteral("Total de Registros : ###,###,000"));
        };
    }
};

}  // namespace

TEST(ReportEngine, ListOverSeveralPagesPrintsTitlesCountAndValuesOnTheirPages)
{
    // 120 rows need more than one page, so what repeats on each page can be told from what prints
    // once.
    QTemporaryDir dir;
    ListFixture list(120);
    const QString path = dir.filePath("lista.pdf");
    exportPdf(list.report, path);

    const auto pages = layout(list.report);
    ASSERT_GE(pages.size(), 2u);
    // The PDF must break its pages where the layout does, as the page numbers used below come from
    // the layout.
    EXPECT_EQ(pdfPages(path), int(pages.size()));
    // Row 1 on the first page, the last row on the last page, the count after it.
    const int last = int(pages.size());
    EXPECT_TRUE(pdfText(path, 1).contains("LISTA DE RUAS"));
    EXPECT_TRUE(pdfText(path, 1).contains(QStringLiteral("Pág. 1")));
    // items[1] is the page number, added second to the header. The placed text keeps both blanks
    // of the prefix, while pdftotext gives back one.
    EXPECT_EQ(findBand(pages[0], "PageHeaderBand1")->items[1].text, QStringLiteral("Pág.  1"));
    // The closing blank keeps "RUA NUMERO 10" and the like from counting as row 1.
    EXPECT_TRUE(pdfText(path, 1).contains("RUA NUMERO 1 "));
    EXPECT_TRUE(pdfText(path, 1).contains("0001"));
    EXPECT_FALSE(pdfText(path, 1).contains("RUA NUMERO 120"));
    EXPECT_TRUE(pdfText(path, last).contains("LISTA DE RUAS"));
    EXPECT_TRUE(pdfText(path, last).contains(QStringLiteral("Pág. %1").arg(last)));
    EXPECT_TRUE(pdfText(path, last).contains("RUA NUMERO 120"));
    EXPECT_TRUE(pdfText(path, last).contains("Total de Registros : 120"));
    EXPECT_TRUE(pdfText(path, 2).contains("Logradouro"));  // column captions on every page
}

TEST(ReportEngine, EveryRunStartsAfresh)
{
    QTemporaryDir dir;
    ListFixture list(5);
    exportPdf(list.report, dir.filePath("a.pdf"));
    exportPdf(list.report, dir.filePath("b.pdf"));
    // One call of the report's handler for each export. The total in the second file shows that
    // the counter began at zero again: 005, not 010.
    EXPECT_EQ(list.runs, 2);
    EXPECT_TRUE(pdfText(dir.filePath("b.pdf")).contains("Total de Registros : 005"));
}

TEST(ReportEngine, EmptyDatasetPrintsHeaderColumnsAndSummaryOnOnePage)
{
    QTemporaryDir dir;
    // No rows, but printIfEmpty is on by default, so page header, captions and summary still
    // print.
    ListFixture list(0);
    const QString path = dir.filePath("vazio.pdf");
    exportPdf(list.report, path);
    EXPECT_EQ(pdfPages(path), 1);
    const QString text = pdfText(path);
    EXPECT_TRUE(text.contains("LISTA DE RUAS"));
    EXPECT_TRUE(text.contains("Logradouro"));
    // pdftotext closes up letter-spaced words; the exact caption is checked on the laid-out page.
    EXPECT_TRUE(text.contains("TOTAL"));
    const auto pages = layout(list.report);
    EXPECT_EQ(findBand(pages[0], "SummaryBand1")->items[0].text, "T O T A L");
}

TEST(ReportEngine, CsvAndTextExportsHoldOneLinePerRow)
{
    QTemporaryDir dir;
    ListFixture list(3);
    exportCsv(list.report, dir.filePath("l.csv"));
    QFile raw(dir.filePath("l.csv"));
    raw.open(QIODevice::ReadOnly);
    // In Windows-1252 the ó is the single byte F3; UTF-8 would need two bytes. The literal is
    // split because the d that follows is a hexadecimal digit and would otherwise be read as part
    // of the escape.
    EXPECT_TRUE(raw.readAll().startsWith("C\xF3" "digo;"));  // Windows-1252

    exportText(list.report, dir.filePath("l.txt"));
    QFile textFile(dir.filePath("l.txt"));
    textFile.open(QIODevice::ReadOnly);
    // Latin-1 and Windows-1252 agree on the accented letters used here, so this decoding gives
    // them back.
    const QStringList lines = QString::fromLatin1(textFile.readAll()).split("\r\n");
    // Title, captions, three rows and the summary make six lines.
    ASSERT_GE(lines.size(), 6);
    EXPECT_TRUE(lines[0].contains("LISTA DE RUAS"));
    // Title and page number sit at the same height in the header, so they share one line of text.
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("Pág.  1")));
    EXPECT_EQ(lines[1].simplified(), QStringLiteral("Código Logradouro Bairro"));
    EXPECT_EQ(lines[2].simplified(), "0001 RUA NUMERO 1 CENTRO");
    EXPECT_EQ(lines[4].simplified(), "0003 RUA NUMERO 3 CENTRO");
    EXPECT_TRUE(lines[5].contains("Total de Registros : 003"));
    // Captions and values line up under each other.
    EXPECT_EQ(lines[1].indexOf("Logradouro"), lines[2].indexOf("RUA"));
}

// A document is one tall band: its text export keeps the lines the page shows, the texts side by side on one line
// and a wrapped paragraph on the lines it wraps into.
TEST(ReportEngine, TheTextExportKeepsADocumentsLinesAsThePageShowsThem)
{
    QTemporaryDir dir;
    MemorySource data({"NOME"});
    data.addRow({QStringLiteral("MARIA DA SILVA")});
    Report report(&data);
    report.orientation = Report::Orientation::Portrait;
    Band& corpo = report.detail();
    corpo.height = 90;
    // Centred in a box of 180 mm, so the text file has to indent it.
    corpo.addLabel("Titulo", QRectF(0, 2, 180, 8), QStringLiteral("ALVARÁ DE LICENÇA"), reportFont(14, true),
                   Qt::AlignHCenter | Qt::AlignTop);
    corpo.addLabel("LNome", QRectF(0, 14, 25, 5), QStringLiteral("Nome :"), reportFont(9, true));
    corpo.addField("Nome", QRectF(27, 14, 100, 5), "NOME", reportFont(9));
    const QString paragrafo = QStringLiteral(
        "Conforme solicitação feita no requerimento acima citado, a Prefeitura resolve conceder licença de construção "
        "de um carneiro, nesta cidade, no cemitério, na área ocupada e ao proprietário identificados neste alvará, "
        "que vale pelo prazo nele escrito.");
    // At 9 points this paragraph is too long for one line of 110 mm, so the export has to break it
    // as the page does.
    RichText& texto = corpo.addRichText("Texto", QRectF(0, 22, 110, 40), paragrafo, reportFont(9));
    texto.justified = true;
    corpo.addWrappingText("Obs", QRectF(0, 64, 60, 12), QStringLiteral("Observação curta que se quebra em duas linhas"),
                          reportFont(9));
    corpo.addLabel("Assinatura", QRectF(0, 80, 180, 5), QStringLiteral("PREFEITA MUNICIPAL"), reportFont(9),
                   Qt::AlignHCenter | Qt::AlignTop);
    exportText(report, dir.filePath("d.txt"));

    QFile arquivo(dir.filePath("d.txt"));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    QStringList linhas = QString::fromLatin1(arquivo.readAll()).split("\r\n");
    // The file ends with a line break and then a form feed, which is left as the last piece of the
    // split.
    ASSERT_EQ(linhas.takeLast(), "\f");
    // One title, one name line, at least three of the paragraph, two of the note and the
    // signature: eight at the least.
    ASSERT_GE(linhas.size(), 8) << linhas.join('|').toStdString();
    EXPECT_EQ(linhas[0].simplified(), QStringLiteral("ALVARÁ DE LICENÇA"));
    EXPECT_GT(linhas[0].indexOf(QLatin1Char('A')), 30);  // centred on the page
    EXPECT_EQ(linhas[1].simplified(), QStringLiteral("Nome : MARIA DA SILVA"));
    EXPECT_EQ(linhas.last().simplified(), QStringLiteral("PREFEITA MUNICIPAL"));
    // The note's place depends on how many lines the paragraph took, so it is searched for. Title
    // and name fill 0 and 1 and the paragraph at least 2 to 4, so it cannot come before 5.
    const qsizetype obs = linhas.indexOf(QRegularExpression(QStringLiteral("^Observação.*")));
    ASSERT_GT(obs, 4) << linhas.join('|').toStdString();
    EXPECT_EQ(linhas.size() - obs, 3) << "two lines of the wrapped note, then the signature";
    EXPECT_EQ((linhas[obs] + u' ' + linhas[obs + 1]).simplified(), QStringLiteral("Observação curta que se quebra em duas linhas"));
    // What lies between the name line and the note is the paragraph.
    const QStringList corpoDoTexto = linhas.mid(2, obs - 2);
    EXPECT_GE(corpoDoTexto.size(), 3);
    for (const QString& l : corpoDoTexto) EXPECT_LE(l.trimmed().size(), 100) << l.toStdString();  // 110 mm of 9 pt
    // Joined again, the lines give the source text, so no word was lost or repeated at a break.
    // simplified() removes the extra blanks that alignment may add.
    EXPECT_EQ(corpoDoTexto.join(u' ').simplified(), paragrafo);
}

TEST(ReportEngine, CsvRowsInDetail)
{
    QTemporaryDir dir;
    ListFixture list(2);
    exportCsv(list.report, dir.filePath("l.csv"));
    QFile file(dir.filePath("l.csv"));
    file.open(QIODevice::ReadOnly);
    const QStringList rows = QString::fromLatin1(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
    // The page header is left out of the CSV: neither title nor page number appears, just
    // captions, rows and the summary. The display masks still apply, as 0001 shows.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("Código;Logradouro;Bairro"), "0001;RUA NUMERO 1;CENTRO", "0002;RUA NUMERO 2;PRAIA",
                                 "Total de Registros : 002"}));
}

TEST(ReportEngine, AlternatingLineColoursRunAcrossPages)
{
    ListFixture list(80);
    const auto pages = layout(list.report);
    ASSERT_GE(pages.size(), 2u);
    // At 100 dots per inch a millimetre is 100 / 25.4, about 3.94 pixels; positions on the page
    // are turned into pixels with this factor.
    const qreal dpi = 100;
    // Counts rows across all pages and is not set back at a page break, so the colours must carry
    // on where the previous page stopped.
    int line = 0;
    for (const Page& page : pages) {
        const QImage image = renderPage(page, dpi);
        for (const PlacedBand& band : page.bands) {
            if (band.kind != Band::Kind::Detail) continue;
            // Sample a blank spot of the band, right of the texts.
            const QPoint spot(qRound((band.rect.right() - 2) * dpi / 25.4), qRound(band.rect.center().y() * dpi / 25.4));
            // Same rule as the fixture's handler: even rows green, odd rows white, counted from
            // zero.
            const QColor expected = line % 2 == 0 ? QColor(192, 220, 192) : QColor(Qt::white);
            ASSERT_EQ(QColor(image.pixel(spot)), expected) << "line " << line;
            ++line;
        }
    }
    // Guards against a loop that found fewer bands: all 80 rows were placed and sampled.
    EXPECT_EQ(line, 80);
}

TEST(ReportEngine, NamedColoursOfTheToolkit)
{
    EXPECT_EQ(namedColor("clMoneyGreen"), QColor(192, 220, 192));
    EXPECT_EQ(namedColor("clWhite"), QColor(255, 255, 255));
    EXPECT_EQ(namedColor("clSilver"), QColor(192, 192, 192));
    EXPECT_EQ(namedColor("clSkyBlue"), QColor(166, 202, 240));
    // An unknown name gives an invalid colour, which a band takes as transparent.
    EXPECT_FALSE(namedColor("nada").isValid());
}

TEST(ReportEngine, BarCodeBarsDecodeToTheSameDigits)
{
    // Both codes have 44 digits; the symbology writes digits in pairs, so the count has to be
    // even.
    const QStringList codes{"00190000090281913600966281313172100000000000", "81670000001234567890123456789012345678901234"};
    for (const QString& digits : codes) {
        MemorySource data({"BB_CBARRAS"});
        data.addRow({digits});
        Report report(&data);
        report.detail().height = 20;
        // The digits stay empty and the field is set, so the bars come from the row's value.
        report.detail().addBarCode("Barras", QRectF(10, 2, 103, 13)).field = "BB_CBARRAS";
        const auto pages = layout(report);
        ASSERT_EQ(pages.size(), 1u);
        // At 600 dots per inch the 103 mm box is about 2433 pixels wide, which leaves the narrow
        // bars several pixels each for the reader to measure.
        const QImage image = renderPage(pages[0], 600);
        // Middle of the bars: 10 mm of page margin, 2 mm down the band and half of the 13 mm box
        // make 18.5 mm, or pixel row 437.
        const int y = qRound((10 + 2 + 6.5) * 600 / 25.4);
        EXPECT_EQ(decodeInterleaved2of5(image, y), digits);
    }
    // An odd number of digits cannot be paired and a letter has no bars; both give an empty list
    // instead of part of a code.
    EXPECT_TRUE(interleaved2of5Widths("123").isEmpty());
    EXPECT_TRUE(interleaved2of5Widths("12a4").isEmpty());
}

TEST(ReportEngine, GroupsSubDetailChildAndPageFooter)
{
    MemorySource data({"BAIRRO", "LOGRADOURO", "ID"});
    data.addRow({"CENTRO", "RUA A", 1});
    data.addRow({"CENTRO", "RUA B", 2});
    data.addRow({"PRAIA", "RUA C", 3});
    MemorySource all({"ID", "IMOVEL"});
    all.addRow({1, "IMOVEL 1-1"});
    all.addRow({1, "IMOVEL 1-2"});
    all.addRow({3, "IMOVEL 3-1"});
    // Starts with columns and no rows; the bind function fills it for the current master row.
    MemorySource child({"IMOVEL"});

    Report report(&data);
    Group& group = report.addGroup("BAIRRO");
    group.header->addField("Bairro", QRectF(0, 0, 80, 5), "BAIRRO", reportFont(9, true));
    // Shared by three handlers and right because of their order: the group header sets it to zero,
    // each detail adds one, and the footer reads it after the last row of the group.
    int inGroup = 0;
    Label& groupCount = group.footer->addLabel("Soma", QRectF(0, 0, 80, 5), {});
    // A new group footer has no height, so it needs one to hold its label.
    group.footer->height = 6;
    group.header->beforePrint = [&](Band&, bool&) { inGroup = 0; };
    group.footer->beforePrint = [&](Band&, bool&) { groupCount.text = QStringLiteral("Ruas no bairro: %1").arg(inGroup); };
    report.detail().addField("Rua", QRectF(5, 0, 80, 5), "LOGRADOURO");
    report.detail().beforePrint = [&](Band&, bool&) { ++inGroup; };
    report.detail().child().addLabel("Obs", QRectF(5, 0, 80, 5), QStringLiteral("-- fim da rua --"));
    // Refills the child from `all` with the rows of the current street: two for ID 1, none for 2,
    // one for 3. Clearing first keeps the previous street's rows from printing again.
    SubDetail& sub = report.addSubDetail(&child, [&](DataSource& master, DataSource& c) {
        auto& target = static_cast<MemorySource&>(c);
        target.clear();
        for (all.first(); !all.eof(); all.next())
            if (all.value("ID") == master.value("ID")) target.addRow({all.value("IMOVEL")});
    });
    sub.band->addField("Imovel", QRectF(10, 0, 80, 5), "IMOVEL");
    report.pageFooter().addLabel("Rodape", QRectF(0, 0, 80, 5), QStringLiteral("RODAPE"));
    // The report fits on one page, which is then the last, so the footer has no page to print on.
    report.lastPageFooter = false;

    QTemporaryDir dir;
    exportCsv(report, dir.filePath("g.csv"));
    QFile file(dir.filePath("g.csv"));
    file.open(QIODevice::ReadOnly);
    const QStringList rows = QString::fromLatin1(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
    // The order per street is detail, its child band, then the sub-detail rows. RUA B has none, so
    // the group footer follows its child band directly. The count starts again for PRAIA: 2, then
    // 1.
    EXPECT_EQ(rows, (QStringList{"CENTRO", "RUA A", "-- fim da rua --", "IMOVEL 1-1", "IMOVEL 1-2", "RUA B", "-- fim da rua --",
                                 "Ruas no bairro: 2", "PRAIA", "RUA C", "-- fim da rua --", "IMOVEL 3-1", "Ruas no bairro: 1"}));
    // One page, which is the last one: no footer there.
    const auto pages = layout(report);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(findBand(pages[0], "PageFooterBand1"), nullptr);
}

TEST(ReportEngine, SubDetailOfAnEmptyChildPrintsOneEmptyLineWhenAsked)
{
    MemorySource data({"ID", "LOGRADOURO"});
    data.addRow({1, "RUA A"});
    data.addRow({2, "RUA B"});
    MemorySource child({"IMOVEL"});
    // A fresh report for each setting, so nothing carries over. The child dataset can be shared,
    // since the bind function clears it.
    for (bool printWhenEmpty : {false, true}) {
        Report report(&data);
        report.detail().addField("Rua", QRectF(0, 0, 80, 5), "LOGRADOURO");
        SubDetail& sub = report.addSubDetail(&child, [&](DataSource& master, DataSource& c) {
            auto& target = static_cast<MemorySource&>(c);
            target.clear();
            // Street 2 gets no child row, and that is the case the setting decides.
            if (master.value("ID") == 1) target.addRow({"IMOVEL 1"});
        });
        sub.band->addField("Imovel", QRectF(10, 0, 80, 5), "IMOVEL");
        sub.printWhenEmpty = printWhenEmpty;
        const auto pages = layout(report);
        ASSERT_EQ(pages.size(), 1u);
        QStringList printed;
        // Written as "band:text", so an empty field still shows that its band printed.
        for (const auto& band : pages[0].bands) printed << band.name + ":" + band.items.at(0).text;
        QStringList expected{"DetailBand1:RUA A", "SubDetailBand1:IMOVEL 1", "DetailBand1:RUA B"};
        // Street 2 is the last row, so its empty band comes at the end of the list.
        if (printWhenEmpty) expected << "SubDetailBand1:";
        EXPECT_EQ(printed, expected);
    }
}

TEST(ReportEngine, SubDetailFooterFollowsTheChildRowsOfEveryMasterRow)
{
    MemorySource data({"ID", "LOGRADOURO"});
    data.addRow({1, "RUA A"});
    data.addRow({2, "RUA B"});
    MemorySource child({"VALOR"});
    Report report(&data);
    report.detail().addField("Rua", QRectF(0, 0, 80, 5), "LOGRADOURO");
    // Total of one master row's children: set to zero while binding, raised before each child row
    // prints, read by the footer.
    int soma = 0;
    SubDetail& sub = report.addSubDetail(&child, [&](DataSource& master, DataSource& c) {
        auto& target = static_cast<MemorySource&>(c);
        target.clear();
        if (master.value("ID") == 1)
            for (int v : {10, 5}) target.addRow({v});
        // Reset outside the `if`, so a street without children ends in 0 and not in the total of
        // the street before.
        soma = 0;
    });
    sub.band->addField("Valor", QRectF(10, 0, 80, 5), "VALOR");
    // The child stands on the row about to print, so its value can be read directly from the
    // dataset.
    sub.band->beforePrint = [&](Band&, bool&) { soma += child.value("VALOR").toInt(); };
    Label& total = sub.footer().addLabel("Total", QRectF(10, 0, 40, 5), {});
    // A footer reads its fields from the master row, so this prints the street although the band
    // belongs to the child rows.
    sub.footer().addField("DaRua", QRectF(50, 0, 40, 5), "LOGRADOURO");
    sub.footer().beforePrint = [&](Band&, bool&) { total.text = QString::number(soma); };
    // The search by name also reaches sub-detail footers and returns the very label that was
    // added.
    EXPECT_EQ(report.find<Label>("Total"), &total);

    const auto pages = layout(report);
    ASSERT_EQ(pages.size(), 1u);
    QStringList printed;
    for (const auto& band : pages[0].bands) {
        QStringList texts;
        for (const auto& item : band.items) texts << item.text;
        printed << band.name + ":" + texts.join('/');
    }
    // 10 + 5 gives 15 for RUA A. RUA B has no child rows, yet its footer still prints, with 0.
    EXPECT_EQ(printed, (QStringList{"DetailBand1:RUA A", "SubDetailBand1:10", "SubDetailBand1:5", "SubDetailBand1Footer:15/RUA A",
                                    "DetailBand1:RUA B", "SubDetailBand1Footer:0/RUA B"}));
}

TEST(ReportEngine, ForcedNewPageFirstPageHeaderAndLastPageFooter)
{
    MemorySource data = streets(4);
    Report report(&data);
    report.firstPageHeader = false;
    report.pageHeader().addLabel("Cab", QRectF(0, 0, 80, 5), QStringLiteral("CABECALHO"));
    report.pageFooter().addPageNumber("Num", QRectF(0, 0, 80, 5), QStringLiteral("Folha "), reportFont(8), Qt::AlignLeft);
    report.detail().addField("Rua", QRectF(0, 0, 80, 5), "LOGRADOURO");
    report.detail().beforePrint = [&](Band&, bool&) {
        // Asked for from the handler, the break comes before the row being printed, so row 3 opens
        // page 2 and is not left behind on page 1.
        if (data.value("I_IDLOGRADOURO").toInt() == 3) report.newPage();
    };
    const auto pages = layout(report);
    ASSERT_EQ(pages.size(), 2u);
    // firstPageHeader is off, so the header first appears on page 2.
    EXPECT_EQ(findBand(pages[0], "PageHeaderBand1"), nullptr);
    ASSERT_NE(findBand(pages[1], "PageHeaderBand1"), nullptr);
    EXPECT_EQ(findBand(pages[1], "DetailBand1")->items[0].text, "RUA NUMERO 3");
    ASSERT_NE(findBand(pages[0], "PageFooterBand1"), nullptr);
    EXPECT_EQ(findBand(pages[0], "PageFooterBand1")->items[0].text, "Folha 1");
    // The footer stands on the bottom margin, at 297 - 10 = 287 mm, although two short rows leave
    // the page mostly empty.
    EXPECT_DOUBLE_EQ(findBand(pages[0], "PageFooterBand1")->rect.bottom(), 297 - 10);
    // Page 2 is the last one, and lastPageFooter is on by default.
    EXPECT_EQ(findBand(pages[1], "PageFooterBand1")->items[0].text, "Folha 2");
}

TEST(ReportEngine, WrappingTextGrowsItsBandMemoAndRichTextKeepTheirBoxes)
{
    const QString longText = QString("Texto longo que ocupa varias linhas quando quebrado na largura da caixa. ").repeated(6);
    // No dataset at all: title and summary still print once.
    Report report;
    Band& title = report.titleBand();
    title.height = 6;
    // The box starts 1 mm down the band, so the band should end up 1 mm higher than the wrapped
    // text.
    title.addWrappingText("Cresce", QRectF(0, 1, 60, 4), longText, reportFont(9));
    Band& summary = report.summary();
    summary.height = 12;
    summary.addMemo("Memo", QRectF(0, 0, 60, 8), longText, reportFont(9));
    RichText& rich = summary.addRichText("Rica", QRectF(70, 0, 100, 8), longText + "\n" + longText, reportFont(9));
    rich.justified = true;
    summary.addShape("Moldura", QRectF(0, 0, 190, 12)).pen = Qt::black;
    // The ellipse lies right of the rich text, which ends at 170 mm, so no letters reach its
    // centre.
    summary.addShape("Circulo", QRectF(175, 1, 10, 10), Shape::Form::Ellipse).brush = QColor(Qt::red);
    const auto pages = layout(report);
    ASSERT_EQ(pages.size(), 1u);
    const PlacedBand* grown = findBand(pages[0], "TitleBand1");
    const qreal needed = wrappedTextHeight(longText, reportFont(9), 60);
    // Makes sure the text really wraps into several lines, far beyond the 4 mm box; otherwise the
    // next check would prove little.
    EXPECT_GT(needed, 15);
    EXPECT_NEAR(grown->rect.height(), 1 + needed, 0.01);
    const PlacedBand* sum = findBand(pages[0], "SummaryBand1");
    EXPECT_GT(sum->rect.height(), 12);  // the rich text grows
    EXPECT_DOUBLE_EQ(sum->items[0].rect.height(), 8);  // the memo keeps its box
    EXPECT_GT(richTextHeight(longText + "\n" + longText, false, true, reportFont(9), 100), 8);

    QTemporaryDir dir;
    exportPdf(report, dir.filePath("t.pdf"));
    const QString text = pdfText(dir.filePath("t.pdf"));
    EXPECT_TRUE(text.contains("Texto longo"));
    const QImage image = renderPage(pages[0], 100);
    // Centre of the ellipse on the page: 175 + 5 across plus the 10 mm margin, and 1 + 5 below the
    // top of the band, turned into pixels at 100 dots per inch.
    const QPointF circle = QPointF(10 + 180, sum->rect.top() + 6) * (100 / 25.4);
    EXPECT_EQ(QColor(image.pixel(circle.toPoint())), QColor(Qt::red));
}

TEST(ReportEngine, MemoTallerThanItsBoxPrintsSmallerDownToHalfItsSizeThenIsCutAndReported)
{
    const QString sentence = QStringLiteral("Comércio varejista de materiais de construção em geral. ");
    Report report;
    Band& summary = report.summary();
    summary.height = 60;
    // Four memos with the same box of 60 by 10 mm: one fits, one fits once shrunk, one is too long
    // at any allowed size, and one is cut without shrinking.
    summary.addMemo("Cabe", QRectF(0, 0, 60, 10), sentence, reportFont(9));
    summary.addMemo("Diminui", QRectF(0, 12, 60, 10), sentence.repeated(4), reportFont(9));
    summary.addMemo("Corta", QRectF(0, 24, 60, 10), sentence.repeated(40), reportFont(9));
    summary.addMemo("CortaPorDesenho", QRectF(0, 36, 60, 10), sentence.repeated(40), reportFont(9)).clips = true;
    const auto pages = layout(report);
    ASSERT_EQ(pages.size(), 1u);
    const auto& items = findBand(pages[0], "SummaryBand1")->items;
    EXPECT_DOUBLE_EQ(items[0].font.pointSizeF(), 9);
    EXPECT_LT(items[1].font.pointSizeF(), 9);
    // 4.5 is half of 9 points, the smallest size a memo shrinks to.
    EXPECT_GE(items[1].font.pointSizeF(), 4.5);
    // Measured at both sizes: too tall at 9 points and within the 10 mm box at the chosen one, so
    // the shrinking was needed and was enough.
    EXPECT_GT(wrappedTextHeight(sentence.repeated(4), reportFont(9), 60), 10);
    EXPECT_LE(wrappedTextHeight(sentence.repeated(4), items[1].font, 60), 10);
    EXPECT_DOUBLE_EQ(items[2].font.pointSizeF(), 4.5);
    // `clips` cuts at once, so the same long text keeps its 9 points here while the memo before it
    // went down to 4.5.
    EXPECT_DOUBLE_EQ(items[3].font.pointSizeF(), 9);
    const auto faults = checkLayout(pages[0], QStringLiteral("Teste"));
    // One fault for four memos: the shrunk one fits, and the one that clips by design is not
    // counted.
    ASSERT_EQ(faults.size(), 1u) << describe(faults).toStdString();
    EXPECT_EQ(faults[0].item, QStringLiteral("Corta"));
    EXPECT_EQ(faults[0].kind, LayoutFault::Kind::TooTall);
}

// "A01 A02 …": each part of the text can be told apart in the PDF.
QString numberedWords(char letter, int count)
{
    QStringList words;
    // Padded to two digits, so the words stay equally long up to 99 and no word is the beginning
    // of another.
    for (int i = 1; i <= count; ++i) words << QStringLiteral("%1%2").arg(letter).arg(i, 2, 10, QLatin1Char('0'));
    return words.join(' ');
}

// The PDF's lines holding words of `letter`, blanks closed up.
QStringList linesOf(const QString& pdf, char letter)
{
    QStringList lines;
    // A word of the letter means the letter at a word start followed by a digit: "Q07" counts for
    // Q. A line whose first word was cut still matches through its other words.
    for (const QString& line : pdf.split('\n'))
        if (line.contains(QRegularExpression(QStringLiteral("\\b%1\\d").arg(letter)))) lines << line.simplified();
    return lines;
}

TEST(ReportEngine, PdfHoldsOnlyTheTextThatPrintsInsideItsBox)
{
    const QFont font = reportFont(9);
    const qreal width = 60;
    Report report;
    Band& summary = report.summary();
    summary.height = 80;
    // Forty words are far wider than 60 mm. Left alignment should keep the beginning, centring the
    // middle and right alignment the end.
    summary.addLabel("Esquerda", QRectF(0, 0, width, 5), numberedWords('E', 40), font).clips = true;
    summary.addLabel("Centro", QRectF(0, 8, width, 5), numberedWords('C', 40), font, Qt::AlignHCenter | Qt::AlignVCenter).clips = true;
    summary.addLabel("Direita", QRectF(0, 16, width, 5), numberedWords('D', 40), font, Qt::AlignRight | Qt::AlignTop).clips = true;
    summary.addMemo("Quebra", QRectF(0, 26, width, 9), numberedWords('Q', 60), font).clips = true;
    summary.addRichText("Rica", QRectF(0, 40, width, 9), numberedWords('R', 60), font).grows = false;
    // The control: five words fit in the box and have to come out complete.
    summary.addLabel("Cabe", QRectF(0, 54, width, 5), numberedWords('F', 5), font);
    QTemporaryDir dir;
    exportPdf(report, dir.filePath("caixas.pdf"));
    const QString pdf = pdfText(dir.filePath("caixas.pdf"));

    // One line: the characters whole inside the box where its alignment puts them, and no more than a
    // character (and a blank) beyond them would have shown in part.
    const QFontMetricsF metrics(font, referenceDevice());
    const qreal box = width * referenceDotsPerMm();
    // A tenth of a millimetre is allowed for rounding between the measured and the written
    // positions.
    const qreal slack = 0.1 * referenceDotsPerMm();
    const struct {
        char letter;
        Qt::Alignment alignment;
    } lines[] = {{'E', Qt::AlignLeft}, {'C', Qt::AlignHCenter}, {'D', Qt::AlignRight}};
    for (const auto& [letter, alignment] : lines) {
        SCOPED_TRACE(letter);
        const QString whole = numberedWords(letter, 40);
        const QStringList found = linesOf(pdf, letter);
        ASSERT_EQ(found.size(), 1) << pdf.toStdString();
        const QString shown = found[0];
        // The words are numbered, so the place of the shown part in the whole text is unambiguous.
        // -1 would mean the PDF holds something that is not one unbroken stretch of it.
        const qsizetype from = whole.indexOf(shown);
        ASSERT_GE(from, 0) << shown.toStdString();
        // Where the whole text would begin, counted from the left edge of the box: 0 when
        // left-aligned, negative otherwise because the text is wider than its box. A text of 100
        // in a box of 60 starts at -40 when right-aligned and at -20 when centred.
        const qreal start = alignment == Qt::AlignRight     ? box - metrics.horizontalAdvance(whole)
                            : alignment == Qt::AlignHCenter ? (box - metrics.horizontalAdvance(whole)) / 2
                                                            : 0;
        // Left edge of the character at `position`, in the same coordinates as `box`.
        const auto x = [&](qsizetype position) { return start + metrics.horizontalAdvance(whole.left(position)); };
        EXPECT_GE(x(from) + metrics.leftBearing(shown.front()), -slack);  // ink whole inside the box
        EXPECT_LE(x(from + shown.size()) - metrics.rightBearing(shown.back()), box + slack);
        // The other direction: two characters before the shown part the text already lies left of
        // the box, so nothing that fits was dropped. The next line checks the same on the right.
        if (from > 1) EXPECT_LT(x(from - 2), 0);
        if (from + shown.size() + 2 <= whole.size()) EXPECT_GT(x(from + shown.size() + 2), box);
        // Left alignment alone shows the first character, and right alignment alone the last; the
        // centred text loses both ends.
        EXPECT_EQ(from == 0, alignment == Qt::AlignLeft);
        EXPECT_EQ(from + shown.size() == whole.size(), alignment == Qt::AlignRight);
    }

    // Wrapped and rich text: the first lines, as many as fit whole in the box.
    const int linesThatFit = int(9 * referenceDotsPerMm() / metrics.lineSpacing());
    // int() drops a line that fits in part: with a line spacing of 4 mm the 9 mm box would hold 2
    // lines, not 2.25.
    ASSERT_GE(linesThatFit, 1);
    for (const char letter : {'Q', 'R'}) {
        SCOPED_TRACE(letter);
        const QStringList found = linesOf(pdf, letter);
        EXPECT_EQ(found.size(), linesThatFit) << pdf.toStdString();
        // The found lines must be the beginning of the text, without a gap between them and
        // without a cut line after them.
        EXPECT_TRUE(numberedWords(letter, 60).startsWith(found.join(' '))) << found.join('|').toStdString();
    }
    EXPECT_EQ(linesOf(pdf, 'F'), QStringList{numberedWords('F', 5)});
}

// Lines of the printouts in the sizes they use, each in a box narrower than it so most shrink.
struct FittedLine {
    QString text;
    qreal size;
    bool bold;
    qreal share;  // of the text's width at its own size the box is given
};

// A share of 1 gives a box as wide as the text, which needs no smaller size. With 0.83 the 9 point
// line has to shrink to roughly 7.5 points.
const FittedLine kFittedLines[] = {
    {QStringLiteral("RUA GOVERNADOR JOSÉ MALCHER DE ALBUQUERQUE"), 6, false, 1},
    {QStringLiteral("MARIA APARECIDA DOS SANTOS OLIVEIRA"), 7, false, 0.93},
    {QStringLiteral("COMÉRCIO VAREJISTA DE MATERIAIS DE CONSTRUÇÃO"), 7, true, 0.87},
    {QStringLiteral("TRAVESSA DESEMBARGADOR PAULO FROTA, 1234"), 7.5, false, 1},
    {QStringLiteral("AVENIDA ALMIRANTE BARROSO - CONJ. PARAÍSO DOS PÁSSAROS"), 8, false, 0.91},
    {QStringLiteral("Vlr.em Aberto Atual: 9.999.999,99"), 8, true, 1},
    {QStringLiteral("JOSÉ RAIMUNDO DE ALBUQUERQUE VASCONCELOS"), 8.5, true, 0.96},
    {QStringLiteral("CONSTRUTORA E INCORPORADORA NOSSA SENHORA DE NAZARÉ LTDA"), 9, false, 0.83},
    {QStringLiteral("ALVARÁ DE LICENÇA PARA LOCALIZAÇÃO E FUNCIONAMENTO"), 9, true, 0.9},
    {QStringLiteral("PREFEITURA MUNICIPAL - SECRETARIA DE FINANÇAS"), 10, true, 0.97},
    {QStringLiteral("CERTIDÃO NEGATIVA DE DÉBITOS IMOBILIÁRIOS"), 11, false, 0.94},
    {QStringLiteral("DOCUMENTO DE ARRECADAÇÃO MUNICIPAL"), 12, true, 0.88},
};

// Each line in a box exactly as wide as the layout says its text, shrunk to fit, needs.
void fitLines(Report& report)
{
    const qreal scale = referenceDotsPerMm();
    // Width in millimetres as the reference device measures it. The huge rectangle keeps the text
    // from being wrapped or limited while it is measured.
    const auto needs = [](const QFont& font, const QString& text) {
        return QFontMetricsF(font, referenceDevice()).boundingRect(QRectF(0, 0, 1e7, 1e7), Qt::AlignLeft, text).width() /
               referenceDotsPerMm();
    };
    // First pass: boxes narrowed by each line's share, laid out to learn the font size the engine
    // shrinks the text to. The second pass gives `report` those sizes with boxes cut to measure,
    // so it has no room to spare.
    Report shrinking;
    Band& given = shrinking.summary();
    // 6 mm for each of the 12 lines, 72 mm together, so the 5 mm boxes do not touch.
    given.height = 6 * std::size(kFittedLines);
    qreal y = 0;
    for (const FittedLine& line : kFittedLines) {
        const QFont font = reportFont(line.size, line.bold);
        given.addLabel(line.text, QRectF(0, y, needs(font, line.text) * line.share, 5), line.text, font);
        y += 6;
    }
    const auto pages = layout(shrinking);
    Band& exact = report.summary();
    exact.height = given.height;
    // Placed items are in page coordinates, so the margin and the top of the band are taken off to
    // get back to band coordinates. The width is rounded up to a whole dot of the reference
    // device, as rounding down could make the box narrower than its text.
    for (const PageItem& item : pages.at(0).bands.at(0).items)
        exact.addLabel(item.name, QRectF(item.rect.left() - shrinking.margins.left(), item.rect.top() - pages[0].bands[0].rect.top(),
                                          std::ceil(needs(item.font, item.text) * scale) / scale, 5),
                       item.text, item.font);
}

// pdftotext may add or close up blanks between letters, so the comparison leaves them out on both
// sides.
QString withoutBlanks(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); }

// On every device the glyphs take the room the layout measured: a text shrunk to fit its box exactly prints whole
// (a glyph whose ink leaves its box is not drawn, so a wider glyph run loses its last letters).
TEST(ReportEngine, TextsFittedToTheirBoxesPrintWholeInPdfAndOnPrinters)
{
    QTemporaryDir dir;
    Report pdf;
    fitLines(pdf);
    const auto pages = layout(pdf);
    for (const PageItem& item : pages.at(0).bands.at(0).items) ASSERT_EQ(item.type, PageItem::Type::Text) << item.name.toStdString();
    // The layout itself must be without faults; otherwise a missing letter further down would say
    // nothing about the device.
    EXPECT_TRUE(checkLayout(pdf).empty()) << describe(checkLayout(pdf)).toStdString();
    exportPdf(pdf, dir.filePath("justo.pdf"));
    QStringList outputs{pdfText(dir.filePath("justo.pdf"))};
    // Coarse, usual and fine resolutions. Each printer writes a PDF, which lets its output be read
    // back as text, and gets a report of its own.
    for (const int dpi : {96, 600, 1200}) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(dpi);
        printer.setOutputFileName(dir.filePath(QStringLiteral("impressora%1.pdf").arg(dpi)));
        Report printed;
        fitLines(printed);
        printReport(printed, printer);
        outputs << pdfText(printer.outputFileName());
    }
    // Device 0 is the PDF export, and 1 to 3 are the printers at 96, 600 and 1200 dots per inch.
    for (int device = 0; device < outputs.size(); ++device) {
        QStringList lines;
        // Whole lines are compared, so a single lost last letter is enough to miss the match.
        for (const QString& line : outputs[device].split('\n')) lines << withoutBlanks(line);
        for (const FittedLine& line : kFittedLines)
            EXPECT_TRUE(lines.contains(withoutBlanks(line.text)))
                << "device " << device << ": " << line.text.toStdString() << "\n" << outputs[device].toStdString();
    }
}

// A picture whose header declares more pixels than its bytes can hold is no picture, told at once; one cut short
// (a copy that stopped) still shows what it holds.
TEST(ReportEngine, APictureDeclaringMorePixelsThanItsBytesHoldIsNoPictureAndOneCutShortShowsItsPart)
{
    // The changing pattern keeps the compressed data large, so that cutting it leaves a real part
    // of a picture.
    QImage photo(800, 600, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x) photo.setPixel(x, y, qRgb((x * 7) % 256, (y * 13) % 256, (x * y) % 256));
    const QByteArray jpeg = fw::jpeg::encode(photo, 90);
    // The unchanged bytes decode first, so the results below come from what is altered.
    ASSERT_EQ(fw::jpeg::decode(jpeg).size(), QSize(800, 600));

    // FF C0 marks the frame header of a baseline JPEG. Two length bytes and one precision byte
    // follow it, which puts the height at +5 and the width at +7.
    const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(sof, 0);
    // A quarter of the data, closed with the end-of-image marker FF D9, so it looks finished
    // rather than cut short.
    QByteArray lying = jpeg.left(jpeg.size() / 4) + QByteArray("\xFF\xD9", 2);
    for (const auto [at, value] : {std::pair{sof + 5, 16724}, std::pair{sof + 7, 18756}}) {
        // JPEG stores sizes with the high byte first: 16724 goes in as 65 and 84, since 65 * 256 +
        // 84 = 16724.
        lying[at] = char(value >> 8);
        lying[at + 1] = char(value & 0xFF);
    }
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(fw::jpeg::decode(lying).isNull());
    EXPECT_TRUE(fw::picture::fromBytes(lying).isNull());
    // progressive, arithmetic-coded, 65,288 × 32,942 pixels in 31 bytes
    EXPECT_TRUE(fw::jpeg::decode(QByteArray("\xFF\xD8\xFF\xCA\x00\x11\x08\x80\xAE\xFF\x08\x03\x01\x22\x00\x02"
                                            "\x11\x01\x03\x11\x52\xFF\xDA\x00\x0C\x03\x01\x04\x02\x11\x03", 31))
                    .isNull());
    // All three refusals together take less than a second, which leaves no time to allocate and
    // fill pictures of the declared sizes.
    EXPECT_LT(clock.elapsed(), 1000);

    // Half of the bytes under a truthful header still gives a picture of the full declared size.
    EXPECT_EQ(fw::jpeg::decode(jpeg.left(jpeg.size() / 2)).size(), QSize(800, 600));
}

TEST(ReportEngine, PicturesFromBlobAndFileBackgroundAndUnreadablePictures)
{
    QTemporaryDir dir;
    QImage blue(40, 40, QImage::Format_RGB32);
    blue.fill(QColor(0, 0, 255));
    const QByteArray jpeg = fw::jpeg::encode(blue, 95);
    ASSERT_FALSE(jpeg.isEmpty());
    EXPECT_FALSE(fw::jpeg::decode(jpeg).isNull());
    EXPECT_TRUE(fw::jpeg::decode("not a picture").isNull());
    QImage green(10, 10, QImage::Format_RGB32);
    green.fill(QColor(0, 200, 0));
    ASSERT_TRUE(green.save(dir.filePath("g.png")));

    Report report;
    Band& header = report.pageHeader();
    header.height = 30;
    header.addPicture("Blob", QRectF(0, 0, 20, 20)).loadBytes(jpeg);
    header.addPicture("Png", QRectF(30, 0, 20, 20)).loadFile(dir.filePath("g.png"));
    // Begins like a JPEG and then breaks off into other bytes, so a check of the first two bytes
    // alone would accept it.
    header.addPicture("Ruim", QRectF(60, 0, 20, 20)).loadBytes(QByteArray("\xFF\xD8garbage", 9));
    header.addPicture("Falta", QRectF(90, 0, 20, 20)).loadFile(dir.filePath("nao-existe.jpg"));
    // The file does not exist yet; the same path is loaded again below once it has been written.
    report.setBackgroundFile(dir.filePath("marcadagua.bmp"));
    EXPECT_TRUE(report.background.isNull());
    auto pages = layout(report);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(findBand(pages[0], "PageHeaderBand1")->items.size(), 2u);  // the unreadable ones print nothing
    QImage image = renderPage(pages[0], 100);
    // Pixels per millimetre at 100 dots per inch.
    const qreal s = 100 / 25.4;
    // With the 10 mm margins the first picture covers 10 to 30 mm, so 20, 20 is its centre. JPEG
    // is lossy, hence the tolerance; the PNG centred at 50 mm must match exactly.
    EXPECT_LT(qAbs(QColor(image.pixel(QPointF(20 * s, 20 * s).toPoint())).blue() - 255), 8);
    EXPECT_EQ(QColor(image.pixel(QPointF(50 * s, 20 * s).toPoint())), QColor(0, 200, 0));
    // Centre of the box of the unreadable picture: the white paper shows.
    EXPECT_EQ(QColor(image.pixel(QPointF(80 * s, 20 * s).toPoint())), QColor(Qt::white));

    QImage mark(20, 20, QImage::Format_RGB32);
    mark.fill(QColor(230, 230, 250));
    ASSERT_TRUE(mark.save(dir.filePath("marcadagua.bmp")));
    // A background is read when it is set, so writing the file alone would have changed nothing.
    report.setBackgroundFile(dir.filePath("marcadagua.bmp"));
    pages = layout(report);
    image = renderPage(pages[0], 100);
    // A spot far below the header, where no band covers the background.
    EXPECT_EQ(QColor(image.pixel(QPointF(150 * s, 200 * s).toPoint())), QColor(230, 230, 250));

    exportHtml(report, dir.filePath("r.html"));
    const QString html = readFile(dir.filePath("r.html"));
    EXPECT_EQ(html.count("data:image/jpeg;base64,"), 3);  // logo, PNG and background, each once
}

TEST(ReportEngine, HtmlExportIsOneFileWithEveryPage)
{
    QTemporaryDir dir;
    ListFixture list(80);
    exportHtml(list.report, dir.filePath("l.html"));
    const QString html = readFile(dir.filePath("l.html"));
    const int pages = int(layout(list.report).size());
    // One such element for each laid-out page, so the file holds all of them.
    EXPECT_EQ(html.count("<div class=\"page\">"), pages);
    EXPECT_TRUE(html.contains("RUA NUMERO 80"));
    EXPECT_TRUE(html.contains("Total de Registros : 080"));
    // c0dcc0 is 192, 220, 192, the green of the fixture's even rows.
    EXPECT_TRUE(html.contains("background:#c0dcc0"));
}

TEST(ReportPreviewTest, ShowsTheFirstPageBeforeLayingOutTheRest)
{
    // At about 50 rows a page, 3000 rows make some 60 pages, enough to tell a first page from a
    // finished layout.
    ListFixture list(3000);
    ReportPreview preview(list.report);
    EXPECT_EQ(preview.currentPage(), 0);
    EXPECT_FALSE(preview.layoutFinished());
    EXPECT_LT(preview.pagesLaidOut(), 5);
    // Asking for the count completes the layout, so the checks on the unfinished state have to
    // come before it.
    const int total = preview.pageCount();
    EXPECT_GT(total, 50);
    preview.goToPage(total - 1);
    EXPECT_EQ(preview.currentPage(), total - 1);
    preview.goToPage(total);  // past the end: stays
    EXPECT_EQ(preview.currentPage(), total - 1);

    QTemporaryDir dir;
    preview.saveAs(ExportFormat::Pdf, dir.filePath("p.pdf"));
    EXPECT_EQ(pdfPages(dir.filePath("p.pdf")), total);
    EXPECT_EQ(list.runs, 2);  // the preview's run and the export's
}

// Matches the action's text exactly, without the ampersand its button shows; null when there is
// none.
QAction* toolbarAction(ReportPreview& preview, const QString& text)
{
    for (QAction* a : preview.findChild<QToolBar*>()->actions())
        if (a->text() == text) return a;
    return nullptr;
}

// "Salvar": the suffix the clerk types says what the file is; the type chosen in the dialog only adds its suffix
// to a name typed without one of the types'. A suffix of a kind the preview does not write is told, naming the
// kinds it writes, and nothing is written.
TEST(ReportPreviewTest, SaveWritesWhatTheTypedSuffixSaysAndTheChosenTypeOnlyAddsAMissingSuffix)
{
    QTemporaryDir dir;
    ListFixture list(3);
    ReportPreview preview(list.report);
    fw::testing::MessageRecorder messages;
    QAction* salvar = toolbarAction(preview, QStringLiteral("Salvar"));
    ASSERT_TRUE(salvar);
    const QString pdf = QStringLiteral("Adobe Acrobat PDF (*.pdf)"), texto = QStringLiteral("Texto (*.txt)"),
                  csv = QStringLiteral("CSV - separado por ponto e vírgula (*.csv)");
    enum Kind { Pdf, Text, Csv, Html, Refused };
    // One save each: the filter chosen, the name typed, the file expected (null when refused) and
    // the kind of its content. "r3.PDF" under the text filter is written as a PDF, while
    // "r5.dados" has no known suffix and becomes "r5.dados.txt".
    const struct {
        QString filter;
        const char* typed;
        const char* written;
        Kind kind;
    } cases[] = {
        {pdf, "r1.txt", "r1.txt", Text},   {pdf, "r2", "r2.pdf", Pdf},
        {texto, "r3.PDF", "r3.PDF", Pdf},  {csv, "r4.html", "r4.html", Html},
        {texto, "r5.dados", "r5.dados.txt", Text}, {csv, "r6", "r6.csv", Csv},
        {pdf, "r7.htm", "r7.htm", Html},   {texto, "r8.HTM", "r8.HTM", Html},
        {pdf, "r9 14.12.2026", "r9 14.12.2026.pdf", Pdf},
        {pdf, "cert.xls", nullptr, Refused}, {texto, "cert.DOCX", nullptr, Refused}, {csv, "cert.odt", nullptr, Refused},
    };
    const QString kinds = QStringLiteral("O relatório é salvo como PDF (.pdf), Texto (.txt), CSV (.csv) ou HTML (.html, .htm).");
    // Files expected in the folder so far: a save adds one, and a refusal must leave the number as
    // it was.
    qsizetype written = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        messages.clear();
        // Queued before the action, because trigger() does not return while the dialog is open;
        // the timer fires inside the dialog's own event loop.
        QTimer::singleShot(0, &preview, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            dialog->selectNameFilter(c.filter);
            dialog->selectFile(dir.filePath(QString::fromLatin1(c.typed)));
            // accept() is protected in QFileDialog but public in QDialog. It is virtual, so the
            // call through the base still runs the file dialog's version.
            static_cast<QDialog*>(dialog)->accept();  // as its Save button does
        });
        salvar->trigger();
        const QString typed = QString::fromLatin1(c.typed);
        if (c.kind == Refused) {
            // The message repeats the suffix as typed, so "cert.DOCX" is told as .DOCX, followed
            // by the list of kinds.
            EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Atenção, o arquivo \"%1\" não foi salvo: o relatório não "
                                                                   "é salvo no tipo .%2.\r\r")
                                                        .arg(typed, QFileInfo(typed).suffix())
                                                    + kinds});
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), written);
            continue;
        }
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
        ++written;
        QFile file(dir.filePath(QString::fromLatin1(c.written)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.written;
        const QByteArray bytes = file.readAll();
        // The content is judged by marks of its format, not by its name: %PDF at the start, the
        // page element for HTML, and a semicolon after the first street for CSV, where plain text
        // has a blank.
        EXPECT_EQ(bytes.startsWith("%PDF"), c.kind == Pdf);
        EXPECT_EQ(bytes.contains("<div class=\"page\">"), c.kind == Html);
        EXPECT_EQ(bytes.contains("RUA NUMERO 1;"), c.kind == Csv) << bytes.left(300).toStdString();
        if (c.kind == Text) EXPECT_TRUE(bytes.contains("RUA NUMERO 1 ")) << bytes.left(300).toStdString();
    }
    // Nine of the twelve cases write a file, and no stray file is left beside them.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), written);
}

// The print dialog proposes its file, when the clerk prints to one, in the working folder under the report's title.
TEST(ReportPreviewTest, ThePrintDialogProposesAFileInTheWorkingFolder)
{
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    // Set before the preview is built and restored right after the dialog closes, before the final
    // check, so later tests run in the folder they expect.
    QDir::setCurrent(dir.path());
    ListFixture list(3);
    ReportPreview preview(list.report);
    QAction* imprimir = toolbarAction(preview, QStringLiteral("Imprimir"));
    ASSERT_TRUE(imprimir);
    QString proposed;
    // Runs inside the modal print dialog, as trigger() waits for it to close.
    QTimer::singleShot(0, &preview, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        // The file field belongs to Qt's own dialog and is found by its object name. If it is not
        // there, `proposed` stays empty and the comparison fails.
        if (auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"))) proposed = file->text();
        // Rejecting closes the dialog without printing; just the proposal matters here.
        dialog->reject();
    });
    imprimir->trigger();
    QDir::setCurrent(before);
    EXPECT_EQ(proposed, QDir(dir.path()).filePath(QStringLiteral("Lista de Ruas.pdf")));
}

TEST(ReportPreviewTest, PageFitsTheWindowWhenShownAndResizedUntilAZoomIsChosen)
{
    ListFixture list(3);
    // Colon and slash do not belong in a file name, so the title also serves to check the proposed
    // name at the end.
    list.report.title = QStringLiteral("Relação: Logradouros/Bairros");
    ReportPreview preview(list.report);
    preview.resize(1000, 800);
    preview.show();
    // The fitted zoom depends on the window's real size, which arrives with the show and resize
    // events delivered here.
    QApplication::processEvents();
    const qreal fitted = preview.zoom();
    EXPECT_GT(fitted, 0.4);  // an A4 page in about 1000 × 700 pixels, not the 10 % of the unshown window
    EXPECT_LT(fitted, 1.0);
    preview.resize(600, 500);
    QApplication::processEvents();
    EXPECT_LT(preview.zoom(), fitted);
    // A chosen zoom ends the fitting, so the next resize must leave it at 1.0.
    preview.setZoom(1.0);
    preview.resize(1000, 800);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(preview.zoom(), 1.0);
    // The colon and the slash are gone, and a single blank separates the words.
    EXPECT_EQ(preview.proposedFileName(), QStringLiteral("Relação Logradouros Bairros"));
}

TEST(ReportPreviewTest, InterceptorReceivesTheModalPreview)
{
    ListFixture list(3);
    int seen = 0;
    // The interceptor receives the preview in place of a user, so showModal returns without anyone
    // closing a window. The former one is put back afterwards, since the setting is shared.
    auto previous = ReportPreview::setInterceptor([&](ReportPreview& p) { seen = p.pageCount(); });
    ReportPreview::showModal(list.report, nullptr);
    ReportPreview::setInterceptor(previous);
    // Three rows fit on one page.
    EXPECT_EQ(seen, 1);
}

TEST(ReportPreviewTest, PageKeysTurnThePagesAndZoomKeysZoom)
{
    ListFixture list(300);
    ReportPreview preview(list.report);
    preview.resize(1000, 800);
    preview.show();
    // Key presses and Tab need a focused widget, which the window has once it is active.
    QApplication::setActiveWindow(&preview);
    QApplication::processEvents();
    // Completes the layout, so End and the page total in the status bar refer to the final number.
    const int last = preview.pageCount() - 1;
    ASSERT_GE(last, 3);
    auto* status = preview.findChild<QStatusBar*>()->findChild<QLabel*>();
    // Pages count from 0, and the rows form one walk, each starting where the one before ended.
    // The repeated Left and the PageDown after End check that the first and last page hold.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int page;
    } keys[] = {
        {Qt::Key_PageDown, {}, 1}, {Qt::Key_Down, {}, 2},    {Qt::Key_Right, {}, 3},   {Qt::Key_PageUp, {}, 2},
        {Qt::Key_Up, {}, 1},       {Qt::Key_Left, {}, 0},    {Qt::Key_Left, {}, 0},    {Qt::Key_End, {}, last},
        {Qt::Key_PageDown, {}, last}, {Qt::Key_Home, {}, 0}, {Qt::Key_End, Qt::ControlModifier, last},
        {Qt::Key_Home, Qt::ControlModifier, 0},
    };
    for (const auto& k : keys) {
        QTest::keyClick(preview.focusWidget() ? preview.focusWidget() : &preview, k.key, k.modifiers);
        EXPECT_EQ(preview.currentPage(), k.page) << QKeySequence(k.key | k.modifiers).toString().toStdString();
    }
    // The status bar counts from 1: page 0 reads "Página 1".
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("Página 1 de %1").arg(last + 1))) << status->text().toStdString();
    QTest::keyClick(&preview, Qt::Key_PageDown);
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("Página 2 de "))) << status->text().toStdString();

    const qreal fitted = preview.zoom();
    QTest::keyClick(&preview, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_GT(preview.zoom(), fitted);
    // One step back should undo the step in, so it takes a second one to get below the fitted
    // zoom.
    QTest::keyClick(&preview, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(&preview, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_LT(preview.zoom(), fitted);

    // Tab walks the toolbar; printing, saving and closing have their keys.
    QStringList captions;
    for (auto* button : preview.findChildren<QToolButton*>())
        if (button->isVisible()) captions << button->text();
    // The ampersand marks the letter that works with Alt: I, S and F.
    EXPECT_EQ(captions.filter(QRegularExpression(QStringLiteral("^&[ISF]"))),
              (QStringList{QStringLiteral("&Imprimir"), QStringLiteral("&Salvar"), QStringLiteral("&Fechar")}));
    QKeySequence printKey;
    for (QAction* action : preview.findChild<QToolBar*>()->actions())
        if (action->text() == QStringLiteral("Imprimir")) printKey = action->shortcut();
    EXPECT_EQ(printKey, QKeySequence(Qt::CTRL | Qt::Key_P));
    QSet<QWidget*> reached;
    // Twenty presses are more than the toolbar has buttons. The set holds a button once, however
    // often the focus comes round to it.
    for (int i = 0; i < 20; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (qobject_cast<QToolButton*>(QApplication::focusWidget())) reached.insert(QApplication::focusWidget());
    }
    EXPECT_EQ(reached.size(), 11);
    // Alt+F presses "&Fechar". The window may close only after the key event has returned, so the
    // test waits up to two seconds.
    QTest::keyClick(&preview, Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !preview.isVisible(); }, 2000));  // a letter presses as a click does
}

TEST(ReportExport, UnwritableFileIsReported)
{
    // The folder does not exist, so the file cannot be created; both exports must throw instead of
    // ending as if they had saved.
    ListFixture list(1);
    EXPECT_THROW(exportCsv(list.report, "/nonexistent-folder/x.csv"), fw::Error);
    EXPECT_THROW(exportPdf(list.report, "/nonexistent-folder/x.pdf"), fw::Error);
}

TEST(ReportEngine, PageFrameAndOverlayOnEveryPageInPreviewAndPdf)
{
    QTemporaryDir dir;
    QImage tint(8, 8, QImage::Format_RGB32);
    tint.fill(QColor(255, 0, 0));  // multiplied: white paper turns red, black text stays black
    ASSERT_TRUE(tint.save(dir.filePath("tint.bmp")));

    Report report;
    Band& detail = report.detail();
    // Each row asks for a new page, so two rows give two pages. The first row must not leave an
    // empty page before it.
    detail.height = 150;
    detail.forceNewPage = true;
    // With the margins the black square covers 70 to 90 mm across and 100 to 120 mm down, inside
    // the area of the overlay.
    detail.addShape("Preto", QRectF(60, 90, 20, 20)).brush = Qt::black;
    MemorySource rows({"N"});
    rows.addRow({1});
    rows.addRow({2});
    report.source = &rows;
    // One millimetre is about two pixels at 50 dots per inch, wide enough for a sample on the
    // margin to hit the line.
    report.pageFrame = PageFrame::around(QColor(0, 0, 255), 1);
    report.setOverlayFile(dir.filePath("tint.bmp"), QRectF(50, 80, 60, 60));
    // A file that cannot be read replaces the earlier picture with none instead of keeping it.
    report.setOverlayFile(dir.filePath("missing.bmp"), QRectF(50, 80, 60, 60));
    EXPECT_TRUE(report.overlay.image.isNull());
    report.setOverlayFile(dir.filePath("tint.bmp"), QRectF(50, 80, 60, 60));

    // 50 dots per inch here and for pdftoppm below, so `at` finds the same spots in both pictures.
    const qreal dpi = 50, s = dpi / 25.4;
    auto at = [s](const QImage& image, qreal x, qreal y) { return QColor(image.pixel(QPointF(x * s, y * s).toPoint())); };
    const auto pages = layout(report);
    ASSERT_EQ(pages.size(), 2u);
    for (const Page& page : pages) {
        const QImage image = renderPage(page, dpi);
        EXPECT_EQ(at(image, 10, 150), QColor(0, 0, 255));    // left side of the frame, on the margin
        EXPECT_EQ(at(image, 100, 287), QColor(0, 0, 255));   // bottom side
        // The overlay covers 50 to 110 mm across and 80 to 140 mm down. Multiplying white by red
        // leaves 255, 0, 0, while black stays 0 in each channel.
        EXPECT_EQ(at(image, 100, 100), QColor(255, 0, 0));   // white under the overlay
        EXPECT_EQ(at(image, 70, 100), QColor(0, 0, 0));      // printed black stays black
        EXPECT_EQ(at(image, 30, 100), QColor(Qt::white));    // outside the overlay
    }

    exportPdf(report, dir.filePath("o.pdf"));
    QProcess raster;
    // Draws page 2 alone, which shows that frame and overlay are not limited to the first page.
    raster.start("pdftoppm", {"-r", "50", "-f", "2", "-l", "2", "-png", dir.filePath("o.pdf"), dir.filePath("o")});
    ASSERT_TRUE(raster.waitForFinished(30000));
    const QDir out(dir.path());
    // pdftoppm adds the page number to the name, so the picture is looked up by pattern.
    const QStringList rendered = out.entryList({"o*.png"});
    ASSERT_EQ(rendered.size(), 1);
    const QImage page2(out.filePath(rendered[0]));
    // Another renderer draws this picture, so each channel may differ by less than 40, which still
    // tells red, black and white apart.
    auto near = [](const QColor& a, const QColor& b) {
        return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 && qAbs(a.blue() - b.blue()) < 40;
    };
    EXPECT_TRUE(near(at(page2, 100, 100), QColor(255, 0, 0))) << at(page2, 100, 100).name().toStdString();
    EXPECT_TRUE(near(at(page2, 70, 100), QColor(0, 0, 0))) << at(page2, 70, 100).name().toStdString();
    EXPECT_TRUE(near(at(page2, 30, 100), QColor(Qt::white)));
}

/*
 * Checks that a workbook gives back each cell at its own place as text, number and amount, or
 * refuses it with a message a clerk can act on. Ordinary workbooks come from writeWorkbook;
 * malformed or unusual ones are zipped from hand-written XML, starting from one two-sheet workbook
 * whose first sheet's rows a test can replace. Opening lists the sheets and each sheet is read at
 * its first use, so tests of damage inside a sheet must ask for the sheets as well as open the
 * file. The refusals are compared with their Portuguese wording, so rewording a message means
 * changing its expectation here. Separate tables cover the two free functions that recognise date
 * formats and error values.
 */
#include "framework/Error.h"
#include "framework/files/Workbook.h"
#include "framework/testing/LegacyFiles.h"
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using fw::testing::CellFormula;
using fw::testing::WorkbookSheet;

namespace {

// Gives the message of the first refusal met while opening the workbook and reading its sheets in
// order, or an empty string when there is none. The loop is needed because the constructor does
// not read the sheets' cells: damage in a sheet shows only when sheet(i) is called. Catching the
// base class takes in ForeignWorkbook too.
QString errorOpening(const QString& path)
{
    try {
        fw::files::Workbook book(path);
        for (int i = 1; i <= book.sheetCount(); ++i) book.sheet(i);
    } catch (const fw::Error& e) {
        return e.message();
    }
    return {};
}

// A workbook of two sheets written by hand: the workbook lists sheet2.xml first.
QList<std::pair<QString, QByteArray>> handMadeWorkbook()
{
    // The second cell has no reference, so it must land right after B2, in C2. The %1 is the only
    // placeholder, filled per sheet below, which lets a test tell from B2 which part was read.
    const QByteArray sheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="2"><c r="B2" t="inlineStr"><is><t>%1</t></is></c><c t="n"><v>7</v></c></row>
</sheetData></worksheet>)";
    // The order of the sheets, their ids and their file names disagree on purpose: Primeira is
    // listed first but has sheetId 2, relationship rId9 and sheet2.xml. One relationship target is
    // relative to xl/ and the other starts at the archive's root, so both forms have to be
    // resolved.
    return {
        {"[Content_Types].xml", "<Types/>"},
        {"xl/workbook.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
 xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>
<sheet name="Primeira" sheetId="2" r:id="rId9"/><sheet name="Segunda" sheetId="1" r:id="rId1"/>
</sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels", R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/sheet2.xml"/>
</Relationships>)"},
        {"xl/worksheets/sheet1.xml", QString::fromUtf8(sheet).arg("segunda").toUtf8()},
        {"xl/worksheets/sheet2.xml", QString::fromUtf8(sheet).arg("primeira").toUtf8()},
    };
}

}  // namespace

// The same cells and expectations run over both ways of storing strings, so a text must not depend
// on where the writer put it.
TEST(Workbook, ReadsEveryKindOfCellAsShownAndAsANumber)
{
    QTemporaryDir folder;
    for (const bool constantMemory : {false, true}) {  // shared strings, then inline ones
        const QString path = folder.filePath(constantMemory ? "inline.xlsx" : "shared.xlsx");
        // A CellFormula carries the formula and the value saved with it. The reader computes
        // nothing and gives the saved value: A2 holds =B1/100 with 120.0 and must read as "120".
        fw::testing::writeWorkbook(path, {WorkbookSheet{"Plan1", {
            {1, "A", QStringLiteral("JOSÉ, ESPOLIO")},
            {1, "B", 12000},
            {1, "C", 1234.5},
            {2, "A", QVariant::fromValue(CellFormula{"=B1/100", 120.0})},
            {2, "B", QVariant::fromValue(CellFormula{"=A1&\"\"", QStringLiteral("texto")})},
            {2, "C", true},
            {3, "A", QStringLiteral("1234,5")},
            {3, "B", 0.1 + 0.2},
            {3, "AA", QStringLiteral("  125")},
            {4, "A", QStringLiteral("1234.5")},
            {4, "B", QStringLiteral("12.50")},
            {4, "C", QStringLiteral("1.234")},
            {4, "D", QStringLiteral("12,5x")},
        }}}, constantMemory);
        fw::files::Workbook book(path);
        ASSERT_EQ(book.sheetNames(), QStringList{"Plan1"});
        const fw::files::Worksheet& sheet = book.sheet(1);
        // 0.1 + 0.2 is 0.30000000000000004 as a double, and cutting it to 15 significant digits
        // gives "0.3". Row 9 was never written: a blank cell is an empty text but the number 0,
        // not a refusal.
        const struct {
            int row;
            const char* column;
            QString text;
            const char* number;  // nullptr: not a number
        } cells[] = {
            {1, "A", QStringLiteral("JOSÉ, ESPOLIO"), nullptr},
            {1, "B", "12000", "12000.00"},
            {1, "C", "1234.5", "1234.50"},
            {2, "A", "120", "120.00"},
            {2, "B", "texto", nullptr},
            {2, "C", "TRUE", nullptr},
            {3, "A", "1234,5", "1234.50"},
            {3, "B", "0.3", "0.30"},
            {3, "AA", "  125", "125.00"},
            {4, "A", "1234.5", "1234.50"},  // a text written with a decimal point, as the spreadsheet writes numbers
            {4, "B", "12.50", "12.50"},
            {4, "C", "1.234", "1234.00"},    // a clerk's thousands point wins
            {4, "D", "12,5x", nullptr},
            {9, "D", "", "0.00"},
        };
        for (const auto& c : cells) {
            EXPECT_EQ(sheet.text(c.row, c.column), c.text) << c.row << c.column;
            const auto number = sheet.number(c.row, c.column);
            // fromLatin1(nullptr) is a null string, equal to the QString() used when there is no
            // value, so one comparison covers both outcomes.
            EXPECT_EQ(number.value ? number.value->toString(2) : QString(), QString::fromLatin1(c.number)) << c.row << c.column;
        }
    }
}

// A number shown as a date or time is a day's serial, not an amount: refused where an amount is read, shown as
// the spreadsheet keeps it. Formats of amounts (colours, quoted texts, escaped characters) stay numbers.
TEST(Workbook, ANumberInADateOrTimeStyleIsNoAmount)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("datas.xlsx");
    // The value is mostly the same 45432, so the style alone decides. Row 2 holds date and time
    // styles; row 3 holds amount styles in which the letters d and h appear only inside a colour,
    // a quoted text or after a backslash, plus one cell without a style.
    fw::testing::writeWorkbook(path, {WorkbookSheet{"Atividades", {
        {2, "A", 45432, "dd/mm/yyyy"},
        {2, "B", 45432, "d/m"},
        {2, "C", 0.5, "hh:mm"},
        {2, "D", 45432, "[$-416]d\" de \"mmmm\" de \"yyyy"},
        {3, "A", 45432, "#,##0.00"},
        {3, "B", 45432, "[Red]#,##0.00;[Blue]-#,##0.00"},
        {3, "C", 45432, "0.00\" dias\""},
        {3, "D", 45432, "0\\h"},
        {3, "E", 45432, "_(* #,##0.00_);_(* (#,##0.00);_(* \"-\"??_);_(@_)"},
        {3, "F", 45432},
    }}});
    fw::files::Workbook book(path);
    const fw::files::Worksheet& sheet = book.sheet(1);
    const struct { int row; const char* column; const char* number; } cells[] = {
        {2, "A", nullptr}, {2, "B", nullptr}, {2, "C", nullptr}, {2, "D", nullptr},
        {3, "A", "45432.00"}, {3, "B", "45432.00"}, {3, "C", "45432.00"}, {3, "D", "45432.00"}, {3, "E", "45432.00"},
        {3, "F", "45432.00"},
    };
    for (const auto& c : cells) {
        const auto number = sheet.number(c.row, c.column);
        EXPECT_EQ(number.value ? number.value->toString(2) : QString(), QString::fromLatin1(c.number)) << c.row << c.column;
        if (!c.number) EXPECT_EQ(number.refusal, QStringLiteral("está em formato de data ou hora, não é um valor"));
    }
    // Only reading as a number is refused: the text of the same cell is still its serial.
    EXPECT_EQ(sheet.text(2, "A"), "45432");
}

TEST(Workbook, DateFormats)
{
    // An empty code leaves the decision to the id, and 13, 23, 44 and 49 probe just outside the
    // ranges 14-22 and 45-47. Id 164 is in neither range, so there the code decides. Brackets need
    // care: [h] and [ss] are elapsed times and count as dates, while the d of [Red] and the
    // condition [>=1000] do not.
    const struct { int id; const char* code; bool date; } formats[] = {
        {14, "", true}, {17, "", true}, {22, "", true}, {45, "", true}, {47, "", true},
        {0, "", false}, {2, "", false}, {4, "", false}, {13, "", false}, {23, "", false}, {44, "", false}, {49, "", false},
        {164, "dd/mm/yyyy", true}, {164, "yyyy", true}, {164, "[h]:mm", true}, {164, "[ss]", true},
        {164, "[$-F800]dddd\\,\\ mmmm\\ dd\\,\\ yyyy", true}, {164, "hh:mm AM/PM", true},
        {164, "[Red]0.00", false}, {164, "[Blue]#,##0;[Red]-#,##0", false}, {164, "0.00\" dias\"", false},
        {164, "\"hoje\" 0", false}, {164, "0\\d", false}, {164, "#,##0.00_);[Red](#,##0.00)", false},
        {164, "* #,##0.00_-", false}, {164, "[>=1000]#,##0;0", false}, {164, "General", false}, {164, "@", false},
        {164, "[$R$-416] #,##0.00", false}, {164, "0.00E+00", false},
    };
    for (const auto& f : formats)
        EXPECT_EQ(fw::files::isDateFormat(f.id, QString::fromLatin1(f.code)), f.date) << f.id << " " << f.code;
}

// In this locale the comma is the decimal sign and the point groups thousands, so parsing or
// printing through the default locale would misread "1234.5" or show it with a comma.
TEST(Workbook, NumbersReadTheSameUnderABrazilianDefaultLocale)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("pt.xlsx");
    fw::testing::writeWorkbook(path, {WorkbookSheet{"Plan1", {{1, "A", 12000}, {1, "B", 1234.5}}}});
    // The default locale belongs to the whole process, so it is kept here and put back at the end
    // for the tests that run later. The checks are EXPECT, not ASSERT, so that a failed one still
    // reaches the restoring line.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    fw::files::Workbook book(path);
    EXPECT_EQ(book.sheet(1).text(1, "A"), "12000");
    EXPECT_EQ(book.sheet(1).text(1, "B"), "1234.5");
    QLocale::setDefault(before);
}

// Sorting by part name or by sheetId would put Segunda first, so the names and the text of B2
// together prove that each name is joined to its own part.
TEST(Workbook, SheetsComeInTheWorkbooksOrderNotByFileName)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("ordem.xlsx");
    fw::testing::writeZip(path, handMadeWorkbook());
    fw::files::Workbook book(path);
    EXPECT_EQ(book.sheetNames(), (QStringList{"Primeira", "Segunda"}));
    EXPECT_EQ(book.sheet(1).text(2, "B"), "primeira");
    EXPECT_EQ(book.sheet(2).text(2, "B"), "segunda");
    EXPECT_EQ(book.sheet(1).text(2, "C"), "7");  // a cell without its reference follows the one before
    EXPECT_TRUE(errorOpening(path).isEmpty());
    // Indexes count from 1, so 3 is the first one past the two sheets. The refusal must name both
    // the file and the index asked for.
    try {
        book.sheet(3);
        ADD_FAILURE();
    } catch (const fw::Error& e) {
        EXPECT_TRUE(e.message().contains("ordem.xlsx") && e.message().contains("3")) << e.message().toStdString();
    }
}

namespace {

// The rows of Primeira (sheet2.xml) replaced by `rows`.
QList<std::pair<QString, QByteArray>> workbookWithRows(const QByteArray& rows)
{
    // The binding is by reference, so assigning to bytes changes the entry in the list. Segunda
    // keeps its valid rows, which leaves the replaced rows as the only thing that can be refused.
    auto entries = handMadeWorkbook();
    for (auto& [name, bytes] : entries)
        if (name == "xl/worksheets/sheet2.xml")
            bytes = R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" + rows + "</sheetData></worksheet>";
    return entries;
}

}  // namespace

// A cell is read at its own place or the workbook is refused: never as a neighbour's value.
TEST(Workbook, ACellReferenceThatIsNoCellOfItsRowIsRefused)
{
    // The grid ends at column XFD (16384) and row 1048576, and a place reached by counting is held
    // to the same limits: a cell without reference after XFD1 would be column 16385. A row without
    // a number takes it from its first cell if that has a reference, but never goes back: after
    // row 4, a first cell A2 is outside row 5. In the last case the cell after Z27 (26) falls on
    // column 27, AA27, which is already filled.
    const struct { QByteArray rows; const char* says; } cases[] = {
        {R"(<row r="11"><c r="A11"><v>7</v></c><c r="ZZZZ11"><v>99999</v></c></row>)",
         "planilha \"Primeira\", célula \"ZZZZ11\": referência de célula inválida"},
        {R"(<row r="99"><c r="B99999999"><v>777</v></c></row>)",
         "planilha \"Primeira\", célula \"B99999999\": referência de célula inválida"},
        {R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)", "célula \"XFE1\": referência de célula inválida"},
        {R"(<row r="1"><c r="A1048577"><v>1</v></c></row>)", "célula \"A1048577\": referência de célula inválida"},
        {R"(<row r="1"><c r="A0"><v>1</v></c></row>)", "célula \"A0\": referência de célula inválida"},
        {R"(<row r="1"><c r="11"><v>1</v></c></row>)", "célula \"11\": referência de célula inválida"},
        {R"(<row r="1"><c r="A01"><v>1</v></c></row>)", "célula \"A01\": referência de célula inválida"},
        {R"(<row r="1"><c r=""><v>1</v></c></row>)", "célula \"\": referência de célula inválida"},
        {R"(<row r="1"><c r="B2"><v>1</v></c></row>)", "célula \"B2\": fora da sua linha (1)"},
        {R"(<row r="0"><c><v>1</v></c></row>)", "planilha \"Primeira\", linha \"0\": número de linha inválido"},
        {R"(<row r="1048577"><c><v>1</v></c></row>)", "linha \"1048577\": número de linha inválido"},
        {R"(<row r="1"><c r="XFD1"><v>1</v></c><c><v>2</v></c></row>)",
         "planilha \"Primeira\", linha 1: mais colunas que uma planilha pode ter"},
        {R"(<row r="1048576"><c r="A1048576"><v>1</v></c></row><row><c><v>2</v></c></row>)",
         "planilha \"Primeira\", linha \"1048577\": número de linha inválido"},
        {R"(<row><c r="A2"><v>1</v></c><c r="B3"><v>2</v></c></row>)", "célula \"B3\": fora da sua linha (2)"},
        {R"(<row r="4"><c><v>1</v></c></row><row><c r="A2"><v>2</v></c></row>)", "célula \"A2\": fora da sua linha (5)"},
        {R"(<row><c><v>1</v></c><c r="B3"><v>2</v></c></row>)", "célula \"B3\": fora da sua linha (1)"},
        // a cell given twice would leave only its last value
        {R"(<row r="2"><c r="B2"><v>1</v></c><c r="C2"><v>20</v></c><c r="C2"><v>99</v></c></row>)",
         "planilha \"Primeira\", célula \"C2\": informada duas vezes"},
        {R"(<row><c r="A2"><v>1</v></c><c r="C2"><v>20</v></c><c r="C2"><v>99</v></c></row>)",
         "célula \"C2\": informada duas vezes"},
        {R"(<row r="2"><c r="B2"><v>1</v></c><c r="C2"><v>20</v></c></row><row r="2"><c r="C2"><v>99</v></c></row>)",
         "célula \"C2\": informada duas vezes"},
        {R"(<row r="27"><c r="AA27"><v>1</v></c><c r="Z27"><v>2</v></c><c><v>3</v></c></row>)",
         "célula \"AA27\": informada duas vezes"},
    };
    QTemporaryDir folder;
    const QString path = folder.filePath("celulas.xlsx");
    for (const auto& c : cases) {
        fw::testing::writeZip(path, workbookWithRows(c.rows));
        const QString message = errorOpening(path);
        // The start of the message is compared with the whole path in the platform's own
        // separators, and the rest only by the part that matters to the case.
        EXPECT_TRUE(message.startsWith(QStringLiteral("Planilha %1 inválida: ").arg(QDir::toNativeSeparators(path))) &&
                    message.contains(QString::fromUtf8(c.says)))
            << c.rows.toStdString() << " -> " << message.toStdString();
    }
    // The limits themselves are allowed: XFC is column 16383, so the cell without reference after
    // it takes XFD, the last column of the last row.
    fw::testing::writeZip(path, workbookWithRows(R"(<row r="1048576"><c r="XFC1048576"><v>5</v></c><c><v>6</v></c></row>)"));
    fw::files::Workbook book(path);
    EXPECT_EQ(book.sheet(1).text(1048576, "XFC"), "5");
    EXPECT_EQ(book.sheet(1).text(1048576, "XFD"), "6");
}

// Workbooks as spreadsheet programs write them: each cell read at its own place.
TEST(Workbook, RowsAsWritersLeaveThemAreRead)
{
    // In the first case the rows have no numbers: A2 makes the first one row 2, B5 moves the next
    // to 5, and the last, having no references, simply follows as row 6. In the last case C9 skips
    // from row 5 to row 9 in the same way.
    const struct { const char* writer; QByteArray rows; QStringList cells; } cases[] = {
        {"rows without numbers, cells with references, empty rows left out",
         R"(<row><c r="A2" t="inlineStr"><is><t>dois</t></is></c><c r="C2"><v>5</v></c></row>)"
         R"(<row><c r="B5"><v>7.5</v></c></row><row><c><v>8</v></c><c><v>9</v></c></row>)",
         {"A2=dois", "C2=5", "B5=7.5", "A6=8", "B6=9"}},
        {"rows and cells without references", R"(<row><c><v>1</v></c><c><v>2</v></c></row><row><c><v>3</v></c></row>)",
         {"A1=1", "B1=2", "A2=3"}},
        {"numbered rows, cells without references", R"(<row r="3"><c><v>1</v></c><c><v>2</v></c></row><row r="7"><c><v>3</v></c></row>)",
         {"A3=1", "B3=2", "A7=3"}},
        {"rows without numbers after a numbered one", R"(<row r="4"><c r="B4"><v>1</v></c></row><row><c r="A5"><v>2</v></c></row>)"
                                                      R"(<row><c r="C9"><v>3</v></c></row>)",
         {"B4=1", "A5=2", "C9=3"}},
    };
    QTemporaryDir folder;
    const QString path = folder.filePath("gravada.xlsx");
    for (const auto& c : cases) {
        fw::testing::writeZip(path, workbookWithRows(c.rows));
        EXPECT_EQ(errorOpening(path), "") << c.writer;
        fw::files::Workbook book(path);
        const fw::files::Worksheet& sheet = book.sheet(1);
        // Counting the filled cells of A1:D10 catches a value that also landed somewhere else,
        // which checking only the expected places would miss. New cases must therefore stay inside
        // that block.
        int filled = 0;
        for (int row = 1; row <= 10; ++row)
            for (const QString column : {"A", "B", "C", "D"})
                if (!sheet.text(row, column).isEmpty()) ++filled;
        EXPECT_EQ(filled, c.cells.size()) << c.writer;
        for (const QString& cell : c.cells) {
            // "B5=7.5" splits into place "B5" and value "7.5", then into column "B" and row 5.
            // Only one-letter columns work here.
            const QString place = cell.section(u'=', 0, 0), value = cell.section(u'=', 1);
            EXPECT_EQ(sheet.text(place.mid(1).toInt(), place.left(1)), value) << c.writer << ": " << place.toStdString();
        }
    }
}

TEST(Workbook, AMissingDamagedOrForeignFileIsRefusedByName)
{
    QTemporaryDir folder;
    const QString damaged = folder.filePath("danificada.xlsx");
    // The entries are stored uncompressed so that the text of a cell can be found and changed in
    // the raw bytes below.
    fw::testing::writeZip(damaged, handMadeWorkbook(), false);
    {
        // The inner block closes the file, so the change is on disk before the workbook is opened.
        // The search is case-sensitive: the sheet name "Segunda" does not match, and the byte
        // changed is in the cell text of sheet1.xml. That is the second sheet, so it takes
        // errorOpening's loop to reach it.
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        const qsizetype at = bytes.indexOf("segunda");
        ASSERT_GT(at, 0);
        bytes[at] = 'S';  // stored entry: its CRC no longer matches
        f.seek(0);
        f.write(bytes);
    }
    const QString text = folder.filePath("texto.xlsx");
    QFile t(text);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("não é uma planilha");
    t.close();
    const QString noWorkbook = folder.filePath("sem.xlsx");
    fw::testing::writeZip(noWorkbook, {{"a.txt", "a"}});
    for (const QString& path : {damaged, text, noWorkbook, folder.filePath("nenhuma.xlsx")}) {
        const QString message = errorOpening(path);
        EXPECT_TRUE(message.contains(QFileInfo(path).fileName())) << message.toStdString();
    }
    EXPECT_TRUE(errorOpening(damaged).contains("CRC"));
}

namespace {

// A compound file (the container of an .xls) of 512-byte sectors: its header, one sector of the allocation table
// and one of the directory, holding the root and the given streams (empty).
QByteArray compoundFile(const QStringList& streams)
{
    // Writes the low bytes of v in little-endian order over bytes already there: 0xFFFE in 2 bytes
    // becomes FE FF.
    const auto put = [](QByteArray& b, qsizetype at, quint32 v, int bytes = 4) {
        for (int i = 0; i < bytes; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    QByteArray header(512, '\0');
    header.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    put(header, 0x18, 0x3E, 2);
    put(header, 0x1A, 3, 2);
    put(header, 0x1C, 0xFFFE, 2);
    put(header, 0x1E, 9, 2);   // sectors of 512 bytes
    put(header, 0x20, 6, 2);
    put(header, 0x2C, 1);      // one sector of the allocation table ...
    put(header, 0x30, 1);      // ... the directory in sector 1
    put(header, 0x38, 4096);
    put(header, 0x3C, 0xFFFFFFFE);
    put(header, 0x44, 0xFFFFFFFE);
    // The list has 109 slots of 4 bytes from 0x4C (76), and 76 + 436 = 512 fills the header
    // exactly. Only the first slot names a sector; the others are marked free.
    for (int i = 0; i < 109; ++i) put(header, 0x4C + 4 * i, i == 0 ? 0 : 0xFFFFFFFF);  // ... in sector 0
    // Filling with 0xFF marks every sector as free, so only the two sectors in use need an entry.
    QByteArray table(512, '\xFF');
    put(table, 0, 0xFFFFFFFD);  // sector 0 holds the table
    put(table, 4, 0xFFFFFFFE);  // sector 1 is the directory's only one
    QByteArray directory(512, '\0');
    // An entry takes 128 bytes, so the 512-byte sector has room for the root and three streams at
    // most. The name is UTF-16 and its length is in bytes with the closing null: "Root Entry"
    // gives 2 * (10 + 1) = 22. The links to other entries are set to none and the start sector to
    // the end-of-chain mark, with the size left at zero, which makes an empty stream.
    const auto entry = [&](int n, const QString& name, int type) {
        for (int i = 0; i < name.size(); ++i) put(directory, 128 * n + 2 * i, name[i].unicode(), 2);
        put(directory, 128 * n + 0x40, 2 * (name.size() + 1), 2);
        directory[128 * n + 0x42] = char(type);
        put(directory, 128 * n + 0x44, 0xFFFFFFFF);
        put(directory, 128 * n + 0x48, 0xFFFFFFFF);
        put(directory, 128 * n + 0x4C, 0xFFFFFFFF);
        put(directory, 128 * n + 0x74, 0xFFFFFFFE);
    };
    entry(0, QStringLiteral("Root Entry"), 5);
    for (int i = 0; i < streams.size(); ++i) entry(i + 1, streams[i], 2);
    // Sector 0 starts right after the header, so this order is what makes the table sector 0 and
    // the directory sector 1, as the header says.
    return header + table + directory;
}

}  // namespace

// Only a file that is not a workbook of this version asks for another version; a missing or damaged one is
// refused as what it is, and so is one protected by a password to open (Excel's encrypted package): saved again as
// .xlsx, it would be encrypted again.
TEST(Workbook, OnlyAFileOfAnotherKindIsAForeignWorkbook)
{
    QTemporaryDir folder;
    // Returns the path so that the table below can create its files while it is being filled. The
    // file is closed when f goes out of scope. ASSERT_TRUE cannot be used here because it returns
    // void, and this lambda returns a string.
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(folder.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    const QString damaged = folder.filePath("danificada.xlsx");
    fw::testing::writeZip(damaged, handMadeWorkbook());
    {
        QFile f(damaged);
        ASSERT_TRUE(f.resize(f.size() - 30));  // the directory's end is cut off
    }
    const QString noWorkbook = folder.filePath("sem.xlsx");
    fw::testing::writeZip(noWorkbook, {{"content.xml", "<office:document/>"}});
    // The first file has the compound signature followed only by zeros, and must still be taken
    // for an old workbook. With a directory, the stream names separate an .xls from an encrypted
    // package. The literal "\x06" "DataSpaces" is split because D and a are hexadecimal digits and
    // would otherwise be read as part of the escape.
    const struct {
        QString path;
        bool foreign;
        const char* says;
    } cases[] = {
        {write("antiga.xlsx", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0')), true, "anterior a 2007"},
        {write("livro.xls", compoundFile({"Workbook", "\x05SummaryInformation"})), true, "anterior a 2007"},
        {write("senha.xlsx", compoundFile({"EncryptionInfo", "EncryptedPackage", "\x06" "DataSpaces"})), false,
         "protegida por uma senha para abrir"},
        {write("texto.xlsx", "não é uma planilha"), true, "não é uma pasta de trabalho do Excel"},
        {noWorkbook, true, "não é uma pasta de trabalho do Excel"},
        {damaged, false, "inválida"},
        {folder.filePath("nenhuma.xlsx"), false, "não encontrada"},
    };
    // Only the constructor runs, so the kind of refusal must be settled on opening, before a sheet
    // is asked for. The handler for ForeignWorkbook has to come first: it derives from fw::Error,
    // whose handler would otherwise take both.
    for (const auto& c : cases) {
        try {
            fw::files::Workbook book(c.path);
            ADD_FAILURE() << c.path.toStdString();
        } catch (const fw::files::ForeignWorkbook& e) {
            EXPECT_TRUE(c.foreign) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QFileInfo(c.path).fileName()) && e.message().contains(c.says)) << e.message().toStdString();
        } catch (const fw::Error& e) {
            EXPECT_FALSE(c.foreign) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QFileInfo(c.path).fileName()) && e.message().contains(c.says)) << e.message().toStdString();
        }
    }
}

namespace {

// What a cell gives read as text, as a number and as an amount: its text, its number ("" when none), and the
// refusal of the first read that refuses it.
struct CellRead {
    QString text, number, refusal;
};

// Reads one cell in three ways and checks that they agree: amount() must equal number()'s value,
// and must throw exactly when number() has none. Callers then compare a single result.
CellRead readCell(const fw::files::Worksheet& sheet, int row, const QString& column)
{
    CellRead read;
    try {
        read.text = sheet.text(row, column);
    } catch (const fw::Error& e) {
        read.refusal = e.message();
    }
    // This stands outside the try blocks because number() reports a refusal in its result, where
    // text() and amount() throw.
    const auto number = sheet.number(row, column);
    read.number = number.value ? number.value->toString(2) : QString();
    try {
        const fw::Decimal amount = sheet.amount(row, column);
        EXPECT_TRUE(number.value && amount == *number.value);
    } catch (const fw::Error& e) {
        EXPECT_FALSE(number.value);
        // A text such as a date in ISO form can be read as text but not as an amount, so its
        // refusal comes from amount(). When text() has already refused the cell, the two messages
        // must be identical.
        if (read.refusal.isEmpty()) read.refusal = e.message();
        else EXPECT_EQ(e.message(), read.refusal);  // text and amount refuse it alike
    }
    return read;
}

}  // namespace

// A cell that holds no value (an error, a formula saved without the value it computes) is refused wherever it is
// read, naming its sheet and cell: never an empty text or 0.
TEST(Workbook, ACellWithoutAValueIsRefusedWhereverItIsRead)
{
    const QString error = QStringLiteral("é um erro da planilha, não um texto nem um número.");
    const QString uncomputed = QStringLiteral("é uma fórmula gravada sem o seu valor; abra a planilha no Excel e salve-a de novo.");
    // A formula without a value is recognised whatever the cell's type, and both a missing <v> and
    // an empty one in a number cell count as no value. The message shows the formula with its XML
    // escapes undone (&gt; becomes >), or nothing in quotes when a shared formula has no text of
    // its own. An error cell shows its code even if it has a formula.
    const struct { QByteArray cell; QString refusal; } cases[] = {
        {R"(<c r="C2"><f>5*4</f></c>)", "célula C2 \"=5*4\": " + uncomputed},
        {R"(<c r="C2" s="0"><f>SUM(A1:A9)</f><v></v></c>)", "célula C2 \"=SUM(A1:A9)\": " + uncomputed},
        {R"(<c r="C2" t="n"><f>5*4</f><v/></c>)", "célula C2 \"=5*4\": " + uncomputed},
        {R"(<c r="C2"><f t="shared" si="0"/></c>)", "célula C2: " + uncomputed},
        {R"(<c r="C2" t="b"><f>1&gt;0</f></c>)", "célula C2 \"=1>0\": " + uncomputed},
        {R"(<c r="C2" t="str"><f>A1&amp;"x"</f></c>)", "célula C2 \"=A1&\"x\"\": " + uncomputed},
        {R"(<c r="C2" t="e"><v>#N/A</v></c>)", "célula C2 \"#N/A\": " + error},
        {R"(<c r="C2" t="e"><f>1/0</f><v>#DIV/0!</v></c>)", "célula C2 \"#DIV/0!\": " + error},
        {R"(<c r="C2" t="e"><f>NA()</f><v>#N/A</v></c>)", "célula C2 \"#N/A\": " + error},
    };
    QTemporaryDir folder;
    const QString path = folder.filePath("sem-valor.xlsx");
    for (const auto& c : cases) {
        fw::testing::writeZip(path, workbookWithRows("<row r=\"2\">" + c.cell + "</row>"));
        fw::files::Workbook book(path);
        // The column is asked for in lower case while the expected messages say C2, so letters are
        // accepted in either case and reported in capitals.
        const CellRead read = readCell(book.sheet(1), 2, "c");
        EXPECT_EQ(read.text, "") << c.cell.toStdString();
        EXPECT_EQ(read.number, "") << c.cell.toStdString();
        EXPECT_EQ(read.refusal, "Planilha \"Primeira\", " + c.refusal) << c.cell.toStdString();
    }
}

// Cells as spreadsheet programs write them, optional attributes and elements left out: each read as it shows.
TEST(Workbook, CellsAsSpreadsheetProgramsWriteThemAreRead)
{
    // An empty <v> means different things by type: with t="str" it is a formula whose result is an
    // empty text, read as 0.00 like a blank cell, and not a formula saved without its value. The
    // runs "12" and ",5" join into "12,5" before the number is read. The style index 3 points at
    // nothing, as this workbook has no styles part, and must not prevent reading. An empty number
    // here means that the cell is refused.
    const struct { const char* writer; QByteArray cell; QString text; const char* number; } cases[] = {
        {"a formula with its value, no type", R"(<c r="C2"><f>5*4</f><v>20</v></c>)", "20", "20.00"},
        {"a formula with its value, typed", R"(<c r="C2" s="0" t="n"><f>5*4.5</f><v>22.5</v></c>)", "22.5", "22.50"},
        {"a cell sharing another's formula", R"(<c r="C2"><f t="shared" si="0"/><v>3</v></c>)", "3", "3.00"},
        {"an array formula", R"(<c r="C2"><f t="array" ref="C2">SUM(A1:A2*B1:B2)</f><v>7</v></c>)", "7", "7.00"},
        {"a formula giving an empty text", R"(<c r="C2" t="str"><f>IF(1,"","x")</f><v></v></c>)", "", "0.00"},
        {"a formula giving a text", R"(<c r="C2" t="str"><f>"12,5"</f><v>12,5</v></c>)", "12,5", "12.50"},
        {"a formula giving a boolean", R"(<c r="C2" t="b"><f>1&gt;0</f><v>1</v></c>)", "TRUE", ""},
        {"a number without type or style", R"(<c r="C2"><v>1234.5</v></c>)", "1234.5", "1234.50"},
        {"a number in exponent form", R"(<c r="C2"><v>1.2345E3</v></c>)", "1234.5", "1234.50"},
        {"a styled cell without value", R"(<c r="C2" s="3"/>)", "", "0.00"},
        {"a cell with neither value nor formula", R"(<c r="C2" t="n"></c>)", "", "0.00"},
        {"an inline text in runs", R"(<c r="C2" t="inlineStr"><is><r><t>12</t></r><r><rPr><b/></rPr><t>,5</t></r></is></c>)",
         "12,5", "12.50"},
        {"a text kept with its blanks", R"(<c r="C2" t="inlineStr"><is><t xml:space="preserve"> 7 </t></is></c>)", " 7 ", "7.00"},
        {"a date written as ISO text", R"(<c r="C2" t="d"><v>2024-05-20T00:00:00</v></c>)", "2024-05-20T00:00:00", ""},
    };
    QTemporaryDir folder;
    const QString path = folder.filePath("programas.xlsx");
    for (const auto& c : cases) {
        fw::testing::writeZip(path, workbookWithRows("<row r=\"2\">" + c.cell + "</row>"));
        fw::files::Workbook book(path);
        const CellRead read = readCell(book.sheet(1), 2, "C");
        EXPECT_EQ(read.text, c.text) << c.writer;
        EXPECT_EQ(read.number, QString::fromLatin1(c.number)) << c.writer;
        if (*c.number) EXPECT_EQ(read.refusal, "") << c.writer;
        else EXPECT_TRUE(read.refusal.startsWith("Planilha \"Primeira\", célula C2 \"" + c.text + "\": ")) << c.writer;
    }
}

TEST(Workbook, ErrorValuesAsTextFilesHoldThem)
{
    // Case and surrounding blanks do not matter, and the Err: form takes a three-digit code.
    for (const char* error : {"#N/A", "#n/a", " #N/A ", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#NULL!", "#SPILL!",
                              "#CALC!", "#GETTING_DATA", "Err:502", "Err:511"})
        EXPECT_TRUE(fw::files::isErrorValue(QString::fromLatin1(error))) << error;
    // Near misses must stay ordinary text: an account code with points, a word that merely starts
    // with #, an error followed by more characters, and Err: with no digits or with four.
    for (const char* text : {"", "N/A", "#", "#N/A-1", "#1", "1.1.1.8.01", "Err:", "Err:5021", "ERRO", "#TAXA"})
        EXPECT_FALSE(fw::files::isErrorValue(QString::fromLatin1(text))) << text;
}

/*
 * Checks that archives which overstate, understate or over-compress their content are refused with
 * the right message, and that sound ones are read whole. Each test writes a raw ZIP into a
 * temporary folder, with declared sizes chosen freely, and runs the zip functions or a Workbook on
 * it inside refusal(), which turns a thrown fw::Error into its text. Comparing these texts shows
 * which check fired, and so at what stage the archive was stopped.
 */
#include "framework/Error.h"
#include "framework/files/Workbook.h"
#include "framework/files/ZipArchive.h"
#include "framework/testing/LegacyFiles.h"
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using fw::testing::Deflated;
using fw::testing::RawZipEntry;

namespace {

constexpr qint64 kMB = qint64(1) << 20;

// Gives the message of the fw::Error that `work` throws, or an empty string when it throws none;
// any other exception passes through and fails the test.
QString refusal(const std::function<void()>& work)
{
    try {
        work();
    } catch (const fw::Error& e) {
        return e.message();
    }
    return {};
}

const QByteArray kSheetHead = R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)";
const QByteArray kEmptyRow = "<row/>";

// A workbook of one sheet whose sheet is `sheet`, its size declared as given, under the entry `entry` that the
// workbook's relationship names as `target`.
QList<RawZipEntry> workbookWithSheet(const Deflated& sheet, qint64 declaredSize = -1, bool zip64 = false,
                                     const QByteArray& target = "worksheets/sheet1.xml",
                                     const QString& entry = QStringLiteral("xl/worksheets/sheet1.xml"))
{
    // The parts form a chain: the sheet in workbook.xml carries rId1, and the relationship rId1
    // leads to `target`. As `target` and `entry` are set separately, a test can make the path
    // differ from the stored name and see whether it is still found.
    return {
        {"xl/workbook.xml", fw::testing::deflated(R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
 xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>
<sheet name="Plan1" sheetId="1" r:id="rId1"/></sheets></workbook>)")},
        {"xl/_rels/workbook.xml.rels", fw::testing::deflated(R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target=")" +
                                               target + R"("/>
</Relationships>)")},
        {entry, sheet, declaredSize, zip64},
    };
}

}  // namespace

// Each archive inflates (or says it inflates) far beyond what any workbook holds, while it is small on disk: the
// directory's declared size, the size really inflated and the ratio are each refused by a message naming the limit,
// before more than the declared size is ever inflated, and nothing is written.
TEST(ZipArchive, AnEntryBeyondItsBoundsIsRefusedByItsSizeAndNothingIsWritten)
{
    QTemporaryDir folder;
    const Deflated bomb = fw::testing::deflatedRepeat(kSheetHead, kEmptyRow, 300 * kMB);  // under 500 KB
    // 64 MB stays under the 256 MB allowed for one entry, so only the ratio check can refuse it.
    const Deflated highRatio = fw::testing::deflatedRepeat(kSheetHead, kEmptyRow, 64 * kMB);
    // Guards the premise: were the bomb not small on disk, the cases would prove nothing about
    // expansion.
    ASSERT_LT(bomb.data.size(), 500 * 1024);
    const struct {
        const char* what;
        Deflated sheet;
        qint64 declared;
        bool zip64;
        const char* message;
    } cases[] = {
        {"oversized declared entry", fw::testing::deflated(kSheetHead), 300 * kMB, false,
         "entrada \"xl/worksheets/sheet1.xml\" tem 300 MB descompactada, acima do limite de 256 MB por entrada"},
        {"inflates beyond the bound, its size a lie", bomb, 4096, false,
         "entrada \"xl/worksheets/sheet1.xml\" descompacta além dos 4096 bytes que declara"},
        {"high-ratio bomb", highRatio, -1, false, "vezes ao descompactar, acima do limite de 200 vezes"},
        {"zip64 bomb", bomb, 5 * 1024 * kMB, true,
         "entrada \"xl/worksheets/sheet1.xml\" tem 5120 MB descompactada, acima do limite de 256 MB por entrada"},
        {"zip64 bomb, its size a lie", bomb, 4096, true,
         "entrada \"xl/worksheets/sheet1.xml\" descompacta além dos 4096 bytes que declara"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = folder.filePath(QStringLiteral("bomba.xlsx"));
        // The same path is overwritten for each case, so every archive has to be closed again by
        // the calls below, even when they throw.
        fw::testing::writeRawZip(path, workbookWithSheet(c.sheet, c.declared, c.zip64));
        const QString verified = refusal([&] { fw::zip::verify(path); });
        // The start is tested apart because the ratio case gives only the end of its message,
        // which does not name the entry.
        EXPECT_TRUE(verified.startsWith(QLatin1String("entrada \"xl/worksheets/sheet1.xml\" ")) &&
                    verified.contains(QString::fromUtf8(c.message)))
            << verified.toStdString();
        // An entry that is too long must be reported as such, not as a damaged one.
        EXPECT_FALSE(verified.contains(QLatin1String("CRC"))) << verified.toStdString();

        const QString target = folder.filePath(QStringLiteral("extraido"));
        // The same text is expected because extractAll verifies before writing; for the same
        // reason the target folder must not even exist afterwards.
        EXPECT_EQ(refusal([&] { fw::zip::extractAll(path, target); }), verified);
        EXPECT_FALSE(QDir(target).exists());

        // Opening and reading the sheet are both inside, so the refusal counts at whichever step
        // it comes.
        const QString opened = refusal([&] {
            fw::files::Workbook book(path);
            book.sheet(1);
        });
        EXPECT_EQ(opened, QStringLiteral("Planilha %1 inválida: %2").arg(QDir::toNativeSeparators(path), verified));
    }
}

TEST(ZipArchive, TheArchiveAsAWholeIsBoundedAndEntriesWithinTheirBoundsReadWhole)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("dois.zip"));
    // Larger than the 1 MB from which the ratio counts, so the default limit of 200 would refuse
    // these parts too.
    const Deflated part = fw::testing::deflatedRepeat(kSheetHead, kEmptyRow, 3 * kMB);
    fw::testing::writeRawZip(path, {{"a.xml", part}, {"b.xml", part}});
    fw::zip::Limits limits;
    limits.ratio = 5000;  // a repeated row compresses a thousand times
    EXPECT_EQ(fw::zip::verify(path, limits).size(), 2u);
    const QByteArray whole = fw::zip::readEntry(path, QStringLiteral("a.xml"), limits);
    // `part.size` is the inflated length, unlike `part.data.size()`, which is the compressed one.
    EXPECT_EQ(whole.size(), part.size);
    EXPECT_TRUE(whole.startsWith(kSheetHead) && whole.endsWith(kEmptyRow));

    // Each part of about 3 MB still fits on its own; the sum passes 5 MB at the second. list() is
    // enough to show it, as the total is taken from declared sizes without inflating.
    limits.totalSize = 5 * kMB;
    EXPECT_EQ(refusal([&] { fw::zip::list(path, limits); }), "o arquivo tem mais de 5 MB descompactado, acima do limite");
}

// A folder entry holds nothing: one that declares data is refused before anything inflates, whether or not a
// relationship leads to it; a relationship's absolute target is cleaned as a relative one is.
TEST(ZipArchive, AFolderEntryThatHoldsDataIsRefusedAndAnAbsoluteTargetIsCleaned)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("pasta.xlsx"));
    const Deflated bomb = fw::testing::deflatedRepeat(kSheetHead, kEmptyRow, 300 * kMB);
    const Deflated sheet = fw::testing::deflated(kSheetHead + R"(<row r="1"><c r="A1"><v>7</v></c></row></sheetData></worksheet>)");
    // The 600 MB folder is also over the limit for one entry, but the folder check comes first and
    // gives the message. A folder declaring 0 passes the directory checks although it carries the
    // bomb; the lookup then uses the cleaned path without its final slash and finds no such entry.
    // The last two targets both clean to "xl/worksheets/sheet1.xml".
    const struct {
        const char* what;
        QList<RawZipEntry> entries;
        const char* message;  // empty: the sheet reads 7 in A1
    } cases[] = {
        {"a folder holding a bomb", workbookWithSheet(bomb, 600 * kMB, false, "/xl/worksheets/s/", "xl/worksheets/s/"),
         "entrada \"xl/worksheets/s/\" é uma pasta e declara 600 MB de dados"},
        {"a folder holding a sheet", workbookWithSheet(sheet, -1, false, "/xl/worksheets/s/", "xl/worksheets/s/"),
         "é uma pasta e declara"},
        {"a folder declaring nothing", workbookWithSheet(bomb, 0, false, "/xl/worksheets/s/", "xl/worksheets/s/"),
         "entrada \"xl/worksheets/s\" não encontrada"},
        {"an absolute target to be cleaned", workbookWithSheet(sheet, -1, false, "/xl/./worksheets//sheet1.xml"), ""},
        {"a relative one", workbookWithSheet(sheet, -1, false, "../xl/worksheets/sheet1.xml"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fw::testing::writeRawZip(path, c.entries);
        // Declared outside the lambda, so that the value read survives it and stays empty if the
        // workbook is refused.
        QString text;
        const QString opened = refusal([&] {
            fw::files::Workbook book(path);
            text = book.sheet(1).text(1, "A");
        });
        // An empty message marks a case that must succeed: no refusal, and the 7 read from A1 as
        // proof that the target led to the right sheet.
        if (*c.message) {
            EXPECT_TRUE(opened.contains(QString::fromUtf8(c.message))) << opened.toStdString();
        } else {
            EXPECT_EQ(opened, QString());
            EXPECT_EQ(text, "7");
        }
    }
}

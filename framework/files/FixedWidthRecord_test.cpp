/*
 * Checks the layout of fixed-width records and the replacing of files on disk. The text builder is
 * compared with literal results, and the byte builder then with the text builder, so the two
 * cannot drift apart unnoticed. The file tests work in temporary folders and provoke failures with
 * a path whose folder does not exist.
 */
#include "framework/files/FixedWidthRecord.h"
#include "framework/Error.h"
#include "framework/text/Win1252.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using fw::files::FixedWidthRecord;

namespace {

TEST(FixedWidthRecord, EveryFieldTakesExactlyItsWidth)
{
    // The fifth case adds up as "0007", "00", two blanks and "Z", 9 in all. In the sixth, CR, LF
    // and tab become one blank each and a sixth blank fills the width.
    const struct { QString built, expected; } cases[] = {
        {FixedWidthRecord().text(5, "AB").finish(5), "AB   "},
        {FixedWidthRecord().text(3, "ABCDE").finish(3), "ABC"},
        {FixedWidthRecord().number(5, "42").finish(5), "00042"},
        {FixedWidthRecord().number(3, " 12345 ").finish(3), "123"},
        {FixedWidthRecord().number(4, 7).zeros(2).blanks(2).literal("Z").finish(9), "000700  Z"},
        {FixedWidthRecord().text(6, "a\r\nb\t").finish(6), "a  b  "},
        {FixedWidthRecord().text(4, QString::fromUtf8("Sé€✓")).finish(4), QString::fromUtf8("Sé€?")},
    };
    for (const auto& c : cases) EXPECT_EQ(c.built, c.expected);
}

TEST(FixedWidthRecord, WrongTotalWidthIsRefused)
{
    EXPECT_THROW(FixedWidthRecord().text(3, "A").finish(4), fw::Error);
    // Stands for records already in the buffer, which a refused record must leave untouched.
    QByteArray file("kept");
    EXPECT_THROW(fw::files::FixedWidthBytes(file).text(3, u"A").finish(4), fw::Error);
    EXPECT_EQ(file, "kept");
}

TEST(FixedWidthRecord, BytesAreTheRecordsWindows1252Bytes)
{
    // Eight characters mixing encodable, unencodable and control ones; widths 9 and 12 below leave
    // room for all of them.
    const QString odd = QString::fromUtf8("Sé€✓\r\x01\x7f") + QChar(0x85);
    // The leading "X" makes the record start at 1, so finish(52) must count only its own bytes.
    QByteArray file("X");
    fw::files::FixedWidthBytes(file)
        .text(5, u"AB").text(3, u"ABCDE").number(5, u"42").number(3, u" 12345 ").number(4, 7).number(6, -42)
        .number(2, 123).blanks(2).literal(QLatin1StringView("Z")).text(9, odd).text(12, odd)
        .finish(52);
    const QString record = FixedWidthRecord()
                               .text(5, "AB").text(3, "ABCDE").number(5, "42").number(3, " 12345 ").number(4, 7)
                               .number(6, -42).number(2, 123).blanks(2).literal("Z").text(9, odd).text(12, odd)
                               .finish(52);
    // Encoding the whole record at once must give the same bytes as encoding it character by
    // character.
    EXPECT_EQ(file, "X" + fw::win1252::encodeLossy(record));
}

TEST(FixedWidthRecord, WholeFileReplacesTheEarlierOneOrLeavesIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("A.REM");
    EXPECT_TRUE(fw::files::writeWholeFile(path, "first").isEmpty());
    EXPECT_TRUE(fw::files::writeWholeFile(path, "second").isEmpty());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("second"));
    // The folder does not exist, and the failure comes back as a reason, not as an exception.
    EXPECT_FALSE(fw::files::writeWholeFile(dir.filePath("missing/A.REM"), "x").isEmpty());
}

QByteArray contentsOf(const QString& path)
{
    QFile f(path);
    // The marker keeps a file that cannot be opened apart from an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(FixedWidthRecord, FilesThatBelongTogetherAreAllReplacedOrNone)
{
    QTemporaryDir dir;
    const QString a = dir.filePath("A.TXT"), b = dir.filePath("B.TXT");
    ASSERT_TRUE(fw::files::writeWholeFiles({{a, "a1"}, {b, "b1"}}).isEmpty());
    // Both files exist by now, so this call also takes the path that sets earlier versions aside.
    ASSERT_TRUE(fw::files::writeWholeFiles({{a, "a2"}, {b, "b2"}}).isEmpty());
    EXPECT_EQ(contentsOf(a), QByteArray("a2"));
    EXPECT_EQ(contentsOf(b), QByteArray("b2"));
    // The second cannot be written: the first keeps its earlier contents and nothing else is left behind.
    EXPECT_FALSE(fw::files::writeWholeFiles({{a, "a3"}, {dir.filePath("missing/C.TXT"), "c3"}}).isEmpty());
    EXPECT_EQ(contentsOf(a), QByteArray("a2"));
    // An exact listing, so a leftover ".parcial" or ".anterior" file would fail it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), (QStringList{"A.TXT", "B.TXT"}));
}

}  // namespace

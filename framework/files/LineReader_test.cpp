#include "framework/files/LineReader.h"
#include "framework/text/Win1252.h"
#include "framework/Error.h"
#include <QFile>
#include <QStringConverter>
#include "framework/testing/Pipe.h"
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using fw::files::LineReader;
using fw::testing::Pipe;

QString writeFile(const QTemporaryDir& dir, const QByteArray& contents)
{
    const QString path = dir.filePath(QStringLiteral("LINHAS.TXT"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(contents);
    return path;
}

QStringList readAll(const QString& path, qsizetype maxLineBytes = LineReader::defaultMaxLineBytes)
{
    LineReader reader(path, maxLineBytes);
    QStringList lines;
    while (reader.next()) {
        EXPECT_EQ(reader.number(), lines.size() + 1);
        lines << reader.line();
    }
    return lines;
}

TEST(LineReader, LineBreaksAndTheLastLine)
{
    const struct { QByteArray contents; QStringList lines; } cases[] = {
        {"AB\r\nCD\r\n", {"AB", "CD"}},
        {"AB\nCD\n", {"AB", "CD"}},
        {"AB\r\nCD", {"AB", "CD"}},
        {"AB\n\nCD\n", {"AB", "", "CD"}},
        {"  AB  \r\n", {"  AB  "}},
        {"AB\r\n\x1A", {"AB"}},
        {"", {}},
        {"AB\rCD\rEF", {"AB", "CD", "EF"}},              // an old Mac's breaks
        {"AB\r\rCD\r", {"AB", "", "CD"}},
        {"AB\r\n\nCD\rEF\n", {"AB", "", "CD", "EF"}},   // mixed
        {"AB\n\rCD", {"AB", "", "CD"}},                  // LF CR is two breaks
        {"AB\r\x1A", {"AB"}},
        {"AB\r\r\nCD\r\r\n", {"AB", "CD"}},            // CR LF sent once more through a text-mode transfer
        {"AB\r\r\r\nCD", {"AB", "CD"}},                 // and once more
        {"AB\r\r\nCD\r\rEF\r\n", {"AB", "CD", "", "EF"}},  // CRs without their LF still end a line each
        {"AB\r\r", {"AB", ""}},
        {"AB\r\n\x1A\r\n", {"AB"}},                  // the end-of-file mark on a line of its own
        {"AB\x1A", {"AB"}},                           // closing the last line
        {"AB\r\nCD\x1A\r\n", {"AB", "CD"}},
        {QByteArray("AB\r\n\x1A\x1A\0\0 \r\n\x1A", 12), {"AB"}},  // what pads a text after its mark
        {"\x1A", {}},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) EXPECT_EQ(readAll(writeFile(dir, c.contents)), c.lines) << c.contents.toStdString();
}

TEST(LineReader, ACarriageReturnAndItsLineFeedInTwoPiecesOfTheFileAreOneBreak)
{
    QTemporaryDir dir;
    for (const qsizetype before : {qsizetype(64 * 1024 - 1), qsizetype(64 * 1024), qsizetype(128 * 1024 - 1)}) {
        const QByteArray longLine(before, 'A');
        EXPECT_EQ(readAll(writeFile(dir, longLine + "\r\nX\r\n"), 256 * 1024),
                  QStringList({QString::fromLatin1(longLine), QStringLiteral("X")}))
            << before;
    }
    // CR CR LF with the piece ending after the first CR, after the second, or the two in different pieces.
    for (const qsizetype before : {qsizetype(64 * 1024 - 1), qsizetype(64 * 1024 - 2), qsizetype(128 * 1024 - 2)}) {
        const QByteArray longLine(before, 'A');
        EXPECT_EQ(readAll(writeFile(dir, longLine + "\r\r\nX\r\r\n"), 256 * 1024),
                  QStringList({QString::fromLatin1(longLine), QStringLiteral("X")}))
            << before;
        EXPECT_EQ(readAll(writeFile(dir, longLine + "\r\rX"), 256 * 1024),
                  QStringList({QString::fromLatin1(longLine), QString(), QStringLiteral("X")}))
            << before;
    }
}

TEST(LineReader, ALineLongerThanItsBoundIsRefusedNamingFileLineAndBound)
{
    const QByteArray fine(100, '1');
    const struct { QByteArray contents; int line; } cases[] = {
        {fine + "\r\n" + QByteArray(101, '2') + "\r\n", 2},
        {fine + "\n" + fine + "\n" + QByteArray(4 * 1024 * 1024, '3'), 3},  // megabytes and no break
        {fine + "\r" + QByteArray(3 * 1024 * 1024, '\0') + "\r" + fine, 2},
        {QByteArray(101, 'X'), 1},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        const QString path = writeFile(dir, c.contents);
        try {
            readAll(path, 100);
            FAIL() << "read line " << c.line;
        } catch (const fw::Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("A linha %1 do arquivo %2 passa de 100 caracteres, mais do que uma "
                                                  "linha deste arquivo pode ter: o arquivo não é do tipo esperado ou "
                                                  "está danificado.")
                                       .arg(c.line)
                                       .arg(path));
        }
    }
    EXPECT_EQ(readAll(writeFile(dir, fine + "\r" + fine), 100).size(), 2);  // the bound itself is allowed
}

// The end-of-file mark ends the text: anything after it but breaks, blanks, NULs and more marks refuses the file,
// naming the mark's line; the lines before it are read.
TEST(LineReader, TextAfterTheEndOfFileMarkIsRefusedNamingItsLine)
{
    const struct { QByteArray contents; int line; QStringList before; } cases[] = {
        {"L1\r\nL2\r\n\x1AL3\r\n", 3, {"L1", "L2"}},
        {"L1\r\n\x1A\r\nL3", 2, {"L1"}},
        {"L1\x1AX", 1, {}},
        {"L1\r\n\x1A\t", 2, {"L1"}},
        {"L1\r\n\x1A" + QByteArray(200 * 1024, '\0') + "X", 2, {"L1"}},  // far beyond the first piece read
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        const QString path = writeFile(dir, c.contents);
        LineReader reader(path);
        QStringList lines;
        try {
            while (reader.next()) lines << reader.line();
            ADD_FAILURE() << "read " << lines.join(u'|').toStdString();
        } catch (const fw::Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("O arquivo %1 tem texto depois da marca de fim de arquivo (Ctrl-Z) da "
                                                  "linha %2: o arquivo está danificado ou foi juntado a outro.")
                                       .arg(path)
                                       .arg(c.line));
        }
        EXPECT_EQ(lines, c.before) << c.contents.left(12).toHex().toStdString();
    }
}

TEST(LineReader, ReadsWindows1252)
{
    QTemporaryDir dir;
    LineReader reader(writeFile(dir, "S\xc3O JO\xc3O \x80\r\n"));
    ASSERT_TRUE(reader.next());
    EXPECT_EQ(reader.line(), QStringLiteral("SÃO JOÃO €"));
    EXPECT_FALSE(reader.lineLooksUtf8());
}

// A text whose bytes are UTF-8 too, found to be Windows-1252 by its reader at its second line: that line and the
// ones after it are read as Windows-1252, the first of them after the byte-order mark as well.
TEST(LineReader, ATextItsReaderFindsWindows1252IsReadSoFromThere)
{
    QTemporaryDir dir;
    LineReader reader(writeFile(dir, "\xEF\xBB\xBFRUA A\r\nJOS\xC9\xA0" "DA\r\nS\xC3\xA3O\r\n"));
    ASSERT_TRUE(reader.next());
    ASSERT_TRUE(reader.next());
    EXPECT_TRUE(reader.isUtf8());
    EXPECT_EQ(reader.line(), QStringLiteral("JOS\u0260DA"));
    reader.readAsWindows1252();
    EXPECT_FALSE(reader.isUtf8());
    EXPECT_FALSE(reader.lineLooksUtf8());
    EXPECT_EQ(reader.line(), QStringLiteral("JOSÉ\u00a0DA"));
    ASSERT_TRUE(reader.next());
    EXPECT_EQ(reader.line(), QStringLiteral("SÃ£O"));
    QTemporaryDir outra;
    LineReader primeira(writeFile(outra, "\xEF\xBB\xBFJOS\xC9\xA0" "DA\r\n"));
    ASSERT_TRUE(primeira.next());
    primeira.readAsWindows1252();
    EXPECT_EQ(primeira.line(), QStringLiteral("JOSÉ\u00a0DA"));
}

// A text opening with the mark whose first line alone is UTF-8: its reader reads that line so, the rest stays
// Windows-1252.
TEST(LineReader, AFirstLineItsReaderFindsUtf8IsReadSoAlone)
{
    QTemporaryDir dir;
    LineReader reader(writeFile(dir, "\xEF\xBB\xBFS\xC3\x83O\r\nJOS\xC9\r\n"));
    ASSERT_TRUE(reader.next());
    EXPECT_FALSE(reader.isUtf8());
    reader.readLineAsUtf8();
    EXPECT_EQ(reader.line(), QStringLiteral("SÃO"));
    ASSERT_TRUE(reader.next());
    EXPECT_EQ(reader.line(), QStringLiteral("JOSÉ"));
}

TEST(LineReader, TellsUtf8LinesByTheirNumber)
{
    QTemporaryDir dir;
    LineReader reader(writeFile(dir, "RUA DAS FLORES\nPRA\xc3\x87" "A DA MATRIZ\n"));
    ASSERT_TRUE(reader.next());
    EXPECT_FALSE(reader.lineLooksUtf8());
    ASSERT_TRUE(reader.next());
    EXPECT_TRUE(reader.lineLooksUtf8());
    EXPECT_EQ(reader.number(), 2);
}

// UTF-8 when the whole text is valid UTF-8 and holds a character of several bytes (the byte-order mark one of
// them), whatever the characters: anything else is Windows-1252.
TEST(LineReader, IsUtf8Text)
{
    const struct { QByteArray bytes; bool utf8; } cases[] = {
        {"CONCEI\xc3\x87\xc3\x83O", true},            // "CONCEIÇÃO" in UTF-8
        {"CONCEI\xc7\xc3O", false},                    // the same in Windows-1252
        {"\xef\xbb\xbfRUA", true},                     // byte-order mark
        {"\xef\xbb\xbf" "DEMONSTRA\xc7\xc3O", false},  // the mark, then Windows-1252
        {"\xe2\x82\xac", true},                        // "€" in three bytes
        {"JOS\xc2\xa0" "DA PENHA", true},              // a no-break space in UTF-8
        {"FIM \xc3", false},                           // a lead byte with nothing after it
        {"PLAIN 123", false},
        {"JOS\xc9\xa0" "DA PENHA", true},              // valid UTF-8 throughout (U+0260), whatever it meant
        {"MUNIC\xc3\x8dPIO DE \xd0\x96\xd0\xa3\xd0\x9a", true},  // "MUNICÍPIO DE ЖУК": Windows-1252 lacks the last three
        {"PRA\xc3\x87" "A \xc7", false},               // valid UTF-8, then a Windows-1252 letter
        {"\xf0\x9f\x98\x80", true},                   // a character of four bytes (an emoji)
        {"\xf0\x9f\x98", false},                       // the same cut
        {"\xf4\x90\x80\x80", false},                  // past U+10FFFF
        {"\xc0\xaf", false},                           // an overlong form
        {"\xed\xa0\x80", false},                       // a surrogate
        {"\x80\x81", false},                           // continuation bytes alone
        {"JOS\xc3\x89\x1a\xc7", true},                 // what follows the end-of-file mark is no text
    };
    for (const auto& c : cases) EXPECT_EQ(fw::files::isUtf8Text(c.bytes), c.utf8) << c.bytes.toHex().toStdString();
}

// The whole text decides, not the line: a line of UTF-8-looking pairs in a Windows-1252 file is Windows-1252.
TEST(LineReader, ReadsTheTextInItsOwnEncoding)
{
    QTemporaryDir dir;
    const struct { QByteArray contents; bool utf8; QStringList lines; } cases[] = {
        {"CLIENTE\r\nJOS\xc9\xa0" "DA CONCEI\xc7\xc3O\r\n", false, {"CLIENTE", QStringLiteral("JOSÉ\u00a0DA CONCEIÇÃO")}},
        {"PRA\xc3\x87" "A\r\nCONCEI\xc7\xc3O\r\n", false, {QStringLiteral("PRAÃ‡A"), QStringLiteral("CONCEIÇÃO")}},
        {"PRA\xc3\x87" "A\r\nCONCEI\xc3\x87\xc3\x83O\r\n", true, {QStringLiteral("PRAÇA"), QStringLiteral("CONCEIÇÃO")}},
        {"\xef\xbb\xbfRUA A\r\nRUA B\r\n", true, {"RUA A", "RUA B"}},
        {"\xef\xbb\xbf\r\n", true, {""}},
        {"JOS\xc3\x89\r\n\x1a\x00\xc3", true, {QStringLiteral("JOSÉ")}},  // what follows the end mark is no text
        // the mark, then Windows-1252: the mark is no character, the rest reads as written
        {"\xef\xbb\xbf[dados_cliente]\r\nnome=DEMONSTRA\xc7\xc3O\r\n", false,
         {"[dados_cliente]", QStringLiteral("nome=DEMONSTRAÇÃO")}},
        // valid UTF-8 with characters Windows-1252 lacks, after lines of ASCII alone
        {"[dados_cliente]\r\nnome=MUNIC\xc3\x8dPIO DE \xd0\x96\xd0\xa3\xd0\x9a\r\nfim \xf0\x9f\x98\x80\r\n", true,
         {"[dados_cliente]", QStringLiteral("nome=MUNICÍPIO DE ЖУК"), QStringLiteral("fim \U0001F600")}},
        {"LINHA 1\r\nLINHA 2\r\nPRA\xc3\x87" "A\r\nCONCEI\xc7\xc3O", false,
         {"LINHA 1", "LINHA 2", QStringLiteral("PRAÃ‡A"), QStringLiteral("CONCEIÇÃO")}},
    };
    for (const auto& c : cases) {
        const QString path = writeFile(dir, c.contents);
        EXPECT_EQ(LineReader(path).isUtf8(), c.utf8) << c.contents.toHex().toStdString();
        EXPECT_EQ(readAll(path), c.lines) << c.contents.toHex().toStdString();
        LineReader reader(path);
        ASSERT_TRUE(reader.next());
        EXPECT_EQ(reader.opensWithMark(), c.contents.startsWith("\xef\xbb\xbf")) << c.contents.toHex().toStdString();
    }
}

// The five bytes Windows-1252 leaves without a character are found where they stand: a text holding one is of
// another code page (a DOS one: "JOSÉ" is "JOS\x90" there).
TEST(LineReader, FindsTheBytesWindows1252LeavesUndefined)
{
    const struct { QByteArray bytes; qsizetype at; } cases[] = {
        {"JOS\x90", 3}, {"CONCEI\x80\xc7O \x8d", 10}, {"\x81", 0}, {"A\x8f", 1}, {"\x9d\x81", 0},
        {"CONCEI\xc7\xc3O \x80\x9c\x9f", -1}, {"JOS\xc3\x89", -1}, {"", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(fw::win1252::firstUndefined(c.bytes), c.at) << c.bytes.toHex().toStdString();

    // The reader names such a byte by its column in the line's text: the byte-order mark before it is no column,
    // and a UTF-8 text has none of them.
    QTemporaryDir dir;
    LineReader marked(writeFile(dir, "\xEF\xBB\xBFJOS\x90\r\nA\x8f\r\nRUA\r\n"));
    const int expected[][2] = {{4, 0x90}, {2, 0x8f}, {0, 0}};
    for (const auto& e : expected) {
        ASSERT_TRUE(marked.next());
        EXPECT_EQ(marked.undefinedByte().column, e[0]) << marked.number();
        EXPECT_EQ(marked.undefinedByte().byte, e[1]) << marked.number();
    }
    QTemporaryDir other;
    LineReader utf8(writeFile(other, "JOS\xC3\x89\r\n"));
    ASSERT_TRUE(utf8.next());
    ASSERT_TRUE(utf8.isUtf8());
    EXPECT_EQ(utf8.undefinedByte().column, 0);
}

// The encoding is decided within the reading's bounds: a line longer than the bound is never text, so nothing past
// it decides how the lines before it read.
TEST(LineReader, NothingPastALineBoundDecidesTheEncoding)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "JOS\xc3\x89\r\nRUA\r\n" + QByteArray(5000, 'A') + "\r\nCONCEI\xc7\xc3O\r\n");
    LineReader reader(path, 100);
    ASSERT_TRUE(reader.next());
    EXPECT_EQ(reader.line(), QStringLiteral("JOSÉ"));
    ASSERT_TRUE(reader.next());
    EXPECT_EQ(reader.line(), QStringLiteral("RUA"));
    EXPECT_THROW(reader.next(), fw::Error);
}

// The first byte that is no UTF-8 decides the text: a pipe's first piece is read without a wait for the rest.
TEST(LineReader, APipeIsDecidedByItsFirstDecidingByte)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("PIPE.TXT"));
    QByteArray piece = "PRA\xc7" "A\r\nLINHA 2\r\n";
    while (piece.size() < 64 * 1024) piece += QByteArray(62, 'X') + "\r\n";
    piece.truncate(64 * 1024 - 2);
    piece += "\r\n";
    Pipe pipe(path, piece);
    ASSERT_TRUE(pipe.created());
    QElapsedTimer clock;
    clock.start();
    LineReader reader(path);
    ASSERT_TRUE(reader.next());
    EXPECT_EQ(reader.line(), QStringLiteral("PRAÇA"));
    EXPECT_LT(clock.elapsed(), 5000);
    pipe.release = true;
    ASSERT_TRUE(reader.next());
    EXPECT_EQ(reader.line(), QStringLiteral("LINHA 2"));
}

// A pipe of UTF-8 text longer than the caller's bound is looked at no further than the bound, and its lines move
// the position past it, where the caller refuses it.
TEST(LineReader, APipeLongerThanItsBoundReachesTheBound)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("PIPE.TXT"));
    constexpr qint64 bound = 1024 * 1024;
    Pipe pipe(path, "JOS\xc3\x89\r\n", "ABCDEFGHIJ\r\n", 400 * 1024);
    ASSERT_TRUE(pipe.created());
    LineReader reader(path, 100, bound);
    ASSERT_TRUE(reader.next());
    EXPECT_EQ(reader.line(), QStringLiteral("JOSÉ"));
    while (reader.position() <= bound && reader.next()) {}
    EXPECT_GT(reader.position(), bound);
    EXPECT_LT(reader.position(), bound + 100);
    pipe.release = true;
}

TEST(LineReader, LooksLikeBinary)
{
    const struct { QByteArray bytes; bool binary; } cases[] = {
        {QByteArrayLiteral("PK\x03\x04\x14\x00"), true},         // a zip archive, a workbook
        {QByteArrayLiteral("\x01\x00\x39\x30"), true},            // a database page
        {QByteArrayLiteral("\xFF\xD8\xFF\xE0\x00\x10JFIF"), true}, // a picture
        {"RUA\tDAS FLORES\f", false}, {"PRA\xc7" "A\r", false}, {"FIM\x1A", false}, {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(fw::files::looksLikeBinary(c.bytes), c.binary) << c.bytes.toHex().toStdString();
}

TEST(LineReader, CutsAreOneBasedUntrimmedAndClipped)
{
    const QString line = QStringLiteral("12345678 RUA A ");
    const struct { int start, length; QString expected; } cases[] = {
        {1, 8, "12345678"}, {9, 7, " RUA A "}, {14, 10, "A "}, {15, 3, " "}, {16, 3, ""}, {40, 2, ""}, {0, 2, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(fw::files::cut(line, c.start, c.length).toString(), c.expected) << c.start;
}

// A text marked as UTF-16 (Notepad's "Unicode", either byte order) is read as the characters it holds by a reader
// that takes it: its breaks, its end-of-file mark and its characters past U+FFFF as in any text, the position
// reaching the file's size. One that takes none refuses it on the first line, naming the encoding.
TEST(LineReader, ATextMarkedAsUtf16IsReadAsItsCharactersOrRefused)
{
    const auto utf16 = [](const QString& text, bool little) {
        QStringEncoder encoder(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom);
        return QByteArray(encoder.encode(text));
    };
    const struct { QString text; QStringList lines; } cases[] = {
        {QStringLiteral("RUA SÃO JOÃO\r\nPRAÇA\r\n"), {QStringLiteral("RUA SÃO JOÃO"), QStringLiteral("PRAÇA")}},
        {QStringLiteral("ЖУК;\U0001F600\nfim"), {QStringLiteral("ЖУК;\U0001F600"), QStringLiteral("fim")}},
        {QStringLiteral("A\rB\r\n\x1A\r\n"), {"A", "B"}},
        {QString(), {}},
    };
    QTemporaryDir dir;
    for (const auto& c : cases)
        for (const bool little : {true, false}) {
            const QString path = writeFile(dir, utf16(c.text, little));
            LineReader reader(path, LineReader::defaultMaxLineBytes, -1, LineReader::Utf16::Read);
            QStringList lines;
            while (reader.next()) lines << reader.line();
            EXPECT_EQ(lines, c.lines) << c.text.toStdString();
            EXPECT_TRUE(reader.isUnicode() && !reader.isUtf8()) << c.text.toStdString();
            EXPECT_EQ(reader.undefinedByte().column, 0);
            if (!c.text.contains(u'\x1A')) EXPECT_EQ(reader.position(), reader.size()) << c.text.toStdString();
            try {
                LineReader refusing(path);
                refusing.next();
                ADD_FAILURE() << "read as another encoding: " << c.text.toStdString();
            } catch (const fw::files::Utf16Text& e) {
                EXPECT_TRUE(e.message().contains(path) && e.message().contains("UTF-16")) << e.message().toStdString();
            }
        }
}

// A text in UTF-16 without its mark (an exporter's debt file: a byte zero beside each character) is UTF-16 all the
// same, in either byte order: read as its characters by a reader that takes it, refused as UTF-16 by one that takes
// none. Bytes with NULs that are no such pattern (blanks written as NULs, a database page) stay what they were.
TEST(LineReader, ATextInUtf16WithoutItsMarkIsReadAsItsCharactersOrRefusedAsUtf16)
{
    const auto utf16 = [](const QString& text, bool little) {
        QStringEncoder encoder(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return QByteArray(encoder.encode(text));
    };
    const QString debito = QStringLiteral("0001230000000101032014000001234520140000000000000000000000001JOSÉ DA CONCEIÇÃO");
    const struct { QString text; QStringList lines; } cases[] = {
        {debito + "\r\n" + debito + "\r\n", {debito, debito}},
        {QStringLiteral("RUA SÃO JOÃO – CENTRO\nPRAÇA"), {QStringLiteral("RUA SÃO JOÃO – CENTRO"), QStringLiteral("PRAÇA")}},
        {QStringLiteral("RUA A"), {"RUA A"}},
    };
    QTemporaryDir dir;
    for (const auto& c : cases)
        for (const bool little : {true, false}) {
            const QString path = writeFile(dir, utf16(c.text, little));
            LineReader reader(path, LineReader::defaultMaxLineBytes, -1, LineReader::Utf16::Read);
            QStringList lines;
            while (reader.next()) lines << reader.line();
            EXPECT_EQ(lines, c.lines) << c.text.toStdString() << little;
            EXPECT_TRUE(reader.isUtf16()) << c.text.toStdString();
            EXPECT_EQ(reader.position(), reader.size()) << c.text.toStdString();
            try {
                LineReader refusing(path);
                refusing.next();
                ADD_FAILURE() << "read as another encoding: " << c.text.toStdString();
            } catch (const fw::files::Utf16Text& e) {
                EXPECT_TRUE(e.message().contains(path) && e.message().contains("UTF-16") && !e.message().contains("NUL"))
                    << e.message().toStdString();
            }
        }
    const struct { QByteArray bytes; int lines; } others[] = {
        {QByteArray("0000001RUA A") + QByteArray(20, '\0') + "CENTRO\r\n", 1},  // NULs in place of blanks
        {QByteArray("\x01\x00\x39\x30\x00\x00\x00\x00\x10\x00\x00\x00"), 1},  // a database page
        {QByteArray("A\0"), 1},                                                // too short to tell
    };
    for (const auto& o : others) {
        const QString path = writeFile(dir, o.bytes);
        LineReader reader(path);
        int lines = 0;
        while (reader.next()) ++lines;
        EXPECT_EQ(lines, o.lines) << o.bytes.toHex().toStdString();
        EXPECT_FALSE(reader.isUtf16()) << o.bytes.toHex().toStdString();
    }
}

TEST(LineReader, AMissingFileIsNamed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("NAO_HA.TXT"));
    try {
        LineReader reader(path);
        FAIL() << "opened a missing file";
    } catch (const fw::Error& e) {
        EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
    }
}

}  // namespace

/*
 * Reads the cells of an .xlsx workbook and refuses, in Portuguese and naming the file or cell,
 * what cannot be taken as written. The constructor tells the container by its first bytes, then
 * reads the relationships, the sheet list, the styles and the shared strings; the relationships
 * come first because they say where the other parts are. sheet() parses a sheet when it is first
 * asked for, using the styles and strings already loaded, and keeps the result. A misplaced or
 * repeated cell stops that parsing, while an error or an uncomputed formula is stored and refused
 * when its value is asked for.
 */
#include "framework/files/Workbook.h"
#include "framework/Error.h"
#include "framework/files/Paths.h"
#include "framework/files/ZipArchive.h"
#include "framework/money/ShownNumber.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <algorithm>
#include <memory>

namespace fw::files {
namespace {

// `detail`, a library's own words, goes to the message's details.
[[noreturn]] void refuse(const QString& path, const QString& reason, const QString& detail = {})
{
    throw Error(QStringLiteral("Planilha %1 inválida: %2").arg(QDir::toNativeSeparators(path), reason), detail);
}

// The text of a string item (<si> or <is>): its plain <t> or the <t> of each run, phonetic hints left out.
QString stringItem(QXmlStreamReader& xml)
{
    // The reader stands on the opening tag. Its name is copied because name() is a view that the
    // next readNext changes; the loop ends on the matching end tag, where the caller's loop goes
    // on.
    const QString end = xml.name().toString();
    QString text;
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            // A count above zero means the reader is inside <rPh>, whose <t> would otherwise be
            // appended to the text as if it were a run.
            if (xml.name() == QLatin1String("rPh")) ++phonetic;
            else if (xml.name() == QLatin1String("t") && !phonetic) text += xml.readElementText();
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("rPh")) --phonetic;
            else if (xml.name() == end) break;
        }
    }
    return text;
}

QString relationshipId(const QXmlStreamAttributes& attributes)
{
    // The relationship's id is told from a plain "id" by having a namespace; the prefix before it
    // is the writer's choice and is not compared.
    for (const QXmlStreamAttribute& a : attributes)
        if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty()) return a.value().toString();
    return {};
}

// The largest sheet a spreadsheet holds: columns A to XFD, rows 1 to 1.048.576.
constexpr int kLastColumn = 16384, kLastRow = 1048576;

// A row number as written: digits without a leading zero, 1 to kLastRow; 0 when it is none.
int rowNumber(QStringView digits)
{
    // Seven digits is the length of 1048576, so n stays below ten million and cannot overflow
    // before the range test. "007", "+7" and "" give 0.
    if (digits.isEmpty() || digits.size() > 7 || digits.front() == u'0') return 0;
    int n = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9') return 0;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n <= kLastRow ? n : 0;
}

// "A1" → row 1, column 1; false when the reference is not a cell's of a sheet.
bool splitReference(QStringView reference, int& row, int& column)
{
    // Only capitals count as the column: "AB12" splits into "AB", column 28, and "12", while "a1",
    // "$A$1", "A" and "12" fail because one of the halves gives 0. Both outputs are written even
    // on failure.
    qsizetype i = 0;
    while (i < reference.size() && reference[i] >= u'A' && reference[i] <= u'Z') ++i;
    column = Worksheet::columnNumber(reference.first(i).toString());
    row = rowNumber(reference.sliced(i));
    return column > 0 && row > 0;
}

// Row 2, column 3 → "C2".
QString cellName(int row, int column)
{
    QString letters;
    // Base 26 without a zero digit, hence the - 1. For 28, 27 % 26 = 1 gives B and 27 / 26 = 1
    // goes round again to give A: "AB". Column 0 gives no letters, leaving just the row's number.
    for (; column > 0; column = (column - 1) / 26) letters.prepend(QChar(u'A' + (column - 1) % 26));
    return letters + QString::number(row);
}

// Whether a compound file (the container of an .xls, and of a workbook Excel encrypts with a password to open)
// holds Excel's encrypted package: the streams "EncryptionInfo" and "EncryptedPackage" in its directory. A
// container that cannot be walked holds none.
bool holdsEncryptedPackage(QFile& file)
{
    // Little-endian. Each byte passes through quint8 first, as a signed char of 0x80 or more would
    // spread its sign over the higher bytes. The four bytes must lie within b.
    const auto word = [](const QByteArray& b, qsizetype at) {
        return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16 |
               quint32(quint8(b[at + 3])) << 24;
    };
    if (!file.seek(0)) return false;
    const QByteArray header = file.read(512);
    if (header.size() < 512) return false;
    // The sector size is stored as a power of two: 9 is 512 bytes, 12 is 4096. Anything else ends
    // the walk before it can be used as a shift.
    const int shift = quint8(header[0x1E]) | quint8(header[0x1F]) << 8;
    if (shift != 9 && shift != 12) return false;
    const qint64 sectorSize = qint64(1) << shift, sectors = file.size() / sectorSize - 1;  // the header takes one
    // Sector 0 begins after the header's, hence n + 1. A number out of range or a short read gives
    // empty bytes, which callers test before indexing; a file smaller than one sector makes
    // `sectors` negative, so that no number passes.
    const auto sector = [&](quint32 n) {
        if (n >= sectors || !file.seek((qint64(n) + 1) * sectorSize)) return QByteArray();
        const QByteArray bytes = file.read(sectorSize);
        return bytes.size() == sectorSize ? bytes : QByteArray();
    };
    // The sectors of the allocation table: 109 listed in the header, the rest in a chain of its own.
    QList<quint32> table;
    // The 109 words fill the header exactly to its end: 0x4C + 4 * 109 = 512.
    for (int i = 0; i < 109; ++i) table << word(header, 0x4C + 4 * i);
    quint32 more = word(header, 0x44);
    // An end mark such as 0xFFFFFFFE is far above the sector count and stops the loop; `hops`
    // stops a damaged chain that leads back to itself.
    for (qint64 hops = 0; more < sectors && hops < sectors; ++hops) {
        const QByteArray list = sector(more);
        if (list.isEmpty()) return false;
        // The last word of the sector is not an entry but the next list's number, so 512 bytes
        // give 127 entries.
        for (qint64 i = 0; i + 1 < sectorSize / 4; ++i) table << word(list, 4 * i);
        more = word(list, sectorSize - 4);
    }
    const qint64 perSector = sectorSize / 4;
    // The successor of sector n is word n % perSector of table sector n / perSector. With 512-byte
    // sectors, n = 300 is word 44 of table[2]. Where the table cannot be read the end mark is
    // returned, and the walk ends with what it has found.
    const auto nextOf = [&](quint32 n) -> quint32 {
        const qint64 at = n / perSector;
        if (at >= table.size()) return 0xFFFFFFFE;
        const QByteArray part = sector(table[at]);
        return part.isEmpty() ? 0xFFFFFFFE : word(part, 4 * (n % perSector));
    };
    bool info = false, package = false;
    quint32 n = word(header, 0x30);
    // The directory is a chain of sectors too, from header word 0x30; it is left as soon as both
    // names are seen.
    for (qint64 hops = 0; n < sectors && hops < sectors && !(info && package); ++hops, n = nextOf(n)) {
        const QByteArray entries = sector(n);
        if (entries.isEmpty()) return false;
        for (qint64 at = 0; at + 128 <= entries.size(); at += 128) {
            const int length = quint8(entries[at + 0x40]) | quint8(entries[at + 0x41]) << 8;  // its NUL included
            // A name is at most 64 bytes, its NUL included, so the reads below stay inside the
            // entry's name field.
            if (length < 2 || length > 64 || entries[at + 0x42] != 2) continue;  // streams only
            QString name;
            // Stops short of the NUL: "EncryptionInfo" has 14 characters and a length of 30, so
            // the last i is 26.
            for (int i = 0; i + 2 < length; i += 2) name += QChar(quint8(entries[at + i]) | quint8(entries[at + i + 1]) << 8);
            info = info || name == QLatin1String("EncryptionInfo");
            package = package || name == QLatin1String("EncryptedPackage");
        }
    }
    return info && package;
}

}  // namespace

// The built-in ids are answered without a code, since files need not spell theirs out. Otherwise
// one letter of a date or time outside quotes, escapes and brackets is enough: "dd/mm/yyyy" is
// true at its first d, while "0.00\" dias\"" and "[Red]0.00" are false. An empty code under
// another id is false.
bool isDateFormat(int numFmtId, const QString& formatCode)
{
    if ((numFmtId >= 14 && numFmtId <= 22) || (numFmtId >= 45 && numFmtId <= 47)) return true;
    bool quoted = false;
    for (qsizetype i = 0; i < formatCode.size(); ++i) {
        const QChar c = formatCode[i];
        if (quoted) {
            quoted = c != u'"';
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;  // an escaped character, or the character whose width a blank takes, or the fill character
        } else if (c == u'[') {
            // a colour, a condition or a locale ("[Red]", "[>=100]", "[$-416]"), or an elapsed time ("[h]", "[mm]")
            const qsizetype end = formatCode.indexOf(u']', i);
            // An unclosed bracket takes the rest of the code as its content, and the scan then
            // ends below.
            const QString inside = formatCode.mid(i + 1, (end < 0 ? formatCode.size() : end) - i - 1).toLower();
            static const QRegularExpression elapsed(QStringLiteral("^(h+|m+|s+)$"));
            // The whole content must be a run of one letter: "[hh]" matches, "[$-416]" does not.
            if (elapsed.match(inside).hasMatch()) return true;
            if (end < 0) break;
            // Jumps over the content, or the d of "[Red]" would be taken for a day.
            i = end;
        } else {
            const QChar l = c.toLower();
            if (l == u'd' || l == u'm' || l == u'y' || l == u'h' || l == u's') return true;
        }
    }
    return false;
}

// The whole trimmed text must be a code: " #n/a " is one, "#N/A total" is not. Case is ignored for
// the listed codes but not for LibreOffice's form, which takes exactly three digits, as in
// "Err:502".
bool isErrorValue(const QString& text)
{
    static const QSet<QString> codes{
        QStringLiteral("#NULL!"), QStringLiteral("#DIV/0!"), QStringLiteral("#VALUE!"), QStringLiteral("#REF!"),
        QStringLiteral("#NAME?"), QStringLiteral("#NUM!"),   QStringLiteral("#N/A"),    QStringLiteral("#GETTING_DATA"),
        QStringLiteral("#SPILL!"), QStringLiteral("#CALC!"), QStringLiteral("#FIELD!"), QStringLiteral("#BLOCKED!"),
        QStringLiteral("#CONNECT!"), QStringLiteral("#BUSY!"), QStringLiteral("#UNKNOWN!")};
    static const QRegularExpression libreOffice(QStringLiteral("^Err:\\d{3}$"));
    const QString t = text.trimmed();
    return codes.contains(t.toUpper()) || libreOffice.match(t).hasMatch();
}

// Lower case is accepted. "XFD" gives 24 * 676 + 6 * 26 + 4 = 16384, the last column; "XFE" and
// beyond give 0. Three letters reach 18278 at most, so n cannot overflow.
int Worksheet::columnNumber(const QString& letters)
{
    if (letters.isEmpty() || letters.size() > 3) return 0;
    int n = 0;
    for (QChar c : letters) {
        const char16_t u = c.toUpper().unicode();
        if (u < u'A' || u > u'Z') return 0;
        n = n * 26 + (u - u'A' + 1);
    }
    return n <= kLastColumn ? n : 0;
}

// Null means that nothing is stored there: the cell is absent or has neither value nor formula.
// Invalid letters are looked up as column 0, where sheet() stores nothing. The pointer is into
// cells_ and belongs to the worksheet.
const Worksheet::Cell* Worksheet::cell(int row, const QString& column) const
{
    const auto it = cells_.constFind(key(row, columnNumber(column)));
    return it == cells_.constEnd() ? nullptr : &it.value();
}

namespace {

// Both begin at the verb and have no full stop: refuse puts the cell before them and the stop
// after. number returns them unchanged as its refusal.
const QString kErrorCell = QStringLiteral("é um erro da planilha, não um texto nem um número");
const QString kUncomputed = QStringLiteral("é uma fórmula gravada sem o seu valor; abra a planilha no Excel e salve-a de novo");

}  // namespace

void Worksheet::refuse(int row, const QString& column, const QString& shown, const QString& reason) const
{
    const QString quoted = shown.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(shown);
    // One arg call fills the four places together, so a "%1" inside a cell's text is not taken for
    // a place to fill. Row 2, column "C" with "abc" shows as: célula C2 "abc".
    throw Error(QStringLiteral("Planilha \"%1\", célula %2%3: %4.").arg(name_, cellName(row, columnNumber(column)), quoted, reason));
}

// A missing cell is an empty string, not a refusal. The Error and Uncomputed cases have no return
// because refuse throws, so they do not run on into the next case.
QString Worksheet::text(int row, const QString& column) const
{
    const Cell* c = cell(row, column);
    if (!c) return {};
    switch (c->kind) {
    case Cell::Kind::Number: return shownNumber(c->number);
    case Cell::Kind::Boolean: return c->number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Cell::Kind::Error: refuse(row, column, c->text, kErrorCell);
    case Cell::Kind::Uncomputed: refuse(row, column, c->text, kUncomputed);
    default: return c->text;
    }
}

// Does not itself refuse by throwing: a refusal comes back as words beside an empty value, for the
// caller to use. A missing cell or a text of blanks counts as 0; an uncomputed formula does not,
// as that would hide a value never calculated.
fw::ptbr::TypedNumber Worksheet::number(int row, const QString& column) const
{
    const Cell* c = cell(row, column);
    if (!c || (c->kind == Cell::Kind::Text && c->text.trimmed().isEmpty())) return {Decimal(0), {}};
    switch (c->kind) {
    case Cell::Kind::Number:
        if (c->dated) return {std::nullopt, QStringLiteral("está em formato de data ou hora, não é um valor")};
        if (const auto value = shownDecimal(c->number)) return {value, {}};
        return {std::nullopt, QStringLiteral("está fora do limite de um valor")};
    case Cell::Kind::Text: {
        // typed as a clerk types it ("1.234,5"); failing that, a number written with a decimal point as the
        // spreadsheet itself writes one ("1234.5", "12.50")
        const QString typed = c->text.trimmed();
        // The order decides texts that both notations could read: what readNumber accepts never
        // reaches the decimal-point pattern. When both fail, readNumber's own reason is returned.
        const auto read = fw::ptbr::readNumber(typed);
        if (read.value) return read;
        // Digits are required on both sides of the point, so ".5", "12." and "1e3" are left to
        // readNumber's refusal.
        static const QRegularExpression pointed(QStringLiteral("^-?\\d+\\.\\d+$"));
        if (pointed.match(typed).hasMatch())
            if (const auto value = Decimal::parse(typed)) return {value, {}};
        return read;
    }
    case Cell::Kind::Error: return {std::nullopt, kErrorCell};
    case Cell::Kind::Uncomputed: return {std::nullopt, kUncomputed};
    default: return {std::nullopt, QStringLiteral("não é um número válido")};
    }
}

// number with its refusal turned into an exception that names the cell and shows what it holds.
Decimal Worksheet::amount(int row, const QString& column) const
{
    const auto read = number(row, column);
    if (read.value) return *read.value;
    const Cell* c = cell(row, column);  // a blank cell reads 0: this one is written
    // text() would itself throw for these two kinds, so what they stored is shown directly.
    const bool noValue = c->kind == Cell::Kind::Error || c->kind == Cell::Kind::Uncomputed;
    refuse(row, column, noValue ? c->text : text(row, column), read.refusal);
}

// Zero passes, and so does a blank cell, which amount reads as 0.
Decimal Worksheet::nonNegativeAmount(int row, const QString& column) const
{
    const Decimal value = amount(row, column);
    if (value < Decimal(0)) refuse(row, column, text(row, column), QStringLiteral("é negativo, e esta coluna não admite valores negativos"));
    return value;
}

// Opens one entry of the archive, lets `parse` read it as XML, and settles which failure to
// report. A `parse` need not test for XML errors: atEnd() turns true on one, its loop ends, and
// hasError() is tested here. It should read to the end, since the checks that follow judge the
// whole part.
template <typename Parse>
void Workbook::readPart(const QString& entry, const QString& unreadable, Parse&& parse) const
{
    std::unique_ptr<zip::EntryReader> in;
    try {
        in = std::make_unique<zip::EntryReader>(path_, entry);
    } catch (const Error& e) {
        refuse(path_, e.message());
    }
    QXmlStreamReader xml(in.get());
    try {
        parse(xml);
    } catch (const Error&) {
        if (!in->failure().isEmpty()) refuse(path_, in->failure());  // the cut-off text was only its symptom
        throw;
    }
    // The entry's own failure goes before the XML error, because data that stops early also makes
    // the XML look broken.
    if (!in->failure().isEmpty()) refuse(path_, in->failure());
    if (xml.hasError()) refuse(path_, unreadable, xml.errorString());
    try {
        in->finish();
    } catch (const Error& e) {
        refuse(path_, e.message());
    }
}

Workbook::Workbook(const QString& path) : path_(path)
{
    const QString shown = QDir::toNativeSeparators(path);
    refuseFolder(path);
    if (!QFileInfo(path).isFile()) throw Error(QStringLiteral("Planilha %1 não encontrada.").arg(shown));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) refuse(path, QStringLiteral("não pôde ser lida"), file.errorString());
    const QByteArray head = file.read(4);
    // Tested before the .xls refusal: an encrypted .xlsx sits in the same kind of container, and
    // its owner would be told to convert a file that just needs its password removed.
    if (head == QByteArray("\xD0\xCF\x11\xE0", 4) && holdsEncryptedPackage(file))
        throw Error(QStringLiteral("Planilha %1 está protegida por uma senha para abrir: abra-a no Excel, apague a senha "
                                   "(Arquivo, Informações, Proteger Pasta de Trabalho, Criptografar com Senha) e salve-a "
                                   "sem senha.").arg(shown));
    file.close();
    if (head == QByteArray("\xD0\xCF\x11\xE0", 4))
        throw ForeignWorkbook(QStringLiteral("Planilha %1 é de uma versão do Excel anterior a 2007 (.xls); salve-a como "
                                             "pasta de trabalho do Excel (.xlsx).").arg(shown));
    // Thrown from two places: when the first bytes are not a zip's, as in an empty file, and when
    // the zip has no xl/workbook.xml. A zip that cannot be listed goes to refuse instead, as a
    // damaged workbook.
    const ForeignWorkbook notAWorkbook(QStringLiteral("Planilha %1 não é uma pasta de trabalho do Excel (.xlsx).").arg(shown));
    if (!head.startsWith("PK")) throw notAWorkbook;
    std::vector<zip::Entry> entries;
    try {
        entries = zip::list(path);
    } catch (const Error& e) {
        refuse(path, e.message());
    }
    if (std::none_of(entries.begin(), entries.end(), [](const zip::Entry& e) { return e.name == QLatin1String("xl/workbook.xml"); }))
        throw notAWorkbook;

    QHash<QString, QString> targets;  // relationship id → entry
    QString sharedStringsEntry, stylesEntry;
    readPart(QStringLiteral("xl/_rels/workbook.xml.rels"), QStringLiteral("relações da pasta ilegíveis"), [&](QXmlStreamReader& xml) {
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement() || xml.name() != QLatin1String("Relationship")) continue;
            const auto a = xml.attributes();
            const QString target = a.value(QLatin1String("Target")).toString();
            // A target with a leading slash counts from the archive's root, any other from xl/:
            // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml" and "/xl/styles.xml"
            // becomes "xl/styles.xml". cleanPath resolves a "../", so that the result matches an
            // entry's name.
            const QString part = QDir::cleanPath(target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target);
            targets.insert(a.value(QLatin1String("Id")).toString(), part);
            // Only the tail of the type is compared, as the transitional and strict forms of the
            // format differ in what comes before it.
            if (a.value(QLatin1String("Type")).endsWith(QLatin1String("/sharedStrings"))) sharedStringsEntry = part;
            if (a.value(QLatin1String("Type")).endsWith(QLatin1String("/styles"))) stylesEntry = part;
        }
    });
    readPart(QStringLiteral("xl/workbook.xml"), QStringLiteral("xl/workbook.xml ilegível"), [&](QXmlStreamReader& xml) {
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement() || xml.name() != QLatin1String("sheet")) continue;
            const QString name = xml.attributes().value(QLatin1String("name")).toString();
            const QString part = targets.value(relationshipId(xml.attributes()));
            if (part.isEmpty()) refuse(path, QStringLiteral("a planilha \"%1\" não tem conteúdo").arg(name));
            // Kept in the file's order, which is the order sheet() counts in; the null pointer
            // marks a sheet not parsed yet.
            sheets_.push_back({name, part, nullptr});
        }
    });
    if (!stylesEntry.isEmpty()) {
        readPart(stylesEntry, stylesEntry + QStringLiteral(" ilegível"), [&](QXmlStreamReader& xml) {
            QHash<int, QString> codes;  // the workbook's own formats
            // <cellStyleXfs> holds <xf> elements too. A cell's style is an index into those of
            // <cellXfs> alone, so counting the others would shift it.
            bool inCellStyles = false;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) inCellStyles = false;
                if (!xml.isStartElement()) continue;
                const auto a = xml.attributes();
                if (xml.name() == QLatin1String("numFmt")) {
                    codes.insert(a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("formatCode")).toString());
                } else if (xml.name() == QLatin1String("cellXfs")) {
                    inCellStyles = true;
                } else if (inCellStyles && xml.name() == QLatin1String("xf")) {
                    const int id = a.value(QLatin1String("numFmtId")).toInt();
                    // One entry per <xf>, dated or not, keeps the position equal to the style's
                    // index. The codes are known by now because <numFmts> precedes <cellXfs> in
                    // the part.
                    datedStyles_.push_back(isDateFormat(id, codes.value(id)));
                }
            }
        });
    }
    if (!sharedStringsEntry.isEmpty()) {
        readPart(sharedStringsEntry, sharedStringsEntry + QStringLiteral(" ilegível"), [&](QXmlStreamReader& xml) {
            while (!xml.atEnd()) {
                xml.readNext();
                // Appended even when empty: cells refer to a string by its position, and a skipped
                // one would move those after it.
                if (xml.isStartElement() && xml.name() == QLatin1String("si")) sharedStrings_ << stringItem(xml);
            }
        });
    }
}

Workbook::~Workbook() = default;

QStringList Workbook::sheetNames() const
{
    QStringList names;
    for (const SheetPart& s : sheets_) names << s.name;
    return names;
}

// `index` counts from 1. The reference is to a sheet the workbook owns, so it must not outlive the
// workbook; a second call returns the same object without parsing again.
const Worksheet& Workbook::sheet(int index)
{
    if (index < 1 || index > sheetCount())
        refuse(path_, QStringLiteral("a pasta tem %1 planilha(s), falta a de número %2").arg(sheetCount()).arg(index));
    SheetPart& part = sheets_[index - 1];
    if (part.read) return *part.read;
    // Filled apart and handed to part.read at the end, so a refusal halfway leaves no partial
    // sheet behind and a later call starts afresh.
    auto sheet = std::make_unique<Worksheet>();
    sheet->name_ = part.name;
    readPart(part.entry, QStringLiteral("planilha \"%1\" ilegível").arg(part.name), [&](QXmlStreamReader& xml) {
        int row = 0;
        int column = 0;
        // A row without its number that has read no cell yet: writers that skip empty rows and leave out the
        // rows' numbers place the row by its cells' references.
        bool placedByCells = false;
        QSet<int> columnsOfRow;  // a cell given twice in its row would leave only one of its values
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement()) continue;
            if (xml.name() == QLatin1String("row")) {
                const QXmlStreamAttributes rowAttributes = xml.attributes();
                const QStringView r = rowAttributes.value(QLatin1String("r"));
                // An absent number continues from the row before, starting at 1. A null view means
                // absent; an empty r="" is not null, gives 0 and is refused below.
                row = r.isNull() ? row + 1 : rowNumber(r);
                if (row <= 0 || row > kLastRow)
                    refuse(path_, QStringLiteral("planilha \"%1\", linha \"%2\": número de linha inválido")
                                      .arg(part.name, r.isNull() ? QString::number(row) : r.toString()));
                column = 0;
                placedByCells = r.isNull();
                columnsOfRow.clear();
                continue;
            }
            if (xml.name() != QLatin1String("c")) continue;
            const auto attributes = xml.attributes();
            // A cell read at another place than its own would give its value to another field: refused.
            const QStringView reference = attributes.value(QLatin1String("r"));
            if (reference.isNull()) {
                // A cell without a reference follows the one before it, whether that one was
                // counted or named: after "C3" comes column 4.
                if (++column > kLastColumn)
                    refuse(path_, QStringLiteral("planilha \"%1\", linha %2: mais colunas que uma planilha pode ter")
                                      .arg(part.name).arg(row));
            } else {
                int r = 0;
                if (!splitReference(reference, r, column))
                    refuse(path_, QStringLiteral("planilha \"%1\", célula \"%2\": referência de célula inválida")
                                      .arg(part.name, reference.toString()));
                // With row 2 read last, an unnumbered row counts as 3; a first cell "A5" moves it
                // to 5. A first cell "A2" is refused below, as rows do not go back, and after its
                // first cell the row is fixed.
                if (placedByCells && r > row) row = r;  // rows before it were empty and left out
                if (r != row)
                    refuse(path_, QStringLiteral("planilha \"%1\", célula \"%2\": fora da sua linha (%3)")
                                      .arg(part.name, reference.toString())
                                      .arg(row));
            }
            placedByCells = false;
            // The two tests catch different repeats: columnsOfRow also knows this row's cells
            // without a value, which are not stored, and cells_ knows those of an earlier <row>
            // with the same number.
            if (columnsOfRow.contains(column) || sheet->cells_.contains(Worksheet::key(row, column)))
                refuse(path_, QStringLiteral("planilha \"%1\", célula \"%2\": informada duas vezes")
                                  .arg(part.name, cellName(row, column)));
            columnsOfRow.insert(column);
            const QString type = attributes.value(QLatin1String("t")).toString();
            QString value, formula;
            bool hasValue = false, hasFormula = false;
            Worksheet::Cell cell;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isEndElement() && xml.name() == QLatin1String("c")) break;
                if (!xml.isStartElement()) continue;
                if (xml.name() == QLatin1String("v")) {
                    value = xml.readElementText();
                    hasValue = true;
                } else if (xml.name() == QLatin1String("is")) {
                    value = stringItem(xml);
                    hasValue = true;
                } else if (xml.name() == QLatin1String("f")) {
                    formula = xml.readElementText();  // empty in the cells that share another's formula
                    hasFormula = true;
                } else {
                    // Skips the unknown element with all its content, so that a nested <v> or <f>
                    // is not taken for the cell's own.
                    xml.skipCurrentElement();
                }
            }
            // The cell may be cut short, so it is not stored; the outer loop then ends and
            // readPart reports the error.
            if (xml.hasError()) continue;
            // A formula's value is the one its spreadsheet last computed (<v>); one saved without it (or with an
            // empty one where a number is due) has no value to read: kept so that reading it is refused, never 0.
            const bool textual = type == QLatin1String("str") || type == QLatin1String("inlineStr") || type == QLatin1String("s");
            // An empty result is a real one for a text formula: ="" saved as t="str" with an empty
            // <v> is kept as empty text.
            if (hasFormula && (!hasValue || (value.isEmpty() && !textual))) {
                cell.kind = Worksheet::Cell::Kind::Uncomputed;
                cell.text = formula.isEmpty() ? QString() : QLatin1Char('=') + formula;
                sheet->cells_.insert(Worksheet::key(row, column), std::move(cell));
                continue;
            }
            // A cell that has only a format is not stored, so it reads as blank: empty as text, 0
            // as a number.
            if (!hasValue) continue;
            const auto bad = [&] {
                refuse(path_, QStringLiteral("planilha \"%1\", célula %2: valor ilegível \"%3\"")
                                  .arg(part.name, attributes.value(QLatin1String("r")).toString(), value));
            };
            if (type == QLatin1String("s")) {
                bool ok = false;
                const int i = value.toInt(&ok);
                // Positions count from 0. bad() throws, so the lookup below is reached only with a
                // valid index; without a shared strings part, any index is refused.
                if (!ok || i < 0 || i >= sharedStrings_.size()) bad();
                cell.text = sharedStrings_[i];
            } else if (type == QLatin1String("str") || type == QLatin1String("inlineStr")) {
                cell.text = value;
            } else if (type == QLatin1String("b")) {
                cell.kind = Worksheet::Cell::Kind::Boolean;
                cell.number = value.trimmed() == QLatin1String("1") ? 1 : 0;
            } else if (type == QLatin1String("e")) {
                cell.kind = Worksheet::Cell::Kind::Error;
                cell.text = value;
            } else if (type.isEmpty() || type == QLatin1String("n")) {
                bool ok = false;
                cell.kind = Worksheet::Cell::Kind::Number;
                cell.number = value.trimmed().toDouble(&ok);  // the file's numbers use a point, whatever the locale
                if (!ok) bad();
                // A missing s gives 0, the first style, which is the format's default. An index
                // beyond the styles read counts as not dated.
                const qsizetype style = attributes.value(QLatin1String("s")).toInt();
                cell.dated = style >= 0 && style < qsizetype(datedStyles_.size()) && datedStyles_[style];
            } else {
                cell.text = value;  // a date written as ISO text: kept as written
            }
            sheet->cells_.insert(Worksheet::key(row, column), std::move(cell));
        }
    });
    part.read = std::move(sheet);
    return *part.read;
}

}  // namespace fw::files

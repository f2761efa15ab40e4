#include "framework/Error.h"
#include "framework/files/Paths.h"
#include "framework/files/TableFile.h"
#include "framework/files/TableTexts.h"
#include "framework/text/CodePage.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <limits>
#include <optional>

namespace fw::files {
namespace {

FieldType typeOf(char dbaseType)
{
    switch (dbaseType) {
    case 'C': return FieldType::Text;
    case 'N': case 'F': return FieldType::Number;
    case 'D': return FieldType::Date;
    default: return FieldType::Other;
    }
}

constexpr int kUtf8 = 65001;

// The code page of the table's language driver: its byte in the header, or, where a level 7 header leaves the byte
// empty, the driver's name ("DBWINUS0" for Windows' own, "DB860PT0" for code page 860).
int codePageOfDriver(int driver, const QByteArray& name)
{
    switch (driver) {
    case 0x00:
        if (name.startsWith("DB") && !name.startsWith("DBWIN")) {
            const int page = name.mid(2, 3).toInt();
            if (page > 0) return page;
        }
        return 1252;
    case 0x01: return 437;
    case 0x02: return 850;
    case 0x24: return 860;
    case 0x64: return 852;
    case 0x65: return 866;
    case 0x66: return 865;
    case 0x67: return 861;
    case 0x6A: return 737;
    case 0x6B: return 857;
    case 0x78: case 0x79: case 0x7A: case 0x7B: return 0;
    case 0x7C: return 874;
    case 0xC8: return 1250;
    case 0xC9: return 1251;
    case 0xCA: return 1254;
    case 0xCB: return 1253;
    default: return 1252;
    }
}

// The code page a code page file beside the table names: "1252", "CP850", "ANSI 1252", "UTF-8" and the like.
int codePageOfFile(const QByteArray& declared)
{
    const QByteArray upper = declared.trimmed().toUpper();
    if (upper == "UTF-8" || upper == "UTF8") return kUtf8;
    static const QRegularExpression number(QStringLiteral("(\\d+)"));
    const int found = number.match(QString::fromLatin1(upper)).captured(1).toInt();
    return found > 0 ? found : 1252;
}

// The code page file beside the table ("BCI.cpg" beside "BCI.DBF", its name's case aside), when there is one.
std::optional<QByteArray> codePageFile(const QString& table)
{
    const QFileInfo info(table);
    const QStringList found = info.dir().entryList({info.completeBaseName() + QStringLiteral(".cpg")}, QDir::Files);
    if (found.isEmpty()) return std::nullopt;
    QFile file(info.dir().filePath(found.first()));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.read(256);
}

QString decodeText(const QByteArray& bytes, int codePage)
{
    return codePage == kUtf8 ? QString::fromUtf8(bytes) : decodeCodePage(bytes, codePage);
}

bool padding(char c)
{
    return c == '\x1A' || c == '\0';
}

// What stands after the records a header counts, without the end-of-file marks and NUL bytes writers pad a table
// with: its first byte's offset, its length and whether it begins as a record does (with its deletion flag).
struct Beyond {
    qint64 first = 0, length = 0;
    bool recordLike = false;
};

Beyond beyondRecords(const QString& path, qint64 from)
{
    Beyond found;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(from)) return found;
    qint64 first = -1, end = -1;
    for (qint64 at = from;;) {
        const QByteArray block = file.read(64 * 1024);
        if (block.isEmpty()) break;
        for (qsizetype i = 0; i < block.size(); ++i) {
            if (padding(block[i])) continue;
            if (first < 0) {
                first = at + i;
                found.recordLike = block[i] == ' ' || block[i] == '*';
            }
            end = at + i + 1;
        }
        at += block.size();
    }
    if (first >= 0) {
        found.first = first;
        found.length = end - first;
    }
    return found;
}

QByteArray withoutBlanksOrNuls(const QByteArray& bytes)
{
    qsizetype from = 0, to = bytes.size();
    const auto blank = [](char c) { return c == ' ' || c == '\0' || c == '\t' || c == '\r' || c == '\n'; };
    while (from < to && blank(bytes[from])) ++from;
    while (to > from && blank(bytes[to - 1])) --to;
    return bytes.mid(from, to - from);
}

quint32 littleEndian(const QByteArray& bytes, int at, int size)
{
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | quint8(bytes[at + i]);
    return value;
}

// The bytes before the first NUL.
QByteArray zeroEnded(const QByteArray& bytes)
{
    const qsizetype end = bytes.indexOf('\0');
    return end < 0 ? bytes : bytes.left(end);
}

// A field as the header declares it, where it lies in the record.
struct FieldLayout {
    char type = 'C';
    int offset = 0, size = 0;
};

class DbaseTable final : public TableFile {
public:
    explicit DbaseTable(const QString& path) : TableFile(path), file_(path)
    {
        const QFileInfo info(path);
        refuseFolder(path);
        if (!info.isFile()) throw Error(QStringLiteral("Tabela %1 não encontrada.").arg(QDir::toNativeSeparators(path)));
        if (!file_.open(QIODevice::ReadOnly)) fail(QStringLiteral("cabeçalho ilegível"), file_.errorString());
        readHeader();
        const qint64 counted = headerLength_ + qint64(records_) * recordLength_;
        if (info.size() < counted) fail(QStringLiteral("o arquivo está truncado"));
        // Records the header leaves uncounted would be lost without a word; end-of-file marks and NUL bytes are
        // padding. What begins with a record's flag is counted whole, however its last bytes were padded.
        const Beyond beyond = beyondRecords(path, counted);
        const qint64 more = beyond.recordLike ? (beyond.length + recordLength_ - 1) / recordLength_
                                              : beyond.length / recordLength_;
        if (more > 0)
            fail(QStringLiteral("o cabeçalho conta %1 registro(s), mas o arquivo tem %2").arg(records_).arg(records_ + more));
        texts_ = TableTexts(codePage_);
        weighTexts();
    }

    int rowCount() const override { return records_; }

protected:
    bool readNext(std::vector<QVariant>& row, int& record) override
    {
        for (;;) {
            if (next_ >= records_) return false;
            const char* raw = readRecord(next_);
            if (!raw) fail(QStringLiteral("registro %1 ilegível").arg(next_ + 1), file_.errorString());
            record = ++next_;
            if (raw[0] == '*') continue;  // deleted
            row.assign(fields_.size(), QVariant());
            for (int i = 0; i < fields_.size(); ++i) {
                const QByteArray bytes(raw + layout_[i].offset, layout_[i].size);
                QString fault;
                row[i] = read(bytes, layout_[i].type, fault);
                if (!fault.isEmpty())
                    markUnreadable(i, QStringLiteral("registro %1, campo %2: %3").arg(record).arg(fields_[i].name, fault));
            }
            return true;
        }
    }

private:
    // The header's counts, its fields and its code page. Level 7 tables (version 4 in the version byte's low bits)
    // name their language driver after the first 32 bytes and declare each field in 48 bytes from byte 68; earlier
    // levels declare each in 32 bytes from byte 32. The fields end at a 0x0D byte.
    void readHeader()
    {
        const QByteArray start = file_.read(32);
        if (start.size() < 32) fail(QStringLiteral("cabeçalho ilegível"));
        const bool level7 = (quint8(start[0]) & 0x07) == 4;
        records_ = int(std::min<quint32>(littleEndian(start, 4, 4), quint32(std::numeric_limits<int>::max())));
        headerLength_ = int(littleEndian(start, 8, 2));
        recordLength_ = int(littleEndian(start, 10, 2));
        const int first = level7 ? 68 : 32, size = level7 ? 48 : 32;
        if (headerLength_ < first + 1 || recordLength_ <= 1) fail(QStringLiteral("cabeçalho ilegível"));
        const QByteArray head = start + file_.read(headerLength_ - 32);
        if (head.size() < headerLength_) fail(QStringLiteral("o arquivo está truncado"));
        int offset = 1;  // after the deletion flag
        for (int at = first; at + size <= headerLength_ && head[at] != '\x0D'; at += size) {
            const QByteArray name = zeroEnded(head.mid(at, level7 ? 32 : 11)).trimmed();
            FieldLayout field;
            field.type = head[at + (level7 ? 32 : 11)];
            field.size = quint8(head[at + (level7 ? 33 : 16)]);
            // Clipper and FoxPro keep a text field's width beyond 255 in its decimals byte
            if (!level7 && field.type == 'C') field.size += quint8(head[at + 17]) * 256;
            field.offset = offset;
            fields_ << TableField{int(fields_.size()), QString::fromLatin1(name), typeOf(field.type)};
            if (field.size <= 0 || offset + field.size > recordLength_)
                fail(QStringLiteral("o campo %1 (%2 bytes a partir do byte %3) não cabe nos registros de %4 bytes que "
                                    "o cabeçalho declara")
                         .arg(fields_.last().name)
                         .arg(field.size)
                         .arg(offset)
                         .arg(recordLength_));
            offset += field.size;
            layout_.push_back(field);
        }
        if (fields_.isEmpty()) fail(QStringLiteral("cabeçalho ilegível"));
        const std::optional<QByteArray> declared = codePageFile(path());
        codePage_ = declared ? codePageOfFile(*declared)
                             : codePageOfDriver(quint8(start[29]), level7 ? zeroEnded(head.mid(32, 32)) : QByteArray());
        record_.resize(recordLength_);
    }

    // The record `r` (from 0), or null when the file breaks off before its end.
    const char* readRecord(int r)
    {
        const qint64 at = headerLength_ + qint64(r) * recordLength_;
        if (file_.pos() != at && !file_.seek(at)) return nullptr;
        return file_.read(record_.data(), recordLength_) == recordLength_ ? record_.constData() : nullptr;
    }

    // The texts' encoding, decided from all of them before any is read: the header's code page is only a lean (a
    // DOS program's table re-stamped Windows-1252 keeps its code page 850 texts).
    void weighTexts()
    {
        for (int r = 0; r < records_; ++r) {
            const char* raw = readRecord(r);
            if (!raw) break;  // told when the record is read
            if (raw[0] == '*') continue;
            for (const FieldLayout& field : layout_)
                if (field.type == 'C') texts_.weigh(textBytes(QByteArray(raw + field.offset, field.size)));
        }
        texts_.decide();
    }

    // A text field's bytes: trailing blanks and NULs are padding, leading blanks are part of the value.
    static QByteArray textBytes(QByteArray text)
    {
        while (text.endsWith(' ') || text.endsWith('\0')) text.chop(1);
        return text;
    }

    // The field's value; `fault` says why when it cannot be read.
    QVariant read(const QByteArray& bytes, char type, QString& fault) const
    {
        // writers leave an empty field blank or fill it with NUL bytes
        const QByteArray trimmed = withoutBlanksOrNuls(bytes);
        if (trimmed.isEmpty()) return {};
        const auto refuse = [&](const QString& what) {
            fault = QStringLiteral("%1 \"%2\"").arg(what, QString::fromLatin1(trimmed));
            return QVariant();
        };
        switch (type) {
        case 'C': {
            const QString text = texts_.read(textBytes(bytes), fault);
            return fault.isEmpty() ? QVariant(text) : QVariant();
        }
        case 'N': case 'F': {
            // dBASE and Clipper write asterisks where a value outgrew the field's width: its digits are lost
            if (std::all_of(trimmed.cbegin(), trimmed.cend(), [](char c) { return c == '*'; }))
                return refuse(QStringLiteral("número que não coube na largura do campo, gravado como asteriscos"));
            static const QRegularExpression plain(QStringLiteral("^[-+]?(\\d+\\.?\\d*|\\.\\d+)$"));
            const QString text = QString::fromLatin1(trimmed);
            const auto value = plain.match(text).hasMatch() ? Decimal::parse(text) : std::nullopt;
            if (!value) return refuse(QStringLiteral("número inválido"));
            return QVariant::fromValue(*value);
        }
        case 'D': {
            const QDate date = QDate::fromString(QString::fromLatin1(trimmed), QStringLiteral("yyyyMMdd"));
            if (!date.isValid()) {
                if (trimmed == "00000000" || trimmed == "0") return {};
                return refuse(QStringLiteral("data inválida"));
            }
            return date;
        }
        default:
            return decodeText(bytes.trimmed(), codePage_);
        }
    }

    QFile file_;
    int records_ = 0, headerLength_ = 0, recordLength_ = 0;
    std::vector<FieldLayout> layout_;
    QByteArray record_;
    int codePage_ = 1252;
    TableTexts texts_{1252};
    int next_ = 0;
};

}  // namespace

std::unique_ptr<TableFile> openDbaseTable(const QString& path)
{
    return std::make_unique<DbaseTable>(path);
}

}  // namespace fw::files

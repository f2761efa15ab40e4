#include "framework/Error.h"
#include "framework/files/Paths.h"
#include "framework/files/TableFile.h"
#include "framework/files/TableTexts.h"
#include "framework/text/CodePage.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <shapefil.h>
#include <algorithm>
#include <cstdio>

namespace fw::files {
namespace {

thread_local QString lastShapelibMessage;
// shapelib rebuilds the name with ".dbf" or ".DBF" (and ".cpg" for the code page file): the table opens by the
// exact name it was found by, whatever the case of its extension.
thread_local QString openingPath;

SAFile openExact(const char* name, const char* access)
{
    const QString asked = QFile::decodeName(name);
    QString path = asked;
    if (asked.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive)) {
        path = openingPath;
    } else if (asked.endsWith(QLatin1String(".cpg"), Qt::CaseInsensitive)) {
        const QFileInfo table(openingPath);
        const QStringList found = table.dir().entryList({table.completeBaseName() + QStringLiteral(".cpg")}, QDir::Files);
        if (found.isEmpty()) return nullptr;
        path = table.dir().filePath(found.first());
    }
    return reinterpret_cast<SAFile>(std::fopen(QFile::encodeName(path).constData(), access));
}

void keepMessage(const char* message)
{
    if (lastShapelibMessage.isEmpty()) lastShapelibMessage = QString::fromLocal8Bit(message).trimmed();
}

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

// The code page a table declares: its language driver byte ("LDID/n") or the code page file beside it.
int codePageOf(DBFHandle dbf)
{
    const QString declared = QString::fromLatin1(DBFGetCodePage(dbf) ? DBFGetCodePage(dbf) : "");
    if (declared.startsWith(QLatin1String("LDID/"))) {
        switch (declared.mid(5).toInt()) {
        case 0x01: return 437;
        case 0x02: return 850;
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
    // a code page file holds "1252", "CP850", "ANSI 1252", "UTF-8" and the like
    const QString upper = declared.trimmed().toUpper();
    if (upper == QLatin1String("UTF-8") || upper == QLatin1String("UTF8")) return kUtf8;
    static const QRegularExpression number(QStringLiteral("(\\d+)"));
    const int found = number.match(upper).captured(1).toInt();
    return found > 0 ? found : 1252;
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

class DbaseTable final : public TableFile {
public:
    explicit DbaseTable(const QString& path) : TableFile(path)
    {
        const QFileInfo info(path);
        refuseFolder(path);
        if (!info.isFile()) throw Error(QStringLiteral("Tabela %1 não encontrada.").arg(QDir::toNativeSeparators(path)));
        SAHooks hooks;
        SASetupDefaultHooks(&hooks);
        hooks.Error = keepMessage;
        hooks.FOpen = openExact;
        lastShapelibMessage.clear();
        openingPath = path;
        dbf_.reset(DBFOpenLL(QFile::encodeName(path).constData(), "rb", &hooks));
        if (!dbf_) fail(QStringLiteral("cabeçalho ilegível"), lastShapelibMessage);
        const DBFInfo* head = dbf_.get();
        if (head->nFields <= 0 || head->nRecordLength <= 1) fail(QStringLiteral("cabeçalho ilegível"));
        const qint64 counted = qint64(head->nHeaderLength) + qint64(head->nRecords) * head->nRecordLength;
        if (info.size() < counted) fail(QStringLiteral("o arquivo está truncado"));
        // Records the header leaves uncounted would be lost without a word; end-of-file marks and NUL bytes are
        // padding. What begins with a record's flag is counted whole, however its last bytes were padded.
        const Beyond beyond = beyondRecords(path, counted);
        const qint64 more = beyond.recordLike ? (beyond.length + head->nRecordLength - 1) / head->nRecordLength
                                              : beyond.length / head->nRecordLength;
        if (more > 0)
            fail(QStringLiteral("o cabeçalho conta %1 registro(s), mas o arquivo tem %2")
                     .arg(head->nRecords)
                     .arg(head->nRecords + more));
        codePage_ = codePageOf(dbf_.get());
        texts_ = TableTexts(codePage_);
        for (int i = 0; i < head->nFields; ++i) {
            char name[XBASE_FLDNAME_LEN_READ + 1] = {};
            DBFGetFieldInfo(dbf_.get(), i, name, nullptr, nullptr);
            fields_ << TableField{i, QString::fromLatin1(name), typeOf(DBFGetNativeFieldType(dbf_.get(), i))};
        }
        weighTexts();
    }

    int rowCount() const override { return dbf_->nRecords; }

protected:
    bool readNext(std::vector<QVariant>& row, int& record) override
    {
        const DBFInfo* head = dbf_.get();
        for (;;) {
            if (next_ >= head->nRecords) return false;
            lastShapelibMessage.clear();
            const char* raw = DBFReadTuple(dbf_.get(), next_);
            if (!raw) fail(QStringLiteral("registro %1 ilegível").arg(next_ + 1), lastShapelibMessage);
            record = ++next_;
            if (raw[0] == '*') continue;  // deleted
            row.assign(fields_.size(), QVariant());
            for (int i = 0; i < fields_.size(); ++i) {
                const QByteArray bytes(raw + head->panFieldOffset[i], head->panFieldSize[i]);
                QString fault;
                row[i] = read(bytes, head->pachFieldType[i], fault);
                if (!fault.isEmpty())
                    markUnreadable(i, QStringLiteral("registro %1, campo %2: %3").arg(record).arg(fields_[i].name, fault));
            }
            return true;
        }
    }

private:
    // The texts' encoding, decided from all of them before any is read: the header's code page is only a lean (a
    // DOS program's table re-stamped Windows-1252 keeps its code page 850 texts).
    void weighTexts()
    {
        const DBFInfo* head = dbf_.get();
        for (int r = 0; r < head->nRecords; ++r) {
            const char* raw = DBFReadTuple(dbf_.get(), r);
            if (!raw) break;  // told when the record is read
            if (raw[0] == '*') continue;
            for (int i = 0; i < fields_.size(); ++i)
                if (head->pachFieldType[i] == 'C')
                    texts_.weigh(textBytes(QByteArray(raw + head->panFieldOffset[i], head->panFieldSize[i])));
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
            // several writers fill an empty number with asterisks, as others leave it blank
            if (std::all_of(trimmed.cbegin(), trimmed.cend(), [](char c) { return c == '*'; })) return {};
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

    struct Close {
        void operator()(DBFHandle dbf) const { DBFClose(dbf); }
    };
    std::unique_ptr<DBFInfo, Close> dbf_;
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

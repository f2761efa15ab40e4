/*
 * Builds fixed-width records for bank files and puts finished files on disk. One builder collects
 * a record as text, the other appends bytes directly to the caller's file buffer; both add fields
 * in call order, and finish() then checks the total width. Both replace characters by the same
 * rules, so equal fields give equal bytes. The builders report a wrong width by throwing, while
 * the two file writers return a reason, empty on success.
 */
#include "framework/files/FixedWidthRecord.h"
#include "framework/Error.h"
#include "framework/text/Win1252.h"
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <filesystem>

namespace fw::files {

namespace {

// The character a bank file takes for `c` (see bankFileText).
QChar bankFileChar(QChar c)
{
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return QLatin1Char(' ');
    // ASCII is settled first, which spares a one-character string and a lookup for most text.
    if (c.unicode() < 0x80 || fw::win1252::canEncode(QString(c))) return c;
    return QLatin1Char('?');
}

// The byte form of bankFileChar: the two must change together, or the two builders would write
// different records.
char bankFileByte(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x20 || u == 0x7F) return ' ';
    return u < 0x80 ? char(u) : fw::win1252::encodeLossy(c);
}

}  // namespace

QString bankFileText(const QString& value)
{
    QString r(value.size(), Qt::Uninitialized);
    // One character out for each UTF-16 unit in, so the length never changes.
    for (qsizetype i = 0; i < value.size(); ++i) r[i] = bankFileChar(value[i]);
    return r;
}

// Built in place: a record has hundreds of fields in a file of a hundred thousand records.
FixedWidthRecord& FixedWidthRecord::text(int width, const QString& value)
{
    const qsizetype used = qMin<qsizetype>(width, value.size());
    for (qsizetype i = 0; i < used; ++i) record_ += bankFileChar(value[i]);
    // Width 5 with "AB" uses 2 characters and adds 3 blanks; an empty value gives blanks only,
    // which is how blanks() works.
    record_.resize(record_.size() + width - used, QLatin1Char(' '));
    return *this;
}

FixedWidthRecord& FixedWidthRecord::number(int width, const QString& digits)
{
    // Trimmed before measuring, so surrounding blanks take no positions: " 12345 " in width 3
    // gives "123".
    const QStringView trimmed = QStringView(digits).trimmed();
    const qsizetype used = qMin<qsizetype>(width, trimmed.size());
    // The zeros go in ahead of the characters, so a minus sign ends up after them: -42 in width 6
    // gives "000-42".
    record_.resize(record_.size() + width - used, QLatin1Char('0'));
    for (qsizetype i = 0; i < used; ++i) record_ += bankFileChar(trimmed[i]);
    return *this;
}

FixedWidthRecord& FixedWidthRecord::literal(const QString& value)
{
    // Neither cut, padded nor cleaned, so its length counts in full towards the width finish()
    // checks.
    record_ += value;
    return *this;
}

QString FixedWidthRecord::finish(int width) const
{
    if (record_.size() != width)
        throw fw::Error(QStringLiteral("Registro com %1 posições em vez de %2.").arg(record_.size()).arg(width));
    return record_;
}

// Room for `width` more bytes at the end of the file, where the field is written in place.
char* FixedWidthBytes::field(int width)
{
    const qsizetype at = file_.size();
    file_.resize(at + width);
    // The pointer holds only until the buffer next grows, and the new bytes have no set value:
    // callers must fill all `width` of them.
    return file_.data() + at;
}

FixedWidthBytes& FixedWidthBytes::text(int width, QStringView value)
{
    const qsizetype used = qMin<qsizetype>(width, value.size());
    char* out = field(width);
    for (qsizetype i = 0; i < used; ++i) out[i] = bankFileByte(value[i]);
    std::fill(out + used, out + width, ' ');
    return *this;
}

FixedWidthBytes& FixedWidthBytes::number(int width, QStringView digits)
{
    const QStringView trimmed = digits.trimmed();
    const qsizetype used = qMin<qsizetype>(width, trimmed.size());
    char* out = field(width);
    std::fill(out, out + width - used, '0');
    out += width - used;
    for (qsizetype i = 0; i < used; ++i) out[i] = bankFileByte(trimmed[i]);
    return *this;
}

FixedWidthBytes& FixedWidthBytes::number(int width, qint64 value)
{
    // Filled from the end backwards: 123 puts its digits at 21 to 23 and the view starts at 24 -
    // 3. A qint64 needs at most 19 digits and a sign.
    char16_t digits[24];
    int n = 0;
    const bool negative = value < 0;
    // Negated as unsigned, because the lowest qint64 has no positive counterpart.
    quint64 rest = negative ? 0 - quint64(value) : quint64(value);
    // Runs at least once, so that 0 gives the digit "0".
    do {
        digits[23 - n++] = char16_t(u'0' + rest % 10);
        rest /= 10;
    } while (rest);
    if (negative) digits[23 - n++] = u'-';
    return number(width, QStringView(digits + 24 - n, n));
}

FixedWidthBytes& FixedWidthBytes::literal(QLatin1StringView value)
{
    file_.append(value.data(), value.size());
    return *this;
}

FixedWidthBytes& FixedWidthBytes::blanks(int width)
{
    char* out = field(width);
    std::fill(out, out + width, ' ');
    return *this;
}

void FixedWidthBytes::finish(int width)
{
    const qsizetype size = file_.size() - start_;
    if (size == width) return;
    // Cuts back to where this record began, so the records before it stay in the buffer.
    file_.truncate(start_);
    throw fw::Error(QStringLiteral("Registro com %1 posições em vez de %2.").arg(size).arg(width));
}

QString writeWholeFile(const QString& path, const QByteArray& contents)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size() && file.commit()) return {};
    const QString reason = file.errorString();
    file.cancelWriting();
    return reason.isEmpty() ? QStringLiteral("Falha ao gravar o arquivo.") : reason;
}

QString writeWholeFiles(const QList<WholeFile>& files)
{
    namespace fs = std::filesystem;
    const auto local = [](const QString& path) { return fs::path(path.toStdU16String()); };
    // Checked before anything is written: a folder at that path would otherwise be set aside like
    // an earlier file.
    for (const WholeFile& file : files)
        if (QFileInfo(file.path).exists() && !QFileInfo(file.path).isFile())
            return QStringLiteral("%1 não é um arquivo.").arg(file.path);
    QStringList temporaries;
    const auto discard = [&temporaries] {
        for (const QString& temporary : temporaries) QFile::remove(temporary);
    };
    for (const WholeFile& file : files) {
        const QString temporary = file.path + QStringLiteral(".parcial");
        // Noted before opening, so discard() also removes a file written only in part.
        temporaries << temporary;
        QFile out(temporary);
        // Writes are buffered, so a full disk may show only at flush().
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(file.contents) != file.contents.size() ||
            !out.flush()) {
            const QString reason = out.errorString();
            out.close();
            discard();
            return reason.isEmpty() ? QStringLiteral("Falha ao gravar o arquivo.") : reason;
        }
        out.close();
    }
    // Earlier files are set aside until every new one is in place, and put back when one cannot be.
    QList<bool> setAside(files.size(), false);
    // Counts the files already in place; after a break it is the index of the one that failed.
    qsizetype moved = 0;
    std::error_code error;
    for (; moved < files.size(); ++moved) {
        const QString& path = files[moved].path;
        if (QFileInfo::exists(path)) {
            fs::rename(local(path), local(path + QStringLiteral(".anterior")), error);
            if (error) break;
            setAside[moved] = true;
        }
        fs::rename(local(temporaries[moved]), local(path), error);
        if (error) break;
    }
    if (error) {
        // Includes the failed file, whose earlier version may already be set aside. If the second
        // of three fails on its second rename, `moved` is 1: the first loses its new version and
        // both get their earlier ones back.
        for (qsizetype i = 0; i <= moved && i < files.size(); ++i) {
            std::error_code ignored;
            // Not for the failed file itself: if setting it aside failed, its path still holds the
            // earlier version.
            if (i < moved) fs::remove(local(files[i].path), ignored);
            if (setAside[i]) fs::rename(local(files[i].path + QStringLiteral(".anterior")), local(files[i].path), ignored);
        }
        discard();
        return QString::fromStdString(error.message());
    }
    // Earlier versions are dropped only now, when no step is left that would need them back.
    for (qsizetype i = 0; i < files.size(); ++i)
        if (setAside[i]) QFile::remove(files[i].path + QStringLiteral(".anterior"));
    return {};
}

}  // namespace fw::files

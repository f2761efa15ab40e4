#include "framework/files/FixedWidthRecord.h"
#include "framework/Error.h"
#include "framework/text/Win1252.h"
#include <QSaveFile>

namespace fw::files {

namespace {

// The character a bank file takes for `c` (see bankFileText).
QChar bankFileChar(QChar c)
{
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return QLatin1Char(' ');
    if (c.unicode() < 0x80 || fw::win1252::canEncode(QString(c))) return c;
    return QLatin1Char('?');
}

}  // namespace

QString bankFileText(const QString& value)
{
    QString r(value.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < value.size(); ++i) r[i] = bankFileChar(value[i]);
    return r;
}

// Built in place: a record has hundreds of fields in a file of a hundred thousand records.
FixedWidthRecord& FixedWidthRecord::text(int width, const QString& value)
{
    const qsizetype used = qMin<qsizetype>(width, value.size());
    for (qsizetype i = 0; i < used; ++i) record_ += bankFileChar(value[i]);
    record_.resize(record_.size() + width - used, QLatin1Char(' '));
    return *this;
}

FixedWidthRecord& FixedWidthRecord::number(int width, const QString& digits)
{
    const QStringView trimmed = QStringView(digits).trimmed();
    const qsizetype used = qMin<qsizetype>(width, trimmed.size());
    record_.resize(record_.size() + width - used, QLatin1Char('0'));
    for (qsizetype i = 0; i < used; ++i) record_ += bankFileChar(trimmed[i]);
    return *this;
}

FixedWidthRecord& FixedWidthRecord::literal(const QString& value)
{
    record_ += value;
    return *this;
}

QString FixedWidthRecord::finish(int width) const
{
    if (record_.size() != width)
        throw fw::Error(QStringLiteral("Registro com %1 posições em vez de %2.").arg(record_.size()).arg(width));
    return record_;
}

QString writeWholeFile(const QString& path, const QByteArray& contents)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size() && file.commit()) return {};
    const QString reason = file.errorString();
    file.cancelWriting();
    return reason.isEmpty() ? QStringLiteral("Falha ao gravar o arquivo.") : reason;
}

}  // namespace fw::files

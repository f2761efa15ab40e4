/*
 * Holds what the table readers share: checking the fields, stepping from row to row and handing
 * out values. next() has the subclass's readNext fill the row and mark the fields it could not
 * read. text(), number() and date() then go through value(), where a marked field throws, so a bad
 * value costs nothing until it is asked for.
 */
#include "framework/files/TableFile.h"
#include "framework/Error.h"
#include "framework/money/ShownNumber.h"
#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace fw::files {
namespace {

QString typeName(FieldType type)
{
    switch (type) {
    case FieldType::Text: return QStringLiteral("texto");
    case FieldType::Number: return QStringLiteral("número");
    case FieldType::Date: return QStringLiteral("data");
    case FieldType::Other: break;
    }
    return QStringLiteral("outro tipo");
}

// value() returns a reference, so the null it gives for a position outside the row must outlive
// the call; a static one does.
const QVariant& nullValue()
{
    static const QVariant none;
    return none;
}

}  // namespace

QString TableFile::fileName() const
{
    return QFileInfo(path_).fileName();
}

void TableFile::requireFields(const QList<TableField>& declared) const
{
    for (const TableField& want : declared) {
        const auto refuse = [&](const QString& found) {
            throw Error(QStringLiteral("Tabela %1 recusada: o campo %2 deveria ser %3 (%4), mas %5.")
                            .arg(fileName())
                            .arg(want.position)
                            .arg(want.name, typeName(want.type), found));
        };
        // refuse throws, so fields_ is never indexed with a position out of range.
        if (want.position < 0 || want.position >= fields_.size()) refuse(QStringLiteral("a tabela não tem esse campo"));
        const TableField& have = fields_[want.position];
        if (have.name.compare(want.name, Qt::CaseInsensitive) != 0 || have.type != want.type)
            refuse(QStringLiteral("é %1 (%2)").arg(have.name, typeName(have.type)));
    }
}

bool TableFile::next()
{
    // Marks belong to one row and readNext adds the new ones, so the old ones go before it runs.
    unreadable_.clear();
    if (!readNext(row_, record_)) {
        // Once the row is empty, value() gives null at any position instead of the last row's
        // values.
        row_.clear();
        return false;
    }
    return true;
}

void TableFile::markUnreadable(int position, const QString& reason)
{
    unreadable_.emplace_back(position, reason);
}

bool TableFile::readable(int position) const
{
    return std::none_of(unreadable_.cbegin(), unreadable_.cend(), [position](const auto& u) { return u.first == position; });
}

const QVariant& TableFile::value(int position) const
{
    if (position < 0 || position >= int(row_.size())) return nullValue();
    for (const auto& [field, reason] : unreadable_)
        if (field == position) fail(reason);
    return row_[position];
}

QString TableFile::text(int position) const
{
    const QVariant& v = value(position);
    if (v.isNull()) return {};
    if (v.metaType() == QMetaType::fromType<Decimal>()) {
        const Decimal d = v.value<Decimal>();
        QString s = d.toString(Decimal::kScale);
        // Zeros are cut only after a point: "1234.500" becomes "1234.5" and "20.000" becomes "20",
        // while a "100" without a point would keep its zeros.
        if (s.contains(QLatin1Char('.'))) {
            while (s.endsWith(QLatin1Char('0'))) s.chop(1);
            if (s.endsWith(QLatin1Char('.'))) s.chop(1);
        }
        return s;
    }
    if (v.metaType() == QMetaType::fromType<QDate>()) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return v.toString();
}

std::optional<Decimal> TableFile::number(int position) const
{
    const QVariant& v = value(position);
    if (v.isNull()) return std::nullopt;
    if (v.metaType() == QMetaType::fromType<Decimal>()) return v.value<Decimal>();
    return Decimal::parse(v.toString());
}

QDate TableFile::date(int position) const
{
    const QVariant& v = value(position);
    return v.metaType() == QMetaType::fromType<QDate>() ? v.toDate() : QDate();
}

void TableFile::fail(const QString& reason, const QString& detail) const
{
    throw Error(QStringLiteral("Tabela %1 danificada: %2").arg(QDir::toNativeSeparators(path_), reason), detail);
}

}  // namespace fw::files

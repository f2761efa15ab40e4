/*
 * Supplies the default display text of a report field, with dates as day/month/year and nulls as
 * empty text, and the in-memory row store.
 */
#include "framework/report/DataSource.h"
#include <QDate>

namespace fw::report {

QString DataSource::displayText(const QString& field) const
{
    const QVariant v = value(field);
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return v.toString();
}

MemorySource::MemorySource(QStringList fields) : fields_(std::move(fields)) {}

void MemorySource::addRow(const QVector<QVariant>& values) { rows_.append(values); }

QVariant MemorySource::value(const QString& field) const
{
    if (row_ >= rows_.size()) return {};
    // Stopping at the shorter of the two lists lets a row have fewer values than there are fields;
    // the missing ones read as null.
    for (qsizetype column = 0; column < fields_.size() && column < rows_[row_].size(); ++column)
        if (fields_[column].compare(field, Qt::CaseInsensitive) == 0) return rows_[row_][column];
    return {};
}

}  // namespace fw::report

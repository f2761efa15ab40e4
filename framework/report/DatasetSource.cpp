/*
 * Reads fields of the dataset's current row by name, giving a null value or empty text when there
 * is no row or no such field.
 */
#include "framework/report/DatasetSource.h"

namespace fw::report {

QVariant DatasetSource::value(const QString& field) const
{
    if (eof() || dataset_.isEmpty()) return {};
    const fw::data::Field* f = dataset_.findField(field);
    return f ? f->value() : QVariant();
}

QString DatasetSource::displayText(const QString& field) const
{
    if (eof() || dataset_.isEmpty()) return {};
    const fw::data::Field* f = dataset_.findField(field);
    return f ? f->displayText() : QString();
}

}  // namespace fw::report

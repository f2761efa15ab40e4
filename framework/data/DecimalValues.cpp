#include "framework/data/Connection.h"
#include "framework/data/SqlValues.h"
#include "framework/text/Win1252.h"
#include <cmath>

namespace fw::data {

Decimal decimalValue(const QVariant& driverValue, int scale)
{
    return driverValue.isNull() ? Decimal() : Decimal::fromVariant(detail::fromDriver(driverValue, scale));
}

Decimal decimalValue(const QSqlField& column)
{
    return decimalValue(column.value(), column.precision() > 0 ? column.precision() : 0);
}

namespace detail {

bool isDecimal(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<Decimal>();
}

QVariant toDriver(const QVariant& value)
{
    if (value.isNull()) return QVariant();
    if (isDecimal(value)) {
        QString text = value.value<Decimal>().toString(Decimal::kScale);
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
        return text;
    }
    if (value.metaType().id() == QMetaType::QString) {
        const QString text = value.toString();
        if (!win1252::canEncode(text)) win1252::encode(text);  // throws, naming the character
        return text;
    }
    return value;
}

qint64 scaledUnits(double value, int scale)
{
    static const double powers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    return std::llround(value * powers[qBound(0, scale, 18)]);
}

Decimal decimalFromUnits(qint64 units, int scale)
{
    __int128 raw = units;
    for (int i = scale; i < Decimal::kScale; ++i) raw *= 10;
    for (int i = Decimal::kScale; i < scale; ++i) raw /= 10;
    return Decimal::fromRaw(raw);
}

QVariant fromDriver(const QVariant& value, int scale)
{
    if (value.isNull()) return QVariant();
    if (scale > 0) {
        switch (value.metaType().id()) {
        case QMetaType::Double:
            return QVariant::fromValue(decimalFromUnits(scaledUnits(value.toDouble(), scale), scale));
        case QMetaType::QString:
            return QVariant::fromValue(Decimal::fromString(value.toString()));
        default:
            return QVariant::fromValue(Decimal::fromVariant(value));
        }
    }
    return value;
}

}  // namespace detail

}  // namespace fw::data

#pragma once
#include "framework/data/Connection.h"
#include "framework/money/Decimal.h"
#include <QSqlError>
#include <QSqlQuery>

// Conversions between the program's values and what the QIBASE driver takes and gives; used inside framework/data.
namespace fw::data::detail {

// A value as the driver binds it: Decimal as double (the driver scales it to the column and rounds, which is exact
// for values of up to 15 significant digits, so for every NUMERIC(15,2) amount); text checked against WIN1252
// (throws fw::Error naming the character). The driver reads scaled numerics through a double as well, with the same limit.
QVariant toDriver(const QVariant& value);
// Units of a scaled numeric (e.g. 1234 for 12.34 at scale 2) from the driver's double.
qint64 scaledUnits(double value, int scale);
Decimal decimalFromUnits(qint64 units, int scale);
// The driver's value of a column with the given scale as the program's value (Decimal when scale > 0).
QVariant fromDriver(const QVariant& value, int scale);
// Prepares `sql` (":NAME" parameters) and binds `params`; throws DatabaseError.
QSqlQuery prepare(Connection& connection, const QString& sql, const Params& params);
DatabaseError toError(const QSqlError& error, const QString& context = {});

}  // namespace fw::data::detail

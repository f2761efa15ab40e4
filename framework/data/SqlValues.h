#pragma once
#include "framework/data/Connection.h"
#include "framework/data/Query.h"
#include "framework/money/Decimal.h"
#include <QSqlError>
#include <QSqlQuery>

// Conversions between the program's values and what the QIBASE driver takes and gives; used inside framework/data.
namespace fw::data::detail {

// A value as the driver binds it: Decimal as its exact text ("0.285"), which reaches the server whole only where
// the placeholder takes text (exactPlaceholder); text checked against WIN1252 (throws fw::Error naming the
// character). The driver reads scaled numerics through a double, exact up to 15 significant digits.
QVariant toDriver(const QVariant& value);
// The placeholder of an exact decimal: the driver would scale a number through a double (losing digits from the
// sixteenth on and truncating below the column's scale), so the value goes as text and the server converts it
// exactly to the type its place asks for. Not for arithmetic on the parameter itself (dialect 3 refuses strings there).
inline const QString exactPlaceholder = QStringLiteral("CAST(? AS VARCHAR(48))");
bool isDecimal(const QVariant& value);
// The positions of the parameters `names` whose values in `params` are decimals.
QList<qsizetype> decimalPlaces(const QStringList& names, const Params& params);
// The placeholders of `parsed` whose values in `params` are decimals turned into exactPlaceholder; returns their
// positions (decimalPlaces), which a statement kept to run again with other values is prepared for.
QList<qsizetype> exactDecimals(ParsedSql& parsed, const Params& params);
// Units of a scaled numeric (e.g. 1234 for 12.34 at scale 2) from the driver's double.
qint64 scaledUnits(double value, int scale);
Decimal decimalFromUnits(qint64 units, int scale);
// The driver's value of a column with the given scale as the program's value (Decimal when scale > 0).
QVariant fromDriver(const QVariant& value, int scale);
// Prepares `sql` (":NAME" parameters) and binds `params`; throws DatabaseError.
Cursor prepare(Connection& connection, const QString& sql, const Params& params);
DatabaseError toError(const QSqlError& error, const QString& context = {});
// The failure an engine call reported in its status vector, with the engine's codes and the system's error.
DatabaseError toError(const long* status);

// Why an attachment could not be made.
enum class ConnectFailure {
    NoAnswer,     // nothing came back from the server within the connect timeout, or its host cannot be reached
    NoServer,     // the host refused the connection: no server listens on that port
    UnknownHost,  // the server's name was not found
    NoDatabase,   // the server (or the embedded engine) cannot find or open the database file
    Login,        // the user or the password was refused
    TooSlow,      // the server answered, but so slowly that the start did not end within its bound
    Other,
};
ConnectFailure connectFailureOf(const DatabaseError& engine);
// The failure of opening `databaseName`, told in Portuguese by its cause (`tooSlow` when the start was cut for its
// length), the engine's text as detail; a server that did not answer, or too slowly, is told with the seconds the
// open waited for it.
DatabaseError openFailure(const QString& databaseName, const QString& user, int waitedSeconds, const DatabaseError& engine,
                          bool tooSlow = false);

}  // namespace fw::data::detail

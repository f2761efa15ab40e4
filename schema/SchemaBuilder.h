#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

class QSqlDatabase;

namespace fw {
class Decimal;
}

namespace schema {

// Creates a new database file at `path` (embedded engine, or "host/port:path") and runs every schema
// script in file-name order, so the database is current at once. Throws fw::Error naming the script and
// statement that failed.
void createDatabase(const QString& path);

// Whether every commit waits for the disk (on for a working database; tests switch it off for speed).
void setForcedWrites(const QString& path, bool on);

// The schema scripts, as resource paths in running order.
QStringList scriptNames();

// Splits a script the way isql reads it: statements end at the current terminator, "SET TERM" changes it,
// comments and quoted text are skipped over; isql's own commands (SET ..., COMMIT) are left out.
std::vector<QString> splitStatements(const QString& script);

// The value of a dated parameter table in force on the date bound to :DATA: the row with the latest D_DATA
// not after that date, ties broken by the highest I_D; no such row gives no row (read as 0).
// `codeCondition` narrows a factor value table to one code, e.g. "X.IDCONSERVACAO = :CODIGO".
QString valueInForceSql(const QString& table, const QString& valueColumn, const QString& codeCondition = {});

// Runs valueInForceSql on `db` for `date` (and :CODIGO = `code` when a condition is given); 0 when no row.
fw::Decimal valueInForce(const QSqlDatabase& db, const QString& table, const QString& valueColumn, const QDate& date,
                         const QString& codeCondition = {}, const QString& code = {});

}  // namespace schema

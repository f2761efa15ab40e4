#pragma once
#include <QDate>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

class QSqlDatabase;

namespace fw {
class Decimal;
namespace data {
class Connection;
}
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
// The same through a connection (its statements watched, a lost connection opened again first).
fw::Decimal valueInForce(fw::data::Connection& connection, const QString& table, const QString& valueColumn,
                         const QDate& date, const QString& codeCondition = {}, const QString& code = {});

// The row in force (same choice as valueInForceSql) with the given columns; an empty record when no row is in force.
QSqlRecord rowInForce(const QSqlDatabase& db, const QString& table, const QStringList& columns, const QDate& date,
                      const QString& codeCondition = {}, const QString& code = {});
QSqlRecord rowInForce(fw::data::Connection& connection, const QString& table, const QStringList& columns,
                      const QDate& date, const QString& codeCondition = {}, const QString& code = {});

// The dated rows of a table read once, for runs that ask the row in force for many dates without a query each.
// Makes the same choice as valueInForceSql: the latest D_DATA not after the date, then the highest I_D;
// rows without a date are never in force.
class DatedRows {
public:
    DatedRows() = default;
    static DatedRows load(const QSqlDatabase& db, const QString& table, const QStringList& columns,
                          const QString& codeCondition = {}, const QString& code = {});
    static DatedRows load(fw::data::Connection& connection, const QString& table, const QStringList& columns,
                          const QString& codeCondition = {}, const QString& code = {});
    // Every code of a table at once, keyed by the values of its code columns (a factor table read for a run).
    static std::map<QStringList, DatedRows> loadByCode(const QSqlDatabase& db, const QString& table,
                                                       const QStringList& columns, const QStringList& codeColumns);
    static std::map<QStringList, DatedRows> loadByCode(fw::data::Connection& connection, const QString& table,
                                                       const QStringList& columns, const QStringList& codeColumns);

    // The row in force on `date` (its loaded columns by name), or nullptr when none is.
    const QSqlRecord* rowAt(const QDate& date) const;
    // A column of the row in force read as a number; 0 when no row is in force or the value is null.
    fw::Decimal valueAt(const QDate& date, const QString& column) const;
    bool isEmpty() const { return rows_.empty(); }

private:
    template <typename Database>
    static DatedRows loadOn(Database& db, const QString& table, const QStringList& columns,
                            const QString& codeCondition, const QString& code);
    template <typename Database>
    static std::map<QStringList, DatedRows> loadByCodeOn(Database& db, const QString& table,
                                                         const QStringList& columns, const QStringList& codeColumns);
    struct Row {
        QDate date;
        qint64 id;
        QSqlRecord record;
    };
    std::vector<Row> rows_;  // by D_DATA, then I_D
};

}  // namespace schema

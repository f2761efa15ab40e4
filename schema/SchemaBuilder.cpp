/*
 * Builds a Firebird database by running the SQL scripts held in the program's resources, and
 * answers which dated parameter row is in force on a given day. Creation makes the file, attaches
 * to it through the native client API, cuts each script into statements and commits them one at a
 * time, then attaches once more to turn synchronous writes on. The dated lookups come in two forms
 * that must agree: inForceSql lets the server choose the row, while DatedRows loads the rows
 * sorted and makes the choice in memory. Both forms accept a QSqlDatabase or a
 * fw::data::Connection, with the runInForce overloads hiding the difference from the templates
 * above them.
 */
#include "schema/SchemaBuilder.h"
#include "framework/Error.h"
#include "framework/data/Connection.h"
#include "framework/data/DatabaseFile.h"
#include "framework/money/Decimal.h"
#include "framework/text/Win1252.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <ibase.h>

namespace schema {

namespace {

// A path in Qt's resource system, so the scripts are compiled into the program and need no files
// beside it.
const QString kScriptFolder = QStringLiteral(":/schema/sql");

// isql's own commands, which the engine does not know.
bool isIsqlCommand(const QString& statement)
{
    // Only the listed SET words are caught, so statements such as SET GENERATOR still reach the
    // engine. COMMIT and ROLLBACK must be the whole statement, which is why they end in $ and the
    // text has to arrive trimmed and without leading comments.
    static const QRegularExpression command(
        QStringLiteral("^(SET\\s+(TERM|AUTODDL|NAMES|SQL\\s+DIALECT|ECHO|BAIL|STATS|PLAN|HEADING|LIST|COUNT|WARNINGS)\\b"
                       "|COMMIT(\\s+WORK)?$|ROLLBACK(\\s+WORK)?$)"),
        QRegularExpression::CaseInsensitiveOption);
    return command.match(statement).hasMatch();
}

QString statusText(const ISC_STATUS* status)
{
    return fw::data::firebirdStatusText(reinterpret_cast<const long*>(status));
}

// Owns one native connection for its lifetime: attached in the constructor, detached in the
// destructor. Copying is disabled because two owners would detach the same handle.
class Attachment {
public:
    Attachment(const QString& path, bool forcedWrites)
    {
        // The parameter block is a version byte followed by items of tag, one length byte and
        // value, so a value has to fit in 255 bytes.
        QByteArray dpb;
        dpb.append(char(isc_dpb_version1));
        auto add = [&dpb](char tag, const QByteArray& value) {
            dpb.append(tag);
            dpb.append(char(value.size()));
            dpb.append(value);
        };
        add(char(isc_dpb_user_name), "SYSDBA");
        add(char(isc_dpb_password), "masterkey");
        // Must agree with the encoding runScripts uses for the statement text, or accented
        // characters would be stored wrongly.
        add(char(isc_dpb_lc_ctype), "WIN1252");
        // Firebird keeps this setting in the database file itself, so it outlasts the connection.
        // setForcedWrites relies on that.
        add(char(isc_dpb_force_write), QByteArray(1, forcedWrites ? 1 : 0));
        const QByteArray name = QFile::encodeName(path);
        ISC_STATUS_ARRAY status{};
        if (isc_attach_database(status, short(name.size()), name.constData(), &db_, short(dpb.size()), dpb.constData()))
            throw fw::Error(QStringLiteral("Não foi possível abrir o banco de dados %1:\n%2").arg(path, statusText(status)));
    }
    ~Attachment()
    {
        ISC_STATUS_ARRAY status{};
        if (db_) isc_detach_database(status, &db_);
    }
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    // Each statement runs and commits by itself, as isql does with its automatic DDL commit.
    void execute(const QByteArray& sql, const QString& where)
    {
        ISC_STATUS_ARRAY status{};
        isc_tr_handle tr = 0;
        if (isc_start_transaction(status, &tr, 1, &db_, 0, nullptr))
            throw fw::Error(statusText(status));
        // A length of 0 tells the client that the text ends at its null byte, which QByteArray
        // supplies. The 3 is the SQL dialect, in which double quotes enclose identifiers, as
        // splitStatements also assumes.
        if (isc_dsql_execute_immediate(status, &db_, &tr, 0, sql.constData(), 3, nullptr)) {
            // The message is taken before the rollback, which gets a status vector of its own so
            // that its outcome cannot replace the error being reported. The exception carries at
            // most the first 300 bytes of the statement.
            const QString message = statusText(status);
            ISC_STATUS_ARRAY ignored{};
            isc_rollback_transaction(ignored, &tr);
            throw fw::Error(QStringLiteral("%1:\n%2\n%3").arg(where, message, QString::fromLatin1(sql.left(300))));
        }
        if (isc_commit_transaction(status, &tr))
            throw fw::Error(QStringLiteral("%1:\n%2").arg(where, statusText(status)));
    }

private:
    isc_db_handle db_ = 0;
};

// Declared ahead because createDatabase uses it before its definition; the unnamed namespace
// blocks of one source file are the same namespace.
void runScripts(Attachment& attachment);

}  // namespace

QStringList scriptNames()
{
    QStringList names;
    const QDir folder(kScriptFolder);
    // Sorting is by text, so a script named 10_x.sql would run before 2_x.sql; number prefixes
    // need equal width to give the running order.
    for (const QString& file : folder.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        names << folder.filePath(file);
    return names;
}

// Walks the script once, character by character, with a state that says whether the position is in
// code, a quote or a comment. The terminator is looked for only in code, so the semicolon in 'a;b'
// does not cut the statement. Comments are kept in the text returned, and those following a
// terminator go with the next statement.
std::vector<QString> splitStatements(const QString& script)
{
    std::vector<QString> statements;
    QString terminator = QStringLiteral(";");
    QString current;
    // Set by the first character that is neither white space nor part of a comment. A piece
    // without code, such as a comment closing the script, is dropped rather than sent as an empty
    // statement.
    bool hasCode = false;
    enum class State { Code, Quote, Identifier, BlockComment, LineComment } state = State::Code;

    // Closes the piece gathered so far: it is discarded, taken as a change of terminator, ignored
    // as an isql command, or stored. With the terminator ";", the text "SET TERM ^ ;" arrives here
    // as "SET TERM ^" and makes "^" the terminator; later "SET TERM ; ^" arrives as "SET TERM ;"
    // and restores it.
    auto finish = [&] {
        const QString statement = current.trimmed();
        current.clear();
        if (!hasCode) return;
        hasCode = false;
        static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)\\s*$"),
                                                QRegularExpression::CaseInsensitiveOption);
        // The statement may start with comments; isql commands are recognised on their code alone.
        QString code = statement;
        // The comment body is matched as briefly as possible, so the removal stops at the first
        // closing mark instead of swallowing code up to a later comment.
        static const QRegularExpression leadingComments(QStringLiteral("^(\\s*(/\\*.*?\\*/|--[^\\n]*\\n))*\\s*"),
                                                        QRegularExpression::DotMatchesEverythingOption);
        code.remove(leadingComments);
        if (const auto match = setTerm.match(code); match.hasMatch()) {
            terminator = match.captured(1);
            return;
        }
        // The statement is stored with its comments; the stripped copy serves only for
        // recognition.
        if (!isIsqlCommand(code)) statements.push_back(statement);
    };

    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script[i];
        const QChar next = i + 1 < script.size() ? script[i + 1] : QChar();
        switch (state) {
        case State::Quote:
            current += c;
            if (c == '\'') state = State::Code;  // a doubled quote re-enters at once
            continue;
        case State::Identifier:
            current += c;
            if (c == '"') state = State::Code;
            continue;
        case State::BlockComment:
            current += c;
            if (c == '*' && next == '/') {
                current += next;
                ++i;
                state = State::Code;
            }
            continue;
        case State::LineComment:
            // The line break is kept because it ends the comment for the engine, and the pattern
            // for leading comments needs it too.
            current += c;
            if (c == '\n') state = State::Code;
            continue;
        case State::Code:
            break;
        }
        // Compared at full length because SET TERM may choose a terminator of several characters.
        // It is never empty, as the pattern captures at least one. The index moves to its last
        // character and the loop steps past it.
        if (script.mid(i, terminator.size()) == terminator) {
            i += terminator.size() - 1;
            finish();
            continue;
        }
        if (c == '/' && next == '*') {
            state = State::BlockComment;
            current += c;
            current += next;
            ++i;
            continue;
        }
        if (c == '-' && next == '-') {
            state = State::LineComment;
            // Only the first dash is added here; the second is added by the LineComment state on
            // the next turn.
            current += c;
            continue;
        }
        if (c == '\'') state = State::Quote, hasCode = true;
        else if (c == '"') state = State::Identifier, hasCode = true;
        else if (!c.isSpace()) hasCode = true;
        current += c;
    }
    // The last statement may have no terminator after it.
    finish();
    return statements;
}

// The inner block matters: its end detaches the fast connection before setForcedWrites attaches
// again. If a script fails, the exception leaves before that last step and the file stays as far
// as the scripts got, since earlier statements are already committed.
void createDatabase(const QString& path)
{
    fw::data::createDatabaseFile(path);
    {
        // Writes are synchronous again once the scripts have run; waiting for the disk at every
        // statement would make the creation take minutes.
        Attachment attachment(path, false);
        runScripts(attachment);
    }
    setForcedWrites(path, true);
}

void setForcedWrites(const QString& path, bool on)
{
    // Attaching is the whole operation, as the constructor passes the setting along; the
    // connection closes at once.
    Attachment attachment(path, on);
}

namespace {

void runScripts(Attachment& attachment)
{
    for (const QString& name : scriptNames()) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly))
            throw fw::Error(QStringLiteral("Script do banco de dados não encontrado: %1").arg(name));
        const QString script = QString::fromUtf8(file.readAll());
        // Counts the statements sent from this script, starting at 1. Comments alone and isql
        // commands such as SET TERM are not counted, so the number in an error can be lower than
        // the position in the file.
        int number = 0;
        for (const QString& statement : splitStatements(script)) {
            ++number;
            attachment.execute(fw::win1252::encode(statement),
                               QStringLiteral("%1, comando %2").arg(QFileInfo(name).fileName()).arg(number));
        }
    }
}

}  // namespace


namespace {

// A null `date` means the SQL has no :DATA, and an empty condition means it has no :CODIGO, so
// each is bound only when present. Failures throw, so a returned query has been executed and
// stands before its first row.
QSqlQuery runInForce(const QSqlDatabase& db, const QString& sql, const QDate* date, const QString& codeCondition,
                     const QString& code)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // Has numbers fetched as text rather than as double, so a decimal amount reaches fw::Decimal
    // without binary rounding.
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!query.prepare(sql)) throw fw::Error(query.lastError().text());
    if (date) query.bindValue(QStringLiteral(":DATA"), *date);
    if (!codeCondition.isEmpty()) query.bindValue(QStringLiteral(":CODIGO"), code);
    if (!query.exec()) throw fw::Error(query.lastError().text());
    return query;
}

// Through a connection, whose statements are watched and whose failures are told as it tells them.
fw::data::Cursor runInForce(fw::data::Connection& connection, const QString& sql, const QDate* date,
                            const QString& codeCondition, const QString& code)
{
    fw::data::Cursor query = connection.prepareStatement(sql, QSql::HighPrecision);
    if (date) query.bindValue(QStringLiteral(":DATA"), *date);
    if (!codeCondition.isEmpty()) query.bindValue(QStringLiteral(":CODIGO"), code);
    query.run();
    return query;
}

// Turns A and B into "X.A, X.B", X being the alias that the queries here give the table. An empty
// list gives empty text, so callers must avoid leaving a bare comma or an empty select list.
QString qualified(const QStringList& columns)
{
    QStringList list;
    for (const QString& c : columns) list << QStringLiteral("X.") + c;
    return list.join(QStringLiteral(", "));
}

// The one choice of the row in force: dated not after :DATA, latest date first, then highest key.
QString inForceSql(const QString& table, const QString& selectList, const QString& codeCondition)
{
    // Table, columns and condition become part of the SQL text, because placeholders can stand
    // only for values. A row with a null D_DATA fails the comparison and is never chosen.
    QString sql = QStringLiteral("SELECT FIRST 1 %1 FROM %2 X WHERE X.D_DATA <= :DATA").arg(selectList, table);
    if (!codeCondition.isEmpty()) sql += QStringLiteral(" AND ") + codeCondition;
    sql += QStringLiteral(" ORDER BY X.D_DATA DESC, X.I_D DESC");
    return sql;
}

}  // namespace

QString valueInForceSql(const QString& table, const QString& valueColumn, const QString& codeCondition)
{
    // A null value in the chosen row reads as 0; the search does not fall back to an older row
    // that has a value.
    return inForceSql(table, QStringLiteral("COALESCE(X.%1,0)").arg(valueColumn), codeCondition);
}

namespace {

// The type of `db` selects the runInForce overload, so one body serves both kinds of connection.
template <typename Database>
fw::Decimal valueInForceOn(Database& db, const QString& table, const QString& valueColumn, const QDate& date,
                           const QString& codeCondition, const QString& code)
{
    auto query = runInForce(db, valueInForceSql(table, valueColumn, codeCondition), &date, codeCondition, code);
    return query.next() ? fw::Decimal::fromVariant(query.value(0)) : fw::Decimal();
}

template <typename Database>
QSqlRecord rowInForceOn(Database& db, const QString& table, const QStringList& columns, const QDate& date,
                        const QString& codeCondition, const QString& code)
{
    // At least one column is needed, or the select list would be empty.
    auto query = runInForce(db, inForceSql(table, qualified(columns), codeCondition), &date, codeCondition, code);
    return query.next() ? query.record() : QSqlRecord();
}

}  // namespace

fw::Decimal valueInForce(const QSqlDatabase& db, const QString& table, const QString& valueColumn, const QDate& date,
                         const QString& codeCondition, const QString& code)
{
    return valueInForceOn(db, table, valueColumn, date, codeCondition, code);
}

fw::Decimal valueInForce(fw::data::Connection& connection, const QString& table, const QString& valueColumn,
                         const QDate& date, const QString& codeCondition, const QString& code)
{
    return valueInForceOn(connection, table, valueColumn, date, codeCondition, code);
}

QSqlRecord rowInForce(const QSqlDatabase& db, const QString& table, const QStringList& columns, const QDate& date,
                      const QString& codeCondition, const QString& code)
{
    return rowInForceOn(db, table, columns, date, codeCondition, code);
}

QSqlRecord rowInForce(fw::data::Connection& connection, const QString& table, const QStringList& columns,
                      const QDate& date, const QString& codeCondition, const QString& code)
{
    return rowInForceOn(connection, table, columns, date, codeCondition, code);
}

// Date and key are placed first so they can be read by position whatever columns are requested.
// The ascending order is what rowAt's binary search depends on.
template <typename Database>
DatedRows DatedRows::loadOn(Database& db, const QString& table, const QStringList& columns,
                            const QString& codeCondition, const QString& code)
{
    QString sql = QStringLiteral("SELECT X.D_DATA, X.I_D");
    if (!columns.isEmpty()) sql += QStringLiteral(", ") + qualified(columns);
    sql += QStringLiteral(" FROM %1 X WHERE X.D_DATA IS NOT NULL").arg(table);
    if (!codeCondition.isEmpty()) sql += QStringLiteral(" AND ") + codeCondition;
    sql += QStringLiteral(" ORDER BY X.D_DATA, X.I_D");
    auto query = runInForce(db, sql, nullptr, codeCondition, code);
    DatedRows rows;
    while (query.next()) {
        QSqlRecord record = query.record();
        rows.rows_.push_back({record.value(0).toDate(), record.value(1).toLongLong(), record});
    }
    return rows;
}

// One query serves all codes. Rows arrive by date and key across the whole table, and appending
// keeps that order within each code, so every group is ready for rowAt without sorting.
// `codeColumns` must not be empty.
template <typename Database>
std::map<QStringList, DatedRows> DatedRows::loadByCodeOn(Database& db, const QString& table,
                                                         const QStringList& columns, const QStringList& codeColumns)
{
    QString sql = QStringLiteral("SELECT X.D_DATA, X.I_D, %1").arg(qualified(codeColumns));
    if (!columns.isEmpty()) sql += QStringLiteral(", ") + qualified(columns);
    sql += QStringLiteral(" FROM %1 X WHERE X.D_DATA IS NOT NULL ORDER BY X.D_DATA, X.I_D").arg(table);
    auto query = runInForce(db, sql, nullptr, {}, {});
    std::map<QStringList, DatedRows> byCode;
    while (query.next()) {
        const QSqlRecord record = query.record();
        QStringList code;
        // The code columns start at position 2, after date and key. A lookup key must list the
        // values as text in the same order as `codeColumns`.
        for (int i = 0; i < codeColumns.size(); ++i) code << record.value(2 + i).toString();
        byCode[code].rows_.push_back({record.value(0).toDate(), record.value(1).toLongLong(), record});
    }
    return byCode;
}

DatedRows DatedRows::load(const QSqlDatabase& db, const QString& table, const QStringList& columns,
                          const QString& codeCondition, const QString& code)
{
    return loadOn(db, table, columns, codeCondition, code);
}

DatedRows DatedRows::load(fw::data::Connection& connection, const QString& table, const QStringList& columns,
                          const QString& codeCondition, const QString& code)
{
    return loadOn(connection, table, columns, codeCondition, code);
}

std::map<QStringList, DatedRows> DatedRows::loadByCode(const QSqlDatabase& db, const QString& table,
                                                       const QStringList& columns, const QStringList& codeColumns)
{
    return loadByCodeOn(db, table, columns, codeColumns);
}

std::map<QStringList, DatedRows> DatedRows::loadByCode(fw::data::Connection& connection, const QString& table,
                                                       const QStringList& columns, const QStringList& codeColumns)
{
    return loadByCodeOn(connection, table, columns, codeColumns);
}

// The pointer refers to a row held by this object, so it is valid only while the object lives and
// its rows are unchanged. With rows dated 2021-01-01 and 2022-01-01, asking for 2021-12-31 finds
// the second as the first later row and returns the one before it; asking for 2020-12-31 finds the
// first and returns nullptr.
const QSqlRecord* DatedRows::rowAt(const QDate& date) const
{
    if (!date.isValid()) return nullptr;
    // The first row dated after `date`; the one before it is the latest date not after it, with the highest key.
    const auto after = std::upper_bound(rows_.begin(), rows_.end(), date,
                                        [](const QDate& d, const Row& row) { return d < row.date; });
    return after == rows_.begin() ? nullptr : &std::prev(after)->record;
}

fw::Decimal DatedRows::valueAt(const QDate& date, const QString& column) const
{
    const QSqlRecord* row = rowAt(date);
    if (!row) return fw::Decimal();
    // A column that was not loaded gives an invalid variant, which counts as null, so a misspelled
    // name reads as 0 instead of failing.
    const QVariant value = row->value(column);
    return value.isNull() ? fw::Decimal() : fw::Decimal::fromVariant(value);
}

}  // namespace schema

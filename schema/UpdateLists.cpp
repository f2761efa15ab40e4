/*
 * Prepares and runs lists of SQL statements that bring an existing database up to date. updateList
 * reads a list from the resources and replaces its short forms with full definitions taken from
 * the creation scripts, so procedures and indexes are written in one place. runUpdateList then
 * runs the statements, passes over failures that mean the change is already there, and tries most
 * other failures a second time. The script definitions are read on first use and kept for the life
 * of the program.
 */
#include "schema/UpdateLists.h"
#include "framework/Error.h"
#include "framework/data/Connection.h"
#include "schema/SchemaBuilder.h"
#include <QFile>
#include <QRegularExpression>
#include <map>
#include <optional>

namespace schema {

namespace {

QString readResource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw fw::Error(QStringLiteral("Lista de atualização não encontrada: %1").arg(path));
    return QString::fromUtf8(file.readAll());
}

// Callers match patterns anchored at the start of the text, which a comment in front would defeat.
// Comments further in are kept.
QString withoutLeadingComments(QString statement)
{
    static const QRegularExpression leading(QStringLiteral("^(\\s*(/\\*.*?\\*/|--[^\\n]*\\n))*\\s*"),
                                            QRegularExpression::DotMatchesEverythingOption);
    return statement.remove(leading);
}

// Every statement of the creation scripts, in running order, without its leading comments.
const std::vector<QString>& scriptStatements()
{
    // Built on the first call. If a script cannot be read the exception leaves the variable
    // uninitialised, and the next call tries again.
    static const std::vector<QString> statements = [] {
        std::vector<QString> found;
        for (const QString& script : scriptNames())
            for (const QString& statement : splitStatements(readResource(script))) found.push_back(withoutLeadingComments(statement));
        return found;
    }();
    return statements;
}

// Maps each procedure name in upper case to its full CREATE statement. If the scripts define a
// name twice, the later definition replaces the earlier one.
const std::map<QString, QString>& procedures()
{
    static const std::map<QString, QString> definitions = [] {
        std::map<QString, QString> found;
        static const QRegularExpression create(QStringLiteral("^CREATE\\s+PROCEDURE\\s+(\\w+)"),
                                               QRegularExpression::CaseInsensitiveOption);
        for (const QString& code : scriptStatements())
            if (const auto match = create.match(code); match.hasMatch()) found[match.captured(1).toUpper()] = code;
        return found;
    }();
    return definitions;
}

// Keeps the order of the scripts and accepts the UNIQUE and ascending or descending forms.
const std::vector<QString>& indexes()
{
    static const std::vector<QString> definitions = [] {
        std::vector<QString> found;
        static const QRegularExpression create(QStringLiteral("^CREATE\\s+(UNIQUE\\s+)?((ASC|ASCENDING|DESC|DESCENDING)\\s+)?INDEX\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
        for (const QString& code : scriptStatements())
            if (create.match(code).hasMatch()) found.push_back(code);
        return found;
    }();
    return definitions;
}

// True for a statement that begins with DROP, and for DROP CONSTRAINT anywhere, as in ALTER TABLE
// T DROP CONSTRAINT C. An ALTER TABLE that drops a column does not count. The answer decides both
// whether a missing object is excused and whether a failure is tried again.
bool dropsSomething(const QString& statement)
{
    static const QRegularExpression drop(QStringLiteral("^\\s*DROP\\b|\\bDROP\\s+CONSTRAINT\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    return drop.match(statement).hasMatch();
}

// Runs one statement as written in a transaction of its own; nothing on success, else the failure.
std::optional<fw::data::DatabaseError> execute(fw::data::Connection& connection, const QString& statement)
{
    // Only database errors become a result; any other exception ends the whole run.
    try {
        connection.executeAsWritten(statement);
        return std::nullopt;
    } catch (const fw::data::DatabaseError& error) {
        return error;
    }
}

UpdateFailure failureOf(int number, const QString& statement, const fw::data::DatabaseError& error)
{
    return {number, statement, error.message().trimmed(), error.detail().trimmed()};
}

}  // namespace

// The name is looked up without regard to case, and an unknown one gives an empty string, which
// updateList turns into an error.
QString procedureDefinition(const QString& name)
{
    const auto it = procedures().find(name.toUpper());
    return it == procedures().end() ? QString() : it->second;
}

// The result can be longer than the list in the file, and failure numbers refer to the result. If
// the second of three entries is CREATE INDEX * and the scripts define 10 indexes, the third entry
// becomes statement 12.
std::vector<QString> updateList(const QString& name)
{
    // The name must end the statement, so a procedure written out with its body is left as it
    // stands.
    static const QRegularExpression procedureOnly(QStringLiteral("^CREATE\\s+PROCEDURE\\s+(\\w+)$"),
                                                  QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression everyIndex(QStringLiteral("^CREATE\\s+INDEX\\s+\\*$"), QRegularExpression::CaseInsensitiveOption);
    std::vector<QString> statements;
    for (const QString& statement : splitStatements(readResource(QStringLiteral(":/schema/updates/%1.sql").arg(name)))) {
        QString code = withoutLeadingComments(statement);
        if (everyIndex.match(code).hasMatch()) {
            statements.insert(statements.end(), indexes().begin(), indexes().end());
            continue;
        }
        if (const auto match = procedureOnly.match(code); match.hasMatch()) {
            code = procedureDefinition(match.captured(1));
            if (code.isEmpty())
                throw fw::Error(QStringLiteral("Procedimento %1 não definido nos scripts do banco de dados").arg(match.captured(1)));
        }
        statements.push_back(code);
    }
    return statements;
}

// Decides from the error text alone whether the database already has what the statement wanted.
// The first group of messages is accepted for any statement; the second, about missing objects,
// only when the statement drops something. "Index X not found" is therefore fine after DROP INDEX
// X but remains a failure after ALTER INDEX X.
bool isAlreadyApplied(const QString& statement, const QString& databaseMessage)
{
    // The engine's own wording (Firebird 3); a column added twice shows as a duplicate in RDB$RELATION_FIELDS.
    static const QRegularExpression present(
        QStringLiteral("already exists"
                       "|Attempt to define a second PRIMARY KEY"
                       "|on table \"RDB\\$RELATION_FIELDS\""
                       "|New size specified for column \\S+ must be at least"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression absent(
        QStringLiteral("CONSTRAINT \\S+ does not exist|Procedure \\S+ not found|Index not found|Index \\S+ not found"),
        QRegularExpression::CaseInsensitiveOption);
    if (present.match(databaseMessage).hasMatch()) return true;
    return dropsSomething(statement) && absent.match(databaseMessage).hasMatch();
}

// Works in two passes. The first runs everything in order and collects the real failures; the
// second repeats those once, because a statement may have needed something created later in the
// list. If statement 2 uses a table that statement 5 creates, it fails at first and succeeds when
// repeated.
UpdateResult runUpdateList(fw::data::Connection& connection, const std::vector<QString>& statements,
                           const std::function<void(int)>& step)
{
    UpdateResult result;
    std::vector<UpdateFailure> failed;
    for (size_t i = 0; i < statements.size(); ++i) {
        const auto error = execute(connection, statements[i]);
        // Counts attempts of the first pass, failed ones included; repeats are not added. `step`
        // likewise reports only this pass, with numbers starting at 1.
        ++result.executed;
        if (step) step(int(i + 1));
        if (!error) continue;
        if (error->isConnectionLost()) {
            // Every statement after it would wait for the server again, or ask to reconnect: the list stops here,
            // and those refused before it are told as they were refused.
            result.connectionLostAt = int(i + 1);
            result.failures = std::move(failed);
            result.failures.push_back(failureOf(int(i + 1), statements[i], *error));
            return result;
        }
        // Kept with its number in the list, so a later report still points at the right statement.
        if (!isAlreadyApplied(statements[i], error->message())) failed.push_back(failureOf(int(i + 1), statements[i], *error));
    }
    for (size_t i = 0; i < failed.size(); ++i) {
        UpdateFailure& failure = failed[i];
        // Drops are not repeated; their first failure is reported as it is.
        if (!dropsSomething(failure.statement)) {
            const auto error = execute(connection, failure.statement);
            // A lost connection is ruled out before the message is examined, so it can never pass
            // for a change already applied.
            if (!error || (!error->isConnectionLost() && isAlreadyApplied(failure.statement, error->message()))) continue;
            if (error->isConnectionLost()) {
                result.connectionLostAt = failure.number;
                result.lostWhileRetrying = true;
                // Its first refusal, then the link lost under it; what was not tried again stays as it failed the
                // first time.
                result.failures.push_back(failure);
                result.failures.push_back(failureOf(failure.number, failure.statement, *error));
                // Failures before this one are already in the result or were resolved, so only
                // those after it are added.
                result.failures.insert(result.failures.end(), failed.begin() + qsizetype(i) + 1, failed.end());
                return result;
            }
            // The second refusal replaces the first, which may have come only from the order of
            // the statements.
            failure = failureOf(failure.number, failure.statement, *error);
        }
        result.failures.push_back(failure);
    }
    return result;
}

}  // namespace schema

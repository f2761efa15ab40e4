#include "schema/UpdateLists.h"
#include "framework/Error.h"
#include "framework/data/DatabaseFile.h"
#include "schema/SchemaBuilder.h"
#include <QFile>
#include <QRegularExpression>
#include <QSqlDriver>
#include <ibase.h>
#include <map>

namespace schema {

namespace {

QString readResource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw fw::Error(QStringLiteral("Lista de atualização não encontrada: %1").arg(path));
    return QString::fromUtf8(file.readAll());
}

QString withoutLeadingComments(QString statement)
{
    static const QRegularExpression leading(QStringLiteral("^(\\s*(/\\*.*?\\*/|--[^\\n]*\\n))*\\s*"),
                                            QRegularExpression::DotMatchesEverythingOption);
    return statement.remove(leading);
}

// Every statement of the creation scripts, in running order, without its leading comments.
const std::vector<QString>& scriptStatements()
{
    static const std::vector<QString> statements = [] {
        std::vector<QString> found;
        for (const QString& script : scriptNames())
            for (const QString& statement : splitStatements(readResource(script))) found.push_back(withoutLeadingComments(statement));
        return found;
    }();
    return statements;
}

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

bool dropsSomething(const QString& statement)
{
    static const QRegularExpression drop(QStringLiteral("^\\s*DROP\\b|\\bDROP\\s+CONSTRAINT\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    return drop.match(statement).hasMatch();
}

QString statusText(const ISC_STATUS* status)
{
    return fw::data::firebirdStatusText(reinterpret_cast<const long*>(status));
}

// Runs one statement unparsed in a transaction of its own; empty on success, else the database's message.
// The engine's own calls on the connection's handle: the Qt driver neither reports a failed commit (where a
// new key meets rows that break it) nor can it run a text without reading :names as parameters.
QString execute(const QSqlDatabase& db, const QString& statement)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!db.isOpen() || !handle.isValid()) return QStringLiteral("Conexão com o banco de dados fechada");
    isc_db_handle attachment = handle.value<isc_db_handle>();
    ISC_STATUS_ARRAY status{};
    isc_tr_handle transaction = 0;
    if (isc_start_transaction(status, &transaction, 1, &attachment, 0, nullptr)) return statusText(status);
    const QByteArray sql = statement.toUtf8();  // the connection talks UTF-8; the server translates
    QString message;
    if (isc_dsql_execute_immediate(status, &attachment, &transaction, 0, sql.constData(), 3, nullptr))
        message = statusText(status);
    else if (isc_commit_transaction(status, &transaction))
        message = statusText(status);
    if (transaction) {
        ISC_STATUS_ARRAY ignored{};
        isc_rollback_transaction(ignored, &transaction);
    }
    return message.trimmed();
}

}  // namespace

QString procedureDefinition(const QString& name)
{
    const auto it = procedures().find(name.toUpper());
    return it == procedures().end() ? QString() : it->second;
}

std::vector<QString> updateList(const QString& name)
{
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

UpdateResult runUpdateList(const QSqlDatabase& db, const std::vector<QString>& statements, const std::function<void(int)>& step)
{
    UpdateResult result;
    std::vector<UpdateFailure> failed;
    for (size_t i = 0; i < statements.size(); ++i) {
        const QString message = execute(db, statements[i]);
        ++result.executed;
        if (step) step(int(i + 1));
        if (!message.isEmpty() && !isAlreadyApplied(statements[i], message))
            failed.push_back({int(i + 1), statements[i], message});
    }
    for (UpdateFailure& failure : failed) {
        if (!dropsSomething(failure.statement)) {
            const QString message = execute(db, failure.statement);
            if (message.isEmpty() || isAlreadyApplied(failure.statement, message)) continue;
            failure.message = message;
        }
        result.failures.push_back(failure);
    }
    return result;
}

}  // namespace schema

#pragma once
#include "framework/Error.h"
#include "framework/data/ServerWatch.h"
#include "framework/money/Decimal.h"
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

namespace fw::data {

class DatabaseError;
namespace detail {
DatabaseError toError(const long* status);
DatabaseError toError(const QSqlError& error, const QString& context);
}  // namespace detail

// A failure reported by the database, with the server's own message and its SQL code.
class DatabaseError : public Error {
public:
    DatabaseError(const QString& message, int sqlCode, QList<qint64> engineCodes = {}, const QString& detail = {},
                  int systemError = 0)
        : Error(message, detail), sqlCode_(sqlCode), engineCodes_(std::move(engineCodes)), systemError_(systemError) {}
    // The connection is gone or closed: no statement can run on it (told with `message`).
    static DatabaseError connectionClosed(const QString& message, const QString& detail = {});
    int sqlCode() const { return sqlCode_; }
    const QList<qint64>& engineCodes() const { return engineCodes_; }
    // The operating system's error number the engine reported with it (errno), 0 when none.
    int systemError() const { return systemError_; }
    // A PRIMARY KEY or UNIQUE constraint refused the row (SQL code -803).
    bool isDuplicateKey() const { return sqlCode_ == -803; }
    // The link to the database broke, or there is none: told by the engine's codes of a broken link only (the
    // SQL code -902 of such failures is shared by many a refusal that leaves the connection working).
    bool isConnectionLost() const;
    // Another transaction changed or holds the row: it committed while this one waited, or a deadlock.
    // Known only for errors of the engine's own calls (WaitingTransaction).
    bool isLockConflict() const;
    // The wait for a row another transaction holds ran out.
    bool isLockTimeout() const;
    // The server's id of the transaction that holds or changed the row, when the engine named it; 0 otherwise.
    qint64 concurrentTransaction() const { return concurrentTransaction_; }
    // The statement was cancelled while it ran (WaitingTransaction's deadline).
    bool isCancelled() const;
    // The operating system refused the database file to the engine (no permission).
    bool isPermissionDenied() const;
    // The link broke while the server was committing: whether it committed cannot be known.
    bool isCommitUnknown() const { return commitUnknown_; }
    // Refused before anything was sent (the connection was closed or lost and stays so): the message, the
    // program's own, says what was and was not done.
    bool isNothingSent() const { return nothingSent_; }
    // The refused statement only reads rows: nothing was being changed.
    bool isRead() const { return read_; }

private:
    friend class Connection;
    int sqlCode_;
    QList<qint64> engineCodes_;  // the engine's status codes, in order
    int systemError_ = 0;
    bool commitUnknown_ = false;
    bool nothingSent_ = false;
    bool read_ = false;
    qint64 concurrentTransaction_ = 0;
    friend DatabaseError detail::toError(const long* status);
    friend DatabaseError detail::toError(const QSqlError& error, const QString& context);
};

// True when `error` is a DatabaseError raised by a duplicate key.
bool isDuplicateKey(const std::exception& error);

// A scaled numeric as the driver hands it over (a double), read as the exact decimal of a column with `scale`
// places; zero for NULL. Read at any other scale, a double loses or invents digits (0.0215 at 2 places, cents of
// amounts from ten billion up at 8).
Decimal decimalValue(const QVariant& driverValue, int scale);
// A column of a record the driver filled, at the column's own scale.
Decimal decimalValue(const QSqlField& column);

// Parameter values by name (":UM" is "UM"; names are matched without regard to case).
using Params = QVariantMap;

class Connection;

// A statement prepared on a connection (Connection::prepareStatement), run and read through it. Every call it
// makes to the server goes the way the connection's own do: under the connection's watch, so a server that stops
// answering ends it in bounded time, and a failure is told as the connection tells it (a broken link marks the
// connection lost). Its end is such a call too: the driver then commits the read transaction it began for the
// statement and frees the statement on the server. Rows are read forward only, and a fetch that fails throws
// instead of ending the rows early.
class Cursor {
public:
    Cursor() = default;
    Cursor(Cursor&& other) noexcept;
    Cursor& operator=(Cursor&& other) noexcept;
    // Ends the statement under the watch; a link the watch cut there is left for the connection's next call.
    ~Cursor();
    // Ends the statement under the watch, as the destructor does, and throws the connection's failure when the watch
    // cut the link there: a read that ends with its rows is then told as a lost link, not at the next call.
    void release();
    void bindValue(int position, const QVariant& value) { query_.bindValue(position, value); }
    void bindValue(const QString& placeholder, const QVariant& value) { query_.bindValue(placeholder, value); }
    void addBindValue(const QVariant& value) { query_.addBindValue(value); }
    // Runs it (again, with the values bound now); throws DatabaseError.
    void run();
    // The next row; false after the last. Throws DatabaseError when the fetch fails.
    bool next();
    QVariant value(int column) const { return query_.value(column); }
    // The row's columns with their values (the driver may ask the server to describe scaled columns).
    QSqlRecord record() const;
    // The columns the statement returns, from its own description, asked under the watch: where that description
    // fails, the driver asks the catalogue.
    QSqlRecord columns() const;
    bool isSelect() const { return query_.isSelect(); }
    // The rows the last run changed, asked of the server under the watch; throws DatabaseError.
    int numRowsAffected();
    // Lets the rows read so far go, so that it can run again.
    void finish() { query_.finish(); }
    // The driver's statement, to describe its columns; never to run or read it.
    const QSqlQuery& query() const { return query_; }

private:
    friend class Connection;
    Cursor(Connection* connection, QSqlQuery query) : connection_(connection), query_(std::move(query)) {}
    // The driver's statement, ended under the watch; the connection may be gone before it.
    void end() noexcept;
    QPointer<Connection> connection_;
    QSqlQuery query_;
};

// One connection to a Firebird database through Qt's QIBASE driver (SQL dialect 3).
// The database keeps its text in WIN1252; the driver talks UTF-8 on the wire and the server translates,
// so every WIN1252 character round-trips and text outside WIN1252 is refused before it is sent.
class Connection : public QObject {
    Q_OBJECT
public:
    explicit Connection(QObject* parent = nullptr);
    ~Connection() override;

    // A local path (embedded engine, no server), "host:path" or "host/port:path" (a Firebird server), or an alias.
    void setDatabaseName(const QString& name);
    QString databaseName() const { return databaseName_; }
    void setUserName(const QString& user) { user_ = user; }
    QString userName() const { return user_; }
    void setPassword(const QString& password) { password_ = password; }
    void setRole(const QString& role) { role_ = role; }
    QString role() const { return role_; }
    // Character set of the database's text; only WIN1252 is supported (text is checked against it).
    void setCharacterSet(const QString& charset);
    QString characterSet() const { return QStringLiteral("WIN1252"); }

    // How long an open waits for a server that does not answer (a dead host, a frozen server), in seconds.
    void setConnectTimeout(int seconds) { connectTimeout_ = seconds; }
    int connectTimeout() const { return connectTimeout_; }
    static constexpr int kConnectTimeout = 10;
    // How long each round trip to the server may wait before the connection asks it, on an attachment of its own,
    // whether it still works for this connection: unless it does, the link is dropped and the call fails as a lost
    // connection (a server that stopped, or an answer lost on the way); while it does, the round trip waits another
    // spell. Set before open().
    void setServerPatience(int seconds) { serverPatience_ = seconds; }
    static constexpr int kServerPatience = 15;
    // How long a statement on a server waits for a row another station holds: once the server shows it waiting
    // that long it is cancelled, and it fails as a row in use (isLockTimeout), naming the other station where the
    // server says. Beyond the time another clerk's save holds a row, well within the doubt's bound, so that a wait
    // for a row ends before a question that sees nothing move may take the link for dead. Set before open().
    void setLockTimeout(int seconds) { lockTimeout_ = seconds; }
    int lockTimeout() const { return lockTimeout_; }
    static constexpr int kLockTimeout = 30;

    // Opens (closing first when open); throws DatabaseError, in Portuguese, with the database's message as detail.
    void open();
    void close();
    bool isOpen() const;
    // The attachment broke (the server went away, the database file could not be read or written): the next
    // statement opens a new one, once the transaction that was running is ended by its owner (its work is never
    // sent again) and the reconnect question, when there is one, was answered yes.
    bool isLost() const { return lost_; }
    // Asked before a lost connection is opened again; false leaves it lost and the action fails.
    using ReconnectQuestion = std::function<bool(const Connection&)>;
    static void setReconnectQuestion(ReconnectQuestion question);
    // What to throw for a failure the engine reported on this connection: a broken link is told in Portuguese,
    // naming the server, and marks it lost; any other failure is the engine's own. A link the watch cut is a broken
    // link whatever the engine reported for the call. A link broken under a commit leaves unknown whether the
    // server committed, and says so.
    // Rollback: the transaction under the call is being ended by its owner, so nothing of it was written.
    enum class Step { Statement, Commit, Rollback };
    DatabaseError failure(const DatabaseError& error, Step step = Step::Statement);
    // The server of a database name on a server ("host" or "host/port"); empty for a local file or an alias.
    static QString serverOf(const QString& databaseName);

    // The Qt connection, to learn about it (its driver, its handle); statements go through prepareStatement,
    // which watches them.
    QSqlDatabase database() const;
    QString connectionName() const { return connectionName_; }

    // Runs one statement with bound parameters; returns the rows affected (-1 when unknown). Throws DatabaseError.
    // With no parameters the text is sent as written (so ":VAR" inside EXECUTE BLOCK or a procedure body stays).
    int execute(const QString& sql, const Params& params = {});
    // First column of the first row (a null QVariant when there is no row); numerics come back as fw::Decimal.
    QVariant scalar(const QString& sql, const Params& params = {});
    // Inside a transaction both keep the statement of each SQL text prepared until the transaction ends, so a
    // loop of look-ups and updates prepares each text once. A statement that changes the schema drops them first.

    // A statement the caller keeps for a whole run, values bound by position (or by name, ":NAME", as the driver
    // binds them); a lost connection is opened again first. Throws DatabaseError.
    Cursor prepareStatement(const QString& sql, QSql::NumericalPrecisionPolicy precision = QSql::LowPrecisionDouble);
    // Runs a statement of prepareStatement; throws DatabaseError.
    void run(Cursor& statement);
    // Runs `sql` exactly as written (nothing read as a parameter, so a procedure's body keeps its ":VAR") in a
    // transaction of its own, through the engine's own calls, and commits it. Throws DatabaseError: the engine's
    // own for a refusal, the connection's for a broken link (a commit whose answer was lost says so). Not inside
    // a transaction of the connection.
    void executeAsWritten(const QString& sql);

    // Statements prepared and runs sent through this connection so far (its own calls, the datasets on it and
    // the statements prepared with it), for tests and benchmarks that count the work sent to the server.
    struct StatementCount {
        qint64 prepared = 0;
        qint64 executed = 0;
    };
    StatementCount statementCount() const { return statementCount_; }

    // Explicit transaction; without one each statement commits by itself.
    void beginTransaction();
    void commit();
    // Throws DatabaseError when the link broke under it (the server then ends the transaction without
    // committing it, and the connection is lost); see Transaction for a rollback that never throws.
    void rollback();
    bool inTransaction() const { return inTransaction_; }

signals:
    // Before the attachment goes: work opened beside the driver on it ends first.
    void aboutToClose();

private:
    friend class Cursor;
    friend class WaitingTransaction;
    // Opens a new attachment for a lost connection, or throws when it may not; nothing when it is not lost.
    void reconnectWhenLost();
    DatabaseError failure(const QSqlError& error);
    // A call the client library let end well (a rollback does, on a broken link) whose link the watch cut: the
    // failure to throw, as failure() tells it; nothing when the link was not cut.
    std::optional<DatabaseError> cutUnder(Step step);
    // A wait for a row that ran out (the engine's lock timeout, or the watch's cancel at the lock bound after
    // `waitedSeconds`), told in the program's words, naming the station that holds the row where the server says.
    DatabaseError rowInUse(const DatabaseError& error, unsigned int attachment, int waitedSeconds);
    // The failure of `statement`'s last call, known as a read's when the statement only reads.
    DatabaseError failure(const QSqlQuery& statement);
    // Marks a call to the server, so that one that stops answering under it is found; the end of a transaction names
    // the server's id of the transaction it ends, when known. Not across a reconnect.
    ServerWatch::Call watchCall(ServerWatch::Kind kind = ServerWatch::Kind::Request, qint64 transaction = 0)
    {
        return ServerWatch::Call(watch_.get(), kind, transaction);
    }
    // The server's id of the transaction `transaction` of this connection's attachment, for the watch to tell its end
    // from the attachment's other work; 0 on a local database, which has no watch, or when it cannot be learnt.
    qint64 transactionIdOf(unsigned int transaction);  // an isc_tr_handle
    struct Statement;
    // The statement of `sql` prepared in the running transaction (kept for the next call), or null when the
    // text is not one to keep or there is no transaction.
    Statement* kept(const QString& sql, const Params& params);
    void dropStatements();

    QString connectionName_;
    QString databaseName_;
    QString user_ = QStringLiteral("SYSDBA");
    QString password_ = QStringLiteral("masterkey");
    QString role_;
    bool inTransaction_ = false;
    bool lost_ = false;
    bool lostTransaction_ = false;  // lost under a transaction its owner has not ended yet
    qint64 transactionId_ = 0;      // the server's id of the running transaction, when the watch needs it
    int connectTimeout_ = kConnectTimeout;
    int serverPatience_ = kServerPatience;
    int lockTimeout_ = kLockTimeout;
    std::unique_ptr<ServerWatch> watch_;  // of the calls to a server
    StatementCount statementCount_;
    std::unordered_map<QString, std::unique_ptr<Statement>> statements_;  // by SQL text, for the running transaction
};

// Begins a transaction on construction and rolls it back on destruction unless commit() was called.
// Inside a transaction that is already running it does nothing: the outer owner commits or rolls back.
// A rollback whose link broke leaves the connection lost and nothing written; rollback() throws the connection's
// failure then, the destructor keeps it to itself.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();
    void rollback();

private:
    Connection& connection_;
    bool owner_ = false;
    bool done_ = false;
};

}  // namespace fw::data

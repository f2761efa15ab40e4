#include "framework/data/Connection.h"
#include "framework/data/CutAttachments.h"
#include "framework/data/DatabaseFile.h"
#include "framework/data/NumericDigits.h"
#include "framework/data/PrimaryKeys.h"
#include "framework/data/ServerCalls.h"
#include "framework/data/ServerLinks.h"
#include "framework/data/SqlKinds.h"
#include "framework/data/SqlValues.h"
#include "framework/data/StatementCache.h"
#include <QAtomicInt>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlRecord>
#include <atomic>
#include <ibase.h>
#include <memory>

namespace fw::data {

namespace {

QAtomicInt connectionCounter;

QVariant firstValue(Cursor& query, int scale)
{
    if (!query.next()) return QVariant();
    return detail::fromDriver(query.value(0), scale);
}

int firstColumnScale(const Cursor& query)
{
    const QSqlRecord record = query.columns();
    return record.count() ? record.field(0).precision() : 0;
}

}  // namespace

Connection::Connection(QObject* parent)
    : QObject(parent), connectionName_(QStringLiteral("fiscora_%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
{
    QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connectionName_);
}

Connection::~Connection()
{
    close();
    QSqlDatabase::removeDatabase(connectionName_);
}

void Connection::setDatabaseName(const QString& name)
{
    databaseName_ = name;
}

void Connection::setCharacterSet(const QString& charset)
{
    if (charset.compare(QLatin1String("WIN1252"), Qt::CaseInsensitive) != 0)
        throw Error(QStringLiteral("Conjunto de caracteres não suportado: %1").arg(charset));
}

QString Connection::serverOf(const QString& databaseName)
{
    const qsizetype colon = databaseName.indexOf(u':');
    // No colon is a local path or an alias; one at the second place is a drive letter.
    if (colon <= 1 || databaseName.startsWith(u'/')) return {};
    return databaseName.left(colon);
}

void Connection::open()
{
    close();
    QSqlDatabase db = database();
    if (!db.isValid()) throw Error(QStringLiteral("O driver QIBASE do Firebird não está disponível."));
    // The start is a call to the database like any other: the pointer shows the program waits.
    const ServerWatch::Call starting = watchCall();
    const QString server = serverOf(databaseName_);
    // Each round trip of the start waits at most the connect timeout for its answer, and the start as a whole a
    // number of them, the look-up of the server's name included.
    const std::chrono::seconds timeout(qMax(1, connectTimeout_));
    const auto begun = LinkBound::Clock::now();
    // The server's address is learnt now, while the name resolves: the watch asks the server by it later, when
    // a network that went down may no longer resolve anything. A look-up is one round trip of the start.
    const std::optional<QString> resolved = server.isEmpty() ? databaseName_ : withAddressWithin(databaseName_, timeout);
    if (!resolved)
        throw detail::openFailure(databaseName_, user_, int(timeout.count()),
                                  DatabaseError(QStringLiteral("A consulta do nome %1 não terminou em %2 segundo(s).")
                                                    .arg(server.section(u'/', 0, 0)).arg(timeout.count()),
                                                -902, {isc_net_lookup_err}),
                                  false);
    const QString byAddress = *resolved;
    const auto failed = [&](LinkBound& bound, DatabaseError engine) {
        const LinkBound::Cut cut = bound.end();
        if (cut != LinkBound::Cut::None)
            engine = DatabaseError(engine.message(), engine.sqlCode(), {isc_net_read_err}, engine.detail());
        // A link closed on it before the connect timeout, with nothing cut, was answered: refused (a server whose
        // process is gone behind its port), not unanswered.
        else if (bound.waited() < timeout && !engine.engineCodes().contains(isc_net_connect_err)
                 && detail::connectFailureOf(engine) == detail::ConnectFailure::NoAnswer)
            engine = DatabaseError(engine.message(), engine.sqlCode(), {isc_net_connect_err}, engine.detail(), ECONNREFUSED);
        return detail::openFailure(databaseName_, user_, int(bound.waited().count() / 1000), engine,
                                   cut == LinkBound::Cut::Slow);
    };
    if (!server.isEmpty()) {
        // The driver takes no connect timeout, so a first attachment of our own, bounded, learns whether the
        // server answers; without it a dead host or a frozen server would hold the start for minutes.
        LinkBound probe(byAddress, timeout, begun, kWholeInTimeouts * timeout);
        if (const auto engine = attachOnce(byAddress, user_, password_, connectTimeout_)) throw failed(probe, *engine);
        if (probe.end() != LinkBound::Cut::None) throw failed(probe, DatabaseError(QString(), -902));
    }
    // The whole name goes to the client library, which reads "host/port:path" and local paths itself.
    db.setHostName(QString());
    db.setPort(-1);
    db.setDatabaseName(databaseName_);
    db.setUserName(user_);
    db.setPassword(password_);
    db.setConnectOptions(role_.isEmpty() ? QString() : QStringLiteral("ISC_DPB_SQL_ROLE_NAME=%1").arg(role_));
    // The server answered the probe but may stop during the driver's own attach, bounded as the probe was.
    {
        LinkBound bound(byAddress, timeout, begun, kWholeInTimeouts * timeout);
        if (!db.open()) {
            // The driver hands over the engine's text only; an attachment of our own learns the cause, unless the
            // server is already known not to answer.
            DatabaseError engine = detail::toError(db.lastError());
            if (bound.end() != LinkBound::Cut::None) throw failed(bound, engine);
            LinkBound again(byAddress, timeout, begun, kWholeInTimeouts * timeout);
            if (const auto own = attachOnce(byAddress, user_, password_, connectTimeout_)) engine = *own;
            throw failed(again, engine);
        }
        // Cut as the driver's attach ended: the link is gone, and so is the start.
        if (bound.end() != LinkBound::Cut::None) {
            db.close();
            throw failed(bound, DatabaseError(QString(), -902));
        }
    }
    lost_ = lostTransaction_ = false;
    if (server.isEmpty()) return;
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    const isc_db_handle attachment = handle.isValid() ? handle.value<isc_db_handle>() : 0;
    auto id = std::make_shared<std::atomic<qint64>>(0);
    auto answered = std::make_shared<std::atomic<bool>>(false);  // the latest question attached and looked
    watch_ = std::make_unique<ServerWatch>(
        std::chrono::seconds(serverPatience_),
        [name = byAddress, user = user_, password = password_, timeout = connectTimeout_, id, answered](
            const ServerWatch::Asked& asked, const std::function<bool()>& stillAsked) {
            bool looked = false;
            const ServerWatch::Answer answer = serverWorksOn(name, user, password, timeout, id->load(), asked, stillAsked, &looked);
            answered->store(looked);
            return answer;
        },
        // Only this connection's link is cut: the client library closes its own socket, and the call waiting on
        // it returns with a network error (a call it leaves waiting has its link shut down by the watch, once the
        // server asked again still does nothing for it).
        // Other connections to the same server are left alone.
        [attachment, name = byAddress, user = user_, password = password_, timeout = connectTimeout_, id, answered] {
            ISC_STATUS_ARRAY status{};
            isc_db_handle db = attachment;
            if (!db) return;
            // Marked before the cut: the call the cut ends may look for the mark as soon as it returns.
            cutAttachments().add(attachment);
            fb_cancel_operation(status, &db, fb_cancel_abort);
            // The server's side goes too, once the call has returned, when the server answered the question: one
            // that does not answer ends nothing, and the link it holds is gone.
            if (answered->load()) serverEnds().add(attachment, {name, user, password, timeout, id->load()});
        });
    // A call the server shows waiting, nothing moving, is cancelled at the lock bound: a wait for a row ends there.
    watch_->setLockBound(std::chrono::seconds(qMax(1, lockTimeout_)), [attachment] {
        ISC_STATUS_ARRAY status{};
        isc_db_handle db = attachment;
        if (!db) return;
        cancelledWaits().add(attachment);
        fb_cancel_operation(status, &db, fb_cancel_raise);
    });
    // The server's own id of the attachment, by which the watch asks about its calls; asked under the watch.
    const ServerWatch::Call call = watchCall();
    id->store(attachmentId(attachment));
}

void Connection::close()
{
    dropStatements();
    forgetPrimaryKeys(*this);
    forgetNumericDigits(*this);
    QSqlDatabase db = database();
    const isc_db_handle attachment = attachmentOf(db);
    if (db.isOpen()) {
        emit aboutToClose();
        // The rollback and the detach wait for the server too: watched like any call, the watch going after them.
        const ServerWatch::Call call = watchCall();
        if (inTransaction_) db.rollback();
        db.close();
    }
    // The watch goes first, so that no cut of the attachment is marked after its mark is forgotten (a later
    // attachment may be given its handle).
    watch_.reset();
    if (attachment) serverEnds().take(attachment);
    if (attachment) cutAttachments().take(attachment);
    if (attachment) cancelledWaits().take(attachment);
    inTransaction_ = false;
}

bool Connection::isOpen() const
{
    return database().isOpen();
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(connectionName_, false);
}

Cursor Connection::prepareStatement(const QString& sql, QSql::NumericalPrecisionPolicy precision)
{
    reconnectWhenLost();
    const QSqlDatabase db = database();
    if (!db.isOpen()) throw DatabaseError::connectionClosed(QStringLiteral("Conexão com o banco de dados fechada."));
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.setNumericalPrecisionPolicy(precision);
    ++statementCount_.prepared;
    const ServerWatch::Call call = watchCall();
    if (!query.prepare(sql)) throw failure(query);
    return Cursor(this, std::move(query));
}

void Connection::run(Cursor& statement)
{
    if (statement.connection_ != this) throw Error(QStringLiteral("Comando preparado em outra conexão."));
    ++statementCount_.executed;
    const ServerWatch::Call call = watchCall();
    if (!statement.query_.exec()) throw failure(statement.query_);
}

void Connection::executeAsWritten(const QString& sql)
{
    if (inTransaction_) throw Error(QStringLiteral("Comando que se confirma sozinho pedido dentro de uma transação."));
    reconnectWhenLost();
    const QSqlDatabase db = database();
    const QVariant handle = db.isOpen() && db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid()) throw DatabaseError::connectionClosed(QStringLiteral("Conexão com o banco de dados fechada; nada foi feito."));
    dropStatements();
    isc_db_handle attachment = handle.value<isc_db_handle>();
    ++statementCount_.executed;
    const QByteArray text = sql.toUtf8();  // the attachment talks UTF-8; the server translates
    ISC_STATUS_ARRAY status{};
    isc_tr_handle transaction = 0;
    // Each round trip (the start, the statement, the commit or the rollback) is watched on its own.
    qint64 id = 0;  // the server's id of the transaction, once started
    const auto watched = [this, &id](const auto& roundTrip, ServerWatch::Kind kind = ServerWatch::Kind::Request) {
        const ServerWatch::Call call = watchCall(kind, id);
        return roundTrip();
    };
    constexpr ServerWatch::Kind ending = ServerWatch::Kind::TransactionEnd;
    if (watched([&] { return isc_start_transaction(status, &transaction, 1, &attachment, 0, nullptr); }))
        throw failure(detail::toError(reinterpret_cast<const long*>(status)));
    id = transactionIdOf(transaction);
    const auto fail = [&](Step step) {
        const DatabaseError error = failure(detail::toError(reinterpret_cast<const long*>(status)), step);
        ISC_STATUS_ARRAY ignored{};
        if (transaction) watched([&] { return isc_rollback_transaction(ignored, &transaction); }, ending);
        return error;
    };
    if (watched([&] { return isc_dsql_execute_immediate(status, &attachment, &transaction, 0, text.constData(), 3, nullptr); }))
        throw fail(Step::Rollback);  // the server ends the transaction of a broken link without committing it
    if (watched([&] { return isc_commit_transaction(status, &transaction); }, ending)) throw fail(Step::Commit);
}

int Connection::execute(const QString& sql, const Params& params)
{
    // The driver commits a lone statement itself but drops a failed commit (DDL is checked at commit),
    // so a statement outside a transaction runs in one of ours.
    if (!inTransaction_) {
        Transaction tx(*this);
        const int rows = execute(sql, params);
        tx.commit();
        return rows;
    }
    if (Statement* statement = kept(sql, params)) {
        run(statement->query);
        return statement->countsRows ? statement->query.numRowsAffected() : -1;
    }
    Cursor query = detail::prepare(*this, sql, params);
    run(query);
    return countsRows(sql) ? query.numRowsAffected() : -1;
}

QVariant Connection::scalar(const QString& sql, const Params& params)
{
    reconnectWhenLost();
    // Each round trip (prepare, run, describe, fetch, free) is watched on its own, with its own patience.
    if (Statement* statement = kept(sql, params)) {
        run(statement->query);
        if (statement->scale < 0) statement->scale = firstColumnScale(statement->query);
        return firstValue(statement->query, statement->scale);
    }
    Cursor query = detail::prepare(*this, sql, params);
    run(query);
    const QVariant value = firstValue(query, firstColumnScale(query));
    query.release();
    return value;
}

}  // namespace fw::data

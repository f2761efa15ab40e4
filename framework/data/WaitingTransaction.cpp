/*
 * Runs statements in a transaction of its own on the connection's attachment, through the engine's
 * C calls. The constructor starts it, prepare() describes a statement and lays out its text
 * buffers, and run() binds the values, executes, fetches one row and closes the cursor. When a
 * deadline is set, a watcher thread cancels the call that outlasts it. Commit, rollback, the
 * destructor and the closing of the connection all go through end(), which frees the statements
 * and zeroes the handle, so the transaction ends once and later calls find it ended.
 */
#include "framework/data/WaitingTransaction.h"
#include "framework/data/ServerCalls.h"
#include "framework/data/SqlValues.h"
#include <QSqlDriver>
#include <ibase.h>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace fw::data {

namespace {

constexpr unsigned short kDialect = 3;

DatabaseError engineError(const ISC_STATUS* status)
{
    return detail::toError(reinterpret_cast<const long*>(status));
}

// A broken link is told as the connection tells it, and marks the connection for a new attachment.
void check(Connection& connection, ISC_STATUS failed, const ISC_STATUS* status)
{
    if (failed) throw connection.failure(engineError(status));
}

// Owns a descriptor with room for `sqln` columns, at least one. The engine reports the count it
// really needs in `sqld`; when that is larger, the caller makes a bigger descriptor and describes
// again.
struct Sqlda {
    XSQLDA* da = nullptr;
    explicit Sqlda(short columns)
    {
        da = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(qMax<short>(1, columns))));
        da->version = SQLDA_VERSION1;
        da->sqln = qMax<short>(1, columns);
    }
    ~Sqlda() { std::free(da); }
    Sqlda(const Sqlda&) = delete;
    Sqlda& operator=(const Sqlda&) = delete;
};

// A cancel that arrived after the call it was meant for ended is delivered to the attachment's next call: a
// harmless one takes it.
void absorbCancel(isc_db_handle attachment)
{
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = attachment;
    const char items[] = {isc_info_attachment_id, isc_info_end};
    char answer[32];
    isc_database_info(status, &db, short(sizeof items), items, short(sizeof answer), answer);
}

}  // namespace

// Cancels the attachment's running call should it still run at its deadline. One thread watches the whole
// transaction, however many statements it runs (a settlement runs hundreds): started with the first statement
// that has a deadline, it waits between them.
class WaitingTransaction::Deadlines {
public:
    explicit Deadlines(isc_db_handle attachment) : attachment_(attachment), thread_([this] { watch(); }) {}
    ~Deadlines()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        // The join needs the lock released first: the watcher must take the mutex again to see
        // stopping_ and leave its loop.
        thread_.join();
    }
    Deadlines(const Deadlines&) = delete;
    Deadlines& operator=(const Deadlines&) = delete;

    void begin(std::chrono::steady_clock::time_point at)
    {
        {
            std::lock_guard lock(mutex_);
            at_ = at;
            running_ = true;
            // Clearing the mark of an earlier cancel arms the watcher again; with it still set,
            // watch() would sleep through this call's deadline.
            fired_ = false;
        }
        wake_.notify_all();
    }
    // Ends the call's watch; true when it was cancelled (or the cancel arrived just after it ended).
    bool end()
    {
        std::lock_guard lock(mutex_);
        running_ = false;
        return fired_;
    }

private:
    void watch()
    {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            // Sleeps without limit between calls and also after a cancel, so each begin() leads to
            // one cancel at most.
            if (!running_ || fired_) {
                wake_.wait(lock);
            } else if (std::chrono::steady_clock::now() < at_) {
                // Waking proves nothing by itself: it may be the deadline, a new begin(), the stop
                // or a spurious wake, so the loop tests the state afresh.
                wake_.wait_until(lock, at_);
            } else {
                // Under the lock: the call cannot be marked ended meanwhile, so end() learns of the cancel.
                ISC_STATUS_ARRAY status{};
                isc_db_handle db = attachment_;
                fb_cancel_operation(status, &db, fb_cancel_raise);
                fired_ = true;
            }
        }
    }

    isc_db_handle attachment_;
    // Guards at_, running_, fired_ and stopping_, which the running thread and the watcher share.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::chrono::steady_clock::time_point at_;
    bool running_ = false;
    bool fired_ = false;
    bool stopping_ = false;
    // Declared last because members are built in this order: the thread starts in the constructor
    // and uses the mutex and the flags at once.
    std::thread thread_;
};

// The output descriptor points into `columns` and `nulls`, so neither may be resized once
// prepare() has set the pointers.
class WaitingTransaction::Statement {
public:
    isc_stmt_handle handle = 0;
    std::unique_ptr<Sqlda> in, out;
    std::vector<QByteArray> columns;  // output buffers: length (2 bytes) + text
    std::vector<short> nulls;
};

WaitingTransaction::WaitingTransaction(Connection& connection, int lockTimeoutSeconds) : connection_(connection)
{
    connection_.reconnectWhenLost();
    const QSqlDatabase db = connection_.database();
    const QVariant handle = db.isOpen() && db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid()) throw DatabaseError::connectionClosed(QStringLiteral("Conexão com o banco de dados fechada."));
    attachment_ = handle.value<isc_db_handle>();
    // A wait of zero or less becomes one second. The four bytes after the length go lowest first:
    // 300 seconds (0x012C) is sent as 2C 01 00 00.
    const qint32 espera = qMax(1, lockTimeoutSeconds);
    const char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait,
                        isc_tpb_lock_timeout, 4, char(espera & 0xFF), char((espera >> 8) & 0xFF),
                        char((espera >> 16) & 0xFF), char((espera >> 24) & 0xFF)};
    ISC_STATUS_ARRAY status{};
    isc_db_handle db_ = attachment_;
    isc_tr_handle tr = 0;
    const ServerWatch::Call call = connection_.watchCall();
    check(connection_, isc_start_transaction(status, &tr, 1, &db_, short(sizeof tpb), tpb), status);
    transaction_ = tr;
    id_ = connection_.transactionIdOf(tr);
    // The rollback has to run while the attachment still exists, hence on the signal that comes
    // before the closing. It must not throw out of the signal, so it goes through endQuietly().
    closing_ = QObject::connect(&connection_, &Connection::aboutToClose, [this] { endQuietly(); });
}

WaitingTransaction::~WaitingTransaction()
{
    // Disconnected first, so that a later closing of the connection cannot call into a destroyed
    // object.
    QObject::disconnect(closing_);
    endQuietly();
    deadlines_.reset();
}

void WaitingTransaction::endQuietly()
{
    try {
        end(false);
    } catch (const DatabaseError&) {  // a broken link ended it on the server; the connection knows it is lost
    }
}

bool WaitingTransaction::active() const
{
    return transaction_ != 0;
}

void WaitingTransaction::dropStatements()
{
    for (auto& statement : statements_) {
        ISC_STATUS_ARRAY ignored{};
        if (statement->handle) isc_dsql_free_statement(ignored, &statement->handle, DSQL_drop);
    }
    statements_.clear();
}

void WaitingTransaction::end(bool commit)
{
    if (!transaction_) return;
    const ServerWatch::Call call = connection_.watchCall(ServerWatch::Kind::TransactionEnd, id_);
    dropStatements();
    ISC_STATUS_ARRAY status{};
    isc_tr_handle tr = transaction_;
    // Zeroed before the engine is asked, so that whatever the outcome active() is false and a
    // second end() does nothing; the local copy `tr` carries the handle on.
    transaction_ = 0;
    if (commit) {
        if (isc_commit_transaction(status, &tr)) {
            const DatabaseError error = connection_.failure(engineError(status), Connection::Step::Commit);
            ISC_STATUS_ARRAY ignored{};
            // A commit that failed leaves its transaction open, so it is rolled back here. The
            // separate status vector and the error built beforehand keep the commit's failure as
            // the one told.
            isc_rollback_transaction(ignored, &tr);
            throw error;
        }
        return;
    }
    // A rollback on a broken link ends nothing the server did not end itself; it is told all the same, so that
    // the connection knows it is lost. Any other failure of it leaves the transaction to the server as well.
    const std::optional<DatabaseError> lost =
        isc_rollback_transaction(status, &tr) ? connection_.failure(engineError(status), Connection::Step::Rollback)
                                              : connection_.cutUnder(Connection::Step::Rollback);
    if (lost && lost->isConnectionLost()) throw *lost;
}

void WaitingTransaction::commit()
{
    // Committing an ended transaction is an error, since the caller would take its work as
    // written; rolling one back is silently accepted by end().
    if (!transaction_) throw DatabaseError::connectionClosed(QStringLiteral("Conexão com o banco de dados fechada; nada foi gravado."));
    end(true);
}

void WaitingTransaction::rollback()
{
    end(false);
}

WaitingTransaction::Statement& WaitingTransaction::prepare(const QString& sql)
{
    if (!transaction_) throw DatabaseError::connectionClosed(QStringLiteral("Conexão com o banco de dados fechada."));
    auto statement = std::make_unique<Statement>();
    const ServerWatch::Call call = connection_.watchCall();
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = attachment_;
    isc_tr_handle tr = transaction_;
    check(connection_, isc_dsql_allocate_statement(status, &db, &statement->handle), status);
    // Owned by the transaction as soon as its handle exists: should a later step throw,
    // dropStatements() still frees it on the server.
    statements_.push_back(std::move(statement));
    Statement& s = *statements_.back();
    s.out = std::make_unique<Sqlda>(1);
    const QByteArray text = sql.toUtf8();
    check(connection_, isc_dsql_prepare(status, &tr, &s.handle, 0, text.constData(), kDialect, s.out->da), status);
    // The first try has room for one column. A query returning three reports sqld 3 against sqln
    // 1, and is described again with room for three.
    if (s.out->da->sqld > s.out->da->sqln) {
        s.out = std::make_unique<Sqlda>(s.out->da->sqld);
        check(connection_, isc_dsql_describe(status, &s.handle, kDialect, s.out->da), status);
    }
    // Every column comes back as text: the engine converts it.
    const short columns = s.out->da->sqld;
    s.columns.resize(columns);
    s.nulls.resize(columns);
    for (short i = 0; i < columns; ++i) {
        XSQLVAR& v = s.out->da->sqlvar[i];
        // The described length is that of the column's own type, too short for its text: a BIGINT
        // says 8 bytes, gets 64 here and a buffer of 66 with the length prefix.
        const short bytes = qMax<short>(v.sqllen, 64);
        s.columns[i] = QByteArray(bytes + 2, '\0');
        // The added 1 marks the column as nullable, which makes the engine report nulls through
        // `sqlind`.
        v.sqltype = SQL_VARYING + 1;
        v.sqllen = bytes;
        v.sqlscale = 0;
        v.sqldata = s.columns[i].data();
        v.sqlind = &s.nulls[i];
    }
    s.in = std::make_unique<Sqlda>(1);
    check(connection_, isc_dsql_describe_bind(status, &s.handle, kDialect, s.in->da), status);
    if (s.in->da->sqld > s.in->da->sqln) {
        s.in = std::make_unique<Sqlda>(s.in->da->sqld);
        check(connection_, isc_dsql_describe_bind(status, &s.handle, kDialect, s.in->da), status);
    }
    return s;
}

QStringList WaitingTransaction::run(Statement& s, const QVariantList& values)
{
    if (!transaction_) throw DatabaseError::connectionClosed(QStringLiteral("Conexão com o banco de dados fechada."));
    XSQLDA* in = s.in->da;
    // Checked before binding, because the loop below writes one descriptor entry for each value.
    if (values.size() != in->sqld)
        throw DatabaseError(QStringLiteral("O comando espera %1 valores, recebeu %2.").arg(in->sqld).arg(values.size()), -804);
    // The descriptor keeps pointers into these three vectors, so they are sized once, before the
    // loop, and must live until the execute has returned.
    std::vector<QByteArray> texts(values.size());
    std::vector<ISC_LONG> numbers(values.size());
    std::vector<short> nulls(values.size(), 0);
    for (int i = 0; i < values.size(); ++i) {
        XSQLVAR& v = in->sqlvar[i];
        v.sqlind = &nulls[i];
        v.sqlscale = 0;
        // Tested ahead of the type, so a null integer is also sent as an empty text with the null
        // indicator -1.
        if (values[i].isNull()) {
            nulls[i] = -1;
            v.sqltype = SQL_TEXT + 1;
            v.sqllen = 0;
            v.sqldata = nullptr;
        } else if (values[i].metaType().id() == QMetaType::Int) {
            numbers[i] = values[i].toInt();
            v.sqltype = SQL_LONG + 1;
            v.sqllen = sizeof(ISC_LONG);
            v.sqldata = reinterpret_cast<ISC_SCHAR*>(&numbers[i]);
        } else {
            texts[i] = values[i].toString().toUtf8();  // the attachment talks UTF-8; the engine translates
            v.sqltype = SQL_TEXT + 1;
            v.sqllen = short(texts[i].size());
            v.sqldata = texts[i].data();
        }
    }
    ISC_STATUS_ARRAY status{};
    isc_tr_handle tr = transaction_;
    const ServerWatch::Call call = connection_.watchCall();
    if (deadline_) {
        if (!deadlines_) deadlines_ = std::make_unique<Deadlines>(attachment_);
        // One deadline covers the execute and the fetch together; one already past lets the
        // watcher cancel at once.
        deadlines_->begin(*deadline_);
    }
    const ISC_STATUS executed = isc_dsql_execute(status, &tr, &s.handle, kDialect, in);
    // A fetch answers 0 for a row and 100 for the end of the rows; anything else is a failure.
    // Statements without output columns have no cursor to fetch from.
    const ISC_STATUS fetched = executed || s.out->da->sqld == 0 ? 0 : isc_dsql_fetch(status, &s.handle, kDialect, s.out->da);
    const bool cancelled = deadline_ && deadlines_->end();
    // The deadline passed but the call succeeded, so the cancel may still be pending; without this
    // it could strike the closing of the cursor or the next statement.
    if (cancelled && !executed && (fetched == 0 || fetched == 100)) absorbCancel(attachment_);
    check(connection_, executed, status);
    QStringList row;
    if (s.out->da->sqld == 0) return row;
    if (fetched != 0 && fetched != 100) {
        // The error is built before the cursor is closed, and the closing reports into its own
        // vector, so the fetch's failure is what the caller gets.
        const DatabaseError error = connection_.failure(engineError(status));
        ISC_STATUS_ARRAY ignored{};
        isc_dsql_free_statement(ignored, &s.handle, DSQL_close);
        throw error;
    }
    if (fetched == 0)
        for (size_t i = 0; i < s.columns.size(); ++i) {
            const char* data = s.columns[i].constData();
            // A varying text starts with its length in two bytes: "AB" is held as 02 00 41 42 on a
            // little-endian machine, giving length 2 and text from the third byte.
            const unsigned short length = *reinterpret_cast<const unsigned short*>(data);
            row << (s.nulls[i] < 0 ? QString() : QString::fromUtf8(data + 2, length));
        }
    // Only the first row is read, so the cursor is still open; it has to be closed before the same
    // statement can be executed again.
    check(connection_, isc_dsql_free_statement(status, &s.handle, DSQL_close), status);
    return row;
}

QString WaitingTransaction::holderOf(const DatabaseError& error) const
{
    return fw::data::holderOf(isc_db_handle(attachment_), error.concurrentTransaction());
}

}  // namespace fw::data

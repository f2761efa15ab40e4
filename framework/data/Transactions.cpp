#include "framework/data/Connection.h"
#include "framework/data/CutAttachments.h"
#include "framework/data/ServerLinks.h"
#include "framework/data/SqlValues.h"
#include <QSqlDriver>
#include <ibase.h>

namespace fw::data {

namespace {

Connection::ReconnectQuestion& reconnectQuestion()
{
    static Connection::ReconnectQuestion question;
    return question;
}

}  // namespace

void Connection::setReconnectQuestion(ReconnectQuestion question)
{
    reconnectQuestion() = std::move(question);
}

void Connection::reconnectWhenLost()
{
    if (!lost_) return;
    // The transaction the link took with it is its owner's to end: its remaining statements must not go to a
    // new attachment as if the first ones had been written.
    if (lostTransaction_)
        throw DatabaseError::connectionClosed(QStringLiteral("A conexão com o banco de dados foi perdida no meio de "
                                                             "uma operação; nada dela foi gravado."));
    if (reconnectQuestion() && !reconnectQuestion()(*this))
        throw DatabaseError::connectionClosed(QStringLiteral("A conexão com o banco de dados continua fechada; nada foi feito."));
    open();
}

void Connection::beginTransaction()
{
    if (inTransaction_) throw Error(QStringLiteral("Já existe uma transação em andamento."));
    reconnectWhenLost();
    QSqlDatabase db = database();
    if (!db.isOpen()) throw DatabaseError::connectionClosed(QStringLiteral("Conexão com o banco de dados fechada."));
    const ServerWatch::Call call = watchCall();
    if (!db.transaction()) throw failure(db.lastError());
    inTransaction_ = true;
    transactionId_ = 0;
    if (!watch_) return;
    // The driver keeps its transaction's handle to itself: the server tells its id, asked in it. The watch's own
    // bookkeeping, not counted among the statements sent.
    QSqlQuery id(db);
    id.setForwardOnly(true);
    if (!id.exec(QStringLiteral("SELECT CURRENT_TRANSACTION FROM RDB$DATABASE")) || !id.next()) throw failure(id);
    transactionId_ = id.value(0).toLongLong();
}

qint64 Connection::transactionIdOf(unsigned int transaction)
{
    if (!watch_ || !transaction) return 0;
    const char items[] = {isc_info_tra_id, isc_info_end};
    char answer[32] = {};
    ISC_STATUS_ARRAY status{};
    isc_tr_handle tr = transaction;
    const ServerWatch::Call call = watchCall();
    if (isc_transaction_info(status, &tr, short(sizeof items), items, short(sizeof answer), answer)) return 0;
    return infoNumber(answer, isc_info_tra_id);
}

void Connection::commit()
{
    if (!inTransaction_) {
        if (!lostTransaction_) return;
        lostTransaction_ = false;
        throw DatabaseError::connectionClosed(QStringLiteral("Conexão com o banco de dados perdida; nada foi gravado."));
    }
    QSqlDatabase db = database();
    dropStatements();
    const ServerWatch::Call call = watchCall(ServerWatch::Kind::TransactionEnd, transactionId_);
    if (!db.commit()) {
        const DatabaseError error = failure(detail::toError(db.lastError()), Step::Commit);
        if (inTransaction_) db.rollback();
        inTransaction_ = false;
        lostTransaction_ = false;
        throw error;
    }
    inTransaction_ = false;
}

void Connection::rollback()
{
    lostTransaction_ = false;
    if (!inTransaction_) return;
    dropStatements();
    inTransaction_ = false;
    QSqlDatabase db = database();
    const ServerWatch::Call call = watchCall(ServerWatch::Kind::TransactionEnd, transactionId_);
    if (!db.rollback()) throw failure(detail::toError(db.lastError()), Step::Rollback);
    if (const auto lost = cutUnder(Step::Rollback)) throw *lost;
}

std::optional<DatabaseError> Connection::cutUnder(Step step)
{
    // Nothing failed: only a link the watch cut makes a failure of it.
    const DatabaseError told = failure(DatabaseError(QString(), 0), step);
    if (!told.isConnectionLost()) return std::nullopt;
    return told;
}

Transaction::Transaction(Connection& connection) : connection_(connection)
{
    if (!connection_.inTransaction()) {
        connection_.beginTransaction();
        owner_ = true;
    }
}

Transaction::~Transaction()
{
    if (!owner_ || done_) return;
    try {
        connection_.rollback();
    } catch (...) {  // a broken link ended it on the server; the connection knows it is lost
    }
}

void Transaction::commit()
{
    if (owner_ && !done_) {
        done_ = true;
        // A connection closed under the transaction took its work with it: that is no commit.
        if (!connection_.inTransaction()) {
            connection_.rollback();
            throw DatabaseError::connectionClosed(QStringLiteral("Conexão com o banco de dados fechada; nada foi gravado."));
        }
        connection_.commit();
    }
}

void Transaction::rollback()
{
    if (owner_ && !done_) {
        done_ = true;
        connection_.rollback();
    }
}

}  // namespace fw::data

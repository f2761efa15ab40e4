#include "framework/data/Connection.h"
#include "framework/data/CutAttachments.h"
#include "framework/data/EngineErrors.h"
#include "framework/data/ServerCalls.h"
#include "framework/data/SqlKinds.h"
#include "framework/data/SqlValues.h"
#include <ibase.h>

namespace fw::data {

DatabaseError Connection::failure(const QSqlError& error)
{
    return failure(detail::toError(error));
}

DatabaseError Connection::failure(const QSqlQuery& statement)
{
    // Read first: a lost link lets the statements kept for the transaction go, `statement` among them.
    const bool read = onlyReads(statement.lastQuery());
    DatabaseError error = failure(statement.lastError());
    error.read_ = read;
    return error;
}

DatabaseError Connection::failure(const DatabaseError& error, Step step)
{
    const QString server = serverOf(databaseName_);
    // An embedded engine whose file could not be read or written loses its attachment as a server's link does.
    const bool fileFailed = server.isEmpty() && hasAny(error.engineCodes(), {isc_io_error, isc_io_read_err, isc_io_write_err});
    // A call the watch cut is a lost link whatever the client library hands back for it: for a cut commit it may
    // be the transaction's earlier error, for a cut rollback a success or the refusal it was ending.
    const isc_db_handle attachment = attachmentOf(database());
    const bool cut = watch_ && cutAttachments().take(attachment);
    const bool waitCancelled = watch_ && cancelledWaits().take(attachment);
    if (!cut && !error.isConnectionLost() && !fileFailed) {
        if (waitCancelled && error.isCancelled()) return rowInUse(error, attachment, lockTimeout_);
        // The engine tells a wait that ran out as it tells a row the other transaction changed and committed: the
        // row is in use while the transaction it names is still there.
        if (error.isLockTimeout() || (error.isLockConflict() && !holderOf(attachment, error.concurrentTransaction()).isEmpty()))
            return rowInUse(error, attachment, 0);
        return error;
    }
    // The attachment the watch cut is ended on its server too, so that the rows it holds are free at once.
    if (const auto end = cut ? serverEnds().take(attachment) : std::nullopt)
        endOnServer(end->databaseName, end->user, end->password, end->timeout, end->id);
    // A rollback's transaction was running too; its owner is ending it now.
    const bool inTransaction = inTransaction_ || step == Step::Rollback;
    lost_ = true;
    lostTransaction_ = (lostTransaction_ || inTransaction_) && step == Step::Statement;
    dropStatements();
    if (inTransaction_) {
        inTransaction_ = false;
        // The driver keeps its transaction's handle across a new attachment unless the transaction is ended.
        const ServerWatch::Call call = watchCall();
        database().rollback();
    }
    QString text = fileFailed
                       ? QStringLiteral("O banco de dados %1 não pôde ser lido ou gravado (arquivo removido, sem "
                                        "permissão ou disco cheio).").arg(databaseName_)
                   : server.isEmpty()
                       ? QStringLiteral("A conexão com o banco de dados %1 foi perdida.").arg(databaseName_)
                       : QStringLiteral("A conexão com o servidor de banco de dados foi perdida (servidor %1).").arg(server);
    if (step == Step::Commit)
        // The server may have committed and only its answer was lost.
        text += QStringLiteral(" A conexão caiu enquanto a operação era confirmada: não é possível saber se ela foi "
                               "gravada. Antes de repeti-la, consulte os registros que ela alteraria para ver se a "
                               "alteração já está lá.");
    else if (inTransaction)
        // The server ends a transaction whose attachment is gone without committing it.
        text += QStringLiteral(" A operação em andamento foi desfeita: nada dela foi gravado.");
    text += QStringLiteral(" A próxima operação abre uma nova conexão.");
    QList<qint64> codes = error.engineCodes();
    if (!codes.contains(isc_lost_db_connection)) codes << isc_lost_db_connection;
    // Under the program's words, the engine's; for a link the watch cut, what the engine handed back for the call
    // is no cause of anything (a success, the transaction's earlier error).
    const bool ownCut = cut && !error.isConnectionLost();
    const QString detail = ownCut ? QStringLiteral("O servidor de banco de dados parou de responder e a conexão foi cortada.")
                                  : error.message();
    DatabaseError told(text, ownCut ? -902 : error.sqlCode(), codes, detail, error.systemError());
    told.commitUnknown_ = step == Step::Commit;
    return told;
}

DatabaseError Connection::rowInUse(const DatabaseError& error, unsigned int attachment, int waitedSeconds)
{
    const QString holder = holderOf(isc_db_handle(attachment), error.concurrentTransaction());
    QString text = holder.isEmpty() ? QStringLiteral("O registro está em uso por outra estação")
                                    : QStringLiteral("O registro está em uso por outra estação (%1)").arg(holder);
    if (waitedSeconds > 0) text += QStringLiteral(", e a espera por ele passou de %1 segundo(s)").arg(waitedSeconds);
    text += QStringLiteral(". Nada foi gravado: salve de novo quando ela terminar.");
    QList<qint64> codes = error.engineCodes();
    if (!codes.contains(isc_lock_timeout)) codes << isc_lock_timeout;
    DatabaseError told(text, error.sqlCode(), codes, error.message(), error.systemError());
    told.concurrentTransaction_ = error.concurrentTransaction();
    told.read_ = error.read_;
    return told;
}

}  // namespace fw::data

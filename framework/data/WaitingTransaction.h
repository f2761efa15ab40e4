#pragma once
#include "framework/data/Connection.h"
#include <QList>
#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace fw::data {

// A transaction for work that two workstations may do on the same rows at once. It reads the rows as committed
// when each statement runs, and a statement that meets a row another transaction holds waits at most
// `lockTimeoutSeconds` for it (the driver's own transactions read one snapshot and wait without end, so the
// second workstation could only fail once the first committed). Opened through the engine's own calls on the
// connection's attachment, beside the driver; closing the connection rolls it back first.
//
//     WaitingTransaction tx(connection, 30);
//     auto& settle = tx.prepare("EXECUTE BLOCK (K VARCHAR(44) = ?) RETURNS (R VARCHAR(2)) AS …");
//     const QStringList row = tx.run(settle, {key});   // the first row, as text
//     tx.commit();
class WaitingTransaction {
public:
    WaitingTransaction(Connection& connection, int lockTimeoutSeconds);
    ~WaitingTransaction();  // rolls back unless committed
    WaitingTransaction(const WaitingTransaction&) = delete;
    WaitingTransaction& operator=(const WaitingTransaction&) = delete;

    class Statement;
    // Prepares `sql` (values by position, "?"); the statement lives as long as the transaction.
    Statement& prepare(const QString& sql);
    // Runs it with text and integer values; the first row it returns, each column as text (null as an empty
    // text), or an empty list when it returns none. A failed statement leaves nothing of its work and the
    // transaction usable. Throws DatabaseError (a conflict or a lock wait that ran out says so).
    QStringList run(Statement& statement, const QVariantList& values);

    // Statements still running at `deadline` are cancelled (they throw a DatabaseError that isCancelled()), so a
    // wait for rows another transaction holds ends then, whatever the engine's own count of the lock timeout.
    // None by default.
    void setDeadline(std::optional<std::chrono::steady_clock::time_point> deadline) { deadline_ = deadline; }

    // The station that holds the row `error`, a failure of one of its statements, met: "usuário X, endereço Y" as the
    // server names it while that station's transaction is still there; empty when not known.
    QString holderOf(const DatabaseError& error) const;

    // Both throw DatabaseError when the link broke under them (a rollback's transaction was then ended by the
    // server, and nothing of it written), and the connection is lost.
    void commit();
    void rollback();
    bool active() const;

private:
    class Deadlines;
    void end(bool commit);
    void endQuietly();  // rolls back, a broken link told to the connection only
    void dropStatements();

    Connection& connection_;
    unsigned int attachment_ = 0;
    unsigned int transaction_ = 0;
    qint64 id_ = 0;  // the server's id of the transaction, for the watch of its end
    std::vector<std::unique_ptr<Statement>> statements_;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    std::unique_ptr<Deadlines> deadlines_;  // one watcher thread for the whole transaction, from its first deadline
    QMetaObject::Connection closing_;
};

}  // namespace fw::data

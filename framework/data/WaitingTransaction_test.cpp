/*
 * Checks how transactions behave when they compete for a row, lose their connection or run many
 * statements under a deadline. In the first test two connections meet on row 1: one holds it
 * uncommitted while the other reads it, fails to write it, and succeeds once the first commits.
 * The second test counts the threads of the process around a loop of inserts.
 */
#include "framework/data/WaitingTransaction.h"
#include "framework/data/DatabaseFile.h"
#include "framework/testing/DatabaseFixtures.h"
#include <QDir>
#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace fw::data;

TEST(WaitingTransaction, ReadsWhatIsCommittedAndWaitsABoundedTimeForAHeldRow)
{
    fw::testing::TempDatabase db;
    db.run({"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20), N_VALOR NUMERIC(15,2))",
            "INSERT INTO T VALUES (1, 'ANA', 12.5)"});
    auto outra = db.connect();

    WaitingTransaction primeira(db.connection(), 5);
    // Not committed until further down, so row 1 stays held while `segunda` reads it and tries to
    // write it.
    primeira.run(primeira.prepare("UPDATE T SET NOME = ? WHERE ID = ?"), {"BIA", 1});

    WaitingTransaction segunda(*outra, 1);
    auto& le = segunda.prepare("SELECT NOME, N_VALOR, ID FROM T WHERE ID = ?");
    EXPECT_EQ(segunda.run(le, {1}), (QStringList{"ANA", "12.50", "1"}));  // the committed row, no wait
    EXPECT_TRUE(segunda.run(le, {2}).isEmpty());
    auto& muda = segunda.prepare("UPDATE T SET NOME = ? WHERE ID = ?");
    QElapsedTimer relogio;
    relogio.start();
    try {
        segunda.run(muda, {"CAIO", 1});
        // FAIL() returns from the test at once, so the steps below run only after a refused write.
        FAIL() << "wrote a row another transaction holds";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.isLockConflict()) << e.message().toStdString();
    }
    EXPECT_LT(relogio.elapsed(), 4000);

    primeira.commit();
    // The same transaction and prepared statements go on working after the lock conflict.
    EXPECT_EQ(segunda.run(le, {1}).value(0), "BIA");  // read again: the other's change, now committed
    segunda.run(muda, {"CAIO", 1});
    segunda.commit();
    EXPECT_EQ(db.connection().scalar("SELECT NOME FROM T").toString(), "CAIO");

    // Closing the connection ends the transaction first, and nothing of it stays.
    WaitingTransaction terceira(db.connection(), 1);
    terceira.run(terceira.prepare("UPDATE T SET NOME = 'DORA'"), {});
    db.connection().close();
    EXPECT_FALSE(terceira.active());
    EXPECT_THROW(terceira.commit(), DatabaseError);
    db.connection().open();
    // 'DORA' was never committed, so the reopened connection still finds 'CAIO'.
    EXPECT_EQ(db.connection().scalar("SELECT NOME FROM T").toString(), "CAIO");
}

// The deadline of every statement is watched by one thread of the transaction, not by a thread per statement (a
// settlement of 80,000 lines runs hundreds of blocks).
TEST(WaitingTransaction, WatchesTheDeadlinesOfItsStatementsWithOneThread)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    fw::testing::FirebirdServer server;
    const QString name = server.databaseName(QStringLiteral("PRAZOS.FDB"));
    createDatabaseFile(name, "SYSDBA", server.password());
    Connection c;
    c.setDatabaseName(name);
    c.setPassword(server.password());
    c.open();
    c.execute("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY)");
    // Linux lists one directory per thread of the process here.
    const auto threads = [] { return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(); };
    WaitingTransaction tx(c, 5);
    auto& insert = tx.prepare("INSERT INTO T VALUES (?)");
    // Run before counting, so that threads started by a first statement are already in `before`.
    tx.run(insert, {0});
    const qsizetype before = threads();
    tx.setDeadline(std::chrono::steady_clock::now() + std::chrono::seconds(60));
    for (int i = 1; i <= 50; ++i) {
        tx.run(insert, {i});
        // Checked after each insert: a watcher ending with its statement would give `before`, one
        // more per statement a growing count.
        EXPECT_EQ(threads(), before + 1) << i;  // the watcher waits for the next statement
    }
    tx.commit();
    // Keys 0 to 50, the first from before the deadline was set.
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM T").toInt(), 51);
}

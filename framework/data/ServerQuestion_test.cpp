#include "framework/data/ServerQuestion.h"
#include "framework/data/DatabaseFile.h"
#include "framework/testing/DatabaseFixtures.h"
#include <QElapsedTimer>
#include <QSqlDriver>
#include <gtest/gtest.h>

using fw::data::ServerWatch;
using fw::data::WorkSeen;
using Answer = ServerWatch::Answer;
using Kind = ServerWatch::Kind;

namespace {

// The station's attachment is 7 and its transaction 70; the question's own attachment is 9. Between two looks the
// question starts one transaction of its own (its second look), and its attachment is credited with its pages. The
// cache holds 2,048 pages, the engine's default; a transaction's marks are those an insert of as many rows made on a
// real server: 4 for one row, 10,383 for 10,000 and 311,254 for 300,000.
constexpr qint64 kOwn = 70;
const ServerWatch::Asked kLookUp{Kind::Request, 0};
const ServerWatch::Asked kInsert{Kind::Request, 0};
const ServerWatch::Asked kCommit{Kind::TransactionEnd, kOwn};
const ServerWatch::Asked kCommitOfAnUnknownTransaction{Kind::TransactionEnd, 0};

// A look at the station's attachment, its transaction there and nothing running: the question's next after its first
// unless told.
WorkSeen at(qint64 databaseWrites, qint64 nextTransaction, std::map<qint64, WorkSeen::Transaction> transactions = {{kOwn, {}}},
            std::map<qint64, qint64> writesOf = {{7, 40}, {9, 0}}, int look = 1)
{
    return WorkSeen{.answered = true, .seen = true, .executing = 0, .pages = 500, .records = 200, .memory = 4000,
                    .transactions = std::move(transactions), .databaseWrites = databaseWrites, .cachePages = 2048,
                    .nextTransaction = nextTransaction, .writesOf = std::move(writesOf), .look = look};
}

// The question's first look.
WorkSeen firstAt(qint64 databaseWrites, qint64 nextTransaction,
                 std::map<qint64, WorkSeen::Transaction> transactions = {{kOwn, {}}},
                 std::map<qint64, qint64> writesOf = {{7, 40}, {9, 0}})
{
    return at(databaseWrites, nextTransaction, std::move(transactions), std::move(writesOf), 0);
}

WorkSeen with(WorkSeen look, const std::function<void(WorkSeen&)>& change)
{
    change(look);
    return look;
}

const WorkSeen kFirst = firstAt(1000, 80);

}  // namespace

// The verdict on a call from two looks at the monitoring tables, case by case: what the server does for the call's
// attachment, and the pages no attachment is credited with while the call ends a transaction, judged by that
// transaction alone.
TEST(ServerQuestion, TheVerdictOnACallIsAFunctionOfTwoLooksAndTheCall)
{
    const struct {
        const char* what;
        WorkSeen first;
        WorkSeen second;
        ServerWatch::Asked call;
        Answer verdict;
    } rows[] = {
        // What the first look alone tells.
        {"the question's look refused (a log-in refused, a shutdown, a connection limit)",
         with(kFirst, [](WorkSeen& w) { w.answered = w.seen = false; }), kFirst, kCommit, Answer::Unknown},
        {"the attachment gone", with(kFirst, [](WorkSeen& w) { w.seen = false; }), kFirst, kLookUp, Answer::Idle},
        {"a statement of it executing", with(kFirst, [](WorkSeen& w) { w.executing = 1; }), kFirst, kLookUp, Answer::Works},
        {"a commit's triggers running in its transaction",
         firstAt(1000, 80, {{kOwn, {.running = true}}}), kFirst, kCommit, Answer::Works},
        // The second look.
        {"the second look unanswered", kFirst, with(at(1000, 81), [](WorkSeen& w) { w.answered = w.seen = false; }),
         kLookUp, Answer::Unknown},
        {"the attachment gone by the second look", kFirst, with(at(1000, 81), [](WorkSeen& w) { w.seen = false; }),
         kCommit, Answer::Idle},
        {"the attachment's counters moving (an index built at a commit)", kFirst,
         with(at(1000, 81), [](WorkSeen& w) { w.records += 5000; }), kCommit, Answer::Works},
        {"its memory moving", kFirst, with(at(1000, 81), [](WorkSeen& w) { w.memory += 64; }), kLookUp, Answer::Works},
        // A request seen running at both looks while nothing of its attachment moves waits: for a row another
        // transaction holds, or it is the snapshot's memory of such a wait after it ended, its answer lost.
        {"a statement running at both looks, nothing of its attachment moving",
         with(kFirst, [](WorkSeen& w) { w.executing = 1; }), with(at(1000, 81), [](WorkSeen& w) { w.executing = 1; }),
         kLookUp, Answer::Waits},
        {"a statement running at both looks, its attachment reading rows",
         with(kFirst, [](WorkSeen& w) { w.executing = 1; }),
         with(at(1000, 81), [](WorkSeen& w) { w.executing = 1; w.records += 300; }), kLookUp, Answer::Works},
        {"a commit's triggers running at both looks, nothing moving", firstAt(1000, 80, {{kOwn, {.running = true}}}),
         at(1000, 81, {{kOwn, {.running = true}}}), kCommit, Answer::Waits},
        {"a statement that began running by the second look", kFirst,
         with(at(1000, 81), [](WorkSeen& w) { w.executing = 1; }), kLookUp, Answer::Works},
        {"a look-up whose answer was lost, nothing else at work", kFirst, at(1000, 81), kLookUp, Answer::Idle},
        // Sessions that come and go: each starts a transaction, and its attach, start, end and detach may write a
        // couple of pages no attachment there is credited with.
        {"a look-up lost while sessions come and go every tenth of a second", kFirst, at(1010, 86), kLookUp, Answer::Idle},
        {"a commit whose request was lost while sessions come and go", kFirst, at(1010, 86), kCommit, Answer::Idle},
        {"a commit lost while a session came and stays, credited with its pages", kFirst,
         at(1031, 82, {{kOwn, {}}}, {{7, 40}, {9, 0}, {12, 30}}), kCommit, Answer::Idle},
        {"a commit lost while a session left", firstAt(1000, 80, {{kOwn, {}}}, {{7, 40}, {9, 0}, {12, 30}}),
         at(1002, 81), kCommit, Answer::Idle},
        // Inserting sessions, and another station's commit, write out pages no attachment is credited with.
        {"an insert whose answer was held while sessions insert and commit", kFirst, at(1300, 84), kInsert, Answer::Idle},
        {"a commit whose request was lost while sessions insert and commit", kFirst, at(1300, 84), kCommit, Answer::Unknown},
        {"a look-up lost while another station's commit writes out", kFirst, at(1050, 81), kLookUp, Answer::Idle},
        {"a commit whose request was lost while another station's commit writes out", kFirst, at(1050, 81), kCommit,
         Answer::Unknown},
        {"a commit whose answer was lost while another station's commit writes out", kFirst, at(1050, 81, {}), kCommit,
         Answer::Idle},
        // Its own commit writing out.
        {"its commit writing out pages its transaction wrote beyond the cache",
         firstAt(1000, 80, {{kOwn, {.pagesWritten = 3000, .pagesMarked = 311254}}}), at(1040, 81, {{kOwn, {.pagesWritten = 3000, .pagesMarked = 311254}}}), kCommit,
         Answer::Works},
        {"a commit of fewer pages than the cache writing out on a disk of 200 ms a page", kFirst, at(1002, 81), kCommit,
         Answer::Unknown},
        {"a commit of fewer pages than the cache writing out on a disk of 500 ms a page", kFirst, at(1001, 81), kCommit,
         Answer::Unknown},
        {"a rollback writing out", kFirst, at(1001, 81), {Kind::TransactionEnd, kOwn}, Answer::Unknown},
        {"a one-row commit lost beside a long writer, its insert having written a page out for the writer's sake",
         firstAt(1000, 80, {{kOwn, {.pagesWritten = 1, .pagesMarked = 4}}}),
         at(1050, 81, {{kOwn, {.pagesWritten = 1, .pagesMarked = 4}}}), kCommit, Answer::Unknown},
        // The looks after the first, half a second apart, each start a transaction of the question's own: none of them
        // is another session's start. A write-out at half a second a page on a loaded machine showed no page between
        // the first two looks, and a page a look after them.
        {"a write-out at half a second a page, no page at the second look",
         firstAt(178, 44, {{kOwn, {.pagesWritten = 22, .pagesMarked = 10383}}}), at(178, 45, {{kOwn, {.pagesWritten = 22, .pagesMarked = 10383}}}), kCommit,
         Answer::Idle},
        {"a write-out at half a second a page, three pages by the fifth look",
         firstAt(178, 44, {{kOwn, {.pagesWritten = 22, .pagesMarked = 10383}}}),
         at(181, 48, {{kOwn, {.pagesWritten = 22, .pagesMarked = 10383}}}, {{7, 40}, {9, 0}}, 4), kCommit, Answer::Works},
        {"a write-out of fewer pages than the cache at half a second a page, three pages by the fifth look",
         firstAt(178, 44), at(181, 48, {{kOwn, {}}}, {{7, 40}, {9, 0}}, 4), kCommit, Answer::Unknown},
        {"a commit lost while four sessions came and went over five looks", kFirst,
         at(1008, 88, {{kOwn, {}}}, {{7, 40}, {9, 0}}, 4), kCommit, Answer::Idle},
        // Other transactions of the attachment never stand in for the one the call ends.
        {"a commit whose answer was lost, a cursor's read transaction open, others writing out",
         firstAt(1000, 80, {{kOwn, {}}, {71, {}}}), at(1050, 81, {{71, {}}}), kCommit, Answer::Idle},
        {"a commit lost beside another transaction of the attachment that wrote pages, others writing out",
         firstAt(1000, 80, {{kOwn, {}}, {72, {.pagesWritten = 500, .pagesMarked = 311254}}}),
         at(1050, 81, {{kOwn, {}}, {72, {.pagesWritten = 500, .pagesMarked = 311254}}}), kCommit, Answer::Unknown},
        {"a commit whose triggers ended, while a cursor's transaction of the attachment waits for its fetch",
         firstAt(1000, 80, {{kOwn, {}}, {71, {.running = false}}}), at(1000, 81, {{kOwn, {}}, {71, {}}}), kCommit,
         Answer::Idle},
        {"another transaction of the attachment running, not the commit's",
         firstAt(1000, 80, {{kOwn, {}}, {72, {.running = true}}}),
         at(1000, 81, {{kOwn, {}}, {72, {.running = true}}}), kCommit, Answer::Idle},
        // A commit whose transaction is not known is judged by the attachment's.
        {"a commit of an unknown transaction writing out", firstAt(1000, 80, {{kOwn, {}}, {72, {.pagesWritten = 5, .pagesMarked = 10383}}}),
         at(1040, 81, {{kOwn, {}}, {72, {.pagesWritten = 5, .pagesMarked = 10383}}}), kCommitOfAnUnknownTransaction, Answer::Works},
        {"a commit of an unknown transaction, the attachment's gone", firstAt(1000, 80, {}), at(1040, 81, {}),
         kCommitOfAnUnknownTransaction, Answer::Idle},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(int(fw::data::verdict(row.first, row.second, row.call)), int(row.verdict));
    }
}

// The looks the question takes at the end of a transaction, half a second apart, judged span by span: the latest
// against each earlier one. Busy attachments are credited with their pages by bursts: in a run at 10 ms a page, the
// station's commit of 300,000 rows writing out beside another station's commit and a long writer, attachments 20 and
// 25 were credited at the question's second look with some 500 pages each, more than the database wrote meanwhile.
TEST(ServerQuestion, TheLooksAtAnEndOfATransactionAreJudgedSpanBySpan)
{
    constexpr qint64 kBusy = 20, kCommitting = 25, kReader = 23;
    const std::map<qint64, WorkSeen::Transaction> wrote{{kOwn, {.pagesWritten = 112, .pagesMarked = 311254}}};
    const WorkSeen first = firstAt(3558, 254, wrote, {{7, 40}, {9, 0}, {kBusy, 166}, {kCommitting, 145}, {kReader, 22},
                                                      {436, 1}, {441, 1}});
    const WorkSeen burst = at(3650, 260, wrote, {{7, 40}, {9, 0}, {kBusy, 674}, {kCommitting, 661}, {kReader, 22},
                                                 {446, 1}, {452, 1}});
    const auto after = [&](qint64 databaseWrites, qint64 nextTransaction, qint64 committing, int look) {
        return at(databaseWrites, nextTransaction, wrote,
                  {{7, 40}, {9, 0}, {kBusy, 674}, {kCommitting, committing}, {kReader, 23}, {400 + look, 1}}, look);
    };
    const struct {
        const char* what;
        std::vector<WorkSeen> looks;
        Answer verdict;
    } rows[] = {
        {"its commit writing out, the others' bursts credited at the second look",
         {first, with(burst, [](WorkSeen& w) { w.look = 1; }), after(3729, 266, 673, 2)}, Answer::Works},
        {"its commit lost, the others' bursts credited at the second look, then sessions coming and going",
         {first, with(burst, [](WorkSeen& w) { w.look = 1; }), after(3662, 266, 661, 2)}, Answer::Idle},
        {"a write-out at half a second a page, three pages by the fifth look",
         {firstAt(178, 44, {{kOwn, {.pagesWritten = 22, .pagesMarked = 10383}}}), at(178, 45, {{kOwn, {.pagesWritten = 22, .pagesMarked = 10383}}}, {{7, 40}, {9, 0}}, 1),
          at(181, 48, {{kOwn, {.pagesWritten = 22, .pagesMarked = 10383}}}, {{7, 40}, {9, 0}}, 4)},
         Answer::Works},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(int(fw::data::verdictOfLooks(row.looks, kCommit)), int(row.verdict));
    }
    // Judged from the first look alone, the bursts hide the write-out.
    EXPECT_EQ(int(fw::data::verdict(first, rows[0].looks.back(), kCommit)), int(Answer::Idle));
}

// The looks themselves, on a real server: a commit's transaction is found by its id among the attachment's, with its
// running request while its triggers work and without it once they ended; a cursor's read transaction waiting for its
// next fetch runs nothing; an attachment that left is not seen.
TEST(ServerQuestion, TheLooksSeeTheAttachmentsTransactionsOnARealServer)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    fw::testing::FirebirdServer server(QStringLiteral("segredo9"));
    const QString name = server.databaseName("FISCORA.FDB");
    fw::data::createDatabaseFile(name, "SYSDBA", server.password());
    fw::data::Connection station, question;
    for (fw::data::Connection* c : {&station, &question}) {
        c->setDatabaseName(name);
        c->setUserName("SYSDBA");
        c->setPassword(server.password());
        c->open();
    }
    station.execute("CREATE TABLE T (ID INTEGER, NOME VARCHAR(30))");
    station.execute("INSERT INTO T VALUES (1, 'ANA')");
    const qint64 id = station.scalar("SELECT CURRENT_CONNECTION FROM RDB$DATABASE").toLongLong();
    const isc_db_handle db = question.database().driver()->handle().value<isc_db_handle>();

    // A cursor open outside a transaction reads in a transaction of its own, and waits for its next fetch; the look-up
    // below reads in one of its own too, a later one.
    fw::data::Cursor read = station.prepareStatement("SELECT NOME FROM T");
    read.run();
    ASSERT_TRUE(read.next());
    const qint64 cursors = station.scalar("SELECT MIN(MON$TRANSACTION_ID) FROM MON$TRANSACTIONS "
                                          "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION").toLongLong();
    station.beginTransaction();
    const qint64 own = station.scalar("SELECT CURRENT_TRANSACTION FROM RDB$DATABASE").toLongLong();
    station.execute("INSERT INTO T VALUES (2, 'BIA')");
    const WorkSeen look = fw::data::lookAtWork(db, id);
    ASSERT_TRUE(look.seen);
    EXPECT_EQ(look.executing, 0);
    ASSERT_TRUE(look.transactions.contains(own));
    EXPECT_FALSE(look.transactions.at(own).running);
    EXPECT_GT(look.transactions.at(own).pagesMarked, 0);  // the row it inserted
    EXPECT_GT(look.cachePages, 0);
    EXPECT_TRUE(look.transactions.contains(cursors));
    EXPECT_FALSE(look.transactions.at(cursors).running);  // it waits for its next fetch
    EXPECT_TRUE(look.writesOf.contains(id));
    EXPECT_GT(look.nextTransaction, own);
    EXPECT_GT(look.databaseWrites, 0);
    const ServerWatch::Asked commit{Kind::TransactionEnd, own};
    EXPECT_EQ(int(fw::data::worksOn(db, id, commit)), int(Answer::Idle));  // nothing runs for it
    station.commit();
    read.release();

    // Once its link is closed, the attachment is not seen.
    station.close();
    QElapsedTimer clock;
    clock.start();
    WorkSeen gone = fw::data::lookAtWork(db, id);
    while (gone.seen && clock.elapsed() < 10000) gone = fw::data::lookAtWork(db, id);
    EXPECT_TRUE(gone.answered);
    EXPECT_FALSE(gone.seen);
}

#include "framework/data/ServerQuestion.h"
#include "framework/data/ServerLinks.h"
#include <QByteArray>
#include <QList>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace fw::data {

namespace {

using Answer = ServerWatch::Answer;

// The pages a session may write that no attachment there is credited with: those of its attach and of its detach, and
// those of each transaction it starts (the database's count of transactions) and ends.
constexpr qint64 kPagesUncreditedOfAStart = 2;

bool endsATransaction(const ServerWatch::Asked& call)
{
    return call.kind == ServerWatch::Kind::TransactionEnd;
}

// Whether a request of `call` runs at `look`: a statement of the attachment executing, or a request of a transaction
// other than an open cursor waiting for its next fetch (a commit's or a rollback's triggers run so, with no statement).
// The end of a known transaction is judged by that transaction's requests alone.
bool running(const WorkSeen& look, const ServerWatch::Asked& call)
{
    if (look.executing > 0) return true;
    if (endsATransaction(call) && call.transaction) {
        const auto own = look.transactions.find(call.transaction);
        return own != look.transactions.end() && own->second.running;
    }
    return std::any_of(look.transactions.begin(), look.transactions.end(), [](const auto& t) { return t.second.running; });
}

// Whether the transaction `call` ends is still there at `look`; when it is not known, any of the attachment's.
bool stillThere(const WorkSeen& look, const ServerWatch::Asked& call)
{
    return call.transaction ? look.transactions.contains(call.transaction) : !look.transactions.empty();
}

// Whether the transaction `call` ends (when not known, any of the attachment's) outgrew the cache: it changed more
// pages than the cache holds, so that it wrote some of them out itself, and its end writes out the rest. One that
// marked pages changed fewer times than the cache holds pages has few to write out, and a page it wrote was written
// for another's sake: a buffer it needed held another transaction's change (a one-row insert beside a long writer).
bool outgrewTheCache(const WorkSeen& look, const ServerWatch::Asked& call)
{
    return std::any_of(look.transactions.begin(), look.transactions.end(), [&](const auto& t) {
        return (!call.transaction || t.first == call.transaction) && t.second.pagesWritten > 0
               && t.second.pagesMarked >= look.cachePages;
    });
}

// The pages the database wrote between two looks that no attachment was credited with, beyond those that the sessions
// that came or went and the transactions started between the looks may have written uncredited. An attachment there at
// both looks (a reader, a long writer, the engine's own, the question's) is credited with its writes as it makes them;
// one that came is credited with all of its own. A session that came and went between the looks is seen at neither,
// but it started a transaction, which the database counts. Each of the question's own looks after the first started
// one too, whose pages its attachment is credited with: they are no one else's starts, however many looks lie between.
qint64 pagesWrittenUncredited(const WorkSeen& first, const WorkSeen& second)
{
    qint64 credited = 0;
    qint64 starts = qMax<qint64>(0, second.nextTransaction - first.nextTransaction - (second.look - first.look));
    for (const auto& [id, writes] : second.writesOf) {
        const auto before = first.writesOf.find(id);
        credited += writes - (before == first.writesOf.end() ? 0 : before->second);
        if (before == first.writesOf.end()) ++starts;
    }
    for (const auto& [id, writes] : first.writesOf)
        if (!second.writesOf.contains(id)) ++starts;
    return second.databaseWrites - first.databaseWrites - credited - kPagesUncreditedOfAStart * starts;
}

}  // namespace

std::optional<ServerWatch::Answer> verdictAtFirstLook(const WorkSeen& first, const ServerWatch::Asked& call)
{
    if (!first.answered) return Answer::Unknown;
    if (!first.seen) return Answer::Idle;
    return std::nullopt;
}

// A call is worked on while what the server does for its attachment moves between the looks, or a request of it runs
// at one of them; one running at both while nothing moves waits (Waits). A request that never reached the server, or whose answer went out, shows neither. Pages written out can be
// the work of a call only when it ends a transaction (a commit, a rollback) that is still there: a look-up, an insert
// or a fetch the server no longer runs is not at work whatever the rest of the database writes. The engine credits no
// attachment with the pages an end of a transaction writes out, so the sign is the database writing pages that no
// attachment was credited with, any of them, however slow the disk. It is the call's own when its transaction
// outgrew the cache; otherwise another station's end of a transaction writing out at the
// same time gives the same sign, and nothing tells them apart: Unknown, which the watch waits on only so long. The
// call is judged by its own transaction: an open cursor's read transaction, or another transaction of the attachment,
// neither keeps a commit's transaction there nor writes its pages.
ServerWatch::Answer verdict(const WorkSeen& first, const WorkSeen& second, const ServerWatch::Asked& call)
{
    if (const auto atFirst = verdictAtFirstLook(first, call)) return *atFirst;
    if (!second.answered) return Answer::Unknown;
    if (!second.seen) return Answer::Idle;
    if (second.pages != first.pages || second.records != first.records || second.memory != first.memory)
        return Answer::Works;
    // A request running at both looks while nothing moves waits: for a row another transaction holds, or it is a
    // snapshot's memory of a request it saw waiting, which the engine keeps showing after the request ended.
    const bool before = running(first, call), after = running(second, call);
    if (before && after) return Answer::Waits;
    if (before || after) return Answer::Works;
    if (!endsATransaction(call) || !stillThere(first, call) || !stillThere(second, call)
        || pagesWrittenUncredited(first, second) <= 0)
        return Answer::Idle;
    return outgrewTheCache(second, call) ? Answer::Works : Answer::Unknown;
}

ServerWatch::Answer verdictOfLooks(const std::vector<WorkSeen>& looks, const ServerWatch::Asked& call)
{
    if (looks.size() < 2) return looks.empty() ? Answer::Unknown : verdictAtFirstLook(looks[0], call).value_or(Answer::Idle);
    Answer answer = Answer::Idle;
    for (std::size_t since = 0; since + 1 < looks.size(); ++since) {
        const Answer spanned = verdict(looks[since], looks.back(), call);
        if (spanned == Answer::Works) return spanned;
        if (spanned == Answer::Waits || (spanned == Answer::Unknown && answer == Answer::Idle)) answer = spanned;
    }
    return answer;
}

namespace {

// "key:value[:value] key:value…" as the look's lists give them.
std::vector<QList<QByteArray>> listed(const QByteArray& text)
{
    std::vector<QList<QByteArray>> items;
    for (const QByteArray& each : text.split(' '))
        if (!each.isEmpty()) items.push_back(each.split(':'));
    return items;
}

}  // namespace

WorkSeen lookAtWork(isc_db_handle db, qint64 id)
{
    // A commit's or a rollback's triggers run as requests of their transaction, with no statement; a cursor waiting
    // for its next fetch is a request of its transaction too, but one the server no longer works on. The deferred
    // work of a schema change (an index or a key built over a table's rows) shows as no state: the attachment's
    // counters move while it reads and sorts. The pages a commit then writes out show nowhere but in the database's
    // own count: the engine refreshes an attachment's figures only when the attachment checks in, which a write-out
    // never does, and credits them to no attachment nor transaction. A transaction shows the pages it wrote while its
    // statements ran (when it changed more of them than the cache holds, or needed a buffer holding another's change)
    // and the times it marked pages changed, the database the pages its cache holds.
    static const char sql[] =
        "SELECT (SELECT COUNT(*) FROM MON$STATEMENTS S WHERE S.MON$ATTACHMENT_ID = A.MON$ATTACHMENT_ID AND S.MON$STATE = 1),"
        " IO.MON$PAGE_READS + IO.MON$PAGE_WRITES + IO.MON$PAGE_FETCHES + IO.MON$PAGE_MARKS,"
        " R.MON$RECORD_SEQ_READS + R.MON$RECORD_IDX_READS + R.MON$RECORD_INSERTS + R.MON$RECORD_UPDATES"
        "  + R.MON$RECORD_DELETES + R.MON$RECORD_BACKOUTS + R.MON$RECORD_PURGES + R.MON$RECORD_EXPUNGES,"
        " M.MON$MEMORY_USED,"
        " (SELECT I.MON$PAGE_WRITES FROM MON$DATABASE D JOIN MON$IO_STATS I ON I.MON$STAT_ID = D.MON$STAT_ID),"
        " (SELECT D.MON$NEXT_TRANSACTION FROM MON$DATABASE D),"
        " (SELECT D.MON$PAGE_BUFFERS FROM MON$DATABASE D),"
        " CAST((SELECT LIST(T.MON$TRANSACTION_ID || ':' || IIF(T.MON$STATE = 1 AND NOT EXISTS (SELECT 1 FROM MON$STATEMENTS S"
        "  WHERE S.MON$TRANSACTION_ID = T.MON$TRANSACTION_ID AND S.MON$STATE = 2), 1, 0) || ':' || I.MON$PAGE_WRITES || ':' || I.MON$PAGE_MARKS, ' ')"
        "  FROM MON$TRANSACTIONS T JOIN MON$IO_STATS I ON I.MON$STAT_ID = T.MON$STAT_ID"
        "  WHERE T.MON$ATTACHMENT_ID = A.MON$ATTACHMENT_ID) AS VARCHAR(4000) CHARACTER SET ASCII),"
        " CAST((SELECT LIST(B.MON$ATTACHMENT_ID || ':' || I.MON$PAGE_WRITES, ' ') FROM MON$ATTACHMENTS B"
        "  JOIN MON$IO_STATS I ON I.MON$STAT_ID = B.MON$STAT_ID) AS VARCHAR(16000) CHARACTER SET ASCII)"
        " FROM RDB$DATABASE LEFT JOIN MON$ATTACHMENTS A ON A.MON$ATTACHMENT_ID = ?"
        " LEFT JOIN MON$IO_STATS IO ON IO.MON$STAT_ID = A.MON$STAT_ID"
        " LEFT JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = A.MON$STAT_ID"
        " LEFT JOIN MON$MEMORY_USAGE M ON M.MON$STAT_ID = A.MON$STAT_ID";
    WorkSeen work;
    ISC_INT64 executing = 0, pages = 0, records = 0, memory = 0, databaseWrites = 0, nextTransaction = 0, cachePages = 0;
    ISC_INT64* const values[] = {&executing, &pages, &records, &memory, &databaseWrites, &nextTransaction, &cachePages};
    constexpr int numbers = int(std::size(values));
    struct Varying {
        short length = 0;
        char text[16000] = {};
    };
    Varying lists[2];  // the attachment's transactions, the writes of every attachment
    constexpr int columns = numbers + int(std::size(lists));
    short nulls[columns] = {};
    const auto out = std::unique_ptr<XSQLDA, void (*)(void*)>(static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(columns))), std::free);
    out->version = SQLDA_VERSION1;
    out->sqln = out->sqld = short(columns);
    for (int i = 0; i < columns; ++i) {
        XSQLVAR& column = out->sqlvar[i];
        const bool number = i < numbers;
        column.sqltype = number ? SQL_INT64 + 1 : SQL_VARYING + 1;
        column.sqllen = number ? short(sizeof(ISC_INT64)) : short(sizeof lists[0].text);
        column.sqldata = number ? reinterpret_cast<ISC_SCHAR*>(values[i]) : reinterpret_cast<ISC_SCHAR*>(&lists[i - numbers]);
        column.sqlind = &nulls[i];
        nulls[i] = -1;
    }
    // One row always (a statement of one row that finds none fails): without the attachment's figures it is gone, and
    // nothing works for it.
    work.answered = runOnce(db, RunOnce::Look, sql, id, out.get());
    work.seen = work.answered && nulls[1] == 0;
    if (!work.seen) return work;
    work.executing = executing;
    work.pages = pages;
    work.records = records;
    work.memory = memory;
    work.databaseWrites = databaseWrites;
    work.nextTransaction = nextTransaction;
    work.cachePages = cachePages;
    const auto text = [&](int list) {
        return nulls[numbers + list] ? QByteArray()
                                     : QByteArray(lists[list].text, qBound<int>(0, lists[list].length, sizeof lists[list].text));
    };
    for (const QList<QByteArray>& t : listed(text(0)))
        if (t.size() == 4) work.transactions[t[0].toLongLong()] = {t[1] == "1", t[2].toLongLong(), t[3].toLongLong()};
    for (const QList<QByteArray>& a : listed(text(1)))
        if (a.size() == 2) work.writesOf[a[0].toLongLong()] = a[1].toLongLong();
    return work;
}

ServerWatch::Answer worksOn(isc_db_handle db, qint64 id, const ServerWatch::Asked& call)
{
    std::vector<WorkSeen> looks{lookAtWork(db, id)};
    if (const auto atFirst = verdictAtFirstLook(looks[0], call)) return *atFirst;
    for (int look = 1;; ++look) {
        std::this_thread::sleep_for(kWorkLooksApart);
        looks.push_back(lookAtWork(db, id));
        WorkSeen& later = looks.back();
        later.look = look;
        const Answer answer = verdictOfLooks(looks, call);
        if (answer != Answer::Idle || !endsATransaction(call) || !later.seen || !stillThere(later, call)
            || look * kWorkLooksApart >= kEndLookedAtFor)
            return answer;
    }
}

}  // namespace fw::data

#pragma once
#include "framework/data/ServerWatch.h"
#include <chrono>
#include <ibase.h>
#include <map>
#include <optional>
#include <vector>

namespace fw::data {

// The watch's question to a Firebird server, whether it still works on a connection's call: two looks at the
// monitoring tables for the call's attachment, and a verdict that depends on nothing else than what they show and the
// call they are about (ServerWatch::Asked), so that every case can be tried as rows of looks.

// What the monitoring tables show at one look of the server's work for one attachment, and the page writes of the
// database and of every attachment there, by which pages no attachment was credited with are told.
struct WorkSeen {
    // One transaction of the attachment.
    struct Transaction {
        bool running = false;     // it runs a request other than an open cursor waiting for its next fetch
        qint64 pagesWritten = 0;  // the pages it wrote itself
        qint64 pagesMarked = 0;   // the times it marked a page changed
    };
    bool answered = false;  // the server answered the look, with the attachment's row or without one
    bool seen = false;      // with its row: the attachment is there
    qint64 executing = 0;   // its statements executing
    qint64 pages = 0;       // its page reads, writes, fetches and marks
    qint64 records = 0;     // the rows it read, wrote and cleaned
    qint64 memory = 0;      // its memory in use
    std::map<qint64, Transaction> transactions;  // its transactions, by id
    qint64 databaseWrites = 0;   // the pages the database wrote
    qint64 cachePages = 0;       // the pages its cache holds
    qint64 nextTransaction = 0;  // the number the database gives the next transaction it starts
    std::map<qint64, qint64> writesOf;  // the pages written credited to each attachment there, by its id
    int look = 0;  // which of the question's looks it is, its first 0: each starts a transaction of its own
};

// How far apart the question looks twice at what the server does for an attachment.
inline constexpr std::chrono::milliseconds kWorkLooksApart{500};
// How long it looks, kWorkLooksApart apart, at the end of a transaction still there whose looks showed nothing: a slow
// disk, on a loaded machine, writes its pages further apart than half a second.
inline constexpr std::chrono::milliseconds kEndLookedAtFor{2000};

// What the first look alone tells of `call`, when it tells anything: a look refused or unanswered tells nothing
// (Unknown), an attachment gone has nothing worked on (Idle); a request of the call running needs the second look, to
// tell work from a wait.
std::optional<ServerWatch::Answer> verdictAtFirstLook(const WorkSeen& first, const ServerWatch::Asked& call);

// Whether the server works on `call` by two looks kWorkLooksApart apart.
ServerWatch::Answer verdict(const WorkSeen& first, const WorkSeen& second, const ServerWatch::Asked& call);

// Whether the server works on `call` by the question's looks so far, kWorkLooksApart apart, the latest last: the latest
// judged by verdict() against each earlier one, work in any of those spans being work. An attachment busy at a look
// (a long writer, another station committing) shows there the figures it last gave, and those it gathered meanwhile
// at a later look, all at once: hundreds of pages written before a span credited inside it hide there the pages no
// one was credited with, but not in the spans after.
ServerWatch::Answer verdictOfLooks(const std::vector<WorkSeen>& looks, const ServerWatch::Asked& call);

// The attachment `id` at one look, asked on `db` (an attachment of the question's own) in a transaction of its own:
// the monitoring tables hold still within one.
WorkSeen lookAtWork(isc_db_handle db, qint64 id);

// Whether the server works on `call` of the attachment `id`, asked on `db`: looked at twice, kWorkLooksApart apart,
// and judged by verdict(); an end of a transaction the looks showed nothing of is looked at again, each later look
// judged by verdictOfLooks(), for kEndLookedAtFor.
ServerWatch::Answer worksOn(isc_db_handle db, qint64 id, const ServerWatch::Asked& call);

}  // namespace fw::data

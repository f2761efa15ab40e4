/*
 * Keeps prepared statements by their SQL text while a transaction runs, so a text sent again is
 * only bound anew; outside a transaction nothing is kept, and a text that neither reads nor writes
 * rows empties the cache and gets nullptr.
 */
#include "framework/data/StatementCache.h"
#include "framework/data/Parameters.h"
#include "framework/data/PrimaryKeys.h"
#include "framework/data/Query.h"
#include "framework/data/SqlKinds.h"
#include "framework/data/SqlValues.h"

namespace fw::data {

namespace {

// A transaction that builds its SQL texts keeps no more than this many statements at a time.
constexpr size_t kMaxKeptStatements = 100;

}  // namespace

Connection::Statement* Connection::kept(const QString& sql, const Params& params)
{
    if (!inTransaction_) return nullptr;
    const bool parsed = !params.isEmpty();
    auto it = statements_.find(sql);
    // The same text is prepared again when its decimals change places: a value that was a decimal
    // and is now an integer turns {0} into {}, and its placeholder is no longer the CAST.
    if (it == statements_.end() || it->second->parsed != parsed ||
        it->second->decimals != detail::decimalPlaces(it->second->names, params)) {
        if (!readsOrWritesRows(sql)) {
            dropStatements();
            forgetPrimaryKeys(*this);
            return nullptr;
        }
        // The whole cache goes at once, so a Statement pointer from an earlier call must not be
        // held across this one.
        if (statements_.size() >= kMaxKeptStatements) dropStatements();
        ParsedSql text = parsed ? parseNamedParameters(sql) : ParsedSql{sql, {}, {}};
        auto statement = std::make_unique<Statement>();
        statement->decimals = detail::exactDecimals(text, params);
        statement->query = prepareStatement(text.text);
        statement->names = text.names;
        statement->parsed = parsed;
        statement->countsRows = countsRows(sql);
        it = statements_.insert_or_assign(sql, std::move(statement)).first;
    }
    detail::bind(it->second->query, it->second->names, params);
    return it->second.get();
}

void Connection::dropStatements()
{
    if (statements_.empty()) return;
    const ServerWatch::Call call = watchCall();  // the driver frees each statement on the server
    statements_.clear();
}

}  // namespace fw::data

#pragma once
#include <QString>

// What a statement's text says of it, for the connection's bookkeeping. Inside framework/data only.
namespace fw::data {

// The driver counts rows of DML only (and warns about anything else).
bool countsRows(const QString& sql);

// A query: it reads rows and changes none.
bool onlyReads(const QString& sql);

// Statements kept for their transaction: those that only read or write rows. Any other may change the schema,
// which the engine refuses on a table that a kept statement still holds.
bool readsOrWritesRows(const QString& sql);

}  // namespace fw::data

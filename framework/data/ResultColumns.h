#pragma once
#include <QSqlQuery>
#include <QSqlRecord>

namespace fw::data {

// The columns of a prepared statement's result, as QSqlQuery::record() gives them (name, type, table, scale as
// precision, byte length of a text, required), read from the description the client library already holds.
// The driver's own record() asks the catalogue again for each scaled numeric column of a table, one statement
// per column on every open; the scale it reads there is the one the description carries.
QSqlRecord resultColumns(const QSqlQuery& query);

}  // namespace fw::data

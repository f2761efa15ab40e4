#pragma once
#include <QString>
#include <QStringList>

namespace fw::data {

class Connection;

// The primary key columns of `table` (upper case; empty for a view, a procedure or a table without one), read from
// the catalogue once for the connection's life: every dataset opened on the table after the first asks nothing.
// A statement that changes the schema through the connection, its closing, or forgetPrimaryKeys makes the next
// call read the catalogue again.
QStringList primaryKeyOf(Connection& connection, const QString& table);
void forgetPrimaryKeys(const Connection& connection);

}  // namespace fw::data

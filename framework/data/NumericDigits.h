#pragma once
#include <QString>

namespace fw::data {

class Connection;

// The digits declared for a NUMERIC or DECIMAL column of a table (15 for NUMERIC(15,2)); 0 when the column is not
// one or is unknown. Read from the catalogue once per table for the connection's life (the statement's description
// gives only the 64, 32 or 16 bits the value is kept in); forgotten when the connection closes.
int numericDigits(Connection& connection, const QString& table, const QString& column);
void forgetNumericDigits(const Connection& connection);

}  // namespace fw::data

#pragma once
#include "framework/data/Connection.h"
#include <QList>
#include <QStringList>

// The statements a connection keeps prepared for its running transaction. Inside framework/data only.
namespace fw::data {

// A statement prepared in the running transaction; the driver ties it to that transaction, so it goes when the
// transaction ends and the next one prepares its text again.
struct Connection::Statement {
    Cursor query;
    QStringList names;      // parameters in placeholder order
    bool parsed = false;    // ":NAME" parameters turned into placeholders; else the text went as written
    QList<qsizetype> decimals;  // the placeholders prepared for exact decimals (exactDecimals)
    bool countsRows = false;
    int scale = -1;         // of the first column, read at the first run
};

}  // namespace fw::data

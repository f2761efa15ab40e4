#pragma once
#include <QString>

namespace fw::data {

// Creates a new, empty database (SQL dialect 3, default character set WIN1252, page size 8192)
// at `databaseName`: a local path for the embedded engine, or "host/port:path" on a server.
// Throws fw::Error with the database's message when the file exists or cannot be created.
void createDatabaseFile(const QString& databaseName, const QString& user = QStringLiteral("SYSDBA"),
                        const QString& password = QStringLiteral("masterkey"));

// The Firebird status vector as text, for messages.
QString firebirdStatusText(const long* status);

}  // namespace fw::data

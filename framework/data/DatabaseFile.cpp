#include "framework/data/DatabaseFile.h"
#include "framework/Error.h"
#include <ibase.h>

namespace fw::data {

QString firebirdStatusText(const long* status)
{
    QString text;
    char buffer[1024];
    const ISC_STATUS* vector = reinterpret_cast<const ISC_STATUS*>(status);
    while (fb_interpret(buffer, sizeof buffer, &vector)) {
        if (!text.isEmpty()) text += '\n';
        text += QString::fromLocal8Bit(buffer);
    }
    return text;
}

void createDatabaseFile(const QString& databaseName, const QString& user, const QString& password)
{
    QString escaped = databaseName;
    escaped.replace('\'', QStringLiteral("''"));
    const QByteArray statement = QStringLiteral(
        "CREATE DATABASE '%1' USER '%2' PASSWORD '%3' PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1252")
        .arg(escaped, QString(user).replace('\'', "''"), QString(password).replace('\'', "''")).toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, statement.constData(), 3, nullptr))
        throw Error(QStringLiteral("Não foi possível criar o banco de dados %1:\n%2")
                        .arg(databaseName, firebirdStatusText(reinterpret_cast<const long*>(status))));
    isc_detach_database(status, &db);
}

}  // namespace fw::data

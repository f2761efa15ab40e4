#include "framework/data/PrimaryKeys.h"
#include "framework/data/Connection.h"
#include <QHash>

namespace fw::data {

namespace {

// By connection name (each connection's own), then by table.
QHash<QString, QHash<QString, QStringList>>& cache()
{
    static QHash<QString, QHash<QString, QStringList>> keys;
    return keys;
}

}  // namespace

QStringList primaryKeyOf(Connection& connection, const QString& table)
{
    const QString name = table.toUpper();
    QHash<QString, QStringList>& tables = cache()[connection.connectionName()];
    auto it = tables.constFind(name);
    if (it != tables.constEnd()) return *it;
    QStringList columns;
    Cursor q = connection.prepareStatement(
        QStringLiteral("SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C "
                       "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                       "WHERE C.RDB$RELATION_NAME = ? AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                       "ORDER BY S.RDB$FIELD_POSITION"));
    q.bindValue(0, name);
    q.run();
    while (q.next()) columns << q.value(0).toString().trimmed().toUpper();
    q.release();
    tables.insert(name, columns);
    return columns;
}

void forgetPrimaryKeys(const Connection& connection)
{
    cache().remove(connection.connectionName());
}

}  // namespace fw::data

#include "framework/data/PrimaryKeys.h"
#include "framework/data/Connection.h"
#include <QHash>
#include <QSqlDriver>
#include <QSqlIndex>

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
    const QSqlIndex index = connection.database().driver()->primaryIndex(name);
    for (int i = 0; i < index.count(); ++i) columns << index.fieldName(i).trimmed().toUpper();
    tables.insert(name, columns);
    return columns;
}

void forgetPrimaryKeys(const Connection& connection)
{
    cache().remove(connection.connectionName());
}

}  // namespace fw::data

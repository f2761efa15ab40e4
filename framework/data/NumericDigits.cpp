#include "framework/data/NumericDigits.h"
#include "framework/data/Connection.h"
#include <QHash>

namespace fw::data {

namespace {

// By connection name, then by table, then by column.
QHash<QString, QHash<QString, QHash<QString, int>>>& cache()
{
    static QHash<QString, QHash<QString, QHash<QString, int>>> digits;
    return digits;
}

}  // namespace

int numericDigits(Connection& connection, const QString& table, const QString& column)
{
    QHash<QString, QHash<QString, int>>& tables = cache()[connection.connectionName()];
    const QString name = table.toUpper();
    auto it = tables.constFind(name);
    if (it == tables.constEnd()) {
        QHash<QString, int> columns;
        Cursor q = connection.prepareStatement(
            QStringLiteral("SELECT TRIM(R.RDB$FIELD_NAME), F.RDB$FIELD_PRECISION FROM RDB$RELATION_FIELDS R "
                           "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                           "WHERE R.RDB$RELATION_NAME = ? AND F.RDB$FIELD_SCALE < 0"));
        q.bindValue(0, name);
        q.run();
        while (q.next()) columns.insert(q.value(0).toString().toUpper(), q.value(1).toInt());
        it = tables.insert(name, columns);
    }
    return it->value(column.toUpper());
}

void forgetNumericDigits(const Connection& connection)
{
    cache().remove(connection.connectionName());
}

}  // namespace fw::data

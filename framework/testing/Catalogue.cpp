#include "framework/testing/Catalogue.h"
#include "framework/Error.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace fw::testing {

namespace {

QSqlQuery select(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(sql)) throw fw::Error(query.lastError().text());
    return query;
}

QString typeText(int type, int subType, int charLength, int precision, int scale)
{
    switch (type) {
    case 7:
    case 8:
    case 16:
        if (scale < 0 || subType > 0) return QStringLiteral("NUMERIC(%1,%2)").arg(precision).arg(-scale);
        return type == 7 ? QStringLiteral("SMALLINT") : type == 8 ? QStringLiteral("INTEGER") : QStringLiteral("BIGINT");
    case 10: return QStringLiteral("FLOAT");
    case 27: return QStringLiteral("DOUBLE PRECISION");
    case 12: return QStringLiteral("DATE");
    case 13: return QStringLiteral("TIME");
    case 35: return QStringLiteral("TIMESTAMP");
    case 14: return QStringLiteral("CHAR(%1)").arg(charLength);
    case 37: return QStringLiteral("VARCHAR(%1)").arg(charLength);
    case 261: return QStringLiteral("BLOB SUB_TYPE %1").arg(subType);
    default: return QStringLiteral("TYPE %1").arg(type);
    }
}

std::map<QString, QString> indexColumns(const QSqlDatabase& db)
{
    std::map<QString, QString> columns;
    QSqlQuery q = select(db, QStringLiteral("SELECT TRIM(RDB$INDEX_NAME), TRIM(RDB$FIELD_NAME) FROM RDB$INDEX_SEGMENTS "
                                            "ORDER BY RDB$INDEX_NAME, RDB$FIELD_POSITION"));
    while (q.next()) {
        QString& list = columns[q.value(0).toString()];
        list += (list.isEmpty() ? QString() : QStringLiteral(", ")) + q.value(1).toString();
    }
    return columns;
}

QString rule(const QVariant& value)
{
    const QString text = value.toString().trimmed();
    return text.isEmpty() ? QStringLiteral("RESTRICT") : text;
}

}  // namespace

Catalogue Catalogue::read(const QSqlDatabase& db)
{
    Catalogue c;
    QSqlQuery q = select(db, QStringLiteral(
        "SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, COALESCE(F.RDB$FIELD_SUB_TYPE, 0), "
        "COALESCE(F.RDB$CHARACTER_LENGTH, 0), COALESCE(F.RDB$FIELD_PRECISION, 0), COALESCE(F.RDB$FIELD_SCALE, 0), "
        "COALESCE(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0) "
        "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
        "WHERE R.RDB$SYSTEM_FLAG = 0 AND R.RDB$VIEW_BLR IS NULL"));
    while (q.next()) {
        QString type = typeText(q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt(), q.value(5).toInt(), q.value(6).toInt());
        if (q.value(7).toInt() == 1) type += QStringLiteral(" NOT NULL");
        c.columns[q.value(0).toString()][q.value(1).toString()] = type;
    }

    const auto segments = indexColumns(db);
    q = select(db, QStringLiteral(
        "SELECT TRIM(RC.RDB$CONSTRAINT_NAME), TRIM(RC.RDB$CONSTRAINT_TYPE), TRIM(RC.RDB$RELATION_NAME), TRIM(RC.RDB$INDEX_NAME), "
        "TRIM(U.RDB$RELATION_NAME), TRIM(U.RDB$INDEX_NAME), REF.RDB$UPDATE_RULE, REF.RDB$DELETE_RULE "
        "FROM RDB$RELATION_CONSTRAINTS RC "
        "LEFT JOIN RDB$REF_CONSTRAINTS REF ON REF.RDB$CONSTRAINT_NAME = RC.RDB$CONSTRAINT_NAME "
        "LEFT JOIN RDB$RELATION_CONSTRAINTS U ON U.RDB$CONSTRAINT_NAME = REF.RDB$CONST_NAME_UQ "
        "WHERE RC.RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY', 'UNIQUE', 'FOREIGN KEY')"));
    std::set<QString> constraintIndexes;
    while (q.next()) {
        const QString type = q.value(1).toString();
        const QString index = q.value(3).toString();
        constraintIndexes.insert(index);
        auto cols = segments.find(index);
        QString text = QStringLiteral("%1: %2 (%3)").arg(q.value(2).toString(), type, cols == segments.end() ? QString() : cols->second);
        if (type == QLatin1String("FOREIGN KEY")) {
            auto refCols = segments.find(q.value(5).toString());
            text += QStringLiteral(" REFERENCES %1 (%2) ON DELETE %3 ON UPDATE %4")
                        .arg(q.value(4).toString(), refCols == segments.end() ? QString() : refCols->second,
                             rule(q.value(7)), rule(q.value(6)));
        }
        c.constraints[q.value(0).toString()] = text;
    }

    q = select(db, QStringLiteral("SELECT TRIM(RDB$INDEX_NAME), TRIM(RDB$RELATION_NAME), COALESCE(RDB$UNIQUE_FLAG, 0), "
                                  "COALESCE(RDB$INDEX_TYPE, 0) FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
    while (q.next()) {
        const QString name = q.value(0).toString();
        if (constraintIndexes.count(name)) continue;
        auto cols = segments.find(name);
        c.indexes[name] = QStringLiteral("%1%2%3 (%4)")
                              .arg(q.value(2).toInt() ? QStringLiteral("UNIQUE ") : QString(),
                                   q.value(3).toInt() ? QStringLiteral("DESC ") : QString(), q.value(1).toString(),
                                   cols == segments.end() ? QString() : cols->second);
    }

    q = select(db, QStringLiteral("SELECT TRIM(P.RDB$PROCEDURE_NAME), P.RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES P "
                                  "WHERE COALESCE(P.RDB$SYSTEM_FLAG, 0) = 0"));
    while (q.next()) c.procedures[q.value(0).toString()] = q.value(1).toString().trimmed();
    q = select(db, QStringLiteral("SELECT TRIM(PP.RDB$PROCEDURE_NAME), TRIM(PP.RDB$PARAMETER_NAME), PP.RDB$PARAMETER_TYPE, "
                                  "F.RDB$FIELD_TYPE, COALESCE(F.RDB$FIELD_SUB_TYPE, 0), COALESCE(F.RDB$CHARACTER_LENGTH, 0), "
                                  "COALESCE(F.RDB$FIELD_PRECISION, 0), COALESCE(F.RDB$FIELD_SCALE, 0) "
                                  "FROM RDB$PROCEDURE_PARAMETERS PP JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = PP.RDB$FIELD_SOURCE "
                                  "WHERE COALESCE(PP.RDB$SYSTEM_FLAG, 0) = 0 "
                                  "ORDER BY PP.RDB$PROCEDURE_NAME, PP.RDB$PARAMETER_TYPE, PP.RDB$PARAMETER_NUMBER"));
    while (q.next())
        c.procedures[q.value(0).toString()] += QStringLiteral("\n%1 %2 %3").arg(q.value(2).toInt() ? QStringLiteral("out") : QStringLiteral("in"),
            q.value(1).toString(), typeText(q.value(3).toInt(), q.value(4).toInt(), q.value(5).toInt(), q.value(6).toInt(), q.value(7).toInt()));
    return c;
}

std::set<QString> Catalogue::tables() const
{
    std::set<QString> names;
    for (const auto& [table, cols] : columns) names.insert(table);
    return names;
}

}  // namespace fw::testing

#include "framework/data/ResultColumns.h"
#include <QSqlField>
#include <QSqlResult>
#include <ibase.h>
#include <vector>

namespace fw::data {

namespace {

QMetaType typeOf(const XSQLVAR& column)
{
    const bool scaled = column.sqlscale < 0;
    switch (column.sqltype & ~1) {
    case SQL_VARYING:
    case SQL_TEXT: return QMetaType(QMetaType::QString);
    case SQL_SHORT:
    case SQL_LONG: return QMetaType(scaled ? QMetaType::Double : QMetaType::Int);
    case SQL_INT64: return QMetaType(scaled ? QMetaType::Double : QMetaType::LongLong);
    case SQL_FLOAT:
    case SQL_DOUBLE: return QMetaType(QMetaType::Double);
    case SQL_TIMESTAMP: return QMetaType(QMetaType::QDateTime);
    case SQL_TYPE_TIME: return QMetaType(QMetaType::QTime);
    case SQL_TYPE_DATE: return QMetaType(QMetaType::QDate);
    case SQL_ARRAY: return QMetaType(QMetaType::QVariantList);
    case SQL_BLOB: return QMetaType(QMetaType::QByteArray);
    case SQL_BOOLEAN: return QMetaType(QMetaType::Bool);
    default: return QMetaType();
    }
}

// The output description of the statement, or none when the handle is not a Firebird statement.
std::vector<char> describe(isc_stmt_handle statement)
{
    int columns = 32;
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::vector<char> buffer(XSQLDA_LENGTH(columns));
        auto* da = reinterpret_cast<XSQLDA*>(buffer.data());
        da->version = SQLDA_VERSION1;
        da->sqln = short(columns);
        ISC_STATUS_ARRAY status{};
        if (isc_dsql_describe(status, &statement, SQLDA_VERSION1, da)) return {};
        if (da->sqld <= da->sqln) return buffer;
        columns = da->sqld;
    }
    return {};
}

}  // namespace

QSqlRecord resultColumns(const QSqlQuery& query)
{
    const QSqlResult* result = query.result();
    const QVariant handle = result ? result->handle() : QVariant();
    if (!query.isActive() || handle.metaType() != QMetaType::fromType<isc_stmt_handle>()) return query.record();
    const std::vector<char> buffer = describe(handle.value<isc_stmt_handle>());
    if (buffer.empty()) return query.record();
    const auto* da = reinterpret_cast<const XSQLDA*>(buffer.data());
    QSqlRecord record;
    for (int i = 0; i < da->sqld; ++i) {
        const XSQLVAR& column = da->sqlvar[i];
        QSqlField field(QString::fromUtf8(column.aliasname, column.aliasname_length).simplified(), typeOf(column),
                        QString::fromUtf8(column.relname, column.relname_length));
        field.setLength(column.sqllen);
        field.setPrecision(qAbs(column.sqlscale));
        field.setRequiredStatus((column.sqltype & 1) == 0 ? QSqlField::Required : QSqlField::Optional);
        field.setSqlType(column.sqltype);
        record.append(field);
    }
    return record;
}

}  // namespace fw::data

#include "framework/data/Parameters.h"
#include "framework/data/Query.h"
#include "framework/data/SqlValues.h"

namespace fw::data {

namespace detail {

QVariant paramValue(const Params& params, const QString& name)
{
    const auto exact = params.constFind(name);
    if (exact != params.cend()) return exact.value();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.value();
    return QVariant();
}

QList<qsizetype> decimalPlaces(const QStringList& names, const Params& params)
{
    QList<qsizetype> places;
    for (qsizetype i = 0; i < names.size(); ++i)
        if (isDecimal(paramValue(params, names.at(i)))) places << i;
    return places;
}

QList<qsizetype> exactDecimals(ParsedSql& parsed, const Params& params)
{
    const QList<qsizetype> places = decimalPlaces(parsed.names, params);
    for (auto i = places.crbegin(); i != places.crend(); ++i)  // from the end, so earlier places stay where they are
        parsed.text.replace(parsed.places.at(*i), 1, exactPlaceholder);
    return places;
}

void bind(Cursor& query, const QStringList& names, const Params& params)
{
    for (int i = 0; i < names.size(); ++i) query.bindValue(i, toDriver(paramValue(params, names.at(i))));
}

Cursor prepare(Connection& connection, const QString& sql, const Params& params)
{
    // Without values the text goes as written, so PSQL bodies (EXECUTE BLOCK, procedures) keep their ":VAR".
    ParsedSql parsed = params.isEmpty() ? ParsedSql{sql, {}, {}} : parseNamedParameters(sql);
    exactDecimals(parsed, params);
    Cursor query = connection.prepareStatement(parsed.text);
    bind(query, parsed.names, params);
    return query;
}

}  // namespace detail

}  // namespace fw::data

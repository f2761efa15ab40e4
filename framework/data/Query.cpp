#include "framework/data/Query.h"
#include "framework/data/SqlValues.h"

namespace fw::data {

ParsedSql parseNamedParameters(const QString& sql)
{
    ParsedSql out;
    out.text.reserve(sql.size());
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"') {  // literal or quoted identifier, doubled quotes included
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            out.text += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            qsizetype j = sql.indexOf(u'\n', i);
            if (j < 0) j = n - 1;
            out.text += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            qsizetype j = sql.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n - 1 : j + 1;
            out.text += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == u':' && i + 1 < n && (sql.at(i + 1).isLetter() || sql.at(i + 1) == u'_')) {
            qsizetype j = i + 1;
            while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == u'_' || sql.at(j) == u'$')) ++j;
            out.names << sql.mid(i + 1, j - i - 1).toUpper();
            out.places << out.text.size();
            out.text += u'?';
            i = j - 1;
        } else {
            out.text += c;
        }
    }
    return out;
}

Query::Query(Connection* connection, QObject* parent) : QObject(parent), connection_(connection) {}

void Query::setSql(const QString& sql)
{
    sql_ = sql;
    const QStringList names = paramNames();
    for (auto it = params_.begin(); it != params_.end();) {
        if (names.contains(it.key())) ++it;
        else it = params_.erase(it);
    }
}

QStringList Query::paramNames() const
{
    QStringList names;
    for (const QString& name : parseNamedParameters(sql_).names)
        if (!names.contains(name)) names << name;
    return names;
}

void Query::setParam(const QString& name, const QVariant& value)
{
    const QString key = name.toUpper();
    if (!paramNames().contains(key))
        throw Error(QStringLiteral("Parâmetro %1 não encontrado.").arg(name));
    params_.insert(key, value);
}

QVariant Query::param(const QString& name) const
{
    return params_.value(name.toUpper());
}

int Query::execute()
{
    if (!connection_) throw Error(QStringLiteral("Consulta sem conexão."));
    return connection_->execute(sql_, params_);
}

Provider::Provider(Query* query, QObject* parent) : QObject(parent), query_(query) {}

void Provider::setKeyFields(const QStringList& fields)
{
    keyFields_.clear();
    for (const QString& f : fields) keyFields_ << f.toUpper();
}

}  // namespace fw::data

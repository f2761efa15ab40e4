/*
 * Classifies a statement by its leading keyword alone, in any letter case after optional white
 * space, so text opening with anything else, even an SQL comment, gives false.
 */
#include "framework/data/SqlKinds.h"
#include <QRegularExpression>

namespace fw::data {

bool countsRows(const QString& sql)
{
    static const QRegularExpression dml(QStringLiteral("^\\s*(INSERT|UPDATE|DELETE|MERGE|UPDATE\\s+OR)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    return dml.match(sql).hasMatch();
}

bool onlyReads(const QString& sql)
{
    // The closing \b keeps a longer word such as SELECTED from matching.
    static const QRegularExpression query(QStringLiteral("^\\s*(SELECT|WITH)\\b"), QRegularExpression::CaseInsensitiveOption);
    return query.match(sql).hasMatch();
}

bool readsOrWritesRows(const QString& sql)
{
    // EXECUTE matches only with PROCEDURE after it, so EXECUTE BLOCK gives false.
    static const QRegularExpression rows(
        QStringLiteral("^\\s*(SELECT|WITH|INSERT|UPDATE|DELETE|MERGE|EXECUTE\\s+PROCEDURE)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return rows.match(sql).hasMatch();
}

}  // namespace fw::data

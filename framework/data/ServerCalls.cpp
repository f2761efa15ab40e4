#include "framework/data/ServerCalls.h"
#include "framework/data/ServerLinks.h"
#include <QRegularExpression>
#include "framework/data/ServerQuestion.h"
#include "framework/data/SqlValues.h"

namespace fw::data {

ServerWatch::Answer serverWorksOn(const QString& databaseName, const QString& user, const QString& password,
                                  int timeout, qint64 id, const ServerWatch::Asked& asked,
                                  const std::function<bool()>& stillAsked, bool* answered)
{
    using Answer = ServerWatch::Answer;
    const std::chrono::seconds patience(qMax(1, timeout));
    LinkBound bound(databaseName, patience, LinkBound::Clock::now(), kWholeInTimeouts * patience, stillAsked);
    isc_db_handle db = 0;
    const std::optional<DatabaseError> refused = attach(databaseName, user, password, timeout, db);
    std::optional<Answer> looked;  // what its looks said, once it attached the question
    if (!refused) {
        looked = worksOn(db, id, asked);
        ISC_STATUS_ARRAY status{};
        isc_detach_database(status, &db);
    }
    if (answered) *answered = looked.has_value();
    switch (bound.end()) {
    case LinkBound::Cut::None:
        if (looked) return *looked;
        switch (detail::connectFailureOf(*refused)) {
        case detail::ConnectFailure::NoAnswer:
        case detail::ConnectFailure::NoServer:
        case detail::ConnectFailure::UnknownHost:
            return Answer::Idle;
        default:
            return Answer::Unknown;
        }
    case LinkBound::Cut::Silent:
        return looked.value_or(Answer::Idle);
    case LinkBound::Cut::Slow:
    case LinkBound::Cut::GivenUp:
        break;
    }
    return looked == Answer::Works ? Answer::Works : Answer::Unknown;
}

QString holderOf(isc_db_handle db, qint64 transaction)
{
    static const char sql[] =
        "SELECT CAST(TRIM(A.MON$USER) || IIF(A.MON$REMOTE_ADDRESS IS NULL, '', ', endereço ' || A.MON$REMOTE_ADDRESS)"
        " AS VARCHAR(300) CHARACTER SET UTF8)"
        " FROM MON$TRANSACTIONS T JOIN MON$ATTACHMENTS A ON A.MON$ATTACHMENT_ID = T.MON$ATTACHMENT_ID"
        " WHERE T.MON$TRANSACTION_ID = ?";
    if (!db || !transaction) return {};
    struct {
        short length = 0;
        char text[1200] = {};
    } holder;
    short null = -1;
    XSQLDA out{};
    out.version = SQLDA_VERSION1;
    out.sqln = out.sqld = 1;
    out.sqlvar[0].sqltype = SQL_VARYING + 1;
    out.sqlvar[0].sqllen = short(sizeof holder.text);
    out.sqlvar[0].sqldata = reinterpret_cast<ISC_SCHAR*>(&holder);
    out.sqlvar[0].sqlind = &null;
    // No row is a refusal: the holder is then not known.
    if (!runOnce(db, RunOnce::Look, sql, transaction, &out) || null != 0) return {};
    // The server gives the address with the port the station's link came from, which tells a clerk nothing.
    static const QRegularExpression port(QStringLiteral("/\\d+$"));
    return QStringLiteral("usuário ")
           + QString::fromUtf8(holder.text, qBound<int>(0, holder.length, sizeof holder.text)).remove(port);
}

void endOnServer(const QString& databaseName, const QString& user, const QString& password, int timeout, qint64 id)
{
    if (!id) return;
    const std::chrono::seconds patience(qMax(1, timeout));
    LinkBound bound(databaseName, patience, LinkBound::Clock::now(), kWholeInTimeouts * patience);
    isc_db_handle db = 0;
    if (attach(databaseName, user, password, timeout, db)) return;
    runOnce(db, RunOnce::Change, "DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?", id);
    ISC_STATUS_ARRAY status{};
    isc_detach_database(status, &db);
}

ServerEnds& serverEnds()
{
    static ServerEnds ends;
    return ends;
}

}  // namespace fw::data

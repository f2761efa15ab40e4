#include "framework/data/ServerCalls.h"
#include "framework/data/ServerLinks.h"
#include <QRegularExpression>
#include "framework/data/ServerQuestion.h"
#include "framework/data/SqlValues.h"

namespace fw::data {

ServerWatch::Answer serverWorksOn(const QString& databaseName, const QString& user, const QString& password,
                                  int timeout, qint64 id, const ServerWatch::Asked& asked,
                                  const std::function<bool()>& stillAsked)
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

}  // namespace fw::data

#include "framework/data/ServerLinks.h"
#include "framework/data/SqlValues.h"
#include <cerrno>
#include <cstring>
#include <memory>
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

namespace fw::data {

std::optional<sockaddr_storage> serverAddress(const QString& databaseName)
{
    const QString server = Connection::serverOf(databaseName);
    const QString port = server.contains(u'/') ? server.section(u'/', 1) : QStringLiteral("3050");
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (server.isEmpty()
        || getaddrinfo(server.section(u'/', 0, 0).toUtf8().constData(), port.toUtf8().constData(), &hints, &list) != 0 || !list)
        return std::nullopt;
    sockaddr_storage address{};
    std::memcpy(&address, list->ai_addr, qMin<size_t>(list->ai_addrlen, sizeof address));
    freeaddrinfo(list);
    return address;
}

int connectError(const QString& databaseName, int timeout)
{
    const auto address = serverAddress(databaseName);
    if (!address) return EHOSTUNREACH;
    const auto* peer = reinterpret_cast<const sockaddr*>(&*address);
    const socklen_t length = peer->sa_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
    int error = ETIMEDOUT;
    const int s = ::socket(peer->sa_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s >= 0) {
        if (::connect(s, peer, length) == 0) {
            error = 0;
        } else if (errno != EINPROGRESS) {
            error = errno;
        } else {
            pollfd wait{s, POLLOUT, 0};
            if (::poll(&wait, 1, qMax(1, timeout) * 1000) == 1) {
                socklen_t length = sizeof error;
                if (getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = ETIMEDOUT;
            }
        }
        ::close(s);
    }
    return error;
}

bool connectedTo(const OpenSocket& socket, const sockaddr_storage& peer)
{
    sockaddr_storage other{};
    socklen_t length = sizeof other;
    if (::getpeername(socket.fd, reinterpret_cast<sockaddr*>(&other), &length) != 0 || other.ss_family != peer.ss_family)
        return false;
    const bool same = peer.ss_family == AF_INET6
        ? std::memcmp(&reinterpret_cast<const sockaddr_in6&>(other).sin6_addr, &reinterpret_cast<const sockaddr_in6&>(peer).sin6_addr, sizeof(in6_addr)) == 0
              && reinterpret_cast<const sockaddr_in6&>(other).sin6_port == reinterpret_cast<const sockaddr_in6&>(peer).sin6_port
        : reinterpret_cast<const sockaddr_in&>(other).sin_addr.s_addr == reinterpret_cast<const sockaddr_in&>(peer).sin_addr.s_addr
              && reinterpret_cast<const sockaddr_in&>(other).sin_port == reinterpret_cast<const sockaddr_in&>(peer).sin_port;
    return same;
}

std::optional<DatabaseError> attach(const QString& databaseName, const QString& user, const QString& password,
                                    int connectTimeout, isc_db_handle& db)
{
    const QByteArray name = databaseName.toUtf8();
    const QByteArray config = QStringLiteral("ConnectionTimeout = %1").arg(connectTimeout).toUtf8();
    QByteArray dpb(1, char(isc_dpb_version1));
    const auto add = [&dpb](char item, const QByteArray& value) {
        dpb += item;
        dpb += char(qMin<qsizetype>(value.size(), 255));
        dpb += value.left(255);
    };
    add(isc_dpb_user_name, user.toUtf8());
    add(isc_dpb_password, password.toUtf8());
    add(isc_dpb_config, config);
    const qint32 seconds = qMax(1, connectTimeout);
    dpb += char(isc_dpb_connect_timeout);
    dpb += char(4);
    for (int i = 0; i < 4; ++i) dpb += char((seconds >> (8 * i)) & 0xFF);
    ISC_STATUS_ARRAY status{};
    db = 0;
    if (isc_attach_database(status, 0, name.constData(), &db, short(dpb.size()), dpb.constData()) == 0)
        return std::nullopt;
    DatabaseError engine = detail::toError(reinterpret_cast<const long*>(status));
    if (engine.engineCodes().contains(isc_net_connect_err) && !engine.systemError())
        engine = DatabaseError(engine.message(), engine.sqlCode(), engine.engineCodes(), engine.detail(),
                               connectError(databaseName, connectTimeout));
    return engine;
}

std::optional<DatabaseError> attachOnce(const QString& databaseName, const QString& user, const QString& password,
                                        int connectTimeout)
{
    isc_db_handle db = 0;
    auto failed = attach(databaseName, user, password, connectTimeout, db);
    ISC_STATUS_ARRAY status{};
    if (!failed) isc_detach_database(status, &db);
    return failed;
}

qint64 infoNumber(const char (&answer)[32], char item)
{
    if (answer[0] != item) return 0;
    const short length = short(isc_vax_integer(answer + 1, 2));
    return length > 0 && length <= 8 ? isc_portable_integer(reinterpret_cast<const ISC_UCHAR*>(answer + 3), length) : 0;
}

qint64 attachmentId(isc_db_handle db)
{
    const char items[] = {isc_info_attachment_id, isc_info_end};
    char answer[32] = {};
    ISC_STATUS_ARRAY status{};
    if (!db || isc_database_info(status, &db, short(sizeof items), items, short(sizeof answer), answer)) return 0;
    return infoNumber(answer, isc_info_attachment_id);
}

QString withAddress(const QString& databaseName)
{
    const QString server = Connection::serverOf(databaseName);
    const QString host = server.section(u'/', 0, 0);
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (host.isEmpty() || getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &list) != 0 || !list) return databaseName;
    char text[INET6_ADDRSTRLEN] = {};
    const void* address = list->ai_family == AF_INET6
                              ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(list->ai_addr)->sin6_addr)
                              : static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(list->ai_addr)->sin_addr);
    const bool ok = inet_ntop(list->ai_family, address, text, sizeof text) != nullptr;
    const bool six = list->ai_family == AF_INET6;
    freeaddrinfo(list);
    // An IPv6 address would need the brackets the name's own parsing here does not read: left as a name.
    if (!ok || six) return databaseName;
    QString resolved = QString::fromLatin1(text);
    if (server.contains(u'/')) resolved += u'/' + server.section(u'/', 1);
    return resolved + databaseName.mid(server.size());
}

std::optional<QString> withAddressWithin(const QString& databaseName, std::chrono::milliseconds bound)
{
    struct LookUp {
        std::mutex mutex;
        std::condition_variable ended;
        std::optional<QString> resolved;
    };
    // An address written in numbers asks no name server and is read at once: a loaded machine slow to run the
    // look-up's thread must not make it look like a name the network does not know.
    const QByteArray host = Connection::serverOf(databaseName).section(u'/', 0, 0).toLatin1();
    in_addr four{};
    in6_addr six{};
    if (inet_pton(AF_INET, host.constData(), &four) == 1 || inet_pton(AF_INET6, host.constData(), &six) == 1)
        return withAddress(databaseName);
    auto lookUp = std::make_shared<LookUp>();
    std::thread([lookUp, databaseName] {
        QString resolved = withAddress(databaseName);
        std::lock_guard lock(lookUp->mutex);
        lookUp->resolved = std::move(resolved);
        lookUp->ended.notify_all();
    }).detach();
    std::unique_lock lock(lookUp->mutex);
    lookUp->ended.wait_for(lock, bound, [&] { return lookUp->resolved.has_value(); });
    return lookUp->resolved;
}

bool runOnce(isc_db_handle db, RunOnce kind, const char* sql, qint64 value, XSQLDA* out)
{
    static const char look[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};
    const bool looking = kind == RunOnce::Look;
    ISC_INT64 asked = value;
    XSQLDA in{};
    in.version = SQLDA_VERSION1;
    in.sqln = in.sqld = 1;
    in.sqlvar[0].sqltype = SQL_INT64;
    in.sqlvar[0].sqllen = sizeof asked;
    in.sqlvar[0].sqldata = reinterpret_cast<ISC_SCHAR*>(&asked);
    ISC_STATUS_ARRAY status{};
    isc_tr_handle tr = 0;
    if (isc_start_transaction(status, &tr, 1, &db, looking ? short(sizeof look) : 0, looking ? look : nullptr)) return false;
    const bool ran = isc_dsql_exec_immed2(status, &db, &tr, 0, sql, 3, &in, out) == 0;
    if (ran && !looking && isc_commit_transaction(status, &tr) == 0) return true;
    isc_rollback_transaction(status, &tr);
    return ran && looking;
}

}  // namespace fw::data

#include "framework/data/Connection.h"
#include "framework/data/DatabaseFile.h"
#include "framework/data/NumericDigits.h"
#include "framework/data/PrimaryKeys.h"
#include "framework/data/ResultColumns.h"
#include "framework/data/ServerQuestion.h"
#include "framework/data/ServerWatch.h"
#include "framework/data/Query.h"
#include "framework/data/SqlValues.h"
#include "framework/data/WaitedSockets.h"
#include "framework/text/Win1252.h"
#include <QAtomicInt>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlRecord>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ibase.h>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fw::data {

namespace {

// The engine's codes of a link to the database that broke or is not there.
const QList<qint64>& brokenLinkCodes()
{
    static const QList<qint64> codes{isc_network_error, isc_net_read_err,       isc_net_write_err,
                                     isc_conn_lost,     isc_lost_db_connection, isc_att_shutdown,
                                     isc_bad_db_handle, isc_net_server_shutdown};
    return codes;
}

// The engine's codes of a database file the embedded engine could not read or write.
const QList<qint64>& fileCodes()
{
    static const QList<qint64> codes{isc_io_error,    isc_io_read_err,  isc_io_write_err,
                                     isc_io_open_err, isc_io_access_err};
    return codes;
}

bool hasAny(const QList<qint64>& codes, const QList<qint64>& wanted)
{
    for (const qint64 code : codes)
        if (wanted.contains(code)) return true;
    return false;
}

}  // namespace

DatabaseError DatabaseError::connectionClosed(const QString& message, const QString& detail)
{
    DatabaseError closed(message, -902, {isc_lost_db_connection}, detail);
    closed.nothingSent_ = true;
    return closed;
}

bool DatabaseError::isConnectionLost() const
{
    return hasAny(engineCodes_, brokenLinkCodes());
}

bool DatabaseError::isCancelled() const
{
    return engineCodes_.contains(isc_cancelled);
}

bool DatabaseError::isPermissionDenied() const
{
    return systemError_ == EACCES || systemError_ == EPERM;
}

bool DatabaseError::isLockConflict() const
{
    static const QList<qint64> conflicts{335544336 /* deadlock */, 335544451 /* update conflict */,
                                         335544345 /* lock conflict */};
    for (const qint64 code : engineCodes_)
        if (conflicts.contains(code)) return true;
    return false;
}

bool DatabaseError::isLockTimeout() const
{
    return engineCodes_.contains(335544510);
}

bool isDuplicateKey(const std::exception& error)
{
    const auto* db = dynamic_cast<const DatabaseError*>(&error);
    return db && db->isDuplicateKey();
}

Decimal decimalValue(const QVariant& driverValue, int scale)
{
    return driverValue.isNull() ? Decimal() : Decimal::fromVariant(detail::fromDriver(driverValue, scale));
}

Decimal decimalValue(const QSqlField& column)
{
    return decimalValue(column.value(), column.precision() > 0 ? column.precision() : 0);
}

namespace detail {

bool isDecimal(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<Decimal>();
}

QVariant toDriver(const QVariant& value)
{
    if (value.isNull()) return QVariant();
    if (isDecimal(value)) {
        QString text = value.value<Decimal>().toString(Decimal::kScale);
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
        return text;
    }
    if (value.metaType().id() == QMetaType::QString) {
        const QString text = value.toString();
        if (!win1252::canEncode(text)) win1252::encode(text);  // throws, naming the character
        return text;
    }
    return value;
}

qint64 scaledUnits(double value, int scale)
{
    static const double powers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    return std::llround(value * powers[qBound(0, scale, 18)]);
}

Decimal decimalFromUnits(qint64 units, int scale)
{
    __int128 raw = units;
    for (int i = scale; i < Decimal::kScale; ++i) raw *= 10;
    for (int i = Decimal::kScale; i < scale; ++i) raw /= 10;
    return Decimal::fromRaw(raw);
}

QVariant fromDriver(const QVariant& value, int scale)
{
    if (value.isNull()) return QVariant();
    if (scale > 0) {
        switch (value.metaType().id()) {
        case QMetaType::Double:
            return QVariant::fromValue(decimalFromUnits(scaledUnits(value.toDouble(), scale), scale));
        case QMetaType::QString:
            return QVariant::fromValue(Decimal::fromString(value.toString()));
        default:
            return QVariant::fromValue(Decimal::fromVariant(value));
        }
    }
    return value;
}

namespace {

// The fixed words of an engine message, as the engine writes it: up to its first argument.
QString engineWords(qint64 code)
{
    static const char argument[] = "\x01";
    const ISC_STATUS status[] = {isc_arg_gds, ISC_STATUS(code), isc_arg_string, ISC_STATUS(argument),
                                 isc_arg_string, ISC_STATUS(argument), isc_arg_end};
    const ISC_STATUS* next = status;
    char text[512] = {};
    if (!fb_interpret(text, sizeof text, &next)) return {};
    return QString::fromUtf8(text).section(QLatin1Char('\x01'), 0, 0).trimmed();
}

// The codes of the failures the program tells apart, found in a message of the driver, which hands over the
// engine's text and SQL code but not its codes.
QList<qint64> codesInText(const QString& text)
{
    static const QList<std::pair<qint64, QString>> known = [] {
        QList<std::pair<qint64, QString>> words;
        QList<qint64> codes = brokenLinkCodes() + fileCodes();
        codes << isc_net_connect_err << isc_connect_reject << isc_login << isc_cancelled;
        for (const qint64 code : codes) {
            const QString w = engineWords(code);
            if (w.size() >= 8) words.append({code, w});  // a stub of a few letters would be found anywhere
        }
        return words;
    }();
    QList<qint64> found;
    for (const auto& [code, words] : known)
        if (text.contains(words, Qt::CaseInsensitive)) found << code;
    return found;
}

}  // namespace

DatabaseError toError(const QSqlError& error, const QString& context)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty()) text = error.text().trimmed();
    const QList<qint64> codes = codesInText(text);
    if (!context.isEmpty()) text = context + QLatin1Char('\n') + text;
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return DatabaseError(text, ok ? code : 0, codes);
}

DatabaseError toError(const long* status)
{
    const ISC_STATUS* vector = reinterpret_cast<const ISC_STATUS*>(status);
    QList<qint64> codes;
    int systemError = 0;
    // The vector holds clusters of (kind, value[, more]); the error codes are the values of isc_arg_gds.
    for (const ISC_STATUS* s = vector; *s != isc_arg_end;) {
        const ISC_STATUS kind = *s++;
        if (kind == isc_arg_gds) codes << *s;
        if (kind == isc_arg_unix && !systemError) systemError = int(*s);
        s += kind == isc_arg_cstring ? 2 : 1;
    }
    return DatabaseError(firebirdStatusText(status).trimmed(), int(isc_sqlcode(vector)), codes, {}, systemError);
}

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

namespace {

QAtomicInt connectionCounter;

// The driver counts rows of DML only (and warns about anything else).
bool countsRows(const QString& sql)
{
    static const QRegularExpression dml(QStringLiteral("^\\s*(INSERT|UPDATE|DELETE|MERGE|UPDATE\\s+OR)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    return dml.match(sql).hasMatch();
}

// A query: it reads rows and changes none.
bool onlyReads(const QString& sql)
{
    static const QRegularExpression query(QStringLiteral("^\\s*(SELECT|WITH)\\b"), QRegularExpression::CaseInsensitiveOption);
    return query.match(sql).hasMatch();
}

// Statements kept for their transaction: those that only read or write rows. Any other may change the schema,
// which the engine refuses on a table that a kept statement still holds.
bool readsOrWritesRows(const QString& sql)
{
    static const QRegularExpression rows(
        QStringLiteral("^\\s*(SELECT|WITH|INSERT|UPDATE|DELETE|MERGE|EXECUTE\\s+PROCEDURE)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return rows.match(sql).hasMatch();
}

// A transaction that builds its SQL texts keeps no more than this many statements at a time.
constexpr size_t kMaxKeptStatements = 100;

QVariant firstValue(Cursor& query, int scale)
{
    if (!query.next()) return QVariant();
    return detail::fromDriver(query.value(0), scale);
}

int firstColumnScale(const Cursor& query)
{
    const QSqlRecord record = query.columns();
    return record.count() ? record.field(0).precision() : 0;
}

// The attachments the watch cut. The client library lets a rollback on a cut link succeed, so a rollback learns
// of the cut here.
struct CutAttachments {
    std::mutex mutex;
    std::set<isc_db_handle> handles;
    void add(isc_db_handle attachment)
    {
        std::lock_guard lock(mutex);
        handles.insert(attachment);
    }
    // Whether `attachment` was cut; forgotten, since its handle may be given to a later attachment.
    bool take(isc_db_handle attachment)
    {
        std::lock_guard lock(mutex);
        return handles.erase(attachment) > 0;
    }
};

CutAttachments& cutAttachments()
{
    static CutAttachments cut;
    return cut;
}

isc_db_handle attachmentOf(const QSqlDatabase& db)
{
    const QVariant handle = db.isOpen() && db.driver() ? db.driver()->handle() : QVariant();
    return handle.isValid() ? handle.value<isc_db_handle>() : 0;
}

Connection::ReconnectQuestion& reconnectQuestion()
{
    static Connection::ReconnectQuestion question;
    return question;
}

// The address of the server of `databaseName` ("host" or "host/port", 3050 when none is named); nothing when its name
// does not resolve.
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

// The system's error of a plain connection to the server of `databaseName` ("host" or "host/port"), waiting at
// most `timeout` seconds: 0 when it connects, ECONNREFUSED when nothing listens there, ETIMEDOUT when nothing
// answers. The client library tells all of them as one "failed to establish a connection".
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

// Whether `socket` is connected to `peer`.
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

// A start, or the watch's question, takes at most this many connect timeouts in all, however its round trips answer:
// a link that answers every round trip in time but trickles (a few bytes at a time) still ends. Generous: a start
// is some ten round trips, and a far link's answers each take well under the timeout.
constexpr int kWholeInTimeouts = 12;

// How often a bound looks at the sockets the thread it bounds waits on.
constexpr std::chrono::milliseconds kSocketLooksApart{100};

// Bounds what one thread asks of a server on links of its own (an attach with its connect, the questions after it,
// the detach), as the watch bounds a call: round trip by round trip, and as a whole. Its links are the sockets to the
// server the thread waits on, a socket still connecting included. Once a connect went unanswered for `timeout`, or a
// round trip after it did, they are shut down under the thread, which fails as on a broken link (Silent); so are they
// once the whole has taken `whole` since `begun` (Slow), or once `wanted` turns false (GivenUp). Other threads' links
// to the same server are left alone. Nothing for a local database.
class LinkBound {
public:
    using Clock = std::chrono::steady_clock;
    enum class Cut { None, Silent, Slow, GivenUp };
    LinkBound(const QString& databaseName, std::chrono::milliseconds timeout, Clock::time_point begun,
              std::chrono::milliseconds whole, std::function<bool()> wanted = {})
        : peer_(serverAddress(databaseName)), thread_(thisThread()), timeout_(timeout), begun_(begun), whole_(whole),
          started_(Clock::now()), wanted_(std::move(wanted))
    {
        if (!peer_ || Connection::serverOf(databaseName).isEmpty()) return;
        watcher_ = std::thread([this] { watch(); });
    }
    ~LinkBound() { end(); }
    // Why its links were cut, if they were; to be asked once the thread is done with them.
    Cut end()
    {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        ended_.notify_all();
        if (watcher_.joinable()) watcher_.join();
        if (waited_.count() == 0) waited_ = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started_);
        return cut_;
    }
    // What it waited for: the silence that cut it, the whole since `begun` when too slow, else all it lasted.
    std::chrono::milliseconds waited() const { return waited_; }

private:
    bool own(const OpenSocket& socket) const { return isConnecting(socket) || connectedTo(socket, *peer_); }

    void watch()
    {
        AnswersSeen answers([this](const OpenSocket& socket) { return own(socket); });
        auto quietSince = Clock::now();
        bool connecting = false;
        std::unique_lock lock(mutex_);
        while (!ended_.wait_for(lock, kSocketLooksApart, [this] { return done_; })) {
            const auto now = Clock::now();
            const bool answered = answers.answered(thread_);
            const std::vector<OpenSocket> sockets = answers.sockets();
            const bool stillConnecting = std::any_of(sockets.begin(), sockets.end(), isConnecting);
            // Nothing awaited (the thread runs, sleeps or looks up a name), an answer, or a connect answered: the
            // patience of the next round trip starts now.
            if (answered || !answers.waiting() || (connecting && !stillConnecting)) quietSince = now;
            connecting = stillConnecting;
            if (cut_ == Cut::None) {
                if (wanted_ && !wanted_()) cut_ = Cut::GivenUp;
                else if (now - begun_ >= whole_) cut_ = Cut::Slow;
                else if (now - quietSince >= timeout_) cut_ = Cut::Silent;
                else continue;
                waited_ = std::chrono::duration_cast<std::chrono::milliseconds>(now - (cut_ == Cut::Slow ? begun_ : quietSince));
            }
            // Once cut, every link of the thread is, until it is done with them.
            for (const OpenSocket& socket : sockets) ::shutdown(socket.fd, SHUT_RDWR);
        }
    }

    std::optional<sockaddr_storage> peer_;
    pid_t thread_;
    std::chrono::milliseconds timeout_;
    Clock::time_point begun_;
    std::chrono::milliseconds whole_;
    Clock::time_point started_;
    std::function<bool()> wanted_;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    Cut cut_ = Cut::None;
    std::chrono::milliseconds waited_{0};
    std::thread watcher_;
};

// Attaches to `databaseName` as `db`, waiting at most `connectTimeout` for a server; the engine's failure, or
// nothing when it attached.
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

// Attaches to `databaseName` and detaches at once, waiting at most `connectTimeout` for a server; the engine's
// failure, or nothing when it attached.
std::optional<DatabaseError> attachOnce(const QString& databaseName, const QString& user, const QString& password,
                                        int connectTimeout)
{
    isc_db_handle db = 0;
    auto failed = attach(databaseName, user, password, connectTimeout, db);
    ISC_STATUS_ARRAY status{};
    if (!failed) isc_detach_database(status, &db);
    return failed;
}

// The number an information call answered for `item`; 0 when it did not.
qint64 infoNumber(const char (&answer)[32], char item)
{
    if (answer[0] != item) return 0;
    const short length = short(isc_vax_integer(answer + 1, 2));
    return length > 0 && length <= 8 ? isc_portable_integer(reinterpret_cast<const ISC_UCHAR*>(answer + 3), length) : 0;
}

// The server's id of the attachment `db` (as CURRENT_CONNECTION gives it); 0 when it cannot be learnt.
qint64 attachmentId(isc_db_handle db)
{
    const char items[] = {isc_info_attachment_id, isc_info_end};
    char answer[32] = {};
    ISC_STATUS_ARRAY status{};
    if (!db || isc_database_info(status, &db, short(sizeof items), items, short(sizeof answer), answer)) return 0;
    return infoNumber(answer, isc_info_attachment_id);
}

// Whether the server works on the call `asked` the attachment `id` waits on, asked on an attachment of its own
// bounded as the call is, round trip by round trip by the connect timeout `timeout`, and as a whole as a start is;
// given up once `stillAsked` turns false. A server that does not answer the question, or refuses its connection, works
// on nothing. One that answers too slowly to tell has said nothing, and so has one that attached the question and then
// fell silent over a look (a loaded server writing out a commit may hold its monitoring snapshot for seconds), and one
// that refused the question or a look with an answer (a log-in refused, a shutdown, its connection limit): it is alive,
// and its refusal tells nothing of the call. A server that stopped answers no attach, and is told so at the next
// question.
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

// The server's name resolved to its IPv4 address, in a database name the client library reads ("10.0.0.5/3050:path");
// the name as it was otherwise.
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

// withAddress within `bound`: nothing when the name's look-up has not ended by then (a name server that does not
// answer). The look-up goes on by itself and its end is dropped.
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

}  // namespace

namespace detail {

ConnectFailure connectFailureOf(const DatabaseError& engine)
{
    const QList<qint64>& codes = engine.engineCodes();
    if (codes.contains(isc_login)) return ConnectFailure::Login;
    if (codes.contains(isc_net_lookup_err) || codes.contains(isc_host_unknown)) return ConnectFailure::UnknownHost;
    if (codes.contains(isc_net_connect_err) && engine.systemError() == ECONNREFUSED) return ConnectFailure::NoServer;
    // Anything else of the network: nothing came back within the connect timeout (a silent port is rejected
    // once it ran out), or the host cannot be reached at all.
    if (codes.contains(isc_connect_reject) || codes.contains(isc_net_connect_err) || engine.isConnectionLost())
        return ConnectFailure::NoAnswer;
    if (hasAny(codes, fileCodes()) || codes.contains(isc_unavailable)) return ConnectFailure::NoDatabase;
    return ConnectFailure::Other;
}

DatabaseError openFailure(const QString& databaseName, const QString& user, int waitedSeconds, const DatabaseError& engine,
                          bool tooSlow)
{
    const QString server = Connection::serverOf(databaseName);
    const QString path = server.isEmpty() ? databaseName : databaseName.mid(server.size() + 1);
    QString text;
    switch (tooSlow ? ConnectFailure::TooSlow : connectFailureOf(engine)) {
    case ConnectFailure::NoAnswer:
        text = QStringLiteral("Não foi possível conectar ao servidor de banco de dados %1: ele não respondeu em %2 "
                              "segundo(s). Verifique se o servidor está ligado e se a rede está funcionando.")
                   .arg(server).arg(waitedSeconds);
        break;
    case ConnectFailure::NoServer:
        text = QStringLiteral("Não foi possível conectar ao servidor de banco de dados %1: nenhum servidor do Firebird "
                              "atende nessa porta (a conexão foi recusada). Verifique se o serviço do Firebird está "
                              "iniciado no servidor e se o nome e a porta do servidor estão certos.").arg(server);
        break;
    case ConnectFailure::UnknownHost:
        text = QStringLiteral("Não foi possível conectar ao servidor de banco de dados %1: o nome do servidor não foi "
                              "encontrado na rede. Verifique o nome do servidor e se a rede está funcionando.").arg(server);
        break;
    case ConnectFailure::NoDatabase:
        if (engine.isPermissionDenied())
            text = server.isEmpty()
                       ? QStringLiteral("Não foi possível abrir o banco de dados %1: não há permissão para ler e gravar "
                                        "o arquivo.").arg(path)
                       : QStringLiteral("O servidor de banco de dados %1 respondeu, mas não tem permissão para abrir o "
                                        "banco de dados %2.").arg(server, path);
        else if (!server.isEmpty())
            text = QStringLiteral("O servidor de banco de dados %1 respondeu, mas não encontrou ou não pôde abrir o banco "
                                  "de dados %2. Verifique o caminho do banco de dados na configuração.").arg(server, path);
        break;
    case ConnectFailure::Login:
        text = server.isEmpty()
                   ? QStringLiteral("O banco de dados %1 recusou o usuário %2 ou a senha.").arg(path, user)
                   : QStringLiteral("O servidor de banco de dados %1 recusou o usuário %2 ou a senha. Verifique o "
                                    "usuário e a senha.").arg(server, user);
        break;
    case ConnectFailure::TooSlow:
        text = QStringLiteral("Não foi possível conectar ao servidor de banco de dados %1: ele respondeu devagar demais e "
                              "a conexão não se completou em %2 segundo(s). Verifique se a rede está funcionando.")
                   .arg(server).arg(waitedSeconds);
        break;
    case ConnectFailure::Other:
        break;
    }
    if (text.isEmpty()) text = QStringLiteral("Não foi possível abrir o banco de dados %1.").arg(databaseName);
    return DatabaseError(text, engine.sqlCode(), engine.engineCodes(), engine.message(), engine.systemError());
}

}  // namespace detail

// A statement prepared in the running transaction; the driver ties it to that transaction, so it goes when the
// transaction ends and the next one prepares its text again.
struct Connection::Statement {
    Cursor query;
    QStringList names;      // parameters in placeholder order
    bool parsed = false;    // ":NAME" parameters turned into placeholders; else the text went as written
    QList<qsizetype> decimals;  // the placeholders prepared for exact decimals (exactDecimals)
    bool countsRows = false;
    int scale = -1;         // of the first column, read at the first run
};

Connection::Connection(QObject* parent)
    : QObject(parent), connectionName_(QStringLiteral("fiscora_%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
{
    QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connectionName_);
}

Connection::~Connection()
{
    close();
    QSqlDatabase::removeDatabase(connectionName_);
}

void Connection::setDatabaseName(const QString& name)
{
    databaseName_ = name;
}

void Connection::setCharacterSet(const QString& charset)
{
    if (charset.compare(QLatin1String("WIN1252"), Qt::CaseInsensitive) != 0)
        throw Error(QStringLiteral("Conjunto de caracteres não suportado: %1").arg(charset));
}

void Connection::setReconnectQuestion(ReconnectQuestion question)
{
    reconnectQuestion() = std::move(question);
}

QString Connection::serverOf(const QString& databaseName)
{
    const qsizetype colon = databaseName.indexOf(u':');
    // No colon is a local path or an alias; one at the second place is a drive letter.
    if (colon <= 1 || databaseName.startsWith(u'/')) return {};
    return databaseName.left(colon);
}

void Connection::open()
{
    close();
    QSqlDatabase db = database();
    if (!db.isValid()) throw Error(QStringLiteral("O driver QIBASE do Firebird não está disponível."));
    // The start is a call to the database like any other: the pointer shows the program waits.
    const ServerWatch::Call starting = watchCall();
    const QString server = serverOf(databaseName_);
    // Each round trip of the start waits at most the connect timeout for its answer, and the start as a whole a
    // number of them, the look-up of the server's name included.
    const std::chrono::seconds timeout(qMax(1, connectTimeout_));
    const auto begun = LinkBound::Clock::now();
    // The server's address is learnt now, while the name resolves: the watch asks the server by it later, when
    // a network that went down may no longer resolve anything. A look-up is one round trip of the start.
    const std::optional<QString> resolved = server.isEmpty() ? databaseName_ : withAddressWithin(databaseName_, timeout);
    if (!resolved)
        throw detail::openFailure(databaseName_, user_, int(timeout.count()),
                                  DatabaseError(QStringLiteral("A consulta do nome %1 não terminou em %2 segundo(s).")
                                                    .arg(server.section(u'/', 0, 0)).arg(timeout.count()),
                                                -902, {isc_net_lookup_err}),
                                  false);
    const QString byAddress = *resolved;
    const auto failed = [&](LinkBound& bound, DatabaseError engine) {
        const LinkBound::Cut cut = bound.end();
        if (cut != LinkBound::Cut::None)
            engine = DatabaseError(engine.message(), engine.sqlCode(), {isc_net_read_err}, engine.detail());
        // A link closed on it before the connect timeout, with nothing cut, was answered: refused (a server whose
        // process is gone behind its port), not unanswered.
        else if (bound.waited() < timeout && !engine.engineCodes().contains(isc_net_connect_err)
                 && detail::connectFailureOf(engine) == detail::ConnectFailure::NoAnswer)
            engine = DatabaseError(engine.message(), engine.sqlCode(), {isc_net_connect_err}, engine.detail(), ECONNREFUSED);
        return detail::openFailure(databaseName_, user_, int(bound.waited().count() / 1000), engine,
                                   cut == LinkBound::Cut::Slow);
    };
    if (!server.isEmpty()) {
        // The driver takes no connect timeout, so a first attachment of our own, bounded, learns whether the
        // server answers; without it a dead host or a frozen server would hold the start for minutes.
        LinkBound probe(byAddress, timeout, begun, kWholeInTimeouts * timeout);
        if (const auto engine = attachOnce(byAddress, user_, password_, connectTimeout_)) throw failed(probe, *engine);
        if (probe.end() != LinkBound::Cut::None) throw failed(probe, DatabaseError(QString(), -902));
    }
    // The whole name goes to the client library, which reads "host/port:path" and local paths itself.
    db.setHostName(QString());
    db.setPort(-1);
    db.setDatabaseName(databaseName_);
    db.setUserName(user_);
    db.setPassword(password_);
    db.setConnectOptions(role_.isEmpty() ? QString() : QStringLiteral("ISC_DPB_SQL_ROLE_NAME=%1").arg(role_));
    // The server answered the probe but may stop during the driver's own attach, bounded as the probe was.
    {
        LinkBound bound(byAddress, timeout, begun, kWholeInTimeouts * timeout);
        if (!db.open()) {
            // The driver hands over the engine's text only; an attachment of our own learns the cause, unless the
            // server is already known not to answer.
            DatabaseError engine = detail::toError(db.lastError());
            if (bound.end() != LinkBound::Cut::None) throw failed(bound, engine);
            LinkBound again(byAddress, timeout, begun, kWholeInTimeouts * timeout);
            if (const auto own = attachOnce(byAddress, user_, password_, connectTimeout_)) engine = *own;
            throw failed(again, engine);
        }
        // Cut as the driver's attach ended: the link is gone, and so is the start.
        if (bound.end() != LinkBound::Cut::None) {
            db.close();
            throw failed(bound, DatabaseError(QString(), -902));
        }
    }
    lost_ = lostTransaction_ = false;
    if (server.isEmpty()) return;
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    const isc_db_handle attachment = handle.isValid() ? handle.value<isc_db_handle>() : 0;
    auto id = std::make_shared<std::atomic<qint64>>(0);
    watch_ = std::make_unique<ServerWatch>(
        std::chrono::seconds(serverPatience_),
        [name = byAddress, user = user_, password = password_, timeout = connectTimeout_, id](
            const ServerWatch::Asked& asked, const std::function<bool()>& stillAsked) {
            return serverWorksOn(name, user, password, timeout, id->load(), asked, stillAsked);
        },
        // Only this connection's link is cut: the client library closes its own socket, and the call waiting on
        // it returns with a network error (a call it leaves waiting has its link shut down by the watch, once the
        // server asked again still does nothing for it).
        // Other connections to the same server are left alone.
        [attachment] {
            ISC_STATUS_ARRAY status{};
            isc_db_handle db = attachment;
            if (!db) return;
            // Marked before the cut: the call the cut ends may look for the mark as soon as it returns.
            cutAttachments().add(attachment);
            fb_cancel_operation(status, &db, fb_cancel_abort);
        });
    // The server's own id of the attachment, by which the watch asks about its calls; asked under the watch.
    const ServerWatch::Call call = watchCall();
    id->store(attachmentId(attachment));
}

DatabaseError Connection::failure(const QSqlError& error)
{
    return failure(detail::toError(error));
}

DatabaseError Connection::failure(const QSqlQuery& statement)
{
    // Read first: a lost link lets the statements kept for the transaction go, `statement` among them.
    const bool read = onlyReads(statement.lastQuery());
    DatabaseError error = failure(statement.lastError());
    error.read_ = read;
    return error;
}

DatabaseError Connection::failure(const DatabaseError& error, Step step)
{
    const QString server = serverOf(databaseName_);
    // An embedded engine whose file could not be read or written loses its attachment as a server's link does.
    const bool fileFailed = server.isEmpty() && hasAny(error.engineCodes(), {isc_io_error, isc_io_read_err, isc_io_write_err});
    // A call the watch cut is a lost link whatever the client library hands back for it: for a cut commit it may
    // be the transaction's earlier error, for a cut rollback a success or the refusal it was ending.
    const bool cut = watch_ && cutAttachments().take(attachmentOf(database()));
    if (!cut && !error.isConnectionLost() && !fileFailed) return error;
    // A rollback's transaction was running too; its owner is ending it now.
    const bool inTransaction = inTransaction_ || step == Step::Rollback;
    lost_ = true;
    lostTransaction_ = (lostTransaction_ || inTransaction_) && step == Step::Statement;
    dropStatements();
    if (inTransaction_) {
        inTransaction_ = false;
        // The driver keeps its transaction's handle across a new attachment unless the transaction is ended.
        const ServerWatch::Call call = watchCall();
        database().rollback();
    }
    QString text = fileFailed
                       ? QStringLiteral("O banco de dados %1 não pôde ser lido ou gravado (arquivo removido, sem "
                                        "permissão ou disco cheio).").arg(databaseName_)
                   : server.isEmpty()
                       ? QStringLiteral("A conexão com o banco de dados %1 foi perdida.").arg(databaseName_)
                       : QStringLiteral("A conexão com o servidor de banco de dados foi perdida (servidor %1).").arg(server);
    if (step == Step::Commit)
        // The server may have committed and only its answer was lost.
        text += QStringLiteral(" A conexão caiu enquanto a operação era confirmada: não é possível saber se ela foi "
                               "gravada. Antes de repeti-la, consulte os registros que ela alteraria para ver se a "
                               "alteração já está lá.");
    else if (inTransaction)
        // The server ends a transaction whose attachment is gone without committing it.
        text += QStringLiteral(" A operação em andamento foi desfeita: nada dela foi gravado.");
    text += QStringLiteral(" A próxima operação abre uma nova conexão.");
    QList<qint64> codes = error.engineCodes();
    if (!codes.contains(isc_lost_db_connection)) codes << isc_lost_db_connection;
    // Under the program's words, the engine's; for a link the watch cut, what the engine handed back for the call
    // is no cause of anything (a success, the transaction's earlier error).
    const bool ownCut = cut && !error.isConnectionLost();
    const QString detail = ownCut ? QStringLiteral("O servidor de banco de dados parou de responder e a conexão foi cortada.")
                                  : error.message();
    DatabaseError told(text, ownCut ? -902 : error.sqlCode(), codes, detail, error.systemError());
    told.commitUnknown_ = step == Step::Commit;
    return told;
}

void Connection::reconnectWhenLost()
{
    if (!lost_) return;
    // The transaction the link took with it is its owner's to end: its remaining statements must not go to a
    // new attachment as if the first ones had been written.
    if (lostTransaction_)
        throw DatabaseError::connectionClosed(QStringLiteral("A conexão com o banco de dados foi perdida no meio de "
                                                             "uma operação; nada dela foi gravado."));
    if (reconnectQuestion() && !reconnectQuestion()(*this))
        throw DatabaseError::connectionClosed(QStringLiteral("A conexão com o banco de dados continua fechada; nada foi feito."));
    open();
}

void Connection::close()
{
    dropStatements();
    forgetPrimaryKeys(*this);
    forgetNumericDigits(*this);
    QSqlDatabase db = database();
    const isc_db_handle attachment = attachmentOf(db);
    if (db.isOpen()) {
        emit aboutToClose();
        // The rollback and the detach wait for the server too: watched like any call, the watch going after them.
        const ServerWatch::Call call = watchCall();
        if (inTransaction_) db.rollback();
        db.close();
    }
    // The watch goes first, so that no cut of the attachment is marked after its mark is forgotten (a later
    // attachment may be given its handle).
    watch_.reset();
    if (attachment) cutAttachments().take(attachment);
    inTransaction_ = false;
}

bool Connection::isOpen() const
{
    return database().isOpen();
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(connectionName_, false);
}

Connection::Statement* Connection::kept(const QString& sql, const Params& params)
{
    if (!inTransaction_) return nullptr;
    const bool parsed = !params.isEmpty();
    auto it = statements_.find(sql);
    if (it == statements_.end() || it->second->parsed != parsed ||
        it->second->decimals != detail::decimalPlaces(it->second->names, params)) {
        if (!readsOrWritesRows(sql)) {
            dropStatements();
            forgetPrimaryKeys(*this);
            return nullptr;
        }
        if (statements_.size() >= kMaxKeptStatements) dropStatements();
        ParsedSql text = parsed ? parseNamedParameters(sql) : ParsedSql{sql, {}, {}};
        auto statement = std::make_unique<Statement>();
        statement->decimals = detail::exactDecimals(text, params);
        statement->query = prepareStatement(text.text);
        statement->names = text.names;
        statement->parsed = parsed;
        statement->countsRows = countsRows(sql);
        it = statements_.insert_or_assign(sql, std::move(statement)).first;
    }
    detail::bind(it->second->query, it->second->names, params);
    return it->second.get();
}

Cursor Connection::prepareStatement(const QString& sql, QSql::NumericalPrecisionPolicy precision)
{
    reconnectWhenLost();
    const QSqlDatabase db = database();
    if (!db.isOpen()) throw DatabaseError::connectionClosed(QStringLiteral("Conexão com o banco de dados fechada."));
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.setNumericalPrecisionPolicy(precision);
    ++statementCount_.prepared;
    const ServerWatch::Call call = watchCall();
    if (!query.prepare(sql)) throw failure(query);
    return Cursor(this, std::move(query));
}

void Connection::run(Cursor& statement)
{
    if (statement.connection_ != this) throw Error(QStringLiteral("Comando preparado em outra conexão."));
    ++statementCount_.executed;
    const ServerWatch::Call call = watchCall();
    if (!statement.query_.exec()) throw failure(statement.query_);
}

Cursor::Cursor(Cursor&& other) noexcept
    : connection_(std::exchange(other.connection_, nullptr)), query_(std::exchange(other.query_, QSqlQuery(QSqlDatabase())))
{
}

Cursor& Cursor::operator=(Cursor&& other) noexcept
{
    if (this != &other) {
        end();
        connection_ = std::exchange(other.connection_, nullptr);
        query_ = std::exchange(other.query_, QSqlQuery(QSqlDatabase()));
    }
    return *this;
}

Cursor::~Cursor()
{
    end();
}

void Cursor::end() noexcept
{
    if (!connection_) return;
    const ServerWatch::Call call = connection_->watchCall();
    // The driver commits the read transaction it began for the statement, then frees it on the server.
    query_ = QSqlQuery(QSqlDatabase());
}

void Cursor::release()
{
    const QPointer<Connection> connection = connection_;
    end();
    connection_ = nullptr;
    if (!connection) return;
    if (const auto lost = connection->cutUnder(Connection::Step::Statement)) throw *lost;
}

void Cursor::run()
{
    if (!connection_) throw Error(QStringLiteral("Comando não preparado."));
    connection_->run(*this);
}

bool Cursor::next()
{
    if (!connection_) return false;
    const ServerWatch::Call call = connection_->watchCall();
    if (query_.next()) return true;
    if (query_.lastError().isValid()) throw connection_->failure(query_);
    return false;
}

QSqlRecord Cursor::record() const
{
    if (!connection_) return query_.record();
    const ServerWatch::Call call = connection_->watchCall();
    return query_.record();
}

QSqlRecord Cursor::columns() const
{
    if (!connection_) return resultColumns(query_);
    const ServerWatch::Call call = connection_->watchCall();
    return resultColumns(query_);
}

void Connection::dropStatements()
{
    if (statements_.empty()) return;
    const ServerWatch::Call call = watchCall();  // the driver frees each statement on the server
    statements_.clear();
}

int Cursor::numRowsAffected()
{
    if (!connection_) throw Error(QStringLiteral("Comando não preparado."));
    // The driver asks the server for the count: a round trip of its own, watched as the run was.
    const ServerWatch::Call call = connection_->watchCall();
    const int rows = query_.numRowsAffected();
    if (rows < 0 && query_.lastError().isValid()) throw connection_->failure(query_);
    return rows;
}

void Connection::executeAsWritten(const QString& sql)
{
    if (inTransaction_) throw Error(QStringLiteral("Comando que se confirma sozinho pedido dentro de uma transação."));
    reconnectWhenLost();
    const QSqlDatabase db = database();
    const QVariant handle = db.isOpen() && db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid()) throw DatabaseError::connectionClosed(QStringLiteral("Conexão com o banco de dados fechada; nada foi feito."));
    dropStatements();
    isc_db_handle attachment = handle.value<isc_db_handle>();
    ++statementCount_.executed;
    const QByteArray text = sql.toUtf8();  // the attachment talks UTF-8; the server translates
    ISC_STATUS_ARRAY status{};
    isc_tr_handle transaction = 0;
    // Each round trip (the start, the statement, the commit or the rollback) is watched on its own.
    qint64 id = 0;  // the server's id of the transaction, once started
    const auto watched = [this, &id](const auto& roundTrip, ServerWatch::Kind kind = ServerWatch::Kind::Request) {
        const ServerWatch::Call call = watchCall(kind, id);
        return roundTrip();
    };
    constexpr ServerWatch::Kind ending = ServerWatch::Kind::TransactionEnd;
    if (watched([&] { return isc_start_transaction(status, &transaction, 1, &attachment, 0, nullptr); }))
        throw failure(detail::toError(reinterpret_cast<const long*>(status)));
    id = transactionIdOf(transaction);
    const auto fail = [&](Step step) {
        const DatabaseError error = failure(detail::toError(reinterpret_cast<const long*>(status)), step);
        ISC_STATUS_ARRAY ignored{};
        if (transaction) watched([&] { return isc_rollback_transaction(ignored, &transaction); }, ending);
        return error;
    };
    if (watched([&] { return isc_dsql_execute_immediate(status, &attachment, &transaction, 0, text.constData(), 3, nullptr); }))
        throw fail(Step::Rollback);  // the server ends the transaction of a broken link without committing it
    if (watched([&] { return isc_commit_transaction(status, &transaction); }, ending)) throw fail(Step::Commit);
}

int Connection::execute(const QString& sql, const Params& params)
{
    // The driver commits a lone statement itself but drops a failed commit (DDL is checked at commit),
    // so a statement outside a transaction runs in one of ours.
    if (!inTransaction_) {
        Transaction tx(*this);
        const int rows = execute(sql, params);
        tx.commit();
        return rows;
    }
    if (Statement* statement = kept(sql, params)) {
        run(statement->query);
        return statement->countsRows ? statement->query.numRowsAffected() : -1;
    }
    Cursor query = detail::prepare(*this, sql, params);
    run(query);
    return countsRows(sql) ? query.numRowsAffected() : -1;
}

QVariant Connection::scalar(const QString& sql, const Params& params)
{
    reconnectWhenLost();
    // Each round trip (prepare, run, describe, fetch, free) is watched on its own, with its own patience.
    if (Statement* statement = kept(sql, params)) {
        run(statement->query);
        if (statement->scale < 0) statement->scale = firstColumnScale(statement->query);
        return firstValue(statement->query, statement->scale);
    }
    Cursor query = detail::prepare(*this, sql, params);
    run(query);
    const QVariant value = firstValue(query, firstColumnScale(query));
    query.release();
    return value;
}

void Connection::beginTransaction()
{
    if (inTransaction_) throw Error(QStringLiteral("Já existe uma transação em andamento."));
    reconnectWhenLost();
    QSqlDatabase db = database();
    if (!db.isOpen()) throw DatabaseError::connectionClosed(QStringLiteral("Conexão com o banco de dados fechada."));
    const ServerWatch::Call call = watchCall();
    if (!db.transaction()) throw failure(db.lastError());
    inTransaction_ = true;
    transactionId_ = 0;
    if (!watch_) return;
    // The driver keeps its transaction's handle to itself: the server tells its id, asked in it. The watch's own
    // bookkeeping, not counted among the statements sent.
    QSqlQuery id(db);
    id.setForwardOnly(true);
    if (!id.exec(QStringLiteral("SELECT CURRENT_TRANSACTION FROM RDB$DATABASE")) || !id.next()) throw failure(id);
    transactionId_ = id.value(0).toLongLong();
}

qint64 Connection::transactionIdOf(unsigned int transaction)
{
    if (!watch_ || !transaction) return 0;
    const char items[] = {isc_info_tra_id, isc_info_end};
    char answer[32] = {};
    ISC_STATUS_ARRAY status{};
    isc_tr_handle tr = transaction;
    const ServerWatch::Call call = watchCall();
    if (isc_transaction_info(status, &tr, short(sizeof items), items, short(sizeof answer), answer)) return 0;
    return infoNumber(answer, isc_info_tra_id);
}

void Connection::commit()
{
    if (!inTransaction_) {
        if (!lostTransaction_) return;
        lostTransaction_ = false;
        throw DatabaseError::connectionClosed(QStringLiteral("Conexão com o banco de dados perdida; nada foi gravado."));
    }
    QSqlDatabase db = database();
    dropStatements();
    const ServerWatch::Call call = watchCall(ServerWatch::Kind::TransactionEnd, transactionId_);
    if (!db.commit()) {
        const DatabaseError error = failure(detail::toError(db.lastError()), Step::Commit);
        if (inTransaction_) db.rollback();
        inTransaction_ = false;
        lostTransaction_ = false;
        throw error;
    }
    inTransaction_ = false;
}

void Connection::rollback()
{
    lostTransaction_ = false;
    if (!inTransaction_) return;
    dropStatements();
    inTransaction_ = false;
    QSqlDatabase db = database();
    const ServerWatch::Call call = watchCall(ServerWatch::Kind::TransactionEnd, transactionId_);
    if (!db.rollback()) throw failure(detail::toError(db.lastError()), Step::Rollback);
    if (const auto lost = cutUnder(Step::Rollback)) throw *lost;
}

std::optional<DatabaseError> Connection::cutUnder(Step step)
{
    // Nothing failed: only a link the watch cut makes a failure of it.
    const DatabaseError told = failure(DatabaseError(QString(), 0), step);
    if (!told.isConnectionLost()) return std::nullopt;
    return told;
}

Transaction::Transaction(Connection& connection) : connection_(connection)
{
    if (!connection_.inTransaction()) {
        connection_.beginTransaction();
        owner_ = true;
    }
}

Transaction::~Transaction()
{
    if (!owner_ || done_) return;
    try {
        connection_.rollback();
    } catch (...) {  // a broken link ended it on the server; the connection knows it is lost
    }
}

void Transaction::commit()
{
    if (owner_ && !done_) {
        done_ = true;
        // A connection closed under the transaction took its work with it: that is no commit.
        if (!connection_.inTransaction()) {
            connection_.rollback();
            throw DatabaseError::connectionClosed(QStringLiteral("Conexão com o banco de dados fechada; nada foi gravado."));
        }
        connection_.commit();
    }
}

void Transaction::rollback()
{
    if (owner_ && !done_) {
        done_ = true;
        connection_.rollback();
    }
}

}  // namespace fw::data

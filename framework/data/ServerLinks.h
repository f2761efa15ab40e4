#pragma once
#include "framework/data/Connection.h"
#include "framework/data/WaitedSockets.h"
#include <QString>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <ibase.h>
#include <mutex>
#include <optional>
#include <thread>
#include <sys/socket.h>

// A server's address, and the attachments the program makes of its own to it (the start's probe, the watch's
// question), bounded round trip by round trip and as a whole. Inside framework/data only.
namespace fw::data {

// The address of the server of `databaseName` ("host" or "host/port", 3050 when none is named); nothing when its name
// does not resolve.
std::optional<sockaddr_storage> serverAddress(const QString& databaseName);

// The system's error of a plain connection to the server of `databaseName` ("host" or "host/port"), waiting at
// most `timeout` seconds: 0 when it connects, ECONNREFUSED when nothing listens there, ETIMEDOUT when nothing
// answers. The client library tells all of them as one "failed to establish a connection".
int connectError(const QString& databaseName, int timeout);

// Whether `socket` is connected to `peer`.
bool connectedTo(const OpenSocket& socket, const sockaddr_storage& peer);

// A start, or the watch's question, takes at most this many connect timeouts in all, however its round trips answer:
// a link that answers every round trip in time but trickles (a few bytes at a time) still ends. Generous: a start
// is some ten round trips, and a far link's answers each take well under the timeout.
inline constexpr int kWholeInTimeouts = 12;

// How often a bound looks at the sockets the thread it bounds waits on.
inline constexpr std::chrono::milliseconds kSocketLooksApart{100};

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
                                    int connectTimeout, isc_db_handle& db);

// Attaches to `databaseName` and detaches at once, waiting at most `connectTimeout` for a server; the engine's
// failure, or nothing when it attached.
std::optional<DatabaseError> attachOnce(const QString& databaseName, const QString& user, const QString& password,
                                        int connectTimeout);

// The number an information call answered for `item`; 0 when it did not.
qint64 infoNumber(const char (&answer)[32], char item);

// The server's id of the attachment `db` (as CURRENT_CONNECTION gives it); 0 when it cannot be learnt.
qint64 attachmentId(isc_db_handle db);

// Runs `sql`, whose one parameter is the number `value`, once on `db` (an attachment of the program's own) in a
// transaction of its own: a look reads what is committed, waits for no row and is rolled back, so that the monitoring
// tables hold still within it; a change is committed once it ran. A singleton select gives its row to `out`. Whether
// it ran: a singleton select that finds no row fails.
enum class RunOnce { Look, Change };
bool runOnce(isc_db_handle db, RunOnce kind, const char* sql, qint64 value, XSQLDA* out = nullptr);

// The server's name resolved to its IPv4 address, in a database name the client library reads ("10.0.0.5/3050:path");
// the name as it was otherwise.
QString withAddress(const QString& databaseName);

// withAddress within `bound`: nothing when the name's look-up has not ended by then (a name server that does not
// answer). The look-up goes on by itself and its end is dropped.
std::optional<QString> withAddressWithin(const QString& databaseName, std::chrono::milliseconds bound);

}  // namespace fw::data

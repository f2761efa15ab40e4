#pragma once
#include "framework/data/WaitedSockets.h"
#include <QtGlobal>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace fw::data {

// Watches the calls a connection makes to a Firebird server. A round trip still waiting after `patience` makes it ask
// the server, on a fresh attachment bounded by the connect timeout, whether it is still working on that connection's
// call (`worksOnTheCall`). Unless it is, it runs `cut`, which drops that connection's link, so the waiting call
// returns with a network error instead of holding the station: a server that does not answer (its process frozen,
// its host gone) and a link that lost an answer while the server answers others alike. A call the server works on (a
// long query, a wait for a row another station holds, a long commit) waits a further spell of patience and is asked
// about again. Firebird 3 has no statement time-out, and its client waits for an answer without end.
// Each round trip has its own patience: a mark that begins or ends inside another starts a new one, and so does an
// answer reaching the link the call waits on (the driver makes some calls of several round trips), so a call of
// several round trips on a slow link is never taken for one that waits too long. An answer applies only to the round
// trip it was asked about: one that ended meanwhile is not cut for the one after it.
class ServerWatch {
public:
    // `worksOnTheCall` is false as much when the server does not answer as when it answers that it works on nothing
    // of that connection: either way the call waits for nothing.
    ServerWatch(std::chrono::milliseconds patience, std::function<bool()> worksOnTheCall, std::function<void()> cut);
    ~ServerWatch();
    ServerWatch(const ServerWatch&) = delete;
    ServerWatch& operator=(const ServerWatch&) = delete;

    // Marks one call to the server for the lifetime of the object; marks may nest.
    class Call {
    public:
        explicit Call(ServerWatch* watch);
        ~Call();
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;

    private:
        ServerWatch* watch_;
    };

private:
    void watch();
    // An answer that reached the link the waiting call is held on since the last look ended a round trip of the
    // driver's call, and the next began.
    void noteAnswers();

    std::chrono::milliseconds patience_;
    std::function<bool()> worksOnTheCall_;
    std::function<void()> cut_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    int calls_ = 0;
    quint64 roundTrip_ = 0;  // changes whenever a mark begins or ends
    std::chrono::steady_clock::time_point since_;
    pid_t caller_ = 0;      // the thread of the latest mark
    OpenSocket link_;       // the socket the calls were last seen waiting on
    quint64 received_ = 0;  // the bytes it had received at the last look
    std::thread thread_;
};

}  // namespace fw::data

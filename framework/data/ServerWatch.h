#pragma once
#include <QString>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace fw::data {

// Watches the calls a connection makes to a Firebird server. A call still waiting after `patience` makes it ask
// `serverAnswers` (a fresh attachment bounded by the connect timeout) whether the server still answers; when it
// does not (its process frozen, its host gone) the process's sockets to that server are shut, so the waiting call
// returns with a network error instead of holding the station until the server comes back. Firebird 3 has no
// statement time-out, and its client waits for an answer without end.
class ServerWatch {
public:
    // `server` is "host" or "host/port" (port 3050 when none is given).
    ServerWatch(const QString& server, std::chrono::milliseconds patience, std::function<bool()> serverAnswers);
    ~ServerWatch();
    ServerWatch(const ServerWatch&) = delete;
    ServerWatch& operator=(const ServerWatch&) = delete;

    // Marks one call to the server for the lifetime of the object.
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
    void shutSockets() const;

    QString host_;
    int port_ = 3050;
    std::chrono::milliseconds patience_;
    std::function<bool()> serverAnswers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    int calls_ = 0;
    std::chrono::steady_clock::time_point since_;
    std::thread thread_;
};

}  // namespace fw::data

#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace fw::data {

// Watches the calls a connection makes to a Firebird server. A call still waiting after `patience` makes it ask
// `serverAnswers` (a fresh attachment bounded by the connect timeout) whether the server still answers; when
// nothing answers (its process frozen, its host gone) it runs `cut`, which drops that connection's link, so the
// waiting call returns with a network error instead of holding the station until the server comes back. A server
// that answers, however slowly, is left alone. Firebird 3 has no statement time-out, and its client waits for an
// answer without end.
class ServerWatch {
public:
    ServerWatch(std::chrono::milliseconds patience, std::function<bool()> serverAnswers, std::function<void()> cut);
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

    std::chrono::milliseconds patience_;
    std::function<bool()> serverAnswers_;
    std::function<void()> cut_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    int calls_ = 0;
    std::chrono::steady_clock::time_point since_;
    std::thread thread_;
};

}  // namespace fw::data

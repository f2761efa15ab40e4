#pragma once
#include "framework/data/WaitedSockets.h"
#include <QtGlobal>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace fw::data {

// Watches the calls a connection makes to a Firebird server. A round trip still waiting after `patience` makes it ask
// the server, on a fresh attachment bounded as the call is (each of its round trips by the connect timeout, the whole
// as a start), whether it is still working on that connection's call (`worksOnTheCall`). Unless it is, it runs `cut`, which drops that connection's link, so the waiting call
// returns with a network error instead of holding the station: a server that does not answer (its process frozen,
// its host gone) and a link that lost an answer while the server answers others alike. A call the server works on (a
// long query, a long commit) waits a further spell of patience and is asked about again, and so does one whose question
// was answered too slowly to tell; a wait for a row another station holds does so up to the lock bound. Firebird 3 has no statement time-out, and its client waits for an answer without end.
// An answer that is no evidence either way (too slow, refused, or a sign other stations' work gives as well) is never
// taken for a yes without end: a round trip that got nothing else for kDoubtInPatiences spells is cut, and a commit
// cut so is told as one that may have been saved. A call still waiting when the server is asked again after its cut
// (the client library's abort can leave it waiting on a link no one serves any more) has the links it waits on shut
// down, which ends the wait as a lost link.
// Each round trip has its own patience: a mark that begins or ends inside another starts a new one, and so does an
// answer reaching the link the call waits on (the driver makes some calls of several round trips), so a call of
// several round trips on a slow link is never taken for one that waits too long. An answer applies only to the round
// trip it was asked about: one that ended meanwhile is not cut for the one after it, and a question still under way
// when it ends is given up.
// While a call marked on the program's main thread lasts, the mouse pointer shows that the program waits.
class ServerWatch {
public:
    // What the server answered about the call.
    enum class Answer {
        Works,    // it works on it: another spell of patience
        Idle,     // it works on nothing of that connection, or it does not answer at all: the call waits for nothing
        // No evidence either way: its answers came too slowly to tell (a slow link), it refused the question, or the
        // only sign of work is one that another station's work gives as well. Asked again later, within a bound.
        Unknown,
        // A request of the call runs, but nothing the server does for its attachment moves: a wait for a row another
        // transaction holds, or a monitoring snapshot that still shows a request it once saw waiting after the request
        // ended (its answer then lost on the way). Work until the lock bound (setLockBound); past it, a wait that
        // outlasts the cancel is no evidence either way.
        Waits,
    };
    // What a call asks of the server: only the end of a transaction (a commit, a rollback) writes out its pages.
    enum class Kind { Request, TransactionEnd };
    // The call a question is about: its kind, and the server's id of the transaction it ends (0 when not known).
    struct Asked {
        Kind kind = Kind::Request;
        qint64 transaction = 0;
    };
    // How many spells of patience a round trip waits on answers that are no evidence either way before it is cut.
    static constexpr int kDoubtInPatiences = 6;
    // `worksOnTheCall` asks the server about the call `asked`; it gives the question up once `stillAsked` turns false.
    using Question = std::function<Answer(const Asked& asked, const std::function<bool()>& stillAsked)>;
    ServerWatch(std::chrono::milliseconds patience, Question worksOnTheCall, std::function<void()> cut);
    ~ServerWatch();
    // A round trip the server answers Waits about once it has waited `bound` is cancelled (`cancel`, once): a wait
    // for a row ends then, told by the call's own failure. One still waiting after that was no wait for a row, and is
    // held only to the doubt's bound, counted from its start. Without a lock bound Waits is taken as work.
    void setLockBound(std::chrono::milliseconds bound, std::function<void()> cancel);
    ServerWatch(const ServerWatch&) = delete;
    ServerWatch& operator=(const ServerWatch&) = delete;

    // Marks one call to the server for the lifetime of the object; marks may nest.
    class Call {
    public:
        // `transaction`: the server's id of the transaction a call of kind TransactionEnd ends, when known.
        explicit Call(ServerWatch* watch, Kind kind = Kind::Request, qint64 transaction = 0);
        ~Call();
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;

    private:
        ServerWatch* watch_;
        Asked outer_;  // of the mark this one is inside, back when it ends
    };

private:
    void watch();
    // An answer that reached the link the waiting call is held on since the last look ended a round trip of the
    // driver's call, and the next began.
    void noteAnswers();
    // A new round trip begins now.
    void beginRoundTrip();
    // Shuts down the sockets the waiting call is held on.
    void shutDownWaitedLinks();

    std::chrono::milliseconds patience_;
    Question worksOnTheCall_;
    std::function<void()> cut_;
    std::optional<std::chrono::milliseconds> lockBound_;
    std::function<void()> cancel_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    int calls_ = 0;
    bool cutMade_ = false;  // cut since the outermost mark began
    quint64 roundTrip_ = 0;  // changes whenever a mark begins or ends
    Asked asked_;  // of the latest mark still open
    std::chrono::steady_clock::time_point since_;   // the patience of the waiting round trip began
    std::chrono::steady_clock::time_point doubtSince_;  // it began, or the server last said it works on it
    std::chrono::steady_clock::time_point begun_;       // it began
    bool cancelMade_ = false;  // the waiting round trip was cancelled for its wait past the lock bound
    pid_t caller_ = 0;     // the thread of the latest mark
    AnswersSeen answers_;  // on the sockets the calls were seen waiting on
    std::thread thread_;
};

}  // namespace fw::data

#pragma once
#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace fw::testing {

class FirebirdServer;

// A relay on loopback between clients and a Firebird server's port, that loses the server's answers the way a
// network that breaks after a request went through does. Until told otherwise it carries both ways. Told to lose
// the answers after a request (a commit, a rollback), it carries that request to the server and from then on
// nothing comes back on any link, and a new connection is taken but never answered, so a client's watch finds
// the server silent; or, told so, only that request's link loses its answers and every other goes on. It can also
// lose a request on its way, hold every answer back a while, and stop answering new connections. It reads
// which request goes by, so the server must talk in the clear (FirebirdServer::Wire::Plain). It listens on loopback
// only and ends every link when destroyed, and kLifetimeSeconds after it was made at the latest.
class Relay {
public:
    // The engine's operation codes of the requests it can lose the answer of: the end of a transaction, and the
    // question about a statement the driver asks after it ran (the count of the rows it changed).
    // A statement's run (Execute) is sent alone, its operation first.
    enum class Request { Commit = 30, Rollback = 31, Execute = 63, StatementInfo = 70 };
    static constexpr int kLifetimeSeconds = 300;

    // Listens on a free loopback port; throws fw::Error when it cannot.
    explicit Relay(const FirebirdServer& server);
    ~Relay();
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

    int port() const { return port_; }
    // The name of a file in the server's data folder, reached through the relay.
    QString databaseName(const QString& fileName) const;

    // Whether the links but the one that carried the request lose their answers too (a network or server gone
    // silent), or go on as before, new ones included (one link broken on its way while the server answers others).
    enum class Others { Silent, Answered };
    // The next `request` any client sends (once one of its requests held `after`, a statement's text, when given)
    // reaches the server; no answer comes back on its link from then on, nor on `others` when Silent.
    void loseAnswersAfter(Request request, const QByteArray& after = {}, Others others = Others::Silent);
    // The next `request` any client sends (once one of its requests held `after`, when given) never reaches the
    // server, and nothing more goes either way on its link (a link broken on its way); every other goes on.
    void loseRequest(Request request, const QByteArray& after = {});
    // Whether the answers are being lost (the request went by), or the request was.
    bool losingAnswers() const { return mode_ == Mode::Losing || lostOne_; }
    // Which links a delay holds back: every one (a far link), or only those open now (one connection's stream held
    // up on its way while new ones go through).
    enum class Delayed { All, OpenNow };
    // Every answer on the `delayed` links reaches its client `delay` after the server sent it, from now on.
    void delayAnswers(std::chrono::milliseconds delay, Delayed delayed = Delayed::All);
    // The next `links` new connections are carried; the `silenced` after them (-1: every one) are taken and never
    // answered (a server that stops answering between one connection and the next), and those after carried again.
    void silenceNewLinksAfter(int links, int silenced = -1)
    {
        silencedNew_ = silenced;
        carriedNew_ = links;
    }
    // How many new connections silenceNewLinksAfter left unanswered so far.
    int silencedLinks() const { return silencedLinks_; }
    // New connections carry their first `answers` answers, and nothing comes back on them after (a server that stops
    // answering in the middle of a start); -1: all of them.
    void silenceNewLinksAfterAnswers(int answers) { answersOfNew_ = answers; }
    // How many answers reached their clients so far.
    int answersCarried() const { return answersCarried_; }
    // Every answer from now on reaches its client `bytes` at a time, a piece each `every` (a link that trickles).
    void trickleAnswers(int bytes, std::chrono::milliseconds every)
    {
        trickleEvery_ = every;
        trickleBytes_ = bytes;
    }
    // Carries new connections again (the links that lost their answers stay as they are, for their clients to drop).
    void restore();
    // A client that drops a link losing its answers leaves the server's side of it open until the relay ends, as a
    // cable pulled leaves a server the link it cannot see broken.
    void keepServerSideOfDroppedLinks() { keepServerSide_ = true; }
    // Ends every link now, both sides (from any thread).
    void dropEveryLink() { dropEvery_ = true; }

private:
    enum class Mode { Passing, Armed, Losing };
    struct Link {
        int client = -1;
        int server = -1;  // -1: taken while losing, never answered
        bool losing = false;
        bool deaf = false;  // the client's requests go nowhere
        bool delayed = false;  // its answers are held back delay_
        int answersLeft = -1;  // before nothing more comes back; -1: no end
        std::deque<std::pair<std::chrono::steady_clock::time_point, QByteArray>> answers;  // delayed, in order
    };
    void run();
    void accept();
    bool carry(Link& link, bool fromClient);  // false when the link ended
    bool deliver(Link& link);  // the delayed answers now due; false when the link ended
    void endEveryLink();  // closes both sides of every link, under mutex_
    // Whether what a client sent at once is `request`.
    static bool isRequest(const char* data, qsizetype size, Request request);

    QString dataFolder_;
    int serverPort_ = 0;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<Mode> mode_{Mode::Passing};
    std::atomic<int> request_{0};
    QByteArray after_;   // set while Passing only
    std::atomic<bool> afterSeen_{false};
    std::atomic<bool> othersAnswered_{false};
    std::atomic<bool> lostOne_{false};  // the request went by with others answered
    std::atomic<bool> requestLost_{false};  // armed to lose the request itself
    std::atomic<std::chrono::milliseconds> delay_{std::chrono::milliseconds(0)};
    std::atomic<bool> delayNew_{true};  // new links are delayed too
    std::atomic<int> carriedNew_{-1};  // new links still carried; -1: all
    std::atomic<int> silencedNew_{-1};  // once none is left to carry, new links still silenced; -1: all
    std::atomic<int> silencedLinks_{0};
    std::atomic<int> answersOfNew_{-1};
    std::atomic<int> answersCarried_{0};
    std::atomic<int> trickleBytes_{0};
    std::atomic<std::chrono::milliseconds> trickleEvery_{std::chrono::milliseconds(0)};
    std::atomic<bool> stopping_{false};
    std::atomic<bool> keepServerSide_{false};
    std::atomic<bool> dropEvery_{false};
    std::vector<int> keptServerSides_;  // of links their clients dropped, closed when the relay ends
    std::mutex mutex_;  // over links_ for restore()
    std::vector<Link> links_;
    std::thread thread_;
};

}  // namespace fw::testing

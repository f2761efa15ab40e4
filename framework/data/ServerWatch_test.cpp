#include "framework/data/Connection.h"
#include "framework/data/ServerWatch.h"
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <thread>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using fw::data::ServerWatch;
using namespace std::chrono_literals;

namespace {

// The server's answers, each given by the test when it says: the watch waits for it as for a slow server.
struct HeldAnswers {
    std::mutex mutex;
    std::condition_variable changed;
    int asked = 0;
    int given = 0;
    int cut = 0;
    void answer(int number)  // the watch's side: waits until the answer to question `number` is given
    {
        std::unique_lock lock(mutex);
        changed.notify_all();
        changed.wait(lock, [&] { return given >= number; });
    }
    void waitAsked(int number)
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return asked >= number; })) << "never asked " << number;
    }
    int cuts()
    {
        std::lock_guard lock(mutex);
        return cut;
    }
    void give(int number)
    {
        std::lock_guard lock(mutex);
        given = number;
        changed.notify_all();
    }
};

// A TCP link on loopback: a call reads at the client's end what the server sends at the other.
struct LoopbackLink {
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    int client = -1;
    int server = -1;
    LoopbackLink()
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 1) != 0
            || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        client = ::socket(AF_INET, SOCK_STREAM, 0);
        if (::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
            server = ::accept(listener, nullptr, nullptr);
    }
    ~LoopbackLink()
    {
        for (const int fd : {server, client, listener})
            if (fd >= 0) ::close(fd);
    }
};

}  // namespace

// Short round trips inside one long call (a look-up's prepare, run, fetch and free on a slow link) each have their
// own patience: none waits long enough to be asked about, though the call lasts longer than the patience. The patience
// leaves room for a loaded machine that wakes a round trip of 20 ms late.
TEST(ServerWatch, EachRoundTripHasItsOwnPatience)
{
    constexpr auto kPatience = 2s;
    std::atomic<int> asked{0}, cut{0};
    ServerWatch watch(kPatience, [&](const ServerWatch::Asked&, const std::function<bool()>&) { ++asked; return ServerWatch::Answer::Idle; }, [&] { ++cut; });
    const auto begun = std::chrono::steady_clock::now();
    {
        ServerWatch::Call call(&watch);
        for (int i = 0; i < 150; ++i) {
            ServerWatch::Call roundTrip(&watch);
            std::this_thread::sleep_for(20ms);
        }
    }
    EXPECT_GT(std::chrono::steady_clock::now() - begun, kPatience);
    EXPECT_EQ(cut, 0);
    EXPECT_EQ(asked, 0);
}

// A "no" that comes back once the round trip it was asked about has ended cuts nothing, not the round trip after it;
// a "no" about a round trip still waiting cuts it.
TEST(ServerWatch, AnAnswerCutsOnlyTheRoundTripItWasAskedAbout)
{
    HeldAnswers server;
    ServerWatch watch(
        200ms,
        [&](const ServerWatch::Asked&, const std::function<bool()>&) {
            int number;
            {
                std::lock_guard lock(server.mutex);
                number = ++server.asked;
            }
            server.answer(number);
            return ServerWatch::Answer::Idle;
        },
        [&] {
            std::lock_guard lock(server.mutex);
            ++server.cut;
        });
    {
        ServerWatch::Call call(&watch);
        std::optional<ServerWatch::Call> first(&watch);
        server.waitAsked(1);
        first.reset();  // its answer came meanwhile
        ServerWatch::Call second(&watch);
        server.give(1);
        server.waitAsked(2);  // the first "no" was taken, and the second round trip is asked about in its turn
        EXPECT_EQ(server.cuts(), 0);
        server.give(2);
        for (int i = 0; i < 500 && server.cuts() == 0; ++i) std::this_thread::sleep_for(10ms);
        EXPECT_EQ(server.cuts(), 1);
    }
    server.give(1000);
}

// A call of the driver that makes several round trips under one mark, on a link whose every answer comes within the
// patience: each answer reaching the socket the call waits on starts a new patience, so it is never asked about. The
// same call left without an answer is asked about and cut.
TEST(ServerWatch, AnAnswerOnTheLinkTheCallWaitsOnStartsANewPatience)
{
    const LoopbackLink link;
    ASSERT_GE(link.server, 0);
    const int client = link.client, server = link.server;

    std::atomic<int> asked{0}, cut{0};
    ServerWatch watch(2000ms, [&](const ServerWatch::Asked&, const std::function<bool()>&) { ++asked; return ServerWatch::Answer::Idle; },
                      [&] { ++cut; ::shutdown(client, SHUT_RDWR); });
    constexpr int kAnswers = 4;
    std::thread answering([&] {
        for (int i = 0; i < kAnswers; ++i) {
            std::this_thread::sleep_for(1000ms);
            ::send(server, "a", 1, MSG_NOSIGNAL);
        }
    });
    {
        ServerWatch::Call call(&watch);
        char answer = 0;
        for (int i = 0; i < kAnswers; ++i) EXPECT_EQ(::recv(client, &answer, 1, 0), 1) << "answer " << i;
    }
    answering.join();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(cut, 0);
    {
        ServerWatch::Call call(&watch);
        char answer = 0;
        EXPECT_EQ(::recv(client, &answer, 1, 0), 0);  // until the cut
    }
    EXPECT_EQ(cut, 1);
}

// A cut the client library does not act on (its abort now and then leaves the call polling its link): the call still
// waits when the server is asked again, and the link it waits on is shut down, which ends the wait. The cut itself is
// made once.
TEST(ServerWatch, ACallACutLeftWaitingHasTheLinkItWaitsOnShutDown)
{
    const LoopbackLink link;
    ASSERT_GE(link.server, 0);
    std::atomic<int> cut{0};
    ServerWatch watch(1000ms, [&](const ServerWatch::Asked&, const std::function<bool()>&) { return ServerWatch::Answer::Idle; },
                      [&] { ++cut; });
    std::atomic<bool> ended{false};
    std::thread rescue([&] {  // ends a wait nothing else ends
        for (int i = 0; i < 300 && !ended; ++i) std::this_thread::sleep_for(100ms);
        if (!ended) ::send(link.server, "a", 1, MSG_NOSIGNAL);
    });
    const auto begun = std::chrono::steady_clock::now();
    ssize_t got = -1;
    {
        ServerWatch::Call call(&watch);
        char answer = 0;
        got = ::recv(link.client, &answer, 1, 0);
    }
    const auto took = std::chrono::steady_clock::now() - begun;
    ended = true;
    rescue.join();
    EXPECT_EQ(got, 0);  // shut down, not the rescue's byte
    EXPECT_EQ(cut, 1);
    EXPECT_LT(took, 20s);
}

// Answers that say nothing either way (too slow to tell, a refusal, a sign another station's work gives as well) keep a
// call waiting, but not without end: a round trip that got nothing else for kDoubtInPatiences spells of patience is cut.
// One the server says it works on between them waits on.
TEST(ServerWatch, AnswersThatTellNothingHoldARoundTripOnlyForABoundedTime)
{
    constexpr auto kPatience = 100ms;
    for (const bool worksBetween : {false, true}) {
        SCOPED_TRACE(worksBetween);
        std::atomic<int> asked{0}, cut{0};
        ServerWatch watch(
            kPatience,
            [&](const ServerWatch::Asked&, const std::function<bool()>&) {
                return worksBetween && ++asked % 2 == 0 ? ServerWatch::Answer::Works : ServerWatch::Answer::Unknown;
            },
            [&] { ++cut; });
        const auto begun = std::chrono::steady_clock::now();
        std::chrono::steady_clock::duration held{};
        {
            ServerWatch::Call call(&watch);
            while (cut == 0 && std::chrono::steady_clock::now() - begun < 3s) std::this_thread::sleep_for(10ms);
            held = std::chrono::steady_clock::now() - begun;
        }
        EXPECT_EQ(cut, worksBetween ? 0 : 1);
        if (!worksBetween) EXPECT_GE(held, ServerWatch::kDoubtInPatiences * kPatience);
    }
}

// A round trip the server shows waiting, nothing of it moving, is a wait for a row until the lock bound, where it is
// cancelled once; one still waiting after the cancel (the server's snapshot showing a wait whose answer was lost) is
// doubted from its start and cut at the doubt's bound. A wait for a row ends at the cancel, uncut; without a lock
// bound, a wait is work.
TEST(ServerWatch, AWaitPastTheLockBoundIsCancelledAndOneThatOutlastsTheCancelIsCut)
{
    constexpr auto kPatience = 100ms;
    constexpr auto kLockBound = 400ms;
    const struct {
        const char* what;
        bool bounded;
        bool endsAtTheCancel;
        int cancels, cuts;
    } rows[] = {
        {"a wait for a row, ended by the cancel", true, true, 1, 0},
        {"a snapshot's memory of a wait whose answer was lost", true, false, 1, 1},
        {"a wait with no lock bound", false, false, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::atomic<int> cancels{0}, cuts{0};
        ServerWatch watch(kPatience, [](const ServerWatch::Asked&, const std::function<bool()>&) { return ServerWatch::Answer::Waits; },
                          [&] { ++cuts; });
        std::chrono::steady_clock::duration cancelledAt{}, cutAt{};
        const auto begun = std::chrono::steady_clock::now();
        if (row.bounded)
            watch.setLockBound(kLockBound, [&] {
                cancelledAt = std::chrono::steady_clock::now() - begun;
                ++cancels;
            });
        {
            ServerWatch::Call call(&watch);
            while (cuts == 0 && !(row.endsAtTheCancel && cancels > 0) && std::chrono::steady_clock::now() - begun < 3s)
                std::this_thread::sleep_for(10ms);
            cutAt = std::chrono::steady_clock::now() - begun;
        }
        EXPECT_EQ(cancels, row.cancels);
        EXPECT_EQ(cuts, row.cuts);
        if (row.cancels) EXPECT_GE(cancelledAt, kLockBound);
        if (row.cuts) {
            EXPECT_GE(cutAt, ServerWatch::kDoubtInPatiences * kPatience);
            EXPECT_GT(cutAt, cancelledAt);
        }
    }
}

// The question says what kind of call waits: the end of a transaction, or any other request, an inner mark's kind only
// while it lasts.
TEST(ServerWatch, TheQuestionSaysWhetherTheCallEndsATransaction)
{
    std::mutex mutex;
    std::vector<ServerWatch::Kind> kinds;
    ServerWatch watch(
        100ms,
        [&](const ServerWatch::Asked& asked, const std::function<bool()>&) {
            std::lock_guard lock(mutex);
            kinds.push_back(asked.kind);
            return ServerWatch::Answer::Works;
        },
        [] {});
    const auto askedAbout = [&] {
        std::lock_guard lock(mutex);
        const auto seen = kinds;
        kinds.clear();
        return seen;
    };
    using Kind = ServerWatch::Kind;
    {
        ServerWatch::Call commit(&watch, Kind::TransactionEnd);
        std::this_thread::sleep_for(500ms);
        {
            ServerWatch::Call inner(&watch);
            std::this_thread::sleep_for(500ms);
            for (const Kind kind : askedAbout()) EXPECT_TRUE(kind == Kind::TransactionEnd || kind == Kind::Request);
        }
        askedAbout();
        std::this_thread::sleep_for(500ms);
        const auto seen = askedAbout();
        EXPECT_FALSE(seen.empty());
        for (const Kind kind : seen) EXPECT_EQ(kind, Kind::TransactionEnd);
    }
    {
        ServerWatch::Call read(&watch);
        std::this_thread::sleep_for(500ms);
        const auto seen = askedAbout();
        EXPECT_FALSE(seen.empty());
        for (const Kind kind : seen) EXPECT_EQ(kind, Kind::Request);
    }
}

// A call to the database on the program's main thread, the start of a connection included, shows the busy pointer
// until the thread goes back to its event loop, however the call ends; a burst of calls sets it once; a message box
// shown meanwhile shows the ordinary pointer; a call on another thread leaves the pointer alone.
TEST(ServerWatch, ACallOnTheMainThreadShowsTheBusyPointerUntilItsEventLoopRuns)
{
    const auto pointer = [] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        return cursor ? cursor->shape() : Qt::ArrowCursor;
    };
    const auto loopRan = [] { QCoreApplication::processEvents(); };
    loopRan();  // after the calls of the tests before
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);

    {
        ServerWatch::Call call(nullptr);  // a call to the local engine: no watch, the pointer all the same
        EXPECT_EQ(pointer(), Qt::WaitCursor);
        ServerWatch::Call roundTrip(nullptr);
    }
    { ServerWatch::Call next(nullptr); }
    EXPECT_EQ(pointer(), Qt::WaitCursor);  // the burst's calls went by: the thread is still busy
    QGuiApplication::restoreOverrideCursor();  // set once for the burst
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));  // as it was
    loopRan();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // A call that fails.
    try {
        ServerWatch::Call call(nullptr);
        throw std::runtime_error("recusado");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(pointer(), Qt::WaitCursor);
    // A message box shown about it, before the thread went back to its loop.
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Erro"), QStringLiteral("recusado"), QMessageBox::Ok);
    Qt::CursorShape inTheBox = Qt::WaitCursor;
    QTimer::singleShot(0, &box, [&] {
        inTheBox = pointer();
        box.accept();
    });
    box.exec();
    EXPECT_EQ(inTheBox, Qt::ArrowCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // A start that fails.
    fw::data::Connection connection;
    connection.setDatabaseName(QStringLiteral("/nao/existe/FISCORA.FDB"));
    EXPECT_THROW(connection.open(), fw::data::DatabaseError);
    EXPECT_EQ(pointer(), Qt::WaitCursor);
    loopRan();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // Another thread's call.
    std::thread([] { ServerWatch::Call call(nullptr); }).join();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

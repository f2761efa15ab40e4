#include "framework/data/ServerWatch.h"
#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <thread>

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
    bool answer(int number)  // the watch's side: waits until the answer to question `number` is given
    {
        std::unique_lock lock(mutex);
        changed.notify_all();
        changed.wait(lock, [&] { return given >= number; });
        return false;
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

}  // namespace

// Short round trips inside one long call (a look-up's prepare, run, fetch and free on a slow link) each have their
// own patience: none waits long enough to be asked about.
TEST(ServerWatch, EachRoundTripHasItsOwnPatience)
{
    std::atomic<int> asked{0}, cut{0};
    ServerWatch watch(500ms, [&] { ++asked; return false; }, [&] { ++cut; });
    {
        ServerWatch::Call call(&watch);
        for (int i = 0; i < 50; ++i) {
            ServerWatch::Call roundTrip(&watch);
            std::this_thread::sleep_for(20ms);
        }
    }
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
        [&] {
            int number;
            {
                std::lock_guard lock(server.mutex);
                number = ++server.asked;
            }
            return server.answer(number);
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

// The presenter's frame gate: one frame waits for the main thread at most, and ending a
// generation voids it.

#include <Quenda2/onboarding/PresenterFrameGate.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <atomic>
#include <limits>
#include <thread>

using namespace quenda::onboarding;

namespace {

// Runs the queued calls posted so far.
void turn()
{
    // Calls queued to this thread run here and nowhere else in these tests, so the checks made
    // before a turn see the state while a frame still waits.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace

TEST(PresenterFrameGate, TicksWhileAFrameWaitsAreDropped)
{
    const auto gate = PresenterFrameGate::create();
    int runs = 0;
    gate->schedule([&] { ++runs; });
    // The odd step of 100 shows which frame ran: 1 means the first was kept, 100 that the second
    // replaced it, 101 that both ran.
    gate->schedule([&] { runs += 100; });
    EXPECT_TRUE(gate->pending());
    EXPECT_EQ(runs, 0); // never on the caller's turn
    turn();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(gate->pending());
    gate->schedule([&] { ++runs; });
    turn();
    EXPECT_EQ(runs, 2);
}

TEST(PresenterFrameGate, AFrameWaitingWhenTheGenerationEndsDoesNotRun)
{
    const auto gate = PresenterFrameGate::create();
    int runs = 0;
    gate->schedule([&] { ++runs; });
    gate->invalidate();
    // The gate is free at once, without waiting for the queued call to arrive.
    EXPECT_FALSE(gate->pending());
    EXPECT_EQ(gate->generation(), 1u);
    // The call is still delivered, but it belongs to generation 0 while the gate is at 1, so it
    // drops its work.
    turn();
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(gate->pending());
}

TEST(PresenterFrameGate, AStaleFrameLeavesTheNewGenerationsFrameAlone)
{
    const auto gate = PresenterFrameGate::create();
    std::vector<int> ran;
    gate->schedule([&] { ran.push_back(1); });
    gate->invalidate();
    // Queued behind the stale call, so that one is delivered first and has its chance to clear the
    // flag wrongly.
    gate->schedule([&] {
        ran.push_back(2);
        // The flag also stays set while a frame's own work runs; it is cleared afterwards.
        EXPECT_TRUE(gate->pending()); // the stale task before did not clear it
    });
    EXPECT_TRUE(gate->pending());
    turn();
    EXPECT_EQ(ran, std::vector<int>{2});
    EXPECT_FALSE(gate->pending());
}

TEST(PresenterFrameGate, AFrameOfAGateAlreadyGoneDoesNothing)
{
    auto gate = PresenterFrameGate::create();
    int runs = 0;
    gate->schedule([&] { ++runs; });
    // The queued call must not keep the gate alive: with the last handle gone it finds no gate and
    // skips the work.
    gate.reset();
    turn();
    EXPECT_EQ(runs, 0);
}

TEST(PresenterFrameGate, TheGenerationWrapsAtItsLargestValue)
{
    const auto gate = PresenterFrameGate::create(std::numeric_limits<std::uint64_t>::max());
    int runs = 0;
    gate->schedule([&] { ++runs; });
    gate->invalidate();
    // Unsigned addition wraps the largest value to 0. Generations are compared for equality, so
    // the wrapped one is as good as any other.
    EXPECT_EQ(gate->generation(), 0u);
    turn();
    EXPECT_EQ(runs, 0);
    gate->schedule([&] { ++runs; });
    turn();
    EXPECT_EQ(runs, 1);
}

TEST(PresenterFrameGate, AFrameSchedulingAgainIsDropped)
{
    const auto gate = PresenterFrameGate::create();
    int outer = 0;
    int inner = 0;
    gate->schedule([&] {
        ++outer;
        // The outer frame still counts as pending while it runs, so this call is refused.
        gate->schedule([&] { ++inner; });
    });
    turn();
    // The second turn would run the inner frame if it had been queued after all.
    turn();
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(inner, 0);
    EXPECT_FALSE(gate->pending());
}

TEST(PresenterFrameGate, TicksFromAnotherThreadRunOnTheMainThreadOnceEach)
{
    const auto gate = PresenterFrameGate::create();
    const auto mainThread = std::this_thread::get_id();
    std::atomic<int> runs = 0;
    std::atomic<bool> offMain = false;
    std::atomic<int> accepted = 0;
    std::thread ticker([&] {
        for (int i = 0; i < 1000; ++i) {
            // Read before scheduling. The main thread runs no frames until the join, so the answer
            // still holds when schedule() is called.
            const bool wasPending = gate->pending();
            gate->schedule([&] {
                offMain = offMain || std::this_thread::get_id() != mainThread;
                ++runs;
            });
            if (!wasPending) {
                ++accepted;
            }
            // Ending the generation frees the gate for the next tick. It happens at 0, 97 and so
            // on up to 970, so ticks 0, 1, 98 and so on up to 971 are accepted: 12 in all, of
            // which just the last is still current at the turn.
            if (i % 97 == 0) {
                gate->invalidate();
            }
        }
    });
    ticker.join();
    turn();
    EXPECT_FALSE(offMain);
    // Every queued frame ran at most once; with the ticker done none waits any longer.
    EXPECT_LE(runs.load(), accepted.load());
    EXPECT_GE(runs.load(), 1);
    EXPECT_FALSE(gate->pending());
}

// The I/O Setup gate: one reader at a time, served in the order they asked, cancelled waiters
// included, and no newcomer overtaking a waiter the gate was handed to.

#include <Quenda2/automation/routing/ProToolsRouteDiscovery.h>

#include <SystemKit/concurrency/TaskHandle.h>
#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Gate = quenda::ProToolsRouteDiscovery::IOSetupGate;
using quenda::test::drainEvents;

// The process-wide gate is shared by every test: each starts and leaves it free.
class IOSetupGateTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(gate().isHeld()); }
    void TearDown() override
    {
        // Hand the gate down the queue until nobody holds it, so no caller stays suspended.
        for (int i = 0; i < 16 && gate().isHeld(); ++i) {
            gate().release();
            drainEvents();
        }
        EXPECT_FALSE(gate().isHeld());
    }

    static Gate& gate() { return Gate::shared(); }

    // Starts a task for `name` that records it once acquire() returned.
    sk::TaskHandle<void> startCaller(char name)
    {
        return sk::TaskHandle<void>::start([this, name](std::stop_token) -> QCoro::Task<void> {
            co_await gate().acquire();
            holders += name;
        });
    }

    // Calls acquire() at once, on this turn of the event loop.
    QCoro::Task<void> acquireNow(char name)
    {
        co_await gate().acquire();
        holders += name;
    }

    std::string holders; // who got the gate, in order
};

struct Step {
    char action; // 'a' a task asks for the gate, 'r' the holder releases, 'c' the caller's task is cancelled
    char caller;
    std::string holders; // who has got the gate so far, in order
    bool held;
};

struct Scenario {
    const char* name;
    std::vector<Step> steps;
};

class IOSetupGateOrder : public IOSetupGateTest, public testing::WithParamInterface<Scenario> {};

TEST_P(IOSetupGateOrder, CallersGetTheGateOneAtATimeInArrivalOrder)
{
    std::map<char, sk::TaskHandle<void>> tasks;
    for (const Step& step : GetParam().steps) {
        switch (step.action) {
        case 'a':
            tasks[step.caller] = startCaller(step.caller);
            break;
        case 'r':
            gate().release();
            break;
        case 'c':
            tasks[step.caller].cancel();
            break;
        }
        drainEvents();
        EXPECT_EQ(holders, step.holders) << "after " << step.action << step.caller;
        EXPECT_EQ(gate().isHeld(), step.held) << "after " << step.action << step.caller;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, IOSetupGateOrder,
    testing::Values(
        Scenario{"QueuedCallersFollowEachRelease",
                 {{'a', 'A', "A", true},
                  {'a', 'B', "A", true},
                  {'a', 'C', "A", true},
                  {'r', ' ', "AB", true},
                  {'r', ' ', "ABC", true},
                  {'r', ' ', "ABC", false}}},
        Scenario{"ReleaseWithoutWaitersFreesTheGate",
                 {{'a', 'A', "A", true}, {'r', ' ', "A", false}, {'a', 'B', "AB", true}, {'r', ' ', "AB", false}}},
        Scenario{"CancelledWaiterKeepsItsPlace",
                 {{'a', 'A', "A", true},
                  {'a', 'B', "A", true},
                  {'a', 'C', "A", true},
                  {'c', 'B', "A", true},
                  {'r', ' ', "AB", true},
                  {'r', ' ', "ABC", true},
                  {'r', ' ', "ABC", false}}},
        Scenario{"CancelledHolderStillHoldsUntilItReleases",
                 {{'a', 'A', "A", true}, {'a', 'B', "A", true}, {'c', 'A', "A", true}, {'r', ' ', "AB", true}}}),
    [](const testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

TEST_F(IOSetupGateTest, AcquireOnAFreeGateReturnsWithoutSuspending)
{
    // GIVEN a gate that was held and released with nobody waiting
    auto first = acquireNow('A');
    gate().release();
    ASSERT_FALSE(gate().isHeld());
    // WHEN the next caller asks
    auto second = acquireNow('B');
    // THEN it holds the gate on the same turn of the event loop
    EXPECT_EQ(holders, "AB");
    EXPECT_TRUE(gate().isHeld());
}

TEST_F(IOSetupGateTest, CallerArrivingAfterAHandOverQueuesBehindTheWaiterHandedTo)
{
    // GIVEN A holds and B waits
    auto a = acquireNow('A');
    auto b = startCaller('B');
    drainEvents();
    ASSERT_EQ(holders, "A");
    // WHEN A releases, and C asks before B has run again
    gate().release();
    auto c = acquireNow('C');
    EXPECT_EQ(holders, "A");
    drainEvents();
    // THEN B holds the gate and C waits behind it
    EXPECT_EQ(holders, "AB");
    gate().release();
    drainEvents();
    EXPECT_EQ(holders, "ABC");
}

TEST_F(IOSetupGateTest, CancelledWaiterIsNotWokenBeforeItsTurn)
{
    // GIVEN A holds, B and C wait
    auto a = acquireNow('A');
    auto b = startCaller('B');
    auto c = startCaller('C');
    drainEvents();
    // WHEN both waiters' tasks are cancelled
    b.cancel();
    c.cancel();
    drainEvents();
    // THEN neither returns from acquire() until the gate comes to it, in order
    EXPECT_EQ(holders, "A");
    EXPECT_FALSE(b.isFinished());
    gate().release();
    drainEvents();
    EXPECT_EQ(holders, "AB");
    EXPECT_TRUE(b.isFinished());
    EXPECT_FALSE(c.isFinished());
    gate().release();
    drainEvents();
    EXPECT_EQ(holders, "ABC");
    EXPECT_TRUE(c.isFinished());
}

// A hold: the gate for as long as the hold lives, and a waiter that gives up leaves the queue.
TEST_F(IOSetupGateTest, AHoldReleasesTheGateWhenItGoes)
{
    // GIVEN A holds the gate through a hold and B waits with acquire()
    std::optional<Gate::Hold> hold;
    auto a = sk::TaskHandle<void>::start([&](std::stop_token stop) -> QCoro::Task<void> {
        hold = co_await gate().hold(stop);
        holders += 'A';
    });
    auto b = startCaller('B');
    drainEvents();
    ASSERT_EQ(holders, "A");
    ASSERT_TRUE(hold->holds());
    // WHEN the hold is dropped
    hold.reset();
    drainEvents();
    // THEN B has the gate
    EXPECT_EQ(holders, "AB");
    EXPECT_TRUE(gate().isHeld());
}

TEST_F(IOSetupGateTest, AHoldingWaiterWhoseTaskIsCancelledLeavesTheQueue)
{
    // GIVEN A holds, B waits for a hold, C waits behind B
    auto a = acquireNow('A');
    bool bHeld = true;
    auto b = sk::TaskHandle<void>::start([&](std::stop_token stop) -> QCoro::Task<void> {
        const Gate::Hold hold = co_await gate().hold(stop);
        bHeld = hold.holds();
    });
    auto c = startCaller('C');
    drainEvents();
    ASSERT_EQ(gate().waiterCount(), 2U);
    // WHEN B's task is cancelled
    b.cancel();
    drainEvents();
    // THEN B returns at once with nothing held and is out of the queue; A's release goes to C
    EXPECT_TRUE(b.isFinished());
    EXPECT_FALSE(bHeld);
    EXPECT_EQ(gate().waiterCount(), 1U);
    gate().release();
    drainEvents();
    EXPECT_EQ(holders, "AC");
}

TEST_F(IOSetupGateTest, AHolderThatUnwindsLeavesTheGateFree)
{
    // GIVEN a task that takes a hold and then fails
    auto a = sk::TaskHandle<void>::start([&](std::stop_token stop) -> QCoro::Task<void> {
        const Gate::Hold hold = co_await gate().hold(stop);
        holders += 'A';
        throw std::runtime_error("read failed");
    });
    drainEvents();
    // THEN the gate is free once it has ended
    EXPECT_EQ(holders, "A");
    EXPECT_FALSE(gate().isHeld());
}

TEST(IOSetupGate, SharedIsOneGateForTheProcess)
{
    EXPECT_EQ(&Gate::shared(), &Gate::shared());
}

} // namespace

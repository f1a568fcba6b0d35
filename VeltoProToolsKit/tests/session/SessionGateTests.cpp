// The session gate: first in, first out; cancelled waiters leave without holding it.

#include <VeltoProToolsKit/session/SessionGate.h>

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace {

using ptk::SessionGate;
using quenda::test::drainEvents;

// One caller of the gate: what acquire() answered, once it answered.
struct Caller {
    std::stop_source stop;
    std::optional<bool> answer;
    QCoro::Task<void> task;
};

QCoro::Task<void> call(SessionGate& gate, Caller& caller)
{
    caller.answer = co_await gate.acquire(caller.stop.get_token());
}

// A scenario is a list of steps over callers named by one letter, each checked against what
// the callers have been answered so far ("A=1 B=- C=0": A holds, B waits, C was refused).
struct Step {
    char action; // 'a' acquire, 'r' release, 'c' cancel, 'C' cancel before acquiring
    char caller; // ' ' for release
    std::string expected;
};

std::string answers(const std::map<char, Caller>& callers)
{
    std::string text;
    for (const auto& [name, caller] : callers) {
        text += (text.empty() ? "" : " ") + std::string(1, name) + "="
                + (caller.answer ? (*caller.answer ? "1" : "0") : "-");
    }
    return text;
}

struct Scenario {
    const char* name;
    std::vector<Step> steps;
};

class SessionGateScenario : public testing::TestWithParam<Scenario> {};

TEST_P(SessionGateScenario, AnswersCallersInArrivalOrder)
{
    SessionGate gate;
    std::map<char, Caller> callers;
    for (const Step& step : GetParam().steps) {
        switch (step.action) {
        case 'C':
            callers[step.caller].stop.request_stop();
            [[fallthrough]];
        case 'a':
            callers[step.caller].task = call(gate, callers[step.caller]);
            break;
        case 'r':
            gate.release();
            break;
        case 'c':
            callers[step.caller].stop.request_stop();
            break;
        }
        drainEvents();
        EXPECT_EQ(answers(callers), step.expected) << "after " << step.action << step.caller;
    }
    // Callers still waiting get their turn before the gate and they go, so no call is left suspended.
    while (gate.waiterCount() > 0) {
        gate.release();
        drainEvents();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SessionGateScenario,
    testing::Values(Scenario{"FreeGateAnswersAtOnceAndASecondCallerWaits", {{'a', 'A', "A=1"}, {'a', 'B', "A=1 B=-"}}},
                    Scenario{"WaitersAreServedInOrder",
                             {{'a', 'A', "A=1"},
                              {'a', 'B', "A=1 B=-"},
                              {'a', 'C', "A=1 B=- C=-"},
                              {'r', ' ', "A=1 B=1 C=-"},
                              {'r', ' ', "A=1 B=1 C=1"}}},
                    Scenario{"CancelledWaiterLeavesAndTheNextOneIsServed",
                             {{'a', 'A', "A=1"},
                              {'a', 'B', "A=1 B=-"},
                              {'a', 'C', "A=1 B=- C=-"},
                              {'c', 'B', "A=1 B=0 C=-"},
                              {'r', ' ', "A=1 B=0 C=1"}}},
                    Scenario{"CancelAfterTheHandOverChangesNothing",
                             {{'a', 'A', "A=1"},
                              {'a', 'B', "A=1 B=-"},
                              {'r', ' ', "A=1 B=1"},
                              {'c', 'B', "A=1 B=1"},
                              {'a', 'C', "A=1 B=1 C=-"},
                              {'r', ' ', "A=1 B=1 C=1"}}},
                    Scenario{"ReleaseWithoutWaitersFreesTheGate",
                             {{'a', 'A', "A=1"}, {'r', ' ', "A=1"}, {'a', 'B', "A=1 B=1"}}},
                    Scenario{"AlreadyCancelledCallerHoldsAFreeGate", {{'C', 'A', "A=1"}}},
                    Scenario{"AlreadyCancelledCallerOfAHeldGateIsRefused", {{'a', 'A', "A=1"}, {'C', 'B', "A=1 B=0"}}}),
    [](const testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

TEST(SessionGate, AReleaseBeforeTheRemovalRunsHandsTheGateToTheCancelledWaiter)
{
    // GIVEN A holds and B waits; WHEN B is cancelled and A releases in the same turn
    SessionGate gate;
    Caller a;
    Caller b;
    a.task = call(gate, a);
    b.task = call(gate, b);
    drainEvents();
    b.stop.request_stop();
    gate.release();
    drainEvents();
    // THEN the release won: B holds the gate
    EXPECT_EQ(b.answer, std::optional<bool>(true));
    EXPECT_TRUE(gate.isBusy());
    EXPECT_EQ(gate.waiterCount(), 0u);
}

TEST(SessionGate, RefusedWaiterHoldsNothing)
{
    SessionGate gate;
    Caller a;
    Caller b;
    a.task = call(gate, a);
    b.task = call(gate, b);
    drainEvents();
    b.stop.request_stop();
    drainEvents();
    ASSERT_EQ(b.answer, std::optional<bool>(false));
    gate.release();
    EXPECT_FALSE(gate.isBusy());
}

} // namespace

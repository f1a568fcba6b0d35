#include <SystemKit/concurrency/MainThread.h>
#include <SystemKit/time/VirtualTime.h>
#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using sk::MonotonicInstant;
using sk::SleepResult;
using std::chrono::nanoseconds;

MonotonicInstant at(nanoseconds sinceStart)
{
    return MonotonicInstant(sinceStart);
}

// What the sleeping coroutine saw when it woke.
struct Wake {
    std::optional<SleepResult> result;
    int resumes = 0;
    bool onMainThread = false;
    MonotonicInstant at{};
};

QCoro::Task<void> sleepAndRecord(sk::VirtualTime& time, nanoseconds duration, Wake& wake, std::stop_token stop = {})
{
    const auto result = co_await time.sleep(duration, std::move(stop));
    wake.result = result;
    ++wake.resumes;
    wake.onMainThread = sk::isMainThread();
    wake.at = time.monotonicNow();
}

// Checks every `interval` until stopped, noting when each check ran. (The sleep is not
// awaited in the loop condition: GCC 12 miscompiles a co_await there.)
QCoro::Task<void> poll(sk::VirtualTime& time, nanoseconds interval, std::vector<MonotonicInstant>& checks,
                       std::stop_token stop, bool hopThroughLoopBetweenChecks = false)
{
    for (;;) {
        const auto slept = co_await time.sleep(interval, stop);
        if (slept == SleepResult::cancelled) {
            co_return;
        }
        if (hopThroughLoopBetweenChecks) {
            co_await sk::resumeOnMain();
            co_await sk::resumeOnMain();
        }
        checks.push_back(time.monotonicNow());
    }
}

TEST(VirtualTime, ClockReadingsStartAtTheGivenDateAndMoveTogether)
{
    // GIVEN virtual time starting at a given wall date
    const sk::Date start{1000.0};
    sk::VirtualTime time(start);
    EXPECT_EQ(time.monotonicNow(), at(0s));
    EXPECT_EQ(time.continuousNow().time_since_epoch(), 0s);
    EXPECT_EQ(time.now(), start);

    // WHEN it is advanced step by step THEN wall, monotonic and continuous time move together
    const std::vector<nanoseconds> steps{0s, 1500ms, 250ms, 1h, 1ns};
    nanoseconds total{0};
    for (const auto step : steps) {
        time.advance(step);
        total += step;
        EXPECT_EQ(time.monotonicNow(), at(total));
        EXPECT_EQ(time.continuousNow().time_since_epoch(), total);
        EXPECT_DOUBLE_EQ(time.now().secondsSince(start), std::chrono::duration<double>(total).count());
    }
}

TEST(VirtualTime, StartsByDefaultAtTheFirstOf2024)
{
    EXPECT_EQ(sk::VirtualTime().now(), sk::Date::fromUnixSeconds(1704067200.0)); // 2024-01-01T00:00:00Z
}

struct DeadlineCase {
    std::string name;
    friend void PrintTo(const DeadlineCase& c, std::ostream* out) { *out << c.name; }
    nanoseconds sleep;
    std::vector<nanoseconds> advances;
    bool expectWoken;
};

class VirtualSleepDeadline : public testing::TestWithParam<DeadlineCase> {};

TEST_P(VirtualSleepDeadline, EndsWhenTimeReachesItsDeadlineAndNotBefore)
{
    const auto& c = GetParam();
    // GIVEN a coroutine sleeping on virtual time
    sk::VirtualTime time;
    Wake wake;
    auto task = sleepAndRecord(time, c.sleep, wake);
    // WHEN time is advanced
    nanoseconds total{0};
    for (const auto step : c.advances) {
        time.advance(step);
        total += step;
    }
    // THEN it woke once, at its deadline, exactly when time reached it
    EXPECT_EQ(time.monotonicNow(), at(total));
    if (c.expectWoken) {
        EXPECT_EQ(wake.result, SleepResult::elapsed);
        EXPECT_EQ(wake.resumes, 1);
        EXPECT_EQ(wake.at, at(c.sleep));
        EXPECT_EQ(time.pendingSleepCount(), 0u);
    } else {
        EXPECT_EQ(wake.resumes, 0);
        EXPECT_EQ(time.pendingSleepCount(), 1u);
        EXPECT_EQ(time.nextDeadline(), at(c.sleep));
        time.advance(c.sleep); // let it finish, so that no coroutine outlives the test
    }
}

INSTANTIATE_TEST_SUITE_P(Table, VirtualSleepDeadline,
                         testing::Values(DeadlineCase{"NothingAdvanced", 5s, {}, false},
                                         DeadlineCase{"OneNanosecondShort", 5s, {5s - 1ns}, false},
                                         DeadlineCase{"ShortInSteps", 5s, {2s, 2s, 999ms}, false},
                                         DeadlineCase{"ExactlyToTheDeadline", 5s, {5s}, true},
                                         DeadlineCase{"ToTheDeadlineInSteps", 5s, {2s, 2s, 1s}, true},
                                         DeadlineCase{"PastTheDeadline", 5s, {1min}, true},
                                         DeadlineCase{"ANanosecondSleep", 1ns, {1ns}, true}),
                         [](const auto& info) { return info.param.name; });

struct OrderCase {
    std::string name;
    friend void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.name; }
    std::vector<nanoseconds> sleeps; // started in this order
    std::vector<int> expectedWakeOrder;
};

class VirtualSleepOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(VirtualSleepOrder, WakesInDeadlineOrderWithTiesInStartingOrder)
{
    const auto& c = GetParam();
    // GIVEN several coroutines sleeping, started in table order
    sk::VirtualTime time;
    std::vector<int> order;
    std::vector<MonotonicInstant> wokeAt;
    std::vector<QCoro::Task<void>> tasks;
    for (int i = 0; i < static_cast<int>(c.sleeps.size()); ++i) {
        tasks.push_back([](sk::VirtualTime& time, nanoseconds d, int i, std::vector<int>& order,
                           std::vector<MonotonicInstant>& wokeAt) -> QCoro::Task<void> {
            co_await time.sleep(d);
            order.push_back(i);
            wokeAt.push_back(time.monotonicNow());
        }(time, c.sleeps[i], i, order, wokeAt));
    }
    // WHEN time is advanced past every deadline at once
    time.advance(1h);
    // THEN they woke in deadline order, ties in starting order, each seeing its own deadline
    EXPECT_EQ(order, c.expectedWakeOrder);
    ASSERT_EQ(wokeAt.size(), order.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        EXPECT_EQ(wokeAt[k], at(c.sleeps[order[k]])) << "sleeper " << order[k];
    }
}

INSTANTIATE_TEST_SUITE_P(Table, VirtualSleepOrder,
                         testing::Values(OrderCase{"DistinctDeadlines", {3s, 1s, 2s}, {1, 2, 0}},
                                         OrderCase{"Ties", {2s, 1s, 2s, 1s}, {1, 3, 0, 2}},
                                         OrderCase{"AllEqual", {1s, 1s, 1s}, {0, 1, 2}},
                                         OrderCase{"NanosecondsApart", {1s + 1ns, 1s}, {1, 0}}),
                         [](const auto& info) { return info.param.name; });

struct PollCase {
    std::string name;
    friend void PrintTo(const PollCase& c, std::ostream* out) { *out << c.name; }
    nanoseconds interval;
    nanoseconds advance;
    bool hopThroughLoop;
    std::vector<nanoseconds> expectedChecks;
};

class VirtualPoll : public testing::TestWithParam<PollCase> {};

TEST_P(VirtualPoll, SleepsStartedByWokenWorkEndInsideTheSameAdvance)
{
    const auto& c = GetParam();
    // GIVEN a poll loop that sleeps between checks
    sk::VirtualTime time;
    std::stop_source stop;
    std::vector<MonotonicInstant> checks;
    auto poller = poll(time, c.interval, checks, stop.get_token(), c.hopThroughLoop);
    // WHEN time is advanced once
    time.advance(c.advance);
    // THEN every check that falls inside the window ran, at its own time, and the next
    // sleep is waiting
    std::vector<MonotonicInstant> expected;
    std::transform(c.expectedChecks.begin(), c.expectedChecks.end(), std::back_inserter(expected), at);
    EXPECT_EQ(checks, expected);
    EXPECT_EQ(time.pendingSleepCount(), 1u);
    EXPECT_EQ(time.monotonicNow(), at(c.advance));

    stop.request_stop();
    quenda::test::drainEvents();
    EXPECT_TRUE(poller.isReady());
}

INSTANTIATE_TEST_SUITE_P(
    Table, VirtualPoll,
    testing::Values(PollCase{"TwoSecondsInTen", 2s, 10s, false, {2s, 4s, 6s, 8s, 10s}},
                    PollCase{"JustShortOfTheFifth", 2s, 10s - 1ns, false, {2s, 4s, 6s, 8s}},
                    PollCase{"ThreeSecondsInTen", 3s, 10s, false, {3s, 6s, 9s}},
                    PollCase{"ShorterThanOneInterval", 2s, 1s, false, {}},
                    PollCase{"WorkHopsThroughTheLoopBetweenChecks", 2s, 10s, true, {2s, 4s, 6s, 8s, 10s}}),
    [](const auto& info) { return info.param.name; });

enum class StopWhen {
    beforeStart,
    whileSleepingFromMainThread,
    whileSleepingFromAnotherThread,
    afterDeadlineBeforeResuming,
    afterResuming
};

struct CancelCase {
    std::string name;
    friend void PrintTo(const CancelCase& c, std::ostream* out) { *out << c.name; }
    StopWhen when;
    SleepResult expected;
    MonotonicInstant expectedWakeAt;
};

class VirtualSleepCancel : public testing::TestWithParam<CancelCase> {};

TEST_P(VirtualSleepCancel, WakesExactlyOnceWithTheOutcomeOfWhatCameFirst)
{
    const auto& c = GetParam();
    sk::VirtualTime time;
    std::stop_source stop;
    Wake wake;
    if (c.when == StopWhen::beforeStart) {
        stop.request_stop();
    }
    // GIVEN a 5 s sleep with a stop token
    auto task = sleepAndRecord(time, 5s, wake, stop.get_token());
    switch (c.when) {
    case StopWhen::beforeStart:
        // THEN it ends at once, without waiting for the event loop
        EXPECT_EQ(wake.resumes, 1);
        break;
    case StopWhen::whileSleepingFromMainThread:
        time.advance(1s);
        stop.request_stop();
        // THEN it has left the pending set but resumes only when the loop turns
        EXPECT_EQ(time.pendingSleepCount(), 0u);
        EXPECT_EQ(wake.resumes, 0);
        break;
    case StopWhen::whileSleepingFromAnotherThread:
        time.advance(1s);
        std::thread([&] { stop.request_stop(); }).join();
        EXPECT_EQ(time.pendingSleepCount(), 0u);
        EXPECT_EQ(wake.resumes, 0);
        break;
    case StopWhen::afterDeadlineBeforeResuming:
        time.pause(5s); // due now, its resumption queued
        stop.request_stop();
        break;
    case StopWhen::afterResuming:
        time.advance(5s);
        stop.request_stop();
        break;
    }
    quenda::test::drainEvents();
    // AND time running past the deadline afterwards does not wake it again
    time.advance(1min);
    quenda::test::drainEvents();

    EXPECT_EQ(wake.result, c.expected);
    EXPECT_EQ(wake.resumes, 1);
    EXPECT_TRUE(wake.onMainThread);
    EXPECT_EQ(wake.at, c.expectedWakeAt);
    EXPECT_EQ(time.pendingSleepCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, VirtualSleepCancel,
    testing::Values(CancelCase{"BeforeStart", StopWhen::beforeStart, SleepResult::cancelled, at(0s)},
                    CancelCase{"WhileSleepingFromMainThread", StopWhen::whileSleepingFromMainThread,
                               SleepResult::cancelled, at(1s)},
                    CancelCase{"WhileSleepingFromAnotherThread", StopWhen::whileSleepingFromAnotherThread,
                               SleepResult::cancelled, at(1s)},
                    CancelCase{"AfterDeadlineBeforeResuming", StopWhen::afterDeadlineBeforeResuming,
                               SleepResult::elapsed, at(5s)},
                    CancelCase{"AfterResuming", StopWhen::afterResuming, SleepResult::elapsed, at(5s)}),
    [](const auto& info) { return info.param.name; });

TEST(VirtualTime, StopsRacingAdvancesFromAnotherThreadResumeEachSleeperOnce)
{
    // GIVEN many sleepers with deadlines spread over 100 ms
    constexpr int count = 300;
    sk::VirtualTime time;
    std::vector<std::stop_source> stops(count);
    std::vector<Wake> wakes(count);
    std::vector<QCoro::Task<void>> tasks;
    for (int i = 0; i < count; ++i) {
        tasks.push_back(sleepAndRecord(time, 1ms * (1 + i % 100), wakes[i], stops[i].get_token()));
    }
    // WHEN another thread requests their stops in random order while time advances
    std::vector<int> stopOrder(count);
    std::iota(stopOrder.begin(), stopOrder.end(), 0);
    std::shuffle(stopOrder.begin(), stopOrder.end(), std::mt19937(42));
    std::thread stopper([&] {
        for (const int i : stopOrder) {
            stops[i].request_stop();
        }
    });
    for (int step = 0; step < 100; ++step) {
        time.advance(1ms);
    }
    stopper.join();
    quenda::test::drainEvents();
    time.advance(1s);
    quenda::test::drainEvents();

    // THEN each woke exactly once, on the main thread; those that elapsed did so at their deadline
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(wakes[i].resumes, 1);
        EXPECT_TRUE(wakes[i].onMainThread);
        ASSERT_TRUE(wakes[i].result.has_value());
        if (*wakes[i].result == SleepResult::elapsed) {
            EXPECT_EQ(wakes[i].at, at(1ms * (1 + i % 100)));
        }
    }
    EXPECT_EQ(time.pendingSleepCount(), 0u);
}

class VirtualSleepAlreadyDue : public testing::TestWithParam<nanoseconds> {};

TEST_P(VirtualSleepAlreadyDue, ElapsesOnTheNextTurnOfTheLoopWithoutTimeMoving)
{
    // GIVEN time already advanced
    sk::VirtualTime time;
    time.advance(3s);
    // WHEN a coroutine sleeps for a zero or negative duration
    Wake wake;
    auto task = sleepAndRecord(time, GetParam(), wake);
    // THEN it is not resumed inline nor waiting for time
    EXPECT_EQ(wake.resumes, 0);
    EXPECT_EQ(time.pendingSleepCount(), 0u);
    // AND once the loop turns it has elapsed, with time unchanged
    quenda::test::drainEvents();
    EXPECT_EQ(wake.result, SleepResult::elapsed);
    EXPECT_EQ(wake.resumes, 1);
    EXPECT_EQ(wake.at, at(3s));
}

INSTANTIATE_TEST_SUITE_P(Table, VirtualSleepAlreadyDue, testing::Values(0ns, -1ns, -1s, nanoseconds::min()));

TEST(VirtualTime, SleepUntilEndsAtTheMonotonicDeadline)
{
    sk::VirtualTime time;
    time.advance(1s);
    // GIVEN a sleep until 3 s
    std::optional<SleepResult> result;
    auto sleepUntil3s = [](sk::VirtualTime& time, std::optional<SleepResult>& result) -> QCoro::Task<void> {
        result = co_await time.sleepUntil(at(3s));
    };
    auto task = sleepUntil3s(time, result);
    // WHEN time reaches just short of it THEN it still sleeps; at 3 s it ends
    time.advance(2s - 1ns);
    EXPECT_FALSE(result.has_value());
    time.advance(1ns);
    EXPECT_EQ(result, SleepResult::elapsed);
}

TEST(VirtualTime, LongestSleepWaitsUntilFurtherNotice)
{
    sk::VirtualTime time;
    time.advance(1s);
    std::stop_source stop;
    Wake wake;
    auto task = sleepAndRecord(time, nanoseconds::max(), wake, stop.get_token());
    time.advance(24h * 365 * 100);
    EXPECT_EQ(wake.resumes, 0);
    EXPECT_EQ(time.nextDeadline(), MonotonicInstant::max());
    // ... that notice being a stop
    stop.request_stop();
    quenda::test::drainEvents();
    EXPECT_EQ(wake.result, SleepResult::cancelled);
}

TEST(VirtualTime, PauseMovesTimeAtOnceAndResumesDueSleepersWhenTheLoopTurns)
{
    // GIVEN sleepers due at 1 s, 3 s, 2 s and 10 s
    sk::VirtualTime time;
    const std::vector<nanoseconds> sleeps{1s, 3s, 2s, 10s};
    std::vector<Wake> wakes(sleeps.size());
    std::vector<int> order;
    std::vector<QCoro::Task<void>> tasks;
    for (int i = 0; i < static_cast<int>(sleeps.size()); ++i) {
        tasks.push_back(
            [](sk::VirtualTime& time, nanoseconds d, Wake& wake, int i, std::vector<int>& order) -> QCoro::Task<void> {
                co_await sleepAndRecord(time, d, wake);
                order.push_back(i);
            }(time, sleeps[i], wakes[i], i, order));
    }
    // WHEN the main thread pauses for 3 s
    time.pause(3s);
    // THEN time has moved but nobody ran yet, as with a real blocking pause
    EXPECT_EQ(time.monotonicNow(), at(3s));
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(time.pendingSleepCount(), 1u);
    // AND when the loop turns the due ones resume in deadline order, seeing the time after the pause
    quenda::test::drainEvents();
    EXPECT_EQ(order, (std::vector<int>{0, 2, 1}));
    for (const int i : order) {
        EXPECT_EQ(wakes[i].at, at(3s));
    }
    EXPECT_EQ(wakes[3].resumes, 0);
    time.advance(7s);
    EXPECT_EQ(wakes[3].at, at(10s));
}

TEST(VirtualTime, AdvanceToNextDeadlineStopsAtEachDeadlineInTurn)
{
    sk::VirtualTime time;
    // GIVEN nothing sleeping THEN there is no deadline to go to
    EXPECT_FALSE(time.advanceToNextDeadline());
    EXPECT_EQ(time.monotonicNow(), at(0s));

    // GIVEN sleepers due at 3 s, 3 s and 5 s
    std::vector<Wake> wakes(3);
    std::vector<QCoro::Task<void>> tasks;
    tasks.push_back(sleepAndRecord(time, 3s, wakes[0]));
    tasks.push_back(sleepAndRecord(time, 5s, wakes[1]));
    tasks.push_back(sleepAndRecord(time, 3s, wakes[2]));
    // WHEN advancing to the next deadline THEN both 3 s sleepers wake, the 5 s one waits
    EXPECT_TRUE(time.advanceToNextDeadline());
    EXPECT_EQ(time.monotonicNow(), at(3s));
    EXPECT_EQ(wakes[0].resumes + wakes[2].resumes, 2);
    EXPECT_EQ(wakes[1].resumes, 0);
    // AND the next call reaches 5 s, after which nothing is left
    EXPECT_TRUE(time.advanceToNextDeadline());
    EXPECT_EQ(time.monotonicNow(), at(5s));
    EXPECT_EQ(wakes[1].resumes, 1);
    EXPECT_FALSE(time.advanceToNextDeadline());
}

// Suspends until a worker thread has run, as code that waits on another thread does.
struct AfterWorkerThread {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const
    {
        std::thread([h] { sk::postToMain([h] { h.resume(); }); }).detach();
    }
    void await_resume() const noexcept {}
};

TEST(VirtualTime, WaitForPendingSleepsLetsTheCodeUnderTestReachItsSleep)
{
    // GIVEN a coroutine that sleeps only after work on another thread
    sk::VirtualTime time;
    Wake wake;
    auto task = [](sk::VirtualTime& time, Wake& wake) -> QCoro::Task<void> {
        co_await AfterWorkerThread{};
        co_await sleepAndRecord(time, 2s, wake);
    }(time, wake);
    // WHEN the test waits for it to reach its sleep, then advances
    ASSERT_TRUE(time.waitForPendingSleeps(1));
    time.advance(2s);
    // THEN the sleep ended at its deadline
    EXPECT_EQ(wake.result, SleepResult::elapsed);
    EXPECT_EQ(wake.at, at(2s));
}

TEST(VirtualTime, WaitForPendingSleepsReportsWhenNothingSleeps)
{
    sk::VirtualTime time;
    EXPECT_FALSE(time.waitForPendingSleeps(1, 0ms));
}

TEST(VirtualTime, AdvanceWorksFromInsideATestCoroutine)
{
    // GIVEN a test coroutine run by the event loop that drives a poller itself
    sk::VirtualTime time;
    auto test = [&]() -> QCoro::Task<std::vector<MonotonicInstant>> {
        std::stop_source stop;
        std::vector<MonotonicInstant> checks;
        auto poller = poll(time, 2s, checks, stop.get_token());
        time.advance(4s);
        co_await sk::resumeOnMain();
        time.advance(6s);
        stop.request_stop();
        co_await poller;
        co_return checks;
    };
    // THEN the poller made every check of both advances
    EXPECT_EQ(quenda::test::runTask(test()), (std::vector<MonotonicInstant>{at(2s), at(4s), at(6s), at(8s), at(10s)}));
}

TEST(VirtualTime, TestCoroutineSleepingOnVirtualTimeWakesInsideAnAdvance)
{
    // GIVEN a test coroutine that sleeps 2 s while a queued job advances time by 3 s
    sk::VirtualTime time;
    auto test = [&]() -> QCoro::Task<MonotonicInstant> {
        sk::postToMain([&] { time.advance(3s); });
        co_await time.sleep(2s);
        co_return time.monotonicNow();
    };
    // THEN it woke at its deadline, and the advance then completed
    EXPECT_EQ(quenda::test::runTask(test()), at(2s));
    EXPECT_EQ(time.monotonicNow(), at(3s));
}

TEST(VirtualTime, WokenWorkMayFinishOrCancelOtherSleepsDuringAnAdvance)
{
    // GIVEN detached sleepers (their tasks dropped) and one that, waking at 1 s, stops
    // another due at 2 s
    sk::VirtualTime time;
    std::vector<Wake> detached(3);
    for (int i = 0; i < 3; ++i) {
        auto dropped = sleepAndRecord(time, 1s * (i + 1), detached[i]);
    }
    std::stop_source stopSecond;
    Wake second;
    auto stopper = [](sk::VirtualTime& time, std::stop_source& stop) -> QCoro::Task<void> {
        co_await time.sleep(1s);
        stop.request_stop();
    }(time, stopSecond);
    auto secondTask = sleepAndRecord(time, 2s, second, stopSecond.get_token());
    // WHEN time is advanced past everything
    time.advance(5s);
    // THEN the detached ones each ran once to completion, and the stopped one was cancelled at 1 s
    for (const auto& wake : detached) {
        EXPECT_EQ(wake.resumes, 1);
    }
    EXPECT_EQ(second.result, SleepResult::cancelled);
    EXPECT_EQ(second.resumes, 1);
    EXPECT_EQ(second.at, at(1s));
    EXPECT_EQ(time.pendingSleepCount(), 0u);
}

TEST(VirtualTime, SleepsNotYetResumedNeverResumeOnceItIsDestroyed)
{
    // GIVEN one sleeper still waiting and one whose resumption is already queued
    auto time = std::make_unique<sk::VirtualTime>();
    std::stop_source stop;
    Wake waiting;
    Wake queued;
    auto waitingTask = sleepAndRecord(*time, 1min, waiting, stop.get_token());
    auto queuedTask = sleepAndRecord(*time, 1s, queued);
    time->pause(1s);
    // WHEN the virtual time goes away, and the waiting one is stopped afterwards
    time.reset();
    stop.request_stop();
    quenda::test::drainEvents();
    // THEN neither woke (their coroutines stay suspended: a leak checker reports their frames)
    EXPECT_EQ(waiting.resumes, 0);
    EXPECT_EQ(queued.resumes, 0);
}

TEST(VirtualTime, SpendFromAnotherThreadMovesTimeAtOnceAndDueSleepsResumeOnTheMainThread)
{
    // GIVEN sleeps due at 100 ms and 300 ms
    sk::VirtualTime time;
    Wake early;
    Wake late;
    auto earlyTask = sleepAndRecord(time, 100ms, early);
    auto lateTask = sleepAndRecord(time, 300ms, late);
    ASSERT_TRUE(time.waitForPendingSleeps(2));
    // WHEN another thread spends 200 ms, as a slow read of another application would
    std::thread worker([&time] { time.spend(200ms); });
    worker.join();
    // THEN the clock has moved at once, and nothing resumed before the main loop turned
    EXPECT_EQ(time.monotonicNow(), at(200ms));
    EXPECT_EQ(early.resumes, 0);
    // WHEN the loop turns THEN the sleep due within the spent time resumed there, the later one still sleeps
    quenda::test::drainEvents();
    EXPECT_EQ(early.resumes, 1);
    EXPECT_EQ(early.result, SleepResult::elapsed);
    EXPECT_TRUE(early.onMainThread);
    EXPECT_EQ(early.at, at(200ms));
    EXPECT_EQ(late.resumes, 0);
    EXPECT_EQ(time.pendingSleepCount(), 1u);
    // AND advancing moves on from the spent time
    time.advance(100ms);
    EXPECT_EQ(late.resumes, 1);
    EXPECT_EQ(late.at, at(300ms));
}

TEST(VirtualTime, TimeNeverMovesBackwardsWhenAdvanceAndSpendMeet)
{
    // GIVEN sleepers spread over the first 200 ms, and a thread watching the clock
    constexpr int count = 200;
    sk::VirtualTime time;
    std::vector<Wake> wakes(count);
    std::vector<QCoro::Task<void>> tasks;
    for (int i = 0; i < count; ++i) {
        tasks.push_back(sleepAndRecord(time, 1ms * (1 + i), wakes[i]));
    }
    std::atomic<bool> stop{false};
    std::atomic<bool> wentBack{false};
    std::thread watcher([&] {
        MonotonicInstant last = time.monotonicNow();
        while (!stop) {
            const MonotonicInstant now = time.monotonicNow();
            wentBack = wentBack || now < last;
            last = now;
        }
    });
    // WHEN another thread spends 100 ms in 1 ms steps while the main thread advances 100 ms in 1 ms steps
    std::thread spender([&] {
        for (int i = 0; i < 100; ++i) {
            time.spend(1ms);
        }
    });
    std::vector<MonotonicInstant> seen;
    for (int i = 0; i < 100; ++i) {
        time.advance(1ms);
        seen.push_back(time.monotonicNow());
    }
    spender.join();
    quenda::test::drainEvents();
    stop = true;
    watcher.join();

    // THEN no reading ever went back, time ends between the larger and the sum of the two
    EXPECT_FALSE(wentBack);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GE(time.monotonicNow(), at(100ms));
    EXPECT_LE(time.monotonicNow(), at(200ms));
    // AND every sleep now due resumed once, on the main thread, never before its deadline
    time.advance(0ms);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        const bool due = at(1ms * (1 + i)) <= time.monotonicNow();
        EXPECT_EQ(wakes[i].resumes, due ? 1 : 0);
        if (due) {
            EXPECT_TRUE(wakes[i].onMainThread);
            EXPECT_GE(wakes[i].at, at(1ms * (1 + i)));
        }
    }
}

} // namespace

#include <SystemKit/concurrency/MainThread.h>
#include <SystemKit/time/Sleeper.h>
#include <SystemKit/time/VirtualTime.h>
#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using sk::SleepResult;
using std::chrono::nanoseconds;

struct Woken {
    std::optional<SleepResult> result;
    int resumes = 0;
    bool onMainThread = false;
};

QCoro::Task<void> record(QCoro::Task<SleepResult> sleep, Woken& wake)
{
    wake.result = co_await sleep;
    ++wake.resumes;
    wake.onMainThread = sk::isMainThread();
}

// What every Sleeper promises, checked on the real one and on virtual time.
struct SleeperKind {
    std::string name;
    friend void PrintTo(const SleeperKind& c, std::ostream* out) { *out << c.name; }
    std::function<std::unique_ptr<sk::Sleeper>()> make;
};

class SleeperContract : public testing::TestWithParam<SleeperKind> {
protected:
    std::unique_ptr<sk::Sleeper> sleeper = GetParam().make();
};

TEST_P(SleeperContract, StopAlreadyRequestedEndsCancelledWithoutSuspending)
{
    std::stop_source stop;
    stop.request_stop();
    Woken wake;
    auto task = record(sleeper->sleep(1h, stop.get_token()), wake);
    // THEN it has ended before the event loop ever turned
    EXPECT_EQ(wake.result, SleepResult::cancelled);
    EXPECT_EQ(wake.resumes, 1);
}

struct DueSleep {
    std::string name;
    std::function<QCoro::Task<SleepResult>(sk::Sleeper&)> start;
};

TEST_P(SleeperContract, AlreadyDueSleepsElapseOnTheNextTurnOfTheLoop)
{
    const std::vector<DueSleep> cases{
        {"zero", [](sk::Sleeper& s) { return s.sleep(0ns); }},
        {"negative", [](sk::Sleeper& s) { return s.sleep(-1s); }},
        {"past deadline", [](sk::Sleeper& s) { return s.sleepUntil(sk::MonotonicInstant::min()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Woken wake;
        auto task = record(c.start(*sleeper), wake);
        EXPECT_EQ(wake.resumes, 0); // not resumed inline
        quenda::test::drainEvents();
        EXPECT_EQ(wake.result, SleepResult::elapsed);
        EXPECT_EQ(wake.resumes, 1);
    }
}

TEST_P(SleeperContract, StopFromAnotherThreadResumesTheSleeperOnceOnTheMainThread)
{
    // GIVEN a coroutine in a long sleep
    std::stop_source stop;
    Woken wake;
    auto task = record(sleeper->sleep(1h, stop.get_token()), wake);
    // WHEN another thread requests its stop
    std::thread([&] { stop.request_stop(); }).join();
    // THEN it ends cancelled, on the main thread, promptly (the watchdog bounds "promptly")
    quenda::test::runTask(std::move(task), 2s);
    EXPECT_EQ(wake.result, SleepResult::cancelled);
    EXPECT_EQ(wake.resumes, 1);
    EXPECT_TRUE(wake.onMainThread);
}

INSTANTIATE_TEST_SUITE_P(Sleepers, SleeperContract,
                         testing::Values(SleeperKind{"Real", [] { return std::make_unique<sk::RealSleeper>(); }},
                                         SleeperKind{"Virtual", [] { return std::make_unique<sk::VirtualTime>(); }}),
                         [](const auto& info) { return info.param.name; });

// The one place real time passes: a few milliseconds.
TEST(RealSleeper, WaitsAtLeastItsDurationThenResumesOnTheMainThread)
{
    sk::RealSleeper sleeper;
    const auto& clock = sk::systemClock();
    constexpr auto duration = 2ms;

    // GIVEN a short real sleep
    const auto started = clock.monotonicNow();
    Woken wake;
    auto task = record(sleeper.sleep(duration), wake);
    EXPECT_EQ(wake.resumes, 0);
    quenda::test::runTask(std::move(task), 2s);
    // THEN it elapsed no earlier than its duration, on the main thread
    EXPECT_GE(clock.monotonicNow() - started, duration);
    EXPECT_EQ(wake.result, SleepResult::elapsed);
    EXPECT_TRUE(wake.onMainThread);

    // AND a blocking pause holds the calling thread for at least its duration
    const auto pauseStarted = clock.monotonicNow();
    sleeper.pause(duration);
    EXPECT_GE(clock.monotonicNow() - pauseStarted, duration);
}

TEST(RealSleeper, StopsRacingTimersResumeEachSleeperExactlyOnce)
{
    // GIVEN many 1 ms sleeps whose stops another thread requests while their timers run out
    constexpr int count = 200;
    sk::RealSleeper sleeper;
    std::vector<std::stop_source> stops(count);
    std::vector<Woken> wakes(count);
    std::vector<QCoro::Task<void>> tasks;
    for (int i = 0; i < count; ++i) {
        tasks.push_back(record(sleeper.sleep(1ms, stops[i].get_token()), wakes[i]));
    }
    std::thread stopper([&] {
        for (auto& stop : stops) {
            stop.request_stop();
        }
    });
    // WHEN they have all ended, and the loop runs on past every timer's deadline
    auto all = [&]() -> QCoro::Task<void> {
        for (auto& task : tasks) {
            co_await task;
        }
        co_await sleeper.sleep(3ms);
    };
    quenda::test::runTask(all(), 5s);
    stopper.join();
    quenda::test::drainEvents();
    // THEN each resumed once, on the main thread
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(wakes[i].resumes, 1);
        EXPECT_TRUE(wakes[i].result.has_value());
        EXPECT_TRUE(wakes[i].onMainThread);
    }
}

} // namespace

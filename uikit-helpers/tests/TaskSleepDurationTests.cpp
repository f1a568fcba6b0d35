/*
 * Checks that a sleep duration built from any count stays within 64 bits of nanoseconds, and that
 * sleeping on it waits or cancels as it should. The first two tests are tables for the integer and
 * the floating-point conversions. The others run a small coroutine on virtual time, so no real
 * time has to pass; it notes how the sleep ended in an outcome that the test shares.
 */
#include <uikit-helpers/timing/TaskSleepDuration.h>

#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

using quenda::uikit::TaskSleepDuration;

namespace {

constexpr std::uint64_t sleepTestMax = std::numeric_limits<std::uint64_t>::max();

} // namespace

TEST(TaskSleepDurationTests, IntegerCountsSaturateInsteadOfOverflowing)
{
    struct Case {
        std::string name;
        TaskSleepDuration duration;
        std::uint64_t nanoseconds;
    };
    // 18,446,744,073 seconds come to 709,551,615 ns under the 64-bit limit, so one more second
    // saturates. Four times the largest 64-bit value, cut to its low 64 bits, would be 2^64 - 4;
    // getting the exact maximum shows that the count is clamped first.
    const Case cases[] = {
        {"250 ms", TaskSleepDuration::milliseconds(250), 250'000'000},
        {"largest signed 64-bit ms", TaskSleepDuration::milliseconds(std::numeric_limits<std::int64_t>::max()),
         sleepTestMax},
        {"-5 ns", TaskSleepDuration::fromNanoseconds(-5), 0},
        {"0 s", TaskSleepDuration::seconds(0), 0},
        {"-1 us", TaskSleepDuration::microseconds(std::int8_t{-1}), 0},
        {"7 us from a short", TaskSleepDuration::microseconds(short{7}), 7'000},
        {"largest unsigned ns", TaskSleepDuration::fromNanoseconds(sleepTestMax), sleepTestMax},
        {"largest unsigned s", TaskSleepDuration::seconds(sleepTestMax), sleepTestMax},
        {"a product that just fits", TaskSleepDuration::seconds(std::uint64_t{18'446'744'073}),
         18'446'744'073'000'000'000u},
        {"a product one past", TaskSleepDuration::seconds(std::uint64_t{18'446'744'074}), sleepTestMax},
        {"unsigned char seconds", TaskSleepDuration::seconds(static_cast<unsigned char>(255)), 255'000'000'000u},
        {"a 128-bit count past 64 bits", TaskSleepDuration::fromNanoseconds(static_cast<__int128>(sleepTestMax) * 4),
         sleepTestMax},
        {"a negative 128-bit count", TaskSleepDuration::seconds(-static_cast<__int128>(sleepTestMax) * 4), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.duration.nanoseconds, c.nanoseconds);
    }
    // The integer and the floating-point routes must meet: 1500 * 1,000,000 and 1.5 *
    // 1,000,000,000 are the same count.
    EXPECT_EQ(TaskSleepDuration::milliseconds(1500), TaskSleepDuration::seconds(1.5));
}

TEST(TaskSleepDurationTests, FloatingPointSecondsTruncateAndSaturate)
{
    struct Case {
        double seconds;
        std::uint64_t nanoseconds;
    };
    // Infinity is no pause rather than the longest one, unlike a finite count that is too large:
    // 20,000,000,000 s is 2e19 ns, above 2^64, and saturates.
    const Case cases[] = {
        {1.5, 1'500'000'000},
        {-1, 0},
        {0, 0},
        {-0.0, 0},
        {std::numeric_limits<double>::infinity(), 0},
        {-std::numeric_limits<double>::infinity(), 0},
        {std::nan(""), 0},
        {20'000'000'000.0, sleepTestMax},
        {18446744073.709551616, sleepTestMax}, // exactly 2^64 ns as a double
        {0.3, 300'000'000},
        {1e-10, 0},  // under a nanosecond truncates to none
        {2.5e-9, 2}, // toward zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(TaskSleepDuration::seconds(c.seconds).nanoseconds, c.nanoseconds);
    }
}

namespace {

// A cancelled sleep sets both flags; one that ran its time sets only finished.
struct SleepTestOutcome {
    bool finished = false;
    bool cancelled = false;
};

// The coroutine's frame keeps its own copies of the duration, token and outcome pointer, but only
// a reference to the sleeper, which must therefore outlive the task.
QCoro::Task<void> sleepTestRun(TaskSleepDuration duration, sk::Sleeper& sleeper, std::stop_token stop,
                               std::shared_ptr<SleepTestOutcome> outcome)
{
    try {
        co_await quenda::uikit::sleep(duration, sleeper, std::move(stop));
    } catch (const sk::CancellationError&) {
        outcome->cancelled = true;
    }
    outcome->finished = true;
}

} // namespace

TEST(TaskSleepDurationTests, SleepWaitsForTheDurationOnTheSleeper)
{
    sk::VirtualTime time;
    auto outcome = std::make_shared<SleepTestOutcome>();
    auto task = sleepTestRun(TaskSleepDuration::seconds(1.5), time, {}, outcome);
    // The sleep must be registered before the clock moves, or the advance wouldn't count towards
    // it.
    ASSERT_TRUE(time.waitForPendingSleeps(1));
    // One millisecond short of the 1.5 s, so the next step of 1 ms lands exactly on the deadline.
    time.advance(std::chrono::milliseconds(1499));
    EXPECT_FALSE(outcome->finished);
    time.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(outcome->finished);
    EXPECT_FALSE(outcome->cancelled);
    time.runUntilIdle();
}

TEST(TaskSleepDurationTests, ACancelledSleepEndsAtOnceWithTheCancellationError)
{
    sk::VirtualTime time;
    {
        // Cancelled while it waits, even for the longest pause.
        auto outcome = std::make_shared<SleepTestOutcome>();
        std::stop_source stop;
        auto task = sleepTestRun(TaskSleepDuration::fromNanoseconds(sleepTestMax), time, stop.get_token(), outcome);
        ASSERT_TRUE(time.waitForPendingSleeps(1));
        stop.request_stop();
        time.runUntilIdle();
        EXPECT_TRUE(outcome->finished);
        EXPECT_TRUE(outcome->cancelled);
        // The virtual clock hasn't moved, so it was the stop that ended the sleep and not the
        // passing of time.
        EXPECT_EQ(time.monotonicNow(), sk::MonotonicInstant{});
    }
    {
        // Cancelled before it starts.
        auto outcome = std::make_shared<SleepTestOutcome>();
        std::stop_source stop;
        stop.request_stop();
        // There is no wait for a pending sleep here, as the stop was requested before the
        // coroutine began.
        auto task = sleepTestRun(TaskSleepDuration::seconds(1), time, stop.get_token(), outcome);
        time.runUntilIdle();
        EXPECT_TRUE(outcome->cancelled);
    }
    time.runUntilIdle();
}

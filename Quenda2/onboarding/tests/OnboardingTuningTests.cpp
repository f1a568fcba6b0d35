// The hub's cue timeline, the cursor's pacing fit and the tour's wait.

#include <Quenda2/onboarding/OnboardingTuning.h>

#include <TestSupport/Async.h>

#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quenda::onboarding;
namespace T = quenda::onboarding::OnboardingTuning;

// Checks the timing helpers as plain functions of numbers: which cue the hub features at a moment,
// how the cursor's pacing shrinks to a budget, and how long the tour waits. The cue and pacing
// tests need no clock, while the wait test runs a coroutine on virtual time.
TEST(OnboardingTuning, HubCueHoldsItsStartAndNotItsEnd)
{
    struct Row {
        double time;
        std::optional<int> cue; // 1-based row of the cue table
    };
    const std::vector<Row> table{{12.99, std::nullopt}, {13.0, 1}, {15.99, 1}, {16.0, 2}, {18.4, 3},
                                 {28.5, 6},             {38.99, 6}, {39.0, std::nullopt},
                                 {std::numeric_limits<double>::quiet_NaN(), std::nullopt}};
    for (const Row& row : table) {
        SCOPED_TRACE(row.time);
        const auto cue = T::hubCue(row.time);
        ASSERT_EQ(cue.has_value(), row.cue.has_value());
        if (row.cue) {
            // The table counts cues from 1, so row 3 at 18.4 seconds is compared with index 2.
            EXPECT_EQ(*cue, T::hubCues()[static_cast<std::size_t>(*row.cue - 1)]);
        }
    }
    EXPECT_EQ(T::hubCueEnd(), 39.0);
}

TEST(OnboardingTuning, HubCueChangesOnlyWhenTheFeaturedCueDoes)
{
    EXPECT_FALSE(T::hubCueChanged(14.0, 15.0));
    EXPECT_TRUE(T::hubCueChanged(15.9, 16.1));
    // Both times lie before the first cue at 13.0, and going from no cue to no cue is not a
    // change.
    EXPECT_FALSE(T::hubCueChanged(5.0, 6.0));
    EXPECT_TRUE(T::hubCueChanged(12.0, 13.5));
    EXPECT_FALSE(T::hubCueChanged(20.0, 20.0));
}

TEST(OnboardingTuning, FitPacingShortensToTheBudgetAndNoFurtherThanFortyPercent)
{
    const T::CursorPacing pacing;
    const auto fitted = T::fitPacing(2, 0, 3.0, pacing);
    // Two targets take 2 x (0.62 + 0.22 + 0.72) + 0.35 = 3.47 seconds at normal pace, and 1.75 of
    // the 3.0 seconds are available, so the durations shrink to about half.
    const double factor = 1.75 / 3.47;
    EXPECT_NEAR(fitted.press, 0.22 * factor, 1e-9);
    EXPECT_NEAR(fitted.press, 0.111, 0.001);
    EXPECT_NEAR(fitted.leadIn, 0.35 * factor, 1e-9);
    EXPECT_EQ(fitted.passes, 1);

    const auto floor = T::fitPacing(3, 2, 1.0, pacing);
    EXPECT_NEAR(floor.hold, 0.72 * 0.4, 1e-9);
    EXPECT_NEAR(floor.travel, 0.62 * 0.4, 1e-9);

    EXPECT_EQ(T::fitPacing(2, 1, 0.5, pacing), pacing);   // nothing left after the reserve
    EXPECT_EQ(T::fitPacing(0, 0, 10.0, pacing), pacing);  // no targets
    EXPECT_EQ(T::fitPacing(1, 0, 100.0, pacing), pacing); // already fits
}

namespace {

// Holds references to the sleeper and the flag, so both must outlive the task.
QCoro::Task<void> waitThenMark(sk::Sleeper& sleeper, double seconds, bool& done)
{
    co_await T::wait(sleeper, seconds);
    done = true;
}

} // namespace

TEST(OnboardingTuning, WaitReturnsAtOnceForNoTimeAndAfterItOtherwise)
{
    sk::VirtualTime time;
    for (double none : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        bool done = false;
        auto task = waitThenMark(time, none, done);
        // Checked without draining events: the coroutine runs on to its end at once and registers
        // no sleep.
        EXPECT_TRUE(done) << none;
        EXPECT_EQ(time.pendingSleepCount(), 0u);
    }
    bool done = false;
    auto task = waitThenMark(time, 2.0, done);
    ASSERT_TRUE(time.waitForPendingSleeps(1));
    // One millisecond short of the two seconds, to show that the wait does not end early.
    time.advance(std::chrono::milliseconds(1999));
    EXPECT_FALSE(done);
    time.advance(std::chrono::milliseconds(1));
    quenda::test::drainEvents();
    EXPECT_TRUE(done);
}

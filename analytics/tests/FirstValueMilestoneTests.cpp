#include <analytics/capture/LaunchHistory.h>
#include <analytics/milestones/FirstValueMilestone.h>

#include <SystemKit/defaults/UserDefaults.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace analytics {
namespace {

using Outcome = SessionProcessedProperties::Outcome;
using RunType = SessionProcessedProperties::RunType;

SessionProcessedProperties ended(RunType type, Outcome outcome)
{
    SessionProcessedProperties p;
    p.type = type;
    p.outcome = outcome;
    return p;
}

const sk::Date launch{790'000'000};

class FirstValueMilestoneTest : public ::testing::Test {
protected:
    void SetUp() override { FirstValueMilestone::reportedBlockReasons().clear(); }
    void TearDown() override { FirstValueMilestone::reportedBlockReasons().clear(); }

    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
};

TEST_F(FirstValueMilestoneTest, OnlyTheFirstCompletedJobReachesTheFirstValue)
{
    // GIVEN a first launch recorded 90.5 minutes before the first completed job
    defaults->setDate(std::string(LaunchHistory::firstLaunchKey), launch);
    const struct {
        RunType type;
        Outcome outcome;
        double secondsAfterLaunch;
    } jobs[] = {{RunType::import_, Outcome::failed, 600},
                {RunType::export_, Outcome::cancelled, 1200},
                {RunType::organize, Outcome::completed, 5430},
                {RunType::export_, Outcome::completed, 9000}};

    // WHEN the jobs end one after another
    std::vector<std::optional<AnalyticsEvent>> events;
    for (const auto& job : jobs) {
        events.push_back(FirstValueMilestone::record(ended(job.type, job.outcome), *defaults,
                                                     launch.addingSeconds(job.secondsAfterLaunch)));
    }

    // THEN the failed and cancelled jobs send nothing, the first completed one sends its run type
    // and the whole minutes since the first launch, and no later job sends it again
    EXPECT_EQ(events[0], std::nullopt);
    EXPECT_EQ(events[1], std::nullopt);
    ASSERT_TRUE(events[2].has_value());
    EXPECT_EQ(events[2]->name(), "first_value_reached");
    EXPECT_EQ(*events[2], AnalyticsEvent::firstValueReached("organize", 90, std::nullopt));
    EXPECT_EQ(events[3], std::nullopt);
    // AND the moment of the first value is stored
    EXPECT_EQ(defaults->date(FirstValueMilestone::reachedAtKey), launch.addingSeconds(5430));
}

TEST_F(FirstValueMilestoneTest, WithoutAFirstLaunchDateOnlyTheRunTypeIsSent)
{
    // GIVEN no first launch date (once absent, once of another kind)
    for (const bool storeText : {false, true}) {
        SCOPED_TRACE(storeText ? "text stored" : "nothing stored");
        auto store = sk::UserDefaults::inMemory();
        if (storeText) {
            store->setString(std::string(LaunchHistory::firstLaunchKey), "yesterday");
        }
        // WHEN an export completes
        const auto event = FirstValueMilestone::record(ended(RunType::export_, Outcome::completed), *store, launch);
        // THEN the event carries only "run_type"
        ASSERT_TRUE(event.has_value());
        sk::coding::Object expected;
        expected.append("run_type", "export");
        EXPECT_EQ(event->properties(), expected);
    }
}

TEST_F(FirstValueMilestoneTest, AFirstValueMarkedEarlierIsNeverSentAgain)
{
    // GIVEN a user who finished the onboarding before first values were tracked
    FirstValueMilestone::markReachedIfAbsent(*defaults, launch);
    // WHEN marking again later, and a job completes
    FirstValueMilestone::markReachedIfAbsent(*defaults, launch.addingSeconds(60));
    const auto event =
        FirstValueMilestone::record(ended(RunType::import_, Outcome::completed), *defaults, launch.addingSeconds(120));
    // THEN the first mark stays and nothing is sent
    EXPECT_EQ(defaults->date(FirstValueMilestone::reachedAtKey), launch);
    EXPECT_EQ(event, std::nullopt);
}

TEST_F(FirstValueMilestoneTest, MinutesAreWholeAndNeverNegative)
{
    const struct {
        double seconds;
        std::int64_t minutes;
    } cases[] = {{0, 0}, {59.9, 0}, {60, 1}, {5430, 90}, {-600, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(FirstValueMilestone::minutesSince(launch, launch.addingSeconds(c.seconds)), c.minutes);
    }
}

TEST_F(FirstValueMilestoneTest, EachBlockIsReportedOncePerRunUntilTheFirstValue)
{
    // WHEN the Accessibility block is met twice and Pro Tools is missing once
    const auto first = FirstValueMilestone::blockedEvent(BlockReason::accessibilityDenied, *defaults);
    const auto again = FirstValueMilestone::blockedEvent(BlockReason::accessibilityDenied, *defaults);
    const auto other = FirstValueMilestone::blockedEvent(BlockReason::ptMissing, *defaults);
    // THEN one event per reason
    EXPECT_EQ(first, AnalyticsEvent::onboardingBlocked(BlockReason::accessibilityDenied));
    EXPECT_EQ(again, std::nullopt);
    EXPECT_EQ(other, AnalyticsEvent::onboardingBlocked(BlockReason::ptMissing));

    // WHEN the next run meets the Accessibility block again
    FirstValueMilestone::reportedBlockReasons().clear();
    EXPECT_EQ(FirstValueMilestone::blockedEvent(BlockReason::accessibilityDenied, *defaults),
              AnalyticsEvent::onboardingBlocked(BlockReason::accessibilityDenied));

    // WHEN the first value has been reached in the meantime
    FirstValueMilestone::reportedBlockReasons().clear();
    FirstValueMilestone::markReachedIfAbsent(*defaults, launch);
    // THEN no block is reported, and the reason is not noted either
    EXPECT_EQ(FirstValueMilestone::blockedEvent(BlockReason::relocationRequired, *defaults), std::nullopt);
    EXPECT_TRUE(FirstValueMilestone::reportedBlockReasons().empty());
}

} // namespace
} // namespace analytics

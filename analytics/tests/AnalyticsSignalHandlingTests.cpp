#include <analytics/milestones/FirstValueMilestone.h>
#include <analytics/signals/AnalyticsSignalHandling.h>
#include <analytics/tests/fakes/PropertyLists.h>
#include <analytics/tests/fakes/RecordingAnalyticsSink.h>

#include <SystemKit/defaults/UserDefaults.h>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace analytics {
namespace {

using analytics::test::props;
using Call = RecordingAnalyticsSink::Call;

// Every program-wide value of the signal handling back at its launch state.
void resetSignalHandlingState()
{
    analyticsSignalHandler() = nullptr;
    analyticsEnvironmentProvider() = nullptr;
    environmentReadySent() = false;
    FirstValueMilestone::reportedBlockReasons().clear();
    Analytics::setSink(nullptr);
}

class AnalyticsSignalHandlingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSignalHandlingState();
        Analytics::setSink(sink);
    }
    void TearDown() override { resetSignalHandlingState(); }

    // Sends through the hook as the senders do.
    void installHookAndPost(const std::vector<AnalyticsSignal>& posted)
    {
        analyticsSignalHandler() = analyticsSignalHook(*defaults);
        for (const auto& signal : posted) {
            postAnalyticsSignal(signal);
        }
    }

    std::shared_ptr<RecordingAnalyticsSink> sink = std::make_shared<RecordingAnalyticsSink>();
    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
};

TEST_F(AnalyticsSignalHandlingTest, EachSignalBecomesItsEventOrScreenView)
{
    const struct {
        AnalyticsSignal signal;
        std::vector<Call> expected;
    } cases[] = {
        {AnalyticsSignal::presetSaved(PresetType::favouriteSet),
         {{"capture", "preset_saved", props({{"preset_type", "favourite_set"}})}}},
        {AnalyticsSignal::presetSaved(PresetType::importPreset),
         {{"capture", "preset_saved", props({{"preset_type", "import_preset"}})}}},
        {AnalyticsSignal::appError("session_load", "aaf_unsupported"),
         {{"capture", "app_error",
           props({{"severity", "error"}, {"domain", "session_load"}, {"code", "aaf_unsupported"}})}}},
        {AnalyticsSignal::screen("verify_code"),
         {{"register", "", props({{"screen", "verify_code"}})}, {"screen", "verify_code", {}}}},
        {AnalyticsSignal::onboardingBlocked(BlockReason::ptslUnavailable),
         {{"capture", "onboarding_blocked", props({{"reason", "ptsl_unavailable"}})}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(describe(c.signal));
        // GIVEN a fresh run with analytics started
        resetSignalHandlingState();
        auto recording = std::make_shared<RecordingAnalyticsSink>();
        Analytics::setSink(recording);

        // WHEN a sender posts the signal
        installHookAndPost({c.signal});

        // THEN the facade passes on exactly what the signal stands for
        EXPECT_EQ(recording->calls(), c.expected);
    }
}

TEST_F(AnalyticsSignalHandlingTest, SignalsPostedBeforeTheHookIsInstalledAreDropped)
{
    // GIVEN analytics not started yet: no handler
    postAnalyticsSignal(AnalyticsSignal::presetSaved(PresetType::favouriteSet));
    postAnalyticsSignal(AnalyticsSignal::onboardingBlocked(BlockReason::ptMissing));

    // WHEN the hook is installed afterwards and one more signal comes
    installHookAndPost({AnalyticsSignal::appError("session_load", "generic")});

    // THEN only the later signal is sent, and the early block was not noted as reported
    ASSERT_EQ(sink->calls().size(), 1u);
    EXPECT_EQ(sink->calls()[0].name, "app_error");
    EXPECT_TRUE(FirstValueMilestone::reportedBlockReasons().empty());
}

TEST_F(AnalyticsSignalHandlingTest, EnvironmentReadyIsSentOnceTheFirstTimeTheProviderHasAnAnswer)
{
    using Answer = std::optional<AnalyticsEnvironment>;
    const AnalyticsEnvironment ready{"2025.10.0", "PTSL 2025.10.0"};
    const struct {
        const char* name;
        bool withProvider;
        std::vector<Answer> answers; // one per signal
        std::vector<Call> expected;
    } cases[] = {
        {"two signals, both ready",
         true,
         {ready, ready},
         {{"capture", "environment_ready", props({{"pt_version", "2025.10.0"}, {"ptsl_version", "PTSL 2025.10.0"}})}}},
        {"not ready (no Accessibility), then ready",
         true,
         {std::nullopt, AnalyticsEnvironment{"2024.6.0", {}}},
         {{"capture", "environment_ready", props({{"pt_version", "2024.6.0"}})}}},
        {"ready with nothing known", true, {AnalyticsEnvironment{}, ready}, {{"capture", "environment_ready", {}}}},
        {"never ready", true, {std::nullopt, std::nullopt}, {}},
        {"no provider stored", false, {ready, ready}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a fresh run whose provider gives the scripted answers, one per call
        resetSignalHandlingState();
        auto recording = std::make_shared<RecordingAnalyticsSink>();
        Analytics::setSink(recording);
        auto answers = std::make_shared<std::deque<Answer>>(c.answers.begin(), c.answers.end());
        if (c.withProvider) {
            analyticsEnvironmentProvider() = [answers]() -> Answer {
                Answer answer = answers->front();
                answers->pop_front();
                return answer;
            };
        }

        // WHEN the session manager reports a current session once per answer
        installHookAndPost(std::vector<AnalyticsSignal>(c.answers.size(), AnalyticsSignal::environmentReady()));

        // THEN one event at most, at the first signal the provider answered
        EXPECT_EQ(recording->calls(), c.expected);
        EXPECT_EQ(environmentReadySent(), !c.expected.empty());
    }
}

TEST_F(AnalyticsSignalHandlingTest, OnboardingBlockedGoesOutOncePerReasonPerRunUntilTheFirstValue)
{
    // GIVEN a run without a first value
    const Call accessibility{"capture", "onboarding_blocked", props({{"reason", "accessibility_denied"}})};
    const Call ptslSilent{"capture", "onboarding_blocked", props({{"reason", "ptsl_unavailable"}})};

    // WHEN the same reason is posted twice and another once
    installHookAndPost({AnalyticsSignal::onboardingBlocked(BlockReason::accessibilityDenied),
                        AnalyticsSignal::onboardingBlocked(BlockReason::accessibilityDenied),
                        AnalyticsSignal::onboardingBlocked(BlockReason::ptslUnavailable)});
    // THEN each reason is sent once
    EXPECT_EQ(sink->calls(), (std::vector<Call>{accessibility, ptslSilent}));

    // WHEN the next run (the run's reasons start empty) meets the same reason again
    FirstValueMilestone::reportedBlockReasons().clear();
    installHookAndPost({AnalyticsSignal::onboardingBlocked(BlockReason::accessibilityDenied)});
    // THEN it is sent once more
    EXPECT_EQ(sink->calls(), (std::vector<Call>{accessibility, ptslSilent, accessibility}));

    // WHEN, in yet another run, the first value has been reached before any block
    FirstValueMilestone::reportedBlockReasons().clear();
    defaults->setDate(std::string(FirstValueMilestone::reachedAtKey), sk::Date{790'000'000});
    installHookAndPost({AnalyticsSignal::onboardingBlocked(BlockReason::ptslUnavailable)});
    // THEN nothing is sent and the reason is not noted as reported
    EXPECT_EQ(sink->calls().size(), 3u);
    EXPECT_TRUE(FirstValueMilestone::reportedBlockReasons().empty());
}

} // namespace
} // namespace analytics

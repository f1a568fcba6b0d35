#include <analytics/capture/Analytics.h>
#include <analytics/capture/LaunchHistory.h>
#include <analytics/tests/fakes/RecordingAnalyticsSink.h>

#include <SystemKit/defaults/UserDefaults.h>

#include <analytics/tests/fakes/PropertyLists.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace analytics {
namespace {

using analytics::test::props;
using sk::coding::Object;
using sk::coding::Value;

class AnalyticsCapture : public ::testing::Test {
protected:
    void TearDown() override { Analytics::setSink(nullptr); }
};

TEST_F(AnalyticsCapture, EventsSentWhileDroppingAreNotHeldBackForALaterSink)
{
    // GIVEN the dropping sink (analytics not started)
    Analytics::setSink(std::make_shared<NoopAnalyticsSink>());
    Analytics::capture("preset_saved", props({{"preset_type", "print"}}));

    // WHEN a recording sink takes over and one more event is captured
    auto sink = std::make_shared<RecordingAnalyticsSink>();
    Analytics::setSink(sink);
    Analytics::capture("app_error", props({{"severity", "error"}, {"domain", "session_load"}, {"code", "generic"}}));

    // THEN only the later event arrives, with its name and properties unchanged and in order
    const std::vector<RecordingAnalyticsSink::Call> expected{
        {"capture", "app_error", props({{"severity", "error"}, {"domain", "session_load"}, {"code", "generic"}})}};
    EXPECT_EQ(sink->calls(), expected);
}

TEST_F(AnalyticsCapture, SettingASinkLeavesTheFacadeNotStarted)
{
    // GIVEN a process whose analytics has not been started
    ASSERT_FALSE(Analytics::isStarted());

    // WHEN a sink is installed directly
    Analytics::setSink(std::make_shared<RecordingAnalyticsSink>());

    // THEN analytics still counts as not started, so a later start would install its own sink
    EXPECT_FALSE(Analytics::isStarted());
}

TEST_F(AnalyticsCapture, ASinkThatCapturesFromItsOwnCallDoesNotDeadlock)
{
    // GIVEN a sink that sends a follow-up event from inside its capture (sinks run outside the lock)
    class Echoing final : public AnalyticsSink {
    public:
        void capture(const std::string& event, const AnalyticsProperties&) override
        {
            seen.push_back(event);
            if (event == "first") {
                Analytics::capture("second", {});
            }
        }
        void screen(const std::string&, const AnalyticsProperties&) override {}
        void identify(const std::string&, const AnalyticsProperties&) override {}
        void reset() override {}
        void registerProperties(const AnalyticsProperties&) override {}
        std::vector<std::string> seen;
    };
    auto sink = std::make_shared<Echoing>();
    Analytics::setSink(sink);

    // WHEN the first event is captured
    Analytics::capture("first", {});

    // THEN both arrive
    EXPECT_EQ(sink->seen, (std::vector<std::string>{"first", "second"}));
}

TEST_F(AnalyticsCapture, CapturesFromManyThreadsAllArriveWhileTheSinkIsReplaced)
{
    // GIVEN a recording sink
    auto sink = std::make_shared<RecordingAnalyticsSink>();
    Analytics::setSink(sink);

    // WHEN four threads capture 50 events each while the main thread re-installs the same sink
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 50; ++i) {
                Analytics::capture("tick", props({{"n", i}}));
            }
        });
    }
    for (int i = 0; i < 50; ++i) {
        Analytics::setSink(sink);
    }
    for (auto& thread : threads) {
        thread.join();
    }

    // THEN every event reached it
    EXPECT_EQ(sink->calls().size(), 200u);
}

TEST(LaunchHistory, FirstLaunchDateIsReadOnlyWhenADateIsStored)
{
    // GIVEN defaults with a date, with a value of another kind, and with nothing
    auto withDate = sk::UserDefaults::inMemory();
    withDate->setDate(std::string(LaunchHistory::firstLaunchKey), sk::Date{800'000'000});
    auto withText = sk::UserDefaults::inMemory();
    withText->setString(std::string(LaunchHistory::firstLaunchKey), "2026-01-01");
    auto empty = sk::UserDefaults::inMemory();

    // THEN only the date reads back
    EXPECT_EQ(LaunchHistory::firstLaunchDate(*withDate), sk::Date{800'000'000});
    EXPECT_EQ(LaunchHistory::firstLaunchDate(*withText), std::nullopt);
    EXPECT_EQ(LaunchHistory::firstLaunchDate(*empty), std::nullopt);
    EXPECT_EQ(LaunchHistory::firstLaunchKey, "velto.analytics.firstLaunchAt");
}

} // namespace
} // namespace analytics

// The analytics client against the backend stand-in's capture endpoint: what the stand-in
// received is what the application's events were.

#include <analytics/capture/PostHogClient.h>

#include <BackendSimulator/tests/support/BackendSimProcess.h>

#include <SystemKit/coding/Json.h>
#include <SystemKit/time/VirtualTime.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using sk::coding::Object;
using sk::coding::Value;

// Delivery is reported through the Qt event loop, so the test has to turn it while it waits. The
// limit of ten seconds is real time, not the test's virtual time. `done` is called repeatedly and
// once more after the loop, so it must have no side effects. A timeout fails the test but returns
// only from this helper; the caller carries on with its own checks.
void turnEventLoopUntil(const std::function<bool()>& done)
{
    QDeadlineTimer guard(10'000);
    while (!done() && !guard.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    ASSERT_TRUE(done()) << "gave up waiting";
}

TEST(PostHogDeliveryBackendTest, ABatchOfTheSinkIsTakenAndRecordedByTheCaptureEndpoint)
{
    backendsim::test::BackendSimProcess backend({"--capture-key", "phc_quenda_test"});
    sk::VirtualTime time;
    analytics::PostHogClient::Options options;
    options.apiKey = "phc_quenda_test";
    options.host = backend.baseUrl();
    // Equal to the number of events sent below, so the third one completes the batch and no
    // explicit flush is needed. Change both together, along with the expected count of 3.
    options.flushAt = 3;
    // The client keeps pointers to `time`, which is therefore declared before it.
    options.clock = &time;
    options.sleeper = &time;
    options.anonymousId = "anon-7";
    auto client = std::make_shared<analytics::PostHogClient>(std::move(options));
    std::vector<std::pair<bool, int>> finished;
    QObject::connect(client.get(), &analytics::PostHogClient::batchFinished,
                     [&](bool delivered, int count) { finished.emplace_back(delivered, count); });
    auto sink = std::make_unique<analytics::PostHogSink>(client);

    Object super;
    super.append("product", Value("quenda"));
    // Registered before the first event, because all three are expected to carry "product".
    sink->registerProperties(super);
    Object launched;
    launched.append("launch_count", Value(3));
    sink->capture("app_launched", launched);
    sink->screen("export", Object{});
    Object person;
    person.append("plan", Value("pro"));
    // Comes last: the two earlier events must still go out under "anon-7", and only this one under
    // "user-42", with the anonymous id beside it as the link between them.
    sink->identify("user-42", person);

    turnEventLoopUntil([&] { return !finished.empty(); });
    EXPECT_EQ(finished, (std::vector<std::pair<bool, int>>{{true, 3}}));

    const nlohmann::json captures = backend.captures();
    ASSERT_EQ(captures.size(), 3u) << captures.dump();
    struct Expected {
        const char* event;
        const char* distinctId;
    };
    const std::vector<Expected> expected = {
        {"app_launched", "anon-7"}, {"$screen", "anon-7"}, {"$identify", "user-42"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].event);
        EXPECT_EQ(captures[i]["event"], expected[i].event);
        EXPECT_EQ(captures[i]["distinct_id"], expected[i].distinctId);
        EXPECT_EQ(captures[i]["api_key"], "phc_quenda_test");
        EXPECT_EQ(captures[i]["path"], "/batch/");
        EXPECT_EQ(captures[i]["properties"]["product"], "quenda");
        // All three share one timestamp because nothing advances the virtual clock before they are
        // captured.
        EXPECT_EQ(captures[i]["timestamp"], "2024-01-01T00:00:00.000Z");
        EXPECT_TRUE(captures[i]["uuid"].is_string());
    }
    EXPECT_EQ(captures[0]["properties"]["launch_count"], 3);
    EXPECT_EQ(captures[1]["properties"]["$screen_name"], "export");
    EXPECT_EQ(captures[2]["properties"]["$set"], (nlohmann::json{{"plan", "pro"}}));
    EXPECT_EQ(captures[2]["properties"]["$anon_distinct_id"], "anon-7");
    EXPECT_EQ(client->queuedCount(), 0u);

    // The client's pause ends with it, while the clock it slept on still exists.
    sink.reset();
    client.reset();
    time.runUntilIdle();
}

} // namespace

#include <VeltoProToolsKit/client/GRPCPTSLClient.h>

#include "tests/client/EventFeed.h"
#include "tests/fakes/FakePTSLTransport.h"

#include <SystemKit/logging/Logger.h>
#include <SystemKit/time/VirtualTime.h>
#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;
using ptk::FakePTSLTransport;
using ptk::GRPCPTSLClient;
using ptk::ProToolsSessionEvent;
using ptk::ProToolsSessionEventStream;
using ptk::PTSLCommand;
using ptk::PTSLCommandError;
using ptk::PTSLError;
using ptk::PTSLHeaderVersion;
using ptk::PTSLVersion;
using ptk::test::Feed;
using ptk::test::readAll;
using quenda::test::runTask;
using Event = ProToolsSessionEvent;

std::string eventBody(const std::string& id)
{
    return R"({"event":{"event_id":")" + id + R"(","event_data_json":"{}"}})";
}

struct SessionEvents : ::testing::Test {
    sk::VirtualTime time;
    std::shared_ptr<FakePTSLTransport> transport = std::make_shared<FakePTSLTransport>();
    std::unique_ptr<GRPCPTSLClient> client = std::make_unique<GRPCPTSLClient>(
        "127.0.0.1", 31416, transport, "watcher", PTSLHeaderVersion::v2025_10, ptk::testClientIdentity, time);

    void hostReports(std::optional<PTSLVersion> version)
    {
        transport->reply(PTSLCommand::registerConnection, FakePTSLTransport::registered("conn-1", version));
    }
};

// --- subscription (Pro Tools 2025.06 and later) ---

TEST_F(SessionEvents, SubscribesThenMapsEachPolledEvent)
{
    hostReports(PTSLVersion::v2025_06);
    sk::log::ScopedCapture capture;
    ProToolsSessionEventStream stream = client->sessionEvents();
    QCoro::Task<Feed> reading = readAll(stream);
    ASSERT_TRUE(transport->waitForStreams(1));

    // THEN the subscription names the three session events and the poll goes out as a stream
    EXPECT_EQ(transport->sentCommands(),
              (std::vector<PTSLCommand>{PTSLCommand::registerConnection, PTSLCommand::subscribeToEvents,
                                        PTSLCommand::pollEvents}));
    // The feed registers under the identity the client was given.
    EXPECT_EQ(transport->last(PTSLCommand::registerConnection).request.bodyJSON,
              R"({"company_name":"Test Co","application_name":"Client Tests"})");
    EXPECT_EQ(transport->last(PTSLCommand::subscribeToEvents).request.bodyJSON,
              R"({"events":[{"event_id":"EId_SessionOpened","event_data_json":"{}"},)"
              R"({"event_id":"EId_SessionCreated","event_data_json":"{}"},)"
              R"({"event_id":"EId_SessionClosed","event_data_json":"{}"}]})");
    const FakePTSLTransport::Stream poll = transport->stream(0);
    EXPECT_TRUE(transport->last(PTSLCommand::pollEvents).streamed);
    EXPECT_EQ(poll.request().taskId, 3);
    EXPECT_EQ(client->taskCounter(), 3);
    EXPECT_EQ(poll.request().sessionId, "conn-1");
    EXPECT_EQ(poll.request().bodyJSON, "");
    EXPECT_EQ(poll.request().headerVersion, PTSLHeaderVersion::v2025_10);

    // WHEN Pro Tools streams events, unreadable and unknown ones among them, then ends the call
    poll.pushBody(eventBody("EId_SessionOpened"));
    poll.pushBody("");
    poll.pushBody("not json");
    poll.pushBody(R"({"event":{"event_id":7}})");
    poll.pushBody(eventBody("EId_TrackAdded"));
    poll.pushBody(eventBody("EId_SessionCreated"));
    poll.pushBody(eventBody("eid_sessionclosed"));
    poll.pushBody(eventBody("EId_SessionClosed"));
    poll.finish();
    const Feed feed = runTask(std::move(reading));

    EXPECT_EQ(feed.events, (std::vector<Event>{Event::subscribed, Event::opened, Event::created, Event::closed}));
    EXPECT_EQ(feed.failure, nullptr);
    const std::vector<std::string> lines = capture.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "PTSL [events] subscription live"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "PollEvents: unmapped event_id=EId_TrackAdded"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "PollEvents: unmapped event_id=eid_sessionclosed"), 1);
}

TEST_F(SessionEvents, TheHostGateChoosesSubscriptionOnlyFrom2025_06)
{
    struct Row {
        std::optional<PTSLVersion> host;
        bool subscribes;
    };
    const Row rows[] = {{PTSLVersion{2025, 6, 0}, true},
                        {PTSLVersion::v2025_10, true},
                        {PTSLVersion{2025, 5, 9}, false},
                        {std::nullopt, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.subscribes);
        transport = std::make_shared<FakePTSLTransport>();
        client = std::make_unique<GRPCPTSLClient>("127.0.0.1", 31416, transport, "watcher", PTSLHeaderVersion::v2025_10,
                                                  ptk::testClientIdentity, time);
        hostReports(row.host);
        transport->reply(PTSLCommand::getSessionName, FakePTSLTransport::ok(R"({"session_name":"A"})"));

        ProToolsSessionEventStream stream = client->sessionEvents();
        EXPECT_EQ(runTask(stream.next()), Event::subscribed);

        EXPECT_EQ(transport->count(PTSLCommand::subscribeToEvents), row.subscribes ? 1u : 0u);
        EXPECT_EQ(transport->count(PTSLCommand::getSessionName), row.subscribes ? 0u : 1u);
        stream.stop();
        time.runUntilIdle(); // the producer winds down before its client goes
    }
}

TEST_F(SessionEvents, AnAlreadySubscribedRefusalIsToleratedAndOtherRefusalsEndTheFeed)
{
    struct Row {
        const char* name;
        std::vector<PTSLCommandError> errors;
        bool subscribed;
    };
    const auto entry = [](std::optional<std::string> type, std::string message, std::optional<bool> warning = {}) {
        return PTSLCommandError{std::move(type), std::move(message), warning};
    };
    const std::vector<Row> rows = {
        {"already subscribed, any case", {entry("PT_Refused", "Event is ALREADY Subscribed")}, true},
        {"already subscribed for each, and none subscribed",
         {entry("PT_Refused", "EId_SessionOpened already subscribed"),
          entry("PT_Refused", "EId_SessionClosed already subscribed"),
          entry("PT_Refused", "No events were successfully subscribed"), entry("PT_InfoX", "note")},
         true},
        {"none subscribed alone", {entry("PT_Refused", "No events were successfully subscribed")}, false},
        {"already subscribed beside another refusal",
         {entry("PT_Refused", "already subscribed"), entry("PT_HostIsBusy", "busy")},
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        transport = std::make_shared<FakePTSLTransport>();
        client = std::make_unique<GRPCPTSLClient>("127.0.0.1", 31416, transport, "watcher", PTSLHeaderVersion::v2025_10,
                                                  ptk::testClientIdentity, time);
        hostReports(PTSLVersion::v2025_10);
        sk::coding::Array list;
        for (const PTSLCommandError& e : row.errors) {
            sk::coding::Object object;
            object.set("command_error_type", *e.commandErrorType);
            object.set("command_error_message", *e.commandErrorMessage);
            list.emplace_back(std::move(object));
        }
        sk::coding::Object payload;
        payload.set("errors", std::move(list));
        transport->reply(PTSLCommand::subscribeToEvents,
                         FakePTSLTransport::refused(sk::coding::writeJson(sk::coding::Value(std::move(payload)))));
        EXPECT_EQ(GRPCPTSLClient::isAlreadySubscribed(row.errors), row.subscribed);

        ProToolsSessionEventStream stream = client->sessionEvents();
        QCoro::Task<Feed> reading = readAll(stream);
        if (row.subscribed) {
            ASSERT_TRUE(transport->waitForStreams(1));
            transport->stream(0).finish();
        }
        const Feed feed = runTask(std::move(reading));

        EXPECT_EQ(feed.events, row.subscribed ? std::vector<Event>{Event::subscribed} : std::vector<Event>{});
        EXPECT_EQ(feed.error().has_value(), !row.subscribed);
        EXPECT_EQ(transport->streamCount(), row.subscribed ? 1u : 0u);
    }
}

TEST(GRPCPTSLClientEvents, IsAlreadySubscribedSkipsWarningsAndNeedsTheWords)
{
    const auto entry = [](std::optional<std::string> type, std::optional<std::string> message,
                          std::optional<bool> warning = {}) {
        return PTSLCommandError{std::move(type), std::move(message), warning};
    };
    EXPECT_FALSE(GRPCPTSLClient::isAlreadySubscribed({}));
    EXPECT_TRUE(GRPCPTSLClient::isAlreadySubscribed(
        {entry(std::nullopt, "already subscribed"), entry(std::nullopt, "other", true)}));
    // The words may come from a warning alone, as long as no real error says something else.
    EXPECT_TRUE(GRPCPTSLClient::isAlreadySubscribed({entry(std::nullopt, "already subscribed", true)}));
    EXPECT_FALSE(GRPCPTSLClient::isAlreadySubscribed(
        {entry(std::nullopt, "already subscribed", true), entry("PT_Error", std::nullopt)}));
    EXPECT_FALSE(GRPCPTSLClient::isAlreadySubscribed({entry("pt_info", "Already subscribed"), entry("X", "nope")}));
}

TEST_F(SessionEvents, AFailedPollOrRegistrationEndsTheFeedWithItsError)
{
    // The poll fails mid-stream: the events so far, then the transport's error.
    hostReports(PTSLVersion::v2025_10);
    ProToolsSessionEventStream stream = client->sessionEvents();
    QCoro::Task<Feed> reading = readAll(stream);
    ASSERT_TRUE(transport->waitForStreams(1));
    transport->stream(0).pushBody(eventBody("EId_SessionOpened"));
    transport->stream(0).fail(std::make_exception_ptr(PTSLError::connectionFailed("Socket closed")));
    Feed feed = runTask(std::move(reading));
    EXPECT_EQ(feed.events, (std::vector<Event>{Event::subscribed, Event::opened}));
    EXPECT_EQ(feed.error(), PTSLError::connectionFailed("Socket closed"));

    // The registration fails: no event at all.
    client->adoptNewHost(std::nullopt);
    transport->failConnection(PTSLCommand::registerConnection, "Connection refused");
    ProToolsSessionEventStream failing = client->sessionEvents();
    feed = runTask(readAll(failing));
    EXPECT_TRUE(feed.events.empty());
    EXPECT_EQ(feed.error(), PTSLError::connectionFailed("Connection refused"));
}

TEST_F(SessionEvents, StoppingTheConsumerCancelsThePoll)
{
    hostReports(PTSLVersion::v2025_10);
    ProToolsSessionEventStream stream = client->sessionEvents();
    EXPECT_EQ(runTask(stream.next()), Event::subscribed);
    ASSERT_TRUE(transport->waitForStreams(1));
    EXPECT_FALSE(transport->stream(0).isCancelled());

    stream.stop();

    EXPECT_TRUE(transport->waitForCancelledStream(0));
}

TEST_F(SessionEvents, AFeedOfAClientAlreadyGoneEndsAtOnceWithoutEvents)
{
    ProToolsSessionEventStream stream = client->sessionEvents();
    client.reset();
    const Feed feed = runTask(readAll(stream));
    EXPECT_TRUE(feed.events.empty());
    EXPECT_EQ(feed.failure, nullptr);
    EXPECT_TRUE(transport->sent().empty());
}

// --- session-name polling (older hosts) ---

struct LegacyPolling : SessionEvents {
    // Scripts the readings, each a session name or none (no session open).
    void readings(const std::vector<std::optional<std::string>>& names)
    {
        for (const auto& name : names) {
            if (name) {
                transport->reply(PTSLCommand::getSessionName,
                                 FakePTSLTransport::ok(R"({"session_name":")" + *name + R"("})"));
            } else {
                transport->reply(
                    PTSLCommand::getSessionName,
                    FakePTSLTransport::refused(FakePTSLTransport::errorPayload("PT_NoOpenedSession", "No session")));
            }
        }
    }
};

TEST_F(LegacyPolling, EventsFollowTheChangesOfTheSessionName)
{
    using Names = std::vector<std::optional<std::string>>;
    const std::optional<std::string> none;
    struct Row {
        const char* name;
        Names names; // the initial reading, then one every 2 seconds
        std::vector<Event> events;
    };
    const Row rows[] = {
        {"open at start is not announced", {"A", "A", "A"}, {}},
        {"A to B is one opening", {"A", "B"}, {Event::opened}},
        {"closed and reopened between readings", {"A", "A"}, {}},
        {"closing is announced once", {"A", none, none}, {Event::closed}},
        {"opening from nothing", {none, "A"}, {Event::opened}},
        {"nothing open", {none, none}, {}},
        {"open, close, open", {none, "A", none, "B"}, {Event::opened, Event::closed, Event::opened}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        transport = std::make_shared<FakePTSLTransport>();
        client = std::make_unique<GRPCPTSLClient>("127.0.0.1", 31416, transport, "watcher",
                                                  PTSLHeaderVersion{5, {}, {}}, ptk::testClientIdentity, time);
        hostReports(PTSLVersion{2025, 5, 9});
        readings(row.names);
        // After the scripted readings Pro Tools goes away, which ends the feed.
        transport->failByDefault(PTSLCommand::getSessionName,
                                 std::make_exception_ptr(PTSLError::connectionFailed("Socket closed")));

        ProToolsSessionEventStream stream = client->sessionEvents();
        QCoro::Task<Feed> reading = readAll(stream);
        for (std::size_t i = 0; i < row.names.size(); ++i) {
            ASSERT_TRUE(time.waitForPendingSleeps(1));
            time.advance(2s);
        }
        const Feed feed = runTask(std::move(reading));

        std::vector<Event> expected{Event::subscribed};
        expected.insert(expected.end(), row.events.begin(), row.events.end());
        EXPECT_EQ(feed.events, expected);
        EXPECT_EQ(feed.error(), PTSLError::connectionFailed("Socket closed"));
        EXPECT_EQ(transport->count(PTSLCommand::getSessionName), row.names.size() + 1);
    }
}

TEST_F(LegacyPolling, ReadsEveryTwoSecondsUntilTheConsumerStops)
{
    hostReports(std::nullopt);
    transport->answerByDefault(PTSLCommand::getSessionName, FakePTSLTransport::ok(R"({"session_name":"A"})"));
    sk::log::ScopedCapture capture;
    ProToolsSessionEventStream stream = client->sessionEvents();
    EXPECT_EQ(runTask(stream.next()), Event::subscribed);
    ASSERT_TRUE(time.waitForPendingSleeps(1));
    EXPECT_EQ(transport->count(PTSLCommand::getSessionName), 1u);

    time.advance(10s);
    EXPECT_EQ(transport->count(PTSLCommand::getSessionName), 6u);
    EXPECT_EQ(transport->count(PTSLCommand::subscribeToEvents), 0u);

    // WHEN the consumer stops THEN the sleeping poller ends and reads no more
    stream.stop();
    time.runUntilIdle();
    EXPECT_EQ(time.pendingSleepCount(), 0u);
    time.advance(10s);
    EXPECT_EQ(transport->count(PTSLCommand::getSessionName), 6u);
    const std::vector<std::string> lines = capture.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "PTSL [events] legacy host → polling GetSessionName"), 1);
}

TEST_F(LegacyPolling, AFailingFirstReadingEndsTheFeedAfterSubscribed)
{
    hostReports(std::nullopt);
    transport->reply(PTSLCommand::getSessionName,
                     FakePTSLTransport::refused(FakePTSLTransport::errorPayload("PT_HostIsBusy", "busy")));
    ProToolsSessionEventStream stream = client->sessionEvents();
    const Feed feed = runTask(readAll(stream));
    EXPECT_EQ(feed.events, std::vector<Event>{Event::subscribed});
    ASSERT_TRUE(feed.error().has_value());
    EXPECT_EQ(feed.error()->kind(), PTSLError::Case::commandFailed);
}

} // namespace

// A client destroyed while its work is still waiting: every pending path ends without touching
// it. The replies are held by the fake transport and released after the client is gone.

#include <VeltoProToolsKit/client/GRPCPTSLClient.h>

#include "tests/client/EventFeed.h"
#include "tests/fakes/FakePTSLTransport.h"

#include <SystemKit/concurrency/Cancellation.h>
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
using ptk::PTSLHeaderVersion;
using ptk::PTSLResponse;
using ptk::PTSLTaskStatus;
using ptk::PTSLVersion;
using ptk::test::Feed;
using ptk::test::readAll;
using quenda::test::runTask;
using Event = ProToolsSessionEvent;

const ptk::RegistrationIdentity identity{"Test Co", "Client Tests"};

// How a task ended: its error, or none when it succeeded.
template <class T> std::exception_ptr failureOf(QCoro::Task<T> task)
{
    try {
        runTask(std::move(task));
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

QCoro::Task<void> readTrackList(GRPCPTSLClient& client)
{
    co_await client.trackList();
}

QCoro::Task<void> importKick(GRPCPTSLClient& client)
{
    std::vector<std::filesystem::path> files{"/Audio/Kick.wav"};
    co_await client.importAudioFile(std::move(files), ptk::PTSLAudioOperation::convert,
                                    ptk::PTSLMediaDestination::newTrack, ptk::PTSLMediaLocation::sessionStart,
                                    std::nullopt, std::nullopt);
}

struct ClientLifetime : ::testing::Test {
    sk::VirtualTime time;
    std::shared_ptr<FakePTSLTransport> transport = std::make_shared<FakePTSLTransport>();
    std::unique_ptr<GRPCPTSLClient> client = makeClient();

    std::unique_ptr<GRPCPTSLClient> makeClient()
    {
        return std::make_unique<GRPCPTSLClient>("127.0.0.1", 31416, transport, "lifetime", PTSLHeaderVersion::v2025_10,
                                                identity, time);
    }
    void registerWith(std::optional<PTSLVersion> hostVersion)
    {
        transport->reply(PTSLCommand::registerConnection, FakePTSLTransport::registered("conn-1", hostVersion));
        runTask(client->connect("Test Co", "Client Tests"));
    }
};

TEST_F(ClientLifetime, AHandshakeOfADestroyedClientEndsCancelledAndSendsNothingMore)
{
    // GIVEN a handshake whose registration reply is held (the reply names no host version, so a
    // live client would go on to ask for it)
    const FakePTSLTransport::Gate gate = FakePTSLTransport::gate();
    transport->reply(PTSLCommand::registerConnection, FakePTSLTransport::registered("conn-1"), gate);
    QCoro::Task<void> connecting = client->connect("Test Co", "Client Tests");
    ASSERT_TRUE(transport->waitForRequests(1));

    // WHEN the client is destroyed and the reply arrives afterwards
    client.reset();
    gate->open();

    // THEN the caller's connect ends with a cancellation and nothing further goes out
    EXPECT_TRUE(sk::isCancellation(failureOf(std::move(connecting))));
    EXPECT_EQ(transport->sentCommands(), std::vector<PTSLCommand>{PTSLCommand::registerConnection});
}

TEST_F(ClientLifetime, ACommandOfADestroyedClientEndsCancelledWhateverItsReply)
{
    struct Row {
        const char* name;
        PTSLCommand command;
        PTSLResponse reply;
        QCoro::Task<void> (*call)(GRPCPTSLClient&);
    };
    const std::string warning = FakePTSLTransport::errorPayload("PT_Warning", "a note", true);
    const std::string unknownConnection =
        FakePTSLTransport::errorPayload("PT_UnknownError", "Unknown session id: call RegisterConnection first");
    const std::vector<Row> rows = {
        {"a track list with a note", PTSLCommand::getTrackList,
         PTSLResponse{R"({"track_list":[]})", warning, PTSLTaskStatus::completed, std::nullopt}, readTrackList},
        {"an audio import reading its warnings", PTSLCommand::importAudio, FakePTSLTransport::ok(), importKick},
        {"a refusal that would re-register", PTSLCommand::getTrackList, FakePTSLTransport::refused(unknownConnection),
         readTrackList},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        transport = std::make_shared<FakePTSLTransport>();
        client = makeClient();
        registerWith(PTSLVersion::v2025_10);

        // GIVEN a command whose reply is held
        const FakePTSLTransport::Gate gate = FakePTSLTransport::gate();
        transport->reply(row.command, row.reply, gate);
        QCoro::Task<void> calling = row.call(*client);
        ASSERT_TRUE(transport->waitForRequests(2));

        // WHEN the client is destroyed and the reply arrives afterwards
        client.reset();
        gate->open();

        // THEN the call ends with a cancellation, and nothing is resent or re-registered
        EXPECT_TRUE(sk::isCancellation(failureOf(std::move(calling))));
        EXPECT_EQ(transport->sent().size(), 2u);
    }
}

TEST_F(ClientLifetime, TheLegacyPollerOfADestroyedClientStopsAndTheFeedFinishes)
{
    // GIVEN an older host whose session name is polled, the poller asleep between readings
    transport->reply(PTSLCommand::registerConnection, FakePTSLTransport::registered("conn-1"));
    transport->reply(PTSLCommand::getPTSLVersion, FakePTSLTransport::ok(R"({"version":2024,"version_minor":10})"));
    transport->answerByDefault(PTSLCommand::getSessionName, FakePTSLTransport::ok(R"({"session_name":"A"})"));
    ProToolsSessionEventStream stream = client->sessionEvents();
    EXPECT_EQ(runTask(stream.next()), Event::subscribed);
    ASSERT_TRUE(time.waitForPendingSleeps(1));
    const std::size_t readings = transport->count(PTSLCommand::getSessionName);
    ASSERT_EQ(readings, 1u);

    // WHEN the client is destroyed and time moves past several poll intervals
    client.reset();
    time.advance(10s);

    // THEN the poller reads no more and sleeps no more, and the feed finishes without an error
    EXPECT_EQ(transport->count(PTSLCommand::getSessionName), readings);
    EXPECT_EQ(time.pendingSleepCount(), 0u);
    const Feed feed = runTask(readAll(stream));
    EXPECT_TRUE(feed.events.empty());
    EXPECT_EQ(feed.failure, nullptr);
}

TEST_F(ClientLifetime, TheEventStreamOfADestroyedClientFinishes)
{
    struct Row {
        const char* name;
        bool subscriptionHeld; // else the subscription is live and Pro Tools is streaming
        std::vector<Event> events;
    };
    const Row rows[] = {
        {"while subscribing", true, {}},
        {"while streaming", false, {Event::subscribed}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        transport = std::make_shared<FakePTSLTransport>();
        client = makeClient();
        transport->reply(PTSLCommand::registerConnection,
                         FakePTSLTransport::registered("conn-1", PTSLVersion::v2025_10));
        const FakePTSLTransport::Gate gate = FakePTSLTransport::gate();
        if (row.subscriptionHeld) {
            transport->reply(PTSLCommand::subscribeToEvents, FakePTSLTransport::ok(), gate);
        }

        // GIVEN a feed waiting on Pro Tools
        ProToolsSessionEventStream stream = client->sessionEvents();
        QCoro::Task<Feed> reading = readAll(stream);
        if (row.subscriptionHeld) {
            ASSERT_TRUE(transport->waitForRequests(2));
        } else {
            ASSERT_TRUE(transport->waitForStreams(1));
        }

        // WHEN the client is destroyed (and a held reply arrives afterwards)
        client.reset();
        gate->open();

        // THEN the feed finishes without an error, and no poll stays open
        const Feed feed = runTask(std::move(reading));
        EXPECT_EQ(feed.events, row.events);
        EXPECT_EQ(feed.failure, nullptr);
        if (row.subscriptionHeld) {
            EXPECT_EQ(transport->streamCount(), 0u);
        } else {
            EXPECT_TRUE(transport->waitForCancelledStream(0));
        }
    }
}

} // namespace

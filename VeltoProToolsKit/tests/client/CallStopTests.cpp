// A job's stop bound to the client: it reaches every call the client makes meanwhile, the
// re-registration and resend of a refused command included, and goes when the scope ends.
#include <VeltoProToolsKit/client/GRPCPTSLClient.h>
#include <VeltoProToolsKit/client/PTSLClient.h>

#include "tests/fakes/FakePTSLClient.h"
#include "tests/fakes/FakePTSLTransport.h"

#include <SystemKit/time/VirtualTime.h>
#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <utility>
#include <vector>

namespace ptk::callstoptest {
namespace {

using quenda::test::runTask;

template <class T> std::optional<PTSLError> callFailureOf(QCoro::Task<T> task)
{
    try {
        runTask(std::move(task));
    } catch (const PTSLError& error) {
        return error;
    }
    return std::nullopt;
}

struct BoundCallStop : ::testing::Test {
    sk::VirtualTime time;
    std::shared_ptr<FakePTSLTransport> transport = std::make_shared<FakePTSLTransport>();
    GRPCPTSLClient client{"127.0.0.1", 31416, transport, "job", PTSLHeaderVersion::v2025_10, testClientIdentity, time};
    std::stop_source job;

    void SetUp() override
    {
        transport->reply(PTSLCommand::registerConnection,
                         FakePTSLTransport::registered("conn-1", PTSLVersion::v2025_10));
        runTask(client.connect(testClientIdentity.companyName, testClientIdentity.applicationName));
    }
};

TEST_F(BoundCallStop, StoppingTheJobCancelsTheCallWaitingForProToolsAndTheScopeLeavesNothingBehind)
{
    // GIVEN Pro Tools sitting on the answer to the session name
    const FakePTSLTransport::Gate gate = FakePTSLTransport::gate();
    transport->reply(PTSLCommand::getSessionName, FakePTSLTransport::ok(R"({"session_name":"Held"})"), gate);

    std::optional<PTSLError> failure;
    {
        // WHEN the job that bound its stop asks for it, and is stopped meanwhile
        const PTSLCallStop scope(client, job.get_token());
        QCoro::Task<std::string> name = client.sessionName();
        ASSERT_TRUE(transport->waitForRequests(2));
        job.request_stop();
        failure = callFailureOf(std::move(name));
    }

    // THEN the call fails as a cancelled call, and the registration stays
    EXPECT_EQ(failure, cancelledCallError());
    EXPECT_EQ(client.sessionId(), "conn-1");
    // AND once the scope ended the stop (still requested) no longer reaches the calls
    transport->reply(PTSLCommand::getSessionName, FakePTSLTransport::ok(R"({"session_name":"Song"})"));
    EXPECT_EQ(runTask(client.sessionName()), "Song");
}

TEST_F(BoundCallStop, ACallMadeWhenTheBoundStopIsAlreadyRequestedSendsNothing)
{
    job.request_stop();
    const PTSLCallStop scope(client, job.get_token());
    const std::size_t sent = transport->sent().size();

    EXPECT_EQ(callFailureOf(client.trackList()), cancelledCallError());
    EXPECT_EQ(transport->sent().size(), sent);
    EXPECT_EQ(client.sessionId(), "conn-1");
}

TEST_F(BoundCallStop, TheReregistrationOfARefusedCommandTakesTheBoundStop)
{
    // GIVEN Pro Tools forgot the connection, and sits on the new registration
    transport->reply(PTSLCommand::getTrackList,
                     FakePTSLTransport::refused(FakePTSLTransport::errorPayload(
                         "PT_UnknownError", "Unknown session id: call RegisterConnection first")));
    const FakePTSLTransport::Gate gate = FakePTSLTransport::gate();
    transport->reply(PTSLCommand::registerConnection, FakePTSLTransport::registered("conn-2"), gate);
    const PTSLCallStop scope(client, job.get_token());

    // WHEN the job is stopped while the client registers again
    QCoro::Task<std::vector<Track>> tracks = client.trackList();
    ASSERT_TRUE(transport->waitForRequests(3));
    ASSERT_EQ(transport->sent().back().request.command, PTSLCommand::registerConnection);
    job.request_stop();

    // THEN the operation fails as a cancelled call and the command is not sent again
    EXPECT_EQ(callFailureOf(std::move(tracks)), cancelledCallError());
    EXPECT_EQ(transport->count(PTSLCommand::getTrackList), 1u);
}

TEST(PTSLCallStop, AHandshakeStoppedWhileItAsksTheHostVersionIsMadeAgainInFullNextTime)
{
    // GIVEN a host whose registration reports no version, sitting on the version asked for then
    sk::VirtualTime time;
    const auto transport = std::make_shared<FakePTSLTransport>();
    GRPCPTSLClient client{"127.0.0.1", 31416, transport, "job", PTSLHeaderVersion::v2025_10, testClientIdentity, time};
    transport->reply(PTSLCommand::registerConnection, FakePTSLTransport::registered("conn-1"));
    const FakePTSLTransport::Gate gate = FakePTSLTransport::gate();
    transport->reply(PTSLCommand::getPTSLVersion, FakePTSLTransport::ok(), gate);
    std::stop_source job;

    // WHEN the job connecting is stopped while the version is asked
    {
        const PTSLCallStop scope(client, job.get_token());
        QCoro::Task<void> connecting =
            client.connect(testClientIdentity.companyName, testClientIdentity.applicationName);
        ASSERT_TRUE(transport->waitForRequests(2));
        job.request_stop();
        EXPECT_EQ(callFailureOf(std::move(connecting)), cancelledCallError());
    }

    // THEN no half-made registration is kept: the next connect registers and asks again
    EXPECT_EQ(client.sessionId(), "");
    transport->reply(PTSLCommand::registerConnection, FakePTSLTransport::registered("conn-2", PTSLVersion::v2025_10));
    runTask(client.connect(testClientIdentity.companyName, testClientIdentity.applicationName));
    EXPECT_EQ(client.sessionId(), "conn-2");
    EXPECT_EQ(client.hostVersion(), PTSLVersion::v2025_10);
    EXPECT_EQ(transport->sentCommands(),
              (std::vector<PTSLCommand>{PTSLCommand::registerConnection, PTSLCommand::getPTSLVersion,
                                        PTSLCommand::registerConnection}));
}

TEST(PTSLCallStop, ScopesNestAndEachPutsTheStopBeforeItBack)
{
    sk::VirtualTime time;
    GRPCPTSLClient production{
        "127.0.0.1",        31416, std::make_shared<FakePTSLTransport>(), "job", PTSLHeaderVersion::v2025_10,
        testClientIdentity, time};
    FakePTSLClient fake; // keeps the stop as every client does by default
    const std::vector<std::pair<const char*, PTSLClient*>> clients = {{"production", &production}, {"fake", &fake}};

    for (const auto& [name, client] : clients) {
        SCOPED_TRACE(name);
        std::stop_source outer;
        std::stop_source inner;
        EXPECT_FALSE(client->callStop().stop_possible());
        {
            const PTSLCallStop jobScope(*client, outer.get_token());
            EXPECT_EQ(client->callStop(), outer.get_token());
            {
                const PTSLCallStop stepScope(*client, inner.get_token());
                EXPECT_EQ(client->callStop(), inner.get_token());
            }
            EXPECT_EQ(client->callStop(), outer.get_token());
        }
        EXPECT_FALSE(client->callStop().stop_possible());
    }
}

} // namespace
} // namespace ptk::callstoptest

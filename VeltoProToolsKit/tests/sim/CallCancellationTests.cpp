// A caller stopping a PTSL call while Pro Tools sits on it: the transport cancels the gRPC call,
// the caller gets the cancelled call's failure at once, and the registration stays for the
// calls that follow.
#include "ClientSimFixture.h"
#include "SilentPort.h"

#include <VeltoProToolsKit/client/PTSLClient.h>
#include <VeltoProToolsKit/transport/PTSLTransport.h>

#include <chrono>
#include <stop_token>

namespace ptk::simtest {
namespace {

using namespace std::chrono_literals;

// Long enough for a loaded machine, far below anything Pro Tools would be waited for: the
// failure must come from the stop, not from a wait running out.
constexpr auto promptly = 5s;

template <class T> std::optional<PTSLError> failureWithin(QCoro::Task<T> task, std::chrono::milliseconds watchdog)
{
    try {
        runTask(std::move(task), watchdog);
    } catch (const PTSLError& error) {
        return error;
    }
    return std::nullopt;
}

PTSLRequest sessionNameRequest(const std::string& connectionId, std::int64_t taskId = 1)
{
    return {taskId, PTSLCommand::getSessionName, connectionId, "", PTSLHeaderVersion::v2025_10};
}

struct CallCancellation : ::testing::Test {
    SimulatedHost sim{host2025_10};
    std::stop_source job;
};

TEST_F(CallCancellation, AHeldCallStoppedByItsCallerFailsAtOnceAndTheNextCallGetsThrough)
{
    // GIVEN a registered client and a Pro Tools that holds every reply
    sim.connect();
    sim.openDemo();
    const std::string connectionId = sim.client->sessionId();
    sim.proTools.faults().setHoldReplies(true);

    // WHEN a call Pro Tools holds is stopped by its caller
    QCoro::Task<PTSLResponse> held = sim.transport->send(sessionNameRequest(connectionId), job.get_token());
    ASSERT_TRUE(sim.proTools.waitForHeldReplies(1));
    job.request_stop();

    // THEN it fails with the cancelled call's failure, without Pro Tools answering or time passing
    const std::optional<PTSLError> failure = failureWithin(std::move(held), promptly);
    ASSERT_TRUE(failure);
    EXPECT_EQ(*failure, cancelledCallError());
    EXPECT_EQ(failure->fault(), PTSLError::Fault::cancelled);

    // AND once Pro Tools answers again the next call on the same registration gets through
    sim.proTools.faults().setHoldReplies(false);
    sim.proTools.releaseHeldReplies();
    const PTSLResponse next = runTask(sim.transport->send(sessionNameRequest(connectionId, 2)));
    EXPECT_EQ(Json::parse(next.bodyJSON).at("session_name"), "Demo");
}

TEST_F(CallCancellation, ACallWhoseStopIsAlreadyRequestedFailsAtOnceWithoutConnecting)
{
    // GIVEN a transport to a port that would accept a connection
    ptk::test::SilentPort port;
    GRPCChannelPTSLTransport transport("127.0.0.1", port.port(), {}, sim.time);
    job.request_stop();

    // WHEN a call is made with its stop already requested
    const std::optional<PTSLError> failure = failureWithin(transport.send(sessionNameRequest(""), job.get_token()), 1s);

    // THEN it fails as a cancelled call, and nobody connected
    EXPECT_EQ(failure, cancelledCallError());
    EXPECT_FALSE(port.connectionArrives(200ms));
}

TEST_F(CallCancellation, ACallWaitingForItsConnectionIsStoppedBeforeTheWaitRunsOut)
{
    // GIVEN Pro Tools not listening, and a call waiting for the connection (30 s of virtual time)
    sim.proTools.server().stop();
    QCoro::Task<PTSLResponse> waiting = sim.transport->send(sessionNameRequest(""), job.get_token());
    ASSERT_TRUE(sim.time.waitForPendingSleeps(1));

    // WHEN its caller stops it, with no time passing
    job.request_stop();

    // THEN it fails as a cancelled call, not as a connection that never came
    EXPECT_EQ(failureWithin(std::move(waiting), promptly), cancelledCallError());
}

TEST_F(CallCancellation, AnOperationUnderABoundStopIsCancelledAndTheRegistrationStays)
{
    // GIVEN a registered client and a Pro Tools that holds every reply
    sim.connect();
    sim.openDemo();
    const std::string connectionId = sim.client->sessionId();
    sim.proTools.faults().setHoldReplies(true);

    std::optional<PTSLError> failure;
    {
        // WHEN a job binds its stop and asks for the session while Pro Tools holds the reply
        const PTSLCallStop scope(*sim.client, job.get_token());
        QCoro::Task<SessionInfo> reading = sim.client->sessionInfo();
        ASSERT_TRUE(sim.proTools.waitForHeldReplies(1));
        // AND the job is stopped
        job.request_stop();
        failure = failureWithin(std::move(reading), promptly);
    }

    // THEN the operation fails as a cancelled call, and the registration is kept
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), PTSLError::Case::connectionFailed);
    EXPECT_EQ(failure->fault(), PTSLError::Fault::cancelled);
    EXPECT_EQ(sim.client->sessionId(), connectionId);

    // AND after the scope, with Pro Tools answering again, the next operation works without a
    // new registration
    EXPECT_FALSE(sim.client->callStop().stop_possible());
    sim.proTools.faults().setHoldReplies(false);
    sim.proTools.releaseHeldReplies();
    const std::size_t registrations = sim.callsOf(command::registerConnection).size();
    EXPECT_EQ(runTask(sim.client->sessionName()), "Demo");
    EXPECT_EQ(sim.callsOf(command::registerConnection).size(), registrations);
}

} // namespace
} // namespace ptk::simtest

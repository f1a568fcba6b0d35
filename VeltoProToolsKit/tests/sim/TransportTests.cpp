#include "SilentPort.h"

#include <VeltoProToolsKit/client/PTSLError.h>
#include <VeltoProToolsKit/transport/GRPCChannelPTSLTransport.h>

#include <ProToolsSimulator/ptsl/PTSLServer.h>

#include <SystemKit/logging/Logger.h>
#include <SystemKit/time/VirtualTime.h>
#include <TestSupport/Async.h>

#include <QTest>

#include <gtest/gtest.h>

#include <future>
#include <optional>

namespace {

using namespace std::chrono_literals;
using ptk::GRPCChannelPTSLTransport;
using ptk::PTSLCommand;
using ptk::PTSLError;
using ptk::PTSLRequest;
using ptk::PTSLResponse;
using quenda::test::runTask;

const std::string logSubsystem = "com.velto.VeltoProToolsKit";
constexpr int getSessionName = 42; // the schema's CommandId of GetSessionName
constexpr int getTrackList = 3;
constexpr int pollEvents = 135;

PTSLRequest request(PTSLCommand command = PTSLCommand::getSessionName, std::int64_t taskId = 1)
{
    return {taskId, command, "", "", ptk::PTSLHeaderVersion::v2025_10};
}

// Reconnects fast; the connection wait stays at its 30 seconds, on virtual time.
ptk::GRPCTransportSettings fastReconnect()
{
    ptk::GRPCTransportSettings settings;
    settings.reconnectFirstDelay = 20ms;
    settings.reconnectLongestDelay = 50ms;
    settings.connectAttemptTimeout = 1s;
    return settings;
}

template <class T> std::optional<PTSLError> failureOf(QCoro::Task<T> task)
{
    try {
        runTask(std::move(task));
    } catch (const PTSLError& error) {
        return error;
    }
    return std::nullopt;
}

std::optional<PTSLError> failureOfNext(ptk::PTSLResponseStream& stream)
{
    return failureOf(stream.next());
}

class TransportTest : public ::testing::Test {
protected:
    void SetUp() override { port = server.start(0); }
    void TearDown() override
    {
        transport.reset();
        quenda::test::drainEvents(); // lets the cancelled connection waits end
    }

    GRPCChannelPTSLTransport& makeTransport(int atPort, ptk::GRPCTransportSettings settings = fastReconnect())
    {
        transport = std::make_unique<GRPCChannelPTSLTransport>("127.0.0.1", atPort, settings, time);
        return *transport;
    }
    GRPCChannelPTSLTransport& makeTransport() { return makeTransport(port); }

    ptsim::PTSLServer server;
    int port = 0;
    sk::VirtualTime time;
    std::unique_ptr<GRPCChannelPTSLTransport> transport;
};

// ---- the connection -------------------------------------------------------------------------

TEST_F(TransportTest, OpensNoConnectionUntilTheFirstSendAndEndsThatCallWhenDestroyed)
{
    ptk::test::SilentPort listener;
    // GIVEN a transport to a listening port
    makeTransport(listener.port());
    quenda::test::drainEvents();
    // THEN nobody connects
    EXPECT_FALSE(listener.connectionArrives(100ms));

    // WHEN a command is sent THEN the connection is made
    QCoro::Task<PTSLResponse> pending = transport->send(request());
    EXPECT_TRUE(listener.connectionArrives(10s));

    // WHEN the transport goes while the call waits for its answer
    transport.reset();
    // THEN the caller is resumed with connectionFailed, not left waiting
    const auto failure = failureOf(std::move(pending));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), PTSLError::Case::connectionFailed);
}

TEST_F(TransportTest, WithNothingListeningACallFailsAfterTheConnectionWaitAndALaterCallGetsThrough)
{
    server.setHandler(getSessionName, [](const ptsim::CallRecord&) { return ptsim::Reply::completed("{}"); });
    server.stop();
    makeTransport(port);

    // WHEN a command is sent with nothing listening, and the wait for a connection runs out
    sk::log::ScopedCapture capture;
    QCoro::Task<PTSLResponse> pending = transport->send(request());
    ASSERT_TRUE(time.waitForPendingSleeps(1));
    time.advance(30s);
    // THEN it fails with connectionFailed carrying the reason
    EXPECT_EQ(
        failureOf(std::move(pending)),
        PTSLError::connectionFailed("Could not connect to 127.0.0.1:" + std::to_string(port) + " within 30 seconds"));
    // AND the log names the wait that ran out
    EXPECT_EQ(capture.lines(logSubsystem),
              std::vector<std::string>{"PTSL transport: no connection to 127.0.0.1:" + std::to_string(port)
                                       + ", waited out 30000 ms"});

    // WHEN Pro Tools starts listening later THEN the same transport reaches it
    server.restart();
    const PTSLResponse response = runTask(transport->send(request()));
    EXPECT_EQ(response.status, ptk::PTSLTaskStatus::completed);
    EXPECT_EQ(server.callCount(), 1u);
}

// How Pro Tools comes back after it quit, on the same port.
struct RelaunchRow {
    const char* name;
    bool callWhileAway;   // a call is made while nothing listens, and waits for the new process
    bool renewedOnLaunch; // the launch is noticed (the transport renewed) before the next call
};

const RelaunchRow relaunchTable[] = {
    {"noticed before the next call", false, true},
    {"not yet noticed at the next call", false, false},
    {"a call waiting across the relaunch, then noticed", true, true},
    {"a call waiting across the relaunch, never noticed", true, false},
};

TEST_F(TransportTest, AfterProToolsIsStartedAgainOnTheSamePortCallsAreAnsweredWithoutWaitingOutAConnectionWait)
{
    server.setHandler(getSessionName, [](const ptsim::CallRecord&) { return ptsim::Reply::completed("{}"); });
    for (const RelaunchRow& row : relaunchTable) {
        SCOPED_TRACE(row.name);
        // GIVEN a transport that has reached Pro Tools
        makeTransport();
        ASSERT_EQ(runTask(transport->send(request())).status, ptk::PTSLTaskStatus::completed);
        sk::log::ScopedCapture capture;

        // WHEN Pro Tools quits and starts again on the same port
        server.stop();
        // A process takes seconds to start again, long after the channel saw its connection go;
        // a call made before that would go out on the connection that is going, not wait for the
        // new process.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !transport->isConnected(); }, 10'000));
        std::optional<QCoro::Task<PTSLResponse>> waiting;
        if (row.callWhileAway) {
            waiting.emplace(transport->send(request(PTSLCommand::getSessionName, 2)));
            ASSERT_TRUE(time.waitForPendingSleeps(1));
        }
        ASSERT_EQ(server.restart(), port);
        if (row.renewedOnLaunch) {
            transport->renewConnection();
        }

        // THEN the waiting call and the next one are answered by the new process, on virtual time
        // that never moves: no wait for a connection ran out
        if (waiting) {
            EXPECT_EQ(runTask(std::move(*waiting)).status, ptk::PTSLTaskStatus::completed);
        }
        EXPECT_EQ(runTask(transport->send(request(PTSLCommand::getSessionName, 3))).status,
                  ptk::PTSLTaskStatus::completed);
        for (const std::string& line : capture.lines(logSubsystem)) {
            EXPECT_EQ(line.find("waited out"), std::string::npos) << line;
        }
        transport.reset();
        quenda::test::drainEvents();
    }
}

TEST_F(TransportTest, TheConnectionWaitDoesNotLimitTheWaitForTheAnswer)
{
    std::promise<std::shared_ptr<ptsim::PendingReply>> held;
    server.setDeferredHandler(getSessionName, [&](const ptsim::CallRecord&, std::shared_ptr<ptsim::PendingReply> p) {
        held.set_value(std::move(p));
    });
    makeTransport();

    // GIVEN a first call, made before any connection, that Pro Tools holds unanswered
    QCoro::Task<PTSLResponse> pending = transport->send(request());
    auto reply = held.get_future();
    ASSERT_EQ(reply.wait_for(10s), std::future_status::ready);
    // WHEN the connection wait passes
    ASSERT_TRUE(time.waitForPendingSleeps(1));
    time.advance(31s);
    // AND Pro Tools answers afterwards
    reply.get()->answer(ptsim::Reply::completed("{\"session_name\":\"Mix\"}"));
    // THEN the caller gets the answer
    EXPECT_EQ(runTask(std::move(pending)).bodyJSON, "{\"session_name\":\"Mix\"}");
}

TEST_F(TransportTest, CallsBeyondTheCapOfWaitingCallsFailAtOnce)
{
    server.stop();
    ptk::GRPCTransportSettings settings = fastReconnect();
    settings.maxWaitingCalls = 2;
    makeTransport(port, settings);

    // GIVEN two calls waiting for a connection
    QCoro::Task<PTSLResponse> first = transport->send(request(PTSLCommand::getSessionName, 1));
    QCoro::Task<PTSLResponse> second = transport->send(request(PTSLCommand::getSessionName, 2));
    // WHEN a third is made THEN it fails at once, with the words of a passing failure
    const auto refused = failureOf(transport->send(request(PTSLCommand::getSessionName, 3)));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind(), PTSLError::Case::connectionFailed);
    EXPECT_NE(refused->text().find("tooManyWaiters"), std::string::npos) << refused->text();

    // WHEN the transport goes THEN the waiting calls end with connectionFailed
    transport.reset();
    for (QCoro::Task<PTSLResponse>* waiting : {&first, &second}) {
        const auto failure = failureOf(std::move(*waiting));
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind(), PTSLError::Case::connectionFailed);
    }
}

// ---- a new Pro Tools process -----------------------------------------------------------------

TEST_F(TransportTest, ARenewedTransportMakesItsNextCallOverANewConnection)
{
    ptk::test::SilentPort listener;
    // A connection attempt outlasts the test: the old channel makes no second connection of its own.
    ptk::GRPCTransportSettings settings = fastReconnect();
    settings.connectAttemptTimeout = 120s;
    makeTransport(listener.port(), settings);
    // GIVEN a call on the transport's connection, unanswered
    QCoro::Task<PTSLResponse> first = transport->send(request(PTSLCommand::getSessionName, 1));
    ASSERT_TRUE(listener.accepts(10s));

    // WHEN a new Pro Tools process starts AND a call is made
    transport->renewConnection();
    QCoro::Task<PTSLResponse> second = transport->send(request(PTSLCommand::getSessionName, 2));

    // THEN that call opens a connection of its own
    EXPECT_TRUE(listener.accepts(10s));
    // AND when the transport goes, both calls end
    transport.reset();
    for (QCoro::Task<PTSLResponse>* call : {&first, &second}) {
        const auto failure = failureOf(std::move(*call));
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind(), PTSLError::Case::connectionFailed);
    }
}

TEST_F(TransportTest, ACallMadeBeforeARenewalGetsItsAnswerAndARenewalTwoLaunchesLaterEndsWhatIsLeft)
{
    std::promise<std::shared_ptr<ptsim::PendingReply>> firstHeld;
    std::promise<std::shared_ptr<ptsim::PendingReply>> secondHeld;
    int held = 0;
    server.setDeferredHandler(getSessionName, [&](const ptsim::CallRecord&, std::shared_ptr<ptsim::PendingReply> p) {
        (held++ == 0 ? firstHeld : secondHeld).set_value(std::move(p));
    });
    server.setHandler(getTrackList, [](const ptsim::CallRecord&) { return ptsim::Reply::completed("{}"); });
    makeTransport();

    // GIVEN a call that Pro Tools holds unanswered
    QCoro::Task<PTSLResponse> first = transport->send(request(PTSLCommand::getSessionName, 1));
    auto firstReply = firstHeld.get_future();
    ASSERT_EQ(firstReply.wait_for(10s), std::future_status::ready);

    // WHEN a new Pro Tools starts, each of the clients sharing the transport renewing it
    for (int client = 0; client < 4; ++client) {
        transport->renewConnection();
    }
    // THEN a new call gets through on the new connection
    EXPECT_EQ(runTask(transport->send(request(PTSLCommand::getTrackList, 2))).status, ptk::PTSLTaskStatus::completed);
    // AND the held call still gets its answer on the retired one
    firstReply.get()->answer(ptsim::Reply::completed("{\"session_name\":\"Mix\"}"));
    EXPECT_EQ(runTask(std::move(first)).bodyJSON, "{\"session_name\":\"Mix\"}");

    // GIVEN another held call, on the new connection
    QCoro::Task<PTSLResponse> second = transport->send(request(PTSLCommand::getSessionName, 3));
    auto secondReply = secondHeld.get_future();
    ASSERT_EQ(secondReply.wait_for(10s), std::future_status::ready);
    // WHEN another process starts and is reached, then yet another starts
    transport->renewConnection();
    EXPECT_EQ(runTask(transport->send(request(PTSLCommand::getTrackList, 4))).status, ptk::PTSLTaskStatus::completed);
    transport->renewConnection();
    // THEN the call to the process two launches ago has ended, as a call of a transport that goes
    const auto failure = failureOf(std::move(second));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), PTSLError::Case::connectionFailed);
}

// ---- unary replies --------------------------------------------------------------------------

TEST_F(TransportTest, TheRequestArrivesWithItsHeaderAndBody)
{
    makeTransport();
    runTask(transport->send(
        PTSLRequest{7, PTSLCommand::getTrackList, "conn-9", "{\"a\":1}", ptk::PTSLHeaderVersion::v2025_10}));
    const ptsim::CallRecord call = server.call(0);
    EXPECT_EQ(call.kind, ptsim::CallKind::unary);
    EXPECT_EQ(call.header.taskId, "7");
    EXPECT_EQ(call.header.command, 3);
    EXPECT_EQ(call.header.version, 2025);
    EXPECT_EQ(call.header.versionMinor, 10);
    EXPECT_EQ(call.header.versionRevision, 0);
    EXPECT_EQ(call.header.sessionId, "conn-9");
    EXPECT_EQ(call.rawBody, "{\"a\":1}");
}

ptsim::Reply headerless()
{
    ptsim::Reply reply;
    reply.header.reset();
    return reply;
}

ptsim::Reply withHeader(int status, int version, int minor, int revision, std::string body = {}, std::string error = {})
{
    ptsim::Reply reply;
    reply.header->status = status;
    reply.header->version = version;
    reply.header->versionMinor = minor;
    reply.header->versionRevision = revision;
    reply.body = std::move(body);
    reply.error = std::move(error);
    return reply;
}

const std::string errorPayload = ptsim::errorPayload({{"PT_NoOpenedSession", "No session is open", false}});

struct ReplyRow {
    const char* name;
    ptsim::Reply reply;
    ptk::PTSLTaskStatus status;
    std::optional<ptk::PTSLVersion> host;
    std::optional<std::string> errorJSON;
    std::vector<std::string> lines;
};

const ReplyRow replyTable[] = {
    {"no header",
     headerless(),
     ptk::PTSLTaskStatus::queued,
     std::nullopt,
     std::nullopt,
     {"PTSL GetSessionName → status=queued progress=0 host=unreported body=0B"}},
    {"status 42",
     withHeader(42, 2025, 10, 0),
     ptk::PTSLTaskStatus::completed,
     ptk::PTSLVersion{2025, 10, 0},
     std::nullopt,
     {"PTSL GetSessionName → status=completed progress=0 host=PTSL 2025.10.0 body=0B"}},
    {"version 0, minor 10",
     withHeader(3, 0, 10, 0),
     ptk::PTSLTaskStatus::completed,
     std::nullopt,
     std::nullopt,
     {"PTSL GetSessionName → status=completed progress=0 host=unreported body=0B"}},
    {"an error payload with status completed",
     withHeader(3, 2025, 10, 0, "{}", errorPayload),
     ptk::PTSLTaskStatus::completed,
     ptk::PTSLVersion{2025, 10, 0},
     errorPayload,
     {"PTSL GetSessionName → status=completed progress=0 host=PTSL 2025.10.0 body=2B",
      "PTSL GetSessionName error payload: " + errorPayload}},
    {"a failing status",
     withHeader(4, 2025, 6, 0, "", errorPayload),
     ptk::PTSLTaskStatus::failed,
     ptk::PTSLVersion{2025, 6, 0},
     errorPayload,
     {"PTSL GetSessionName → status=failed progress=0 host=PTSL 2025.6.0 body=0B",
      "PTSL GetSessionName error payload: " + errorPayload}},
    {"a non-ASCII body",
     withHeader(3, 2025, 10, 0, "{\"session_name\":\"Caf\xC3\xA9 \xF0\x9F\x8E\xB9\"}"),
     ptk::PTSLTaskStatus::completed,
     ptk::PTSLVersion{2025, 10, 0},
     std::nullopt,
     {"PTSL GetSessionName → status=completed progress=0 host=PTSL 2025.10.0 body=25B"}},
};

TEST_F(TransportTest, RepliesAreReturnedAsTheyCameAndLogged)
{
    makeTransport();
    for (const ReplyRow& row : replyTable) {
        SCOPED_TRACE(row.name);
        // GIVEN Pro Tools answers GetSessionName so
        server.setHandler(getSessionName, [reply = row.reply](const ptsim::CallRecord&) { return reply; });
        sk::log::ScopedCapture capture;
        // WHEN it is sent THEN the reply comes back, failing statuses and error payloads included
        const PTSLResponse response = runTask(transport->send(request()));
        EXPECT_EQ(response.status, row.status);
        EXPECT_EQ(response.hostVersion, row.host);
        EXPECT_EQ(response.bodyJSON, row.reply.body);
        EXPECT_EQ(response.errorJSON, row.errorJSON);
        EXPECT_EQ(capture.lines(logSubsystem), row.lines);
    }
}

TEST_F(TransportTest, AFailedCallIsConnectionFailedWithItsStatusText)
{
    const std::pair<grpc::Status, std::string> failures[] = {
        {grpc::Status(grpc::StatusCode::INTERNAL, "Pro Tools crashed"), "Pro Tools crashed"},
        {grpc::Status(grpc::StatusCode::NOT_FOUND, ""), "gRPC status not found (5)"},
        {grpc::Status(grpc::StatusCode::UNAVAILABLE, ""), "gRPC status unavailable (14)"},
    };
    makeTransport();
    for (const auto& [status, text] : failures) {
        SCOPED_TRACE(text);
        server.setHandler(getSessionName,
                          [status = status](const ptsim::CallRecord&) { return ptsim::Reply::failedCall(status); });
        EXPECT_EQ(failureOf(transport->send(request())), PTSLError::connectionFailed(text));
    }
}

TEST_F(TransportTest, AReplyOverFourMebibytesFails)
{
    makeTransport();
    // GIVEN replies just under and over the 4 MiB limit of a message
    const std::size_t envelope = 64;
    for (const auto& [bodySize, fits] :
         {std::pair{4 * 1024 * 1024 - envelope, true}, std::pair{std::size_t{4 * 1024 * 1024}, false}}) {
        SCOPED_TRACE(bodySize);
        server.setHandler(getSessionName, [size = bodySize](const ptsim::CallRecord&) {
            return ptsim::Reply::completed(std::string(size, 'x'));
        });
        const auto failure = failureOf(transport->send(request()));
        if (fits) {
            EXPECT_FALSE(failure);
        } else {
            ASSERT_TRUE(failure);
            EXPECT_EQ(failure->kind(), PTSLError::Case::connectionFailed);
            EXPECT_NE(failure->text().find("4194304"), std::string::npos) << failure->text();
        }
    }
}

// ---- streams --------------------------------------------------------------------------------

std::vector<std::string> bodiesOf(ptk::PTSLResponseStream& stream, std::size_t count)
{
    std::vector<std::string> bodies;
    for (std::size_t i = 0; i < count; ++i) {
        const std::optional<PTSLResponse> next = runTask(stream.next());
        if (!next) {
            break;
        }
        bodies.push_back(next->bodyJSON);
    }
    return bodies;
}

TEST_F(TransportTest, AStreamDeliversEveryReplyInOrderAndEndsWhenProToolsEndsIt)
{
    server.setStreamHandler(pollEvents, [](const ptsim::CallRecord&, std::shared_ptr<ptsim::StreamController>) {});
    makeTransport();
    // WHEN a stream is opened THEN the call starts before anyone reads
    ptk::PTSLResponseStream stream = transport->stream(request(PTSLCommand::pollEvents));
    const auto controller = server.waitForStream(0);
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->request().command(), pollEvents);

    // WHEN Pro Tools sends replies faster than they are read, then ends the call
    for (const char* body : {"{\"n\":1}", "{\"n\":2}", "{\"n\":3}"}) {
        ASSERT_TRUE(controller->push(ptsim::Reply::completed(body)));
    }
    ASSERT_TRUE(controller->finish());
    // THEN every reply arrives in order, then the end
    EXPECT_EQ(bodiesOf(stream, 4), (std::vector<std::string>{"{\"n\":1}", "{\"n\":2}", "{\"n\":3}"}));
}

TEST_F(TransportTest, AStreamThatFailsEndsWithConnectionFailedAfterItsReplies)
{
    const std::pair<grpc::Status, std::string> failures[] = {
        {grpc::Status(grpc::StatusCode::UNAVAILABLE, "Pro Tools went away"), "Pro Tools went away"},
        {grpc::Status(grpc::StatusCode::ABORTED, ""), "gRPC status aborted (10)"},
    };
    server.setStreamHandler(pollEvents, [](const ptsim::CallRecord&, std::shared_ptr<ptsim::StreamController>) {});
    makeTransport();
    std::size_t index = 0;
    for (const auto& [status, text] : failures) {
        SCOPED_TRACE(text);
        ptk::PTSLResponseStream stream = transport->stream(request(PTSLCommand::pollEvents));
        const auto controller = server.waitForStream(index++);
        ASSERT_TRUE(controller);
        ASSERT_TRUE(controller->push(ptsim::Reply::completed("{\"n\":1}")));
        ASSERT_TRUE(controller->fail(status));

        EXPECT_EQ(bodiesOf(stream, 1), std::vector<std::string>{"{\"n\":1}"});
        EXPECT_EQ(failureOfNext(stream), PTSLError::connectionFailed(text));
    }
}

TEST_F(TransportTest, StoppingTheConsumerCancelsTheCall)
{
    server.setStreamHandler(pollEvents, [](const ptsim::CallRecord&, std::shared_ptr<ptsim::StreamController>) {});
    makeTransport();
    ptk::PTSLResponseStream stream = transport->stream(request(PTSLCommand::pollEvents));
    const auto controller = server.waitForStream(0);
    ASSERT_TRUE(controller);
    ASSERT_TRUE(controller->push(ptsim::Reply::completed("{\"n\":1}")));
    ASSERT_EQ(bodiesOf(stream, 1), std::vector<std::string>{"{\"n\":1}"});

    // WHEN the consumer stops after the first reply
    stream.stop();
    // THEN Pro Tools sees the call cancelled and can send nothing more
    EXPECT_TRUE(controller->waitUntilCancelled());
    EXPECT_FALSE(controller->push(ptsim::Reply::completed("{\"n\":2}")));
    // AND the stopped stream yields nothing
    EXPECT_EQ(runTask(stream.next()), std::nullopt);
}

TEST_F(TransportTest, DestroyingTheTransportEndsItsStreamsWithConnectionFailed)
{
    server.setStreamHandler(pollEvents, [](const ptsim::CallRecord&, std::shared_ptr<ptsim::StreamController>) {});
    makeTransport();
    ptk::PTSLResponseStream stream = transport->stream(request(PTSLCommand::pollEvents));
    const auto controller = server.waitForStream(0);
    ASSERT_TRUE(controller);

    transport.reset();

    const auto failure = failureOfNext(stream);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), PTSLError::Case::connectionFailed);
    EXPECT_TRUE(controller->waitUntilCancelled());
}

} // namespace

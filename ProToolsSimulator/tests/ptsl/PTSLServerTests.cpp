/*
 * Runs a PTSLServer on a local port and talks to it through a real gRPC client, so each test sees
 * both ends of a call. A request goes from the client into the server's log, then to the handler
 * set for its command or to a default answer, and the reply travels back as a response. Handlers
 * run off the test's thread, so promises and waitForCalls carry results across before anything is
 * checked. Held calls hand the test a PendingReply, which can be answered once, or not at all
 * after a cancel or a stop.
 */
#include <ProToolsSimulator/ptsl/PTSLServer.h>

#include <ProToolsSimulator/tests/support/TestClient.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <functional>
#include <future>

namespace ptsim {
namespace {

using test::makeRequest;
using test::TestClient;

// Kept as plain ints so that the same constant serves makeRequest, the handler setters and
// comparisons with logged or returned command numbers.
constexpr int getTrackList = ptsl::CId_GetTrackList;
constexpr int getPTSLVersion = ptsl::CId_GetPTSLVersion;

// Every test gets its own server, so log indices start at 0 and no script leaks from one test to
// the next. Clients made inside a test body are destroyed before this member server is.
class PTSLServerTest : public ::testing::Test {
protected:
    // Port 0 lets the system pick a free port, and start returns the one really bound. Clients
    // must use that value, not the 0 asked for.
    void SetUp() override { port = server.start(0); }

    PTSLServer server;
    int port = 0;
};

// ---- listener -------------------------------------------------------------------------------

TEST_F(PTSLServerTest, StartsOnAnEphemeralPortAndServesThere)
{
    // GIVEN a server started on port 0 (SetUp)
    // THEN it reports the port it chose and answers there
    ASSERT_GT(port, 0);
    EXPECT_EQ(server.port(), port);
    EXPECT_TRUE(server.isRunning());
    // The port and the running flag are only the server's own word; this call proves that
    // something answers there.
    TestClient client(port);
    ptsl::Response response;
    EXPECT_TRUE(client.send(makeRequest(getPTSLVersion), response).ok());
}

TEST_F(PTSLServerTest, ATakenPortIsRefused)
{
    // GIVEN the port is in use by a running server
    PTSLServer second;
    // WHEN another server tries to listen on it THEN it is told, instead of sharing the port
    EXPECT_THROW(second.start(port), PTSLServerError);
    // A start that throws must leave the object stopped, not half running.
    EXPECT_FALSE(second.isRunning());
}

TEST_F(PTSLServerTest, StopDropsClientsAndRestartServesOnTheSamePortAgain)
{
    TestClient client(port);
    ptsl::Response response;
    // This first call opens the connection, so the stop below hits a connected client and not one
    // still dialling.
    ASSERT_TRUE(client.send(makeRequest(getPTSLVersion), response).ok());

    // WHEN the server stops THEN the connected client sees it gone
    server.stop();
    EXPECT_FALSE(server.isRunning());
    // With waitForReady false, gRPC fails the call as soon as it finds no connection. With true it
    // would keep waiting for the server until the deadline and end with a different code.
    EXPECT_EQ(client.send(makeRequest(getPTSLVersion), response, /*waitForReady=*/false).error_code(),
              grpc::StatusCode::UNAVAILABLE);

    // WHEN it restarts THEN it is on the same port and the same client gets through again
    EXPECT_EQ(server.restart(), port);
    EXPECT_TRUE(server.isRunning());
    // Waiting for ready matters here: after the failed call the channel may still be backing off
    // before it reconnects, and a fail-fast call could be refused although the server is up. The
    // call made while stopped never reached the server, so the log holds two entries: one from
    // before the stop and this one.
    EXPECT_TRUE(client.send(makeRequest(getPTSLVersion), response, /*waitForReady=*/true).ok());
    // and the log spans both runs
    EXPECT_EQ(server.callCount(), 2u);
}

TEST_F(PTSLServerTest, StoppingEndsAHeldCall)
{
    // Carries the held call from the handler's thread to the test. A promise takes one value only,
    // so a second getTrackList call in this test would make set_value throw.
    std::promise<std::shared_ptr<PendingReply>> held;
    // The handler stores the pending reply and returns without answering, which leaves the client
    // waiting.
    server.setDeferredHandler(getTrackList, [&](const CallRecord&, std::shared_ptr<PendingReply> pending) {
        held.set_value(std::move(pending));
    });
    TestClient client(port);
    std::promise<grpc::Status> clientStatus;
    // The asynchronous call uses the context, request and response until its callback runs, so all
    // of them must outlive it. The wait on clientStatus at the end of the test ensures that.
    grpc::ClientContext context;
    TestClient::setDeadline(context);
    ptsl::Request request = makeRequest(getTrackList);
    ptsl::Response response;
    client.stub().async()->SendGrpcRequest(&context, &request, &response,
                                           [&](grpc::Status status) { clientStatus.set_value(status); });
    // Blocks until the handler has run. Without this wait, stop could come before the request
    // arrived, and the test would no longer cover a held call.
    std::shared_ptr<PendingReply> pending = held.get_future().get();

    // WHEN the server stops with the call still unanswered
    server.stop();

    // THEN the call is over on both sides
    EXPECT_TRUE(pending->isCancelled());
    // The return value tells the holder that the answer went nowhere; a late answer to an ended
    // call is refused, not an error.
    EXPECT_FALSE(pending->answer(Reply::completed("{}")));
    // Only failure is asserted, not a particular code. The get also waits for the client callback,
    // after which the locals above may be destroyed.
    EXPECT_FALSE(clientStatus.get_future().get().ok());
}

// ---- request log ----------------------------------------------------------------------------

TEST_F(PTSLServerTest, RecordsHeaderFieldsAndTheBodyAsSentAndAsParsed)
{
    // The track name is sent with an escaped slash, which JSON allows but does not need. The raw
    // body must keep the text Kick\/In, while the parsed body holds Kick/In, so a log that rebuilt
    // the raw text from the parsed JSON would fail here.
    ptsl::Request full;
    ptsl::RequestHeader* header = full.mutable_header();
    header->set_task_id("task-77");
    header->set_command(static_cast<ptsl::CommandId>(ptsl::CId_RenameTargetTrack));
    header->set_version(2025);
    header->set_version_minor(6);
    header->set_version_revision(1);
    header->set_session_id("session-9");
    header->set_versioned_request_header_json(R"({"version":2025})");
    full.set_request_body_json(R"({"track_name":"Kick\/In","new_name":"Kick"})");

    // The cast puts in a number that has no enumerator, and the log must keep 999 as it came.
    ptsl::Request outsideTheSchema;
    outsideTheSchema.mutable_header()->set_command(static_cast<ptsl::CommandId>(999));

    // Leaves the header unset, as opposed to set with empty fields. The two look alike field by
    // field, so hasHeader is what tells them apart.
    ptsl::Request noHeader;
    noHeader.set_request_body_json("{}");

    struct Case {
        const char* name;
        ptsl::Request request;
        bool hasHeader;
        // Filled by position in the cases below: task id, command, version, minor, revision,
        // session id, versioned JSON. The 8 in the first case has to match CId_RenameTargetTrack,
        // which the request sets by name.
        RequestHeaderRecord header;
        std::string rawBody;
        // Null stands for a request that sent no body. That is not an error, so bodyError stays
        // unset for it as well, unlike the malformed bodies tested further down.
        nlohmann::json body;
    };
    const std::vector<Case> cases = {
        {"every field",
         full,
         true,
         {"task-77", 8, 2025, 6, 1, "session-9", R"({"version":2025})"},
         R"({"track_name":"Kick\/In","new_name":"Kick"})",
         {{"track_name", "Kick/In"}, {"new_name", "Kick"}}},
        {"a command number outside the schema, no body",
         outsideTheSchema,
         true,
         {"", 999, 0, 0, 0, "", ""},
         "",
         nullptr},
        {"no header", noHeader, false, {}, "{}", nlohmann::json::object()},
    };

    TestClient client(port);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        ptsl::Response response;
        // The status is ignored on purpose: how these commands are answered is not the subject,
        // only what was logged.
        client.send(cases[i].request, response);
        // Log entry i exists once i + 1 calls have come in. The assert stops the test before
        // call(i), which throws for an index past the end.
        ASSERT_TRUE(server.waitForCalls(i + 1));
        const CallRecord call = server.call(i);
        EXPECT_EQ(call.index, i);
        EXPECT_EQ(call.kind, CallKind::unary);
        EXPECT_EQ(call.hasHeader, cases[i].hasHeader);
        EXPECT_EQ(call.header.taskId, cases[i].header.taskId);
        EXPECT_EQ(call.command(), cases[i].header.command);
        EXPECT_EQ(call.header.version, cases[i].header.version);
        EXPECT_EQ(call.header.versionMinor, cases[i].header.versionMinor);
        EXPECT_EQ(call.header.versionRevision, cases[i].header.versionRevision);
        EXPECT_EQ(call.header.sessionId, cases[i].header.sessionId);
        EXPECT_EQ(call.header.versionedRequestHeaderJson, cases[i].header.versionedRequestHeaderJson);
        EXPECT_EQ(call.rawBody, cases[i].rawBody);
        EXPECT_EQ(call.body, cases[i].body);
        EXPECT_FALSE(call.bodyError.has_value());
    }
}

TEST_F(PTSLServerTest, WaitsForCallsThatArriveFromAnotherThread)
{
    TestClient client(port);
    // WHEN three calls are sent without waiting for their answers
    struct Pending {
        // One call's whole state. It lives on the heap because a ClientContext cannot be copied or
        // moved, and because the running call and its callback keep references that growth of the
        // vector must not break.
        grpc::ClientContext context;
        ptsl::Request request = makeRequest(getPTSLVersion);
        ptsl::Response response;
        std::promise<void> done;
    };
    std::vector<std::unique_ptr<Pending>> calls;
    for (int i = 0; i < 3; ++i) {
        // Refers to the heap object and not to the vector's slot, so it stays valid when later
        // calls are added.
        auto& pending = *calls.emplace_back(std::make_unique<Pending>());
        TestClient::setDeadline(pending.context);
        client.stub().async()->SendGrpcRequest(&pending.context, &pending.request, &pending.response,
                                               [&pending](grpc::Status) { pending.done.set_value(); });
    }
    // THEN the test can wait for all three, and no more have come
    EXPECT_TRUE(server.waitForCalls(3));
    EXPECT_EQ(server.calls().size(), 3u);
    // A zero timeout only looks at the count as it stands, so the expected failure costs no
    // waiting time.
    EXPECT_FALSE(server.waitForCalls(4, std::chrono::milliseconds(0)));
    EXPECT_THROW(server.call(3), std::out_of_range);
    // Waits for every callback before the vector goes, since each one still writes to its Pending.
    for (auto& pending : calls) {
        pending->done.get_future().wait();
    }
}

// ---- malformed bodies -----------------------------------------------------------------------

TEST_F(PTSLServerTest, ABodyThatIsNotAJSONObjectIsAnsweredWithAPTSLError)
{
    // Atomic because the handler increments it on a server thread while the test reads it on its
    // own.
    std::atomic<int> handled = 0;
    server.setHandler(getTrackList, [&](const CallRecord&) {
        ++handled;
        return Reply::completed("{}");
    });
    TestClient client(port);
    // Three kinds of bad body: text that does not parse, such as the unclosed {"a":1; valid JSON
    // that is not an object, such as [1,2] or 42; and a single space, which is a body that was
    // sent and so is not treated as a missing one.
    const std::vector<std::string> bodies = {"{not json", "{\"a\":1", "[1,2]", "42", "\"text\"", " "};
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(bodies[i]);
        ptsl::Response response;
        // WHEN a request carries a malformed body
        ASSERT_TRUE(client.send(makeRequest(getTrackList, bodies[i]), response).ok());
        // THEN the call fails as Pro Tools would, with an error payload, and is logged as sent
        EXPECT_EQ(response.header().status(), taskStatus::failed);
        // The gRPC status was OK; the failure is told only by the header status and this payload.
        // A client that checks nothing but the gRPC status would miss it.
        const nlohmann::json error = nlohmann::json::parse(response.response_error_json());
        ASSERT_EQ(error.at("errors").size(), 1u);
        EXPECT_EQ(error["errors"][0].at("command_error_type"), "PT_InvalidParameter");
        EXPECT_FALSE(error["errors"][0].at("command_error_message").get<std::string>().empty());
        EXPECT_EQ(error["errors"][0].at("is_warning"), false);
        // Rejected requests take a log index too, so body i is call i. It is read without waiting,
        // which means a call has to be logged before its reply reaches the client.
        const CallRecord call = server.call(i);
        EXPECT_EQ(call.rawBody, bodies[i]);
        EXPECT_TRUE(call.bodyError.has_value());
        EXPECT_TRUE(call.body.is_null());
    }
    // AND no handler saw them, and the server goes on answering
    EXPECT_EQ(handled, 0);
    ptsl::Response response;
    ASSERT_TRUE(client.send(makeRequest(getTrackList, "{}"), response).ok());
    EXPECT_EQ(response.header().status(), taskStatus::completed);
    // The same handler does run for a valid body, which shows that the 0 above came from the
    // rejection and not from a handler that was never hooked up.
    EXPECT_EQ(handled, 1);
}

// ---- scripted replies -----------------------------------------------------------------------

TEST_F(PTSLServerTest, SendsTheScriptedReplyAsDescribed)
{
    // Starts from a completed reply and overrides only the status, so the body must still go out
    // with a status the schema does not know.
    auto withStatus = [](int status) {
        Reply reply = Reply::completed(R"({"ok":true})");
        reply.header->status = status;
        return reply;
    };
    // The reply's header is optional, and resetting it must give a response with no header
    // message, not one with default fields.
    auto withoutHeader = [] {
        Reply reply = Reply::completed(R"({"bare":1})");
        reply.header.reset();
        return reply;
    };
    // Sets header fields to values that differ from the request and from the host version. If the
    // server overwrote them with its defaults, the check would see 2025 in place of 2024, for
    // example.
    auto withVersion = [] {
        Reply reply = Reply::completed();
        reply.header->version = 2024;
        reply.header->versionMinor = 6;
        reply.header->versionRevision = 1;
        reply.header->progress = 57;
        reply.header->taskId = "other-task";
        reply.header->command = 1234;
        reply.header->versionedResponseHeaderJson = R"({"v":1})";
        return reply;
    };
    // The last field of each entry is the is_warning flag, so the first is a true error and the
    // second only a warning.
    const std::vector<PTSLError> errorAndWarning = {{"PT_NoOpenedSession", "No session is open.", false},
                                                    {"PT_InfoWarning", "Just so you know.", true}};
    // Adds an error payload but leaves the status alone: a warning may accompany a completed reply
    // without turning it into a failure.
    auto withWarningsOnSuccess = [&] {
        Reply reply = Reply::completed("{}");
        reply.error = errorPayload({errorAndWarning[1]});
        return reply;
    };

    using Check = std::function<void(const grpc::Status&, const ptsl::Response&)>;
    // Each case pairs a scripted reply with its own check, because the cases look at different
    // parts of the response.
    struct Case {
        const char* name;
        Reply reply;
        Check check;
    };
    const std::vector<Case> cases = {
        {"defaults: echoes the request, host version, completed", Reply::completed(R"({"a":1})"),
         [](const grpc::Status& status, const ptsl::Response& response) {
             ASSERT_TRUE(status.ok());
             ASSERT_TRUE(response.has_header());
             // The script sets neither task id nor command, so both have to be taken from the
             // request. The version is not set either and falls back to the host's 2025.10.0.
             EXPECT_EQ(response.header().task_id(), "task-1");
             EXPECT_EQ(response.header().command(), getTrackList);
             EXPECT_EQ(response.header().status(), ptsl::TStatus_Completed);
             EXPECT_EQ(response.header().version(), 2025);
             EXPECT_EQ(response.header().version_minor(), 10);
             EXPECT_EQ(response.header().version_revision(), 0);
             EXPECT_EQ(response.response_body_json(), R"({"a":1})");
             EXPECT_EQ(response.response_error_json(), "");
         }},
        {"a status outside the schema goes out as its raw number", withStatus(42),
         [](const grpc::Status& status, const ptsl::Response& response) {
             ASSERT_TRUE(status.ok());
             EXPECT_EQ(static_cast<int>(response.header().status()), 42);
             EXPECT_EQ(response.response_body_json(), R"({"ok":true})");
         }},
        {"no header at all", withoutHeader(),
         [](const grpc::Status& status, const ptsl::Response& response) {
             ASSERT_TRUE(status.ok());
             EXPECT_FALSE(response.has_header());
             EXPECT_EQ(response.response_body_json(), R"({"bare":1})");
         }},
        {"header fields set by the script", withVersion(),
         [](const grpc::Status& status, const ptsl::Response& response) {
             ASSERT_TRUE(status.ok());
             EXPECT_EQ(response.header().version(), 2024);
             EXPECT_EQ(response.header().version_minor(), 6);
             EXPECT_EQ(response.header().version_revision(), 1);
             EXPECT_EQ(response.header().progress(), 57);
             EXPECT_EQ(response.header().task_id(), "other-task");
             EXPECT_EQ(static_cast<int>(response.header().command()), 1234);
             EXPECT_EQ(response.header().versioned_response_header_json(), R"({"v":1})");
         }},
        {"an error and a warning", Reply::failed(errorAndWarning),
         [](const grpc::Status& status, const ptsl::Response& response) {
             ASSERT_TRUE(status.ok());
             EXPECT_EQ(response.header().status(), ptsl::TStatus_Failed);
             // Both sides are parsed first, so key order and spacing in the payload do not matter,
             // while the order of the two entries does.
             EXPECT_EQ(nlohmann::json::parse(response.response_error_json()), nlohmann::json::parse(R"({"errors":[
                           {"command_error_type":"PT_NoOpenedSession","command_error_message":"No session is open.","is_warning":false},
                           {"command_error_type":"PT_InfoWarning","command_error_message":"Just so you know.","is_warning":true}]})"));
         }},
        {"a warning beside a completed body", withWarningsOnSuccess(),
         [](const grpc::Status& status, const ptsl::Response& response) {
             ASSERT_TRUE(status.ok());
             EXPECT_EQ(response.header().status(), ptsl::TStatus_Completed);
             EXPECT_EQ(response.response_body_json(), "{}");
             EXPECT_EQ(nlohmann::json::parse(response.response_error_json())["errors"][0]["is_warning"], true);
         }},
        {"the call itself fails", Reply::failedCall(grpc::Status(grpc::StatusCode::UNAVAILABLE, "gone away")),
         [](const grpc::Status& status, const ptsl::Response&) {
             // Here the gRPC status itself carries the failure, and a failed unary call delivers
             // no message to look at.
             EXPECT_EQ(status.error_code(), grpc::StatusCode::UNAVAILABLE);
             EXPECT_EQ(status.error_message(), "gone away");
         }},
    };

    TestClient client(port);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Setting a handler replaces the one from the previous case, so a single server serves the
        // whole table. The lambda owns a copy of the reply.
        server.setHandler(getTrackList, [reply = c.reply](const CallRecord&) { return reply; });
        ptsl::Response response;
        const grpc::Status status = client.send(makeRequest(getTrackList, "{}"), response);
        c.check(status, response);
    }
}

TEST_F(PTSLServerTest, SendsABodyPastFourMebibytes)
{
    // 5 * 1024 * 1024 = 5,242,880 letters plus 11 characters of JSON around them, which is above
    // gRPC's default receive limit of 4,194,304 bytes.
    const std::string big = "{\"blob\":\"" + std::string(5 * 1024 * 1024, 'x') + "\"}";
    server.setHandler(getTrackList, [&](const CallRecord&) { return Reply::completed(big); });

    // GIVEN a client that lifted its receive limit THEN the whole body arrives
    TestClient lifted(port, {.maxReceiveBytes = -1});
    ptsl::Response response;
    ASSERT_TRUE(lifted.send(makeRequest(getTrackList), response).ok());
    EXPECT_EQ(response.response_body_json(), big);

    // GIVEN a client with gRPC's default limit THEN it refuses what the server did send
    TestClient limited(port);
    // The limit belongs to the receiving side, so the client raises this error itself. The handler
    // is the same as for the first client, which shows that the server does not cap its replies.
    EXPECT_EQ(limited.send(makeRequest(getTrackList), response).error_code(), grpc::StatusCode::RESOURCE_EXHAUSTED);
}

TEST_F(PTSLServerTest, AHandlerThatThrowsIsAnsweredAsAFailureAndTheServerGoesOn)
{
    // The return type has to be spelled out: a lambda that only throws would otherwise be deduced
    // as returning void.
    server.setHandler(getTrackList, [](const CallRecord&) -> Reply { throw std::runtime_error("script broke"); });
    TestClient client(port);
    ptsl::Response response;
    ASSERT_TRUE(client.send(makeRequest(getTrackList), response).ok());
    EXPECT_EQ(response.header().status(), ptsl::TStatus_Failed);
    const nlohmann::json error = nlohmann::json::parse(response.response_error_json());
    EXPECT_EQ(error["errors"][0]["command_error_type"], "PT_UnknownError");
    // The exception's text is searched for, not compared whole, so the server may put words around
    // it.
    EXPECT_NE(error["errors"][0]["command_error_message"].get<std::string>().find("script broke"), std::string::npos);
    EXPECT_TRUE(client.send(makeRequest(getPTSLVersion), response).ok());
}

TEST_F(PTSLServerTest, ClearingAScriptedCommandFallsBackToTheDefault)
{
    server.setHandler(getPTSLVersion, [](const CallRecord&) { return Reply::completed(R"({"scripted":1})"); });
    // Clears the script of this one command. The answer must then hold the host version again, and
    // not the scripted body.
    server.clearHandlers(getPTSLVersion);
    TestClient client(port);
    ptsl::Response response;
    ASSERT_TRUE(client.send(makeRequest(getPTSLVersion), response).ok());
    EXPECT_EQ(nlohmann::json::parse(response.response_body_json()).at("version"), 2025);
}

// ---- held (deferred) replies ----------------------------------------------------------------

class HeldCallTest : public PTSLServerTest {
protected:
    // The order matters. The base SetUp supplies the port, and the deferred handler must be in
    // place before the request goes out, or the call would not be held. The last line waits for
    // the handler, so test bodies start with a call that is surely pending.
    void SetUp() override
    {
        PTSLServerTest::SetUp();
        client = std::make_unique<TestClient>(port);
        server.setDeferredHandler(getTrackList, [this](const CallRecord&, std::shared_ptr<PendingReply> pending) {
            held.set_value(std::move(pending));
        });
        TestClient::setDeadline(context);
        client->stub().async()->SendGrpcRequest(&context, &request, &response,
                                                [this](grpc::Status status) { clientStatus.set_value(status); });
        pending = held.get_future().get();
    }

    std::unique_ptr<TestClient> client;
    std::promise<std::shared_ptr<PendingReply>> held;
    // Each test takes this future before it ends. Until the callback has set it, gRPC may still
    // use context, request and response, which must not be destroyed earlier.
    std::promise<grpc::Status> clientStatus;
    grpc::ClientContext context;
    ptsl::Request request = makeRequest(getTrackList, R"({"a":1})");
    ptsl::Response response;
    std::shared_ptr<PendingReply> pending;
};

TEST_F(HeldCallTest, IsAnsweredWhenTheTestSaysSo)
{
    // GIVEN the call is held (SetUp) and carries the request as logged
    EXPECT_EQ(pending->request().rawBody, R"({"a":1})");
    // WHEN the test answers it
    EXPECT_TRUE(pending->answer(Reply::completed(R"({"late":true})")));
    // THEN the client gets that answer, and a second answer is refused
    ASSERT_TRUE(clientStatus.get_future().get().ok());
    // Reading response is sound only after the client status has arrived, because gRPC fills it
    // from its own thread until then.
    EXPECT_EQ(response.response_body_json(), R"({"late":true})");
    EXPECT_FALSE(pending->answer(Reply::completed("{}")));
    // Answered and cancelled are separate ends: both refuse a further answer, but only the second
    // sets this flag.
    EXPECT_FALSE(pending->isCancelled());
}

TEST_F(HeldCallTest, NoticesTheClientCancelling)
{
    // WHEN the client gives up on the held call
    context.TryCancel();
    // THEN the simulator notices, and can no longer answer
    EXPECT_TRUE(pending->waitUntilCancelled());
    // Refusal is certain only after the wait above. TryCancel returns before the server has heard
    // of it, so an answer given at once might still be accepted.
    EXPECT_FALSE(pending->answer(Reply::completed("{}")));
    EXPECT_EQ(clientStatus.get_future().get().error_code(), grpc::StatusCode::CANCELLED);
}

} // namespace
} // namespace ptsim

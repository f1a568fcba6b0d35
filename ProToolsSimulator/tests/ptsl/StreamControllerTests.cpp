/*
 * Exercises streaming calls in which the test itself plays the server side. The fixture opens one
 * ExportMix stream, picks up its StreamController with waitForStream, and then pushes replies that
 * the client reads one at a time. A stream ends through finish, fail, a pushed call failure, a
 * client cancel or a server stop, and afterwards the controller refuses more replies. A last test
 * leaves the stream unscripted and expects the single answer a unary call would get.
 */
#include <ProToolsSimulator/ptsl/PTSLServer.h>

#include <ProToolsSimulator/tests/support/TestClient.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace ptsim {
namespace {

using test::makeRequest;
using test::TestClient;

constexpr int exportMix = ptsl::CId_ExportMix;

// Gives the same number in the header and in the body, so progressReply(50) carries progress 50
// and the body {"progress":50}. The in-progress status replaces the completed one the reply starts
// with.
Reply progressReply(int progress)
{
    Reply reply = Reply::completed(R"({"progress":)" + std::to_string(progress) + "}");
    reply.header->status = taskStatus::inProgress;
    reply.header->progress = progress;
    return reply;
}

// GIVEN a server whose ExportMix streams are left to the test, and a client that opened one
class StreamControllerTest : public ::testing::Test {
protected:
    // The empty handler keeps the stream open and unanswered; without one, the server would send
    // its default answer and close. The handler drops its controller, so the test fetches it by
    // index, 0 being the first stream opened. A failed assert here makes gtest skip the test body.
    void SetUp() override
    {
        port = server.start(0);
        server.setStreamHandler(exportMix, [](const CallRecord&, std::shared_ptr<StreamController>) {});
        client = std::make_unique<TestClient>(port);
        TestClient::setDeadline(context);
        reader = client->stub().SendGrpcStreamingRequest(&context, makeRequest(exportMix, R"({"file_name":"mix"})"));
        stream = server.waitForStream(0);
        ASSERT_NE(stream, nullptr);
    }

    PTSLServer server;
    int port = 0;
    std::unique_ptr<TestClient> client;
    grpc::ClientContext context;
    // Declared after client and context so that it is destroyed before them, since the reader
    // works on both.
    std::unique_ptr<grpc::ClientReader<ptsl::Response>> reader;
    std::shared_ptr<StreamController> stream;
};

TEST_F(StreamControllerTest, RepliesArriveAsPushedAndTheStreamFinishes)
{
    EXPECT_EQ(stream->request().kind, CallKind::streaming);
    EXPECT_EQ(stream->request().body, nlohmann::json({{"file_name", "mix"}}));

    ptsl::Response response;
    // WHEN the test pushes a progress reply THEN the client reads it while the stream stays open
    ASSERT_TRUE(stream->push(progressReply(50)));
    // Read blocks until a message comes. It returns here although the stream has not finished,
    // which shows that replies are sent as pushed and not gathered up until the end.
    ASSERT_TRUE(reader->Read(&response));
    EXPECT_EQ(response.header().status(), ptsl::TStatus_InProgress);
    EXPECT_EQ(response.header().progress(), 50);
    EXPECT_EQ(response.header().task_id(), "task-1");
    EXPECT_EQ(response.response_body_json(), R"({"progress":50})");

    // WHEN it pushes the final reply and finishes THEN the client reads it and the stream ends well
    ASSERT_TRUE(stream->push(Reply::completed(R"({"done":true})")));
    // Called before the client has read the last reply, so finishing must still deliver what was
    // pushed earlier.
    ASSERT_TRUE(stream->finish());
    ASSERT_TRUE(reader->Read(&response));
    EXPECT_EQ(response.header().status(), ptsl::TStatus_Completed);
    EXPECT_EQ(response.response_body_json(), R"({"done":true})");
    // False means that no more messages will come, not that something failed. The outcome is known
    // only from Finish.
    EXPECT_FALSE(reader->Read(&response));
    EXPECT_TRUE(reader->Finish().ok());

    EXPECT_TRUE(stream->waitUntilDone());
    EXPECT_FALSE(stream->isCancelled());
    // A finished stream refuses replies just as a cancelled one does, though isCancelled stays
    // false.
    EXPECT_FALSE(stream->push(progressReply(99)));
}

TEST_F(StreamControllerTest, FailingEndsTheStreamWithTheStatusAfterThePushedReplies)
{
    struct Case {
        const char* name;
        // The two ways to end a stream with a failed call, which the client must not be able to
        // tell apart.
        std::function<void(StreamController&)> end;
    };
    const grpc::Status aborted(grpc::StatusCode::ABORTED, "export aborted");
    const std::vector<Case> cases = {
        {"fail()", [&](StreamController& s) { EXPECT_TRUE(s.fail(aborted)); }},
        {"a pushed call failure", [&](StreamController& s) { EXPECT_TRUE(s.push(Reply::failedCall(aborted))); }},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // A ClientContext serves one call only, so each case needs its own.
        grpc::ClientContext caseContext;
        TestClient::setDeadline(caseContext);
        auto caseReader = client->stub().SendGrpcStreamingRequest(&caseContext, makeRequest(exportMix));
        auto caseStream = server.waitForStream(i + 1); // the fixture opened stream 0
        ASSERT_NE(caseStream, nullptr);

        // Pushed just before the failure and read after it: ending with an error must not discard
        // replies already accepted.
        ASSERT_TRUE(caseStream->push(progressReply(10)));
        cases[i].end(*caseStream);
        // The stream has its final status by now, so a later finish is refused and cannot turn the
        // failure into a success.
        EXPECT_FALSE(caseStream->finish());

        ptsl::Response response;
        ASSERT_TRUE(caseReader->Read(&response));
        EXPECT_EQ(response.header().progress(), 10);
        EXPECT_FALSE(caseReader->Read(&response));
        const grpc::Status status = caseReader->Finish();
        EXPECT_EQ(status.error_code(), grpc::StatusCode::ABORTED);
        EXPECT_EQ(status.error_message(), "export aborted");
    }
}

TEST_F(StreamControllerTest, NoticesTheClientCancellingAndStops)
{
    ptsl::Response response;
    ASSERT_TRUE(stream->push(progressReply(5)));
    // Reading one reply first makes sure the cancel hits a stream that is already delivering.
    ASSERT_TRUE(reader->Read(&response));

    // WHEN the client cancels the open stream
    context.TryCancel();

    // THEN the simulator notices, refuses further replies and lets the call go
    EXPECT_TRUE(stream->waitUntilCancelled());
    EXPECT_FALSE(stream->push(progressReply(6)));
    EXPECT_FALSE(stream->finish());
    // Cancelled and done are separate waits: the first reports that the client gave up, the second
    // that the call has ended on the server.
    EXPECT_TRUE(stream->waitUntilDone());
    EXPECT_EQ(reader->Finish().error_code(), grpc::StatusCode::CANCELLED);
}

TEST_F(StreamControllerTest, StoppingTheServerEndsOpenStreams)
{
    // WHEN the server stops with the stream open
    server.stop();
    // THEN the stream is over on both sides
    EXPECT_TRUE(stream->isCancelled());
    // There is no wait for the cancel here, so by the time stop returns the controller must
    // already report it.
    EXPECT_TRUE(stream->waitUntilDone());
    ptsl::Response response;
    EXPECT_FALSE(reader->Read(&response));
    EXPECT_FALSE(reader->Finish().ok());
}

TEST(UnscriptedStreamTest, AnswersAsTheUnaryCallWouldInOneMessage)
{
    PTSLServer server;
    // The server is declared first, so the client is gone before it is destroyed.
    TestClient client(server.start(0));
    struct Case {
        const char* name;
        ptsl::Request request;
        int status;
        std::string errorType; // empty: no error payload
    };
    const std::vector<Case> cases = {
        {"the default personality", makeRequest(ptsl::CId_GetPTSLVersion), taskStatus::completed, ""},
        {"a malformed body", makeRequest(ptsl::CId_GetPTSLVersion, "{oops"), taskStatus::failed, "PT_InvalidParameter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grpc::ClientContext context;
        TestClient::setDeadline(context);
        auto reader = client.stub().SendGrpcStreamingRequest(&context, c.request);
        ptsl::Response response;
        ASSERT_TRUE(reader->Read(&response));
        EXPECT_EQ(response.header().status(), c.status);
        if (c.errorType.empty()) {
            EXPECT_EQ(response.response_error_json(), "");
        } else {
            EXPECT_EQ(nlohmann::json::parse(response.response_error_json())["errors"][0]["command_error_type"],
                      c.errorType);
        }
        // The second Read finds nothing, which proves that the answer was one message and that the
        // server closed the stream by itself.
        EXPECT_FALSE(reader->Read(&response));
        EXPECT_TRUE(reader->Finish().ok());
    }
}

} // namespace
} // namespace ptsim

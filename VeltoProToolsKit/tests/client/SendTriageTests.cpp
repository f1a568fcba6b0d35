/*
 * Checks what GRPCPTSLClient makes of a single command: how the request is built, how error
 * payload and task status turn into a response, warnings or a PTSLError, which failures drop the
 * registration, and when a command is sent again after registering anew. SendTriage registers as
 * "conn-1" before each test, so the recorded request 0 is that registration and the first command
 * follows with task id 2. Payloads are written with payloadOf and entry, and outcomeOf turns the
 * result into something comparable. Reregistration adds the cases where the host no longer knows
 * the connection; there the queued replies spell out refusal, registration and resend in order.
 */
#include <VeltoProToolsKit/client/GRPCPTSLClient.h>

#include <VeltoProToolsKit/bodies/TrackBodies.h>

#include "tests/fakes/FakePTSLTransport.h"

#include <SystemKit/logging/Logger.h>
#include <SystemKit/time/VirtualTime.h>
#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using ptk::FakePTSLTransport;
using ptk::GRPCPTSLClient;
using ptk::PTSLCommand;
using ptk::PTSLCommandError;
using ptk::PTSLError;
using ptk::PTSLHeaderVersion;
using ptk::PTSLResponse;
using ptk::PTSLTaskStatus;
using ptk::PTSLVersion;
using quenda::test::runTask;

// A body whose encoding fails, as an import placement without an older spelling does.
struct UnencodableBody {};

} // namespace

// A specialisation has to be declared in a namespace that encloses its template, which is why the
// unnamed namespace is closed before it and opened again after it. It must also come before the
// first send that encodes this body.
template <> struct sk::coding::Codec<UnencodableBody> {
    static Value encode(const UnencodableBody&) { throw EncodingError({}, "no spelling for this host"); }
};

namespace {

// Expected for PT_HostIsBusy as the first entry; the host's own message does not appear in it.
constexpr const char* busySentence =
    "Pro Tools is busy. Wait for the current operation to finish, or close any open dialog/window, then try again.";
// Expected when the payload offers no message to quote, either because it cannot be decoded or
// because it is an empty object.
constexpr const char* genericSentence =
    "Pro Tools could not complete the import. Make sure no Pro Tools dialog or window is open, then try again.";
// The wording of the message is what marks a connection as unknown. The tests combine it with
// several error types and get the same treatment, except for a version mismatch, which takes
// precedence.
const std::string unknownConnectionMessage = "Unknown session id: call RegisterConnection first";

// Writes the entries as the JSON error payload a host would send. An empty optional leaves its key
// out instead of writing null, so a row can test a field that is missing. No entries at all give
// {"errors":[]}, which is not the same case as having no payload.
std::string payloadOf(std::vector<PTSLCommandError> entries)
{
    sk::coding::Array list;
    for (const PTSLCommandError& entry : entries) {
        sk::coding::Object object;
        if (entry.commandErrorType) {
            object.set("command_error_type", *entry.commandErrorType);
        }
        if (entry.commandErrorMessage) {
            object.set("command_error_message", *entry.commandErrorMessage);
        }
        if (entry.isWarning) {
            object.set("is_warning", *entry.isWarning);
        }
        list.emplace_back(std::move(object));
    }
    sk::coding::Object payload;
    payload.set("errors", std::move(list));
    return sk::coding::writeJson(sk::coding::Value(std::move(payload)));
}

// Leaving out isWarning omits the flag, which differs from passing false: without a flag the type
// can still make the entry a warning, as "PT_Info" does.
PTSLCommandError entry(std::optional<std::string> type, std::optional<std::string> message,
                       std::optional<bool> isWarning = std::nullopt)
{
    return {std::move(type), std::move(message), isWarning};
}

// Holds one of the two: the response if the command came back, the error if it threw.
struct Outcome {
    std::optional<PTSLResponse> response;
    std::optional<PTSLError> error;
};

// Runs the command to its end and catches PTSLError alone. Other exceptions, such as an encoding
// failure, pass through, so tests that expect those use EXPECT_THROW instead.
Outcome outcomeOf(QCoro::Task<PTSLResponse> task)
{
    try {
        return {runTask(std::move(task)), std::nullopt};
    } catch (const PTSLError& error) {
        return {std::nullopt, error};
    }
}

// The client is constructed from transport and time, so both have to be declared above it.
struct SendTriage : ::testing::Test {
    sk::VirtualTime time;
    std::shared_ptr<FakePTSLTransport> transport = std::make_shared<FakePTSLTransport>();
    GRPCPTSLClient client{"127.0.0.1", 31416, transport, "probe", PTSLHeaderVersion::v2025_10,
                          ptk::testClientIdentity, time};

    void SetUp() override
    {
        // The reply carries the host version, so the handshake consists of a single request. The
        // indexes, task ids and counts in the tests below depend on that.
        transport->reply(PTSLCommand::registerConnection,
                         FakePTSLTransport::registered("conn-1", PTSLVersion::v2025_10));
        runTask(client.connect("Test Co", "Client Tests"));
    }
    // Sends without a body, which goes out as an empty string and not as "{}".
    QCoro::Task<PTSLResponse> getTrackList() { return client.sendEmptyBody(PTSLCommand::getTrackList); }
};

TEST_F(SendTriage, BuildsEachRequestFromTheClientsStateAndTheEncodedBody)
{
    transport->reply(PTSLCommand::getTrackList, FakePTSLTransport::ok(R"({"track_list":[]})"));
    const PTSLResponse response = runTask(getTrackList());
    // Nothing is queued for DeleteTracks, so this relies on the answer the fake gives to a command
    // without a script.
    runTask(client.send(PTSLCommand::deleteTracks, std::optional(ptk::BodyDeleteTracks{{"A/1"}})));

    EXPECT_EQ(response.bodyJSON, R"({"track_list":[]})");
    // Index 0 is the registration from SetUp, which also took task id 1.
    const auto& empty = transport->sent()[1].request;
    EXPECT_EQ(empty.taskId, 2);
    EXPECT_EQ(empty.command, PTSLCommand::getTrackList);
    EXPECT_EQ(empty.sessionId, "conn-1");
    EXPECT_EQ(empty.bodyJSON, "");
    EXPECT_EQ(empty.headerVersion, PTSLHeaderVersion::v2025_10);
    const auto& withBody = transport->sent()[2].request;
    EXPECT_EQ(withBody.taskId, 3);
    // The JSON writer escapes the slash, so "A/1" goes out as "A\/1"; in the raw string the
    // backslash stands for itself.
    EXPECT_EQ(withBody.bodyJSON, R"({"track_names":["A\/1"]})");
    EXPECT_EQ(client.taskCounter(), 3);
}

// The failure happens before anything reaches the transport, and the encoder's own exception type
// comes through without being turned into a PTSLError.
TEST_F(SendTriage, AnEncodingFailureSendsNothingAndPassesThroughUnchanged)
{
    const std::size_t sent = transport->sent().size();
    EXPECT_THROW(runTask(client.send(PTSLCommand::importAudio, std::optional(UnencodableBody{}))),
                 sk::coding::EncodingError);
    EXPECT_EQ(transport->sent().size(), sent);
    // The registration took id 1 and the failed command used up 2 without being sent. Task ids can
    // therefore have gaps, and the counter is not the number of requests.
    EXPECT_EQ(client.taskCounter(), 2);
}

// Without a payload the status decides. An entry that is not a warning makes the command fail even
// with status completed, while a payload of warnings alone leaves the decision to the status
// again.
TEST_F(SendTriage, EachReplyIsJudgedByItsPayloadAndStatus)
{
    struct Row {
        const char* name;
        // No payload, an empty text and an unreadable text are three separate cases: the first two
        // count as no error, the third fails the command.
        std::optional<std::string> payload;
        std::optional<PTSLTaskStatus> status;
        std::optional<PTSLError> error; // none: the response comes back
        // Expected after the command has ended, also when it threw: a failed status with warnings
        // keeps "w1" and "w2" readable.
        std::vector<std::string> warnings;
        std::vector<std::string> log;
    };
    // Three ways to be a warning: the first entry has the flag and a message, the second has the
    // flag but no message and so adds nothing to the list, and the third has no flag but counts by
    // its type. The expected list is therefore "w1", "w2".
    const std::string warning = payloadOf(
        {entry("PT_Warning", "w1", true), entry(std::nullopt, std::nullopt, true), entry("PT_InfoTrackRenamed", "w2")});
    const std::string emptyList = R"({"errors":[]})";
    // Upper and lower case matter for the info type: "pt_info" is taken as an error, where
    // "PT_Info" would be a warning.
    const std::string lowerInfo = payloadOf({entry("pt_info", "m")});
    const std::string mixed = payloadOf({entry("PT_Warning", "w1", true), entry("PT_HostIsBusy", "busy")});
    // An explicit false on an entry without a type makes it an ordinary error, whose message is
    // quoted in the sentence.
    const std::string notAWarning = payloadOf({entry(std::nullopt, "plain", false)});
    // The mismatch is recognised whatever the case of its letters. Its own entry has no message,
    // so the text comes from the next entry that has one, which gives "first".
    const std::string mismatch = payloadOf({entry("PT_SDK_VERSIONMISMATCH", std::nullopt), entry("x", "first")});
    // Recognised without the "PT_" in front as well. No entry has a message here, so a fixed text
    // takes its place.
    const std::string bareMismatch = payloadOf({entry("sdk_versionmismatch", std::nullopt)});
    // Matches both as a version mismatch and as an unknown connection. The mismatch has to win,
    // because registering again would not cure a refused header.
    const std::string mismatchAndUnknown = payloadOf({entry("SDK_VersionMismatch", unknownConnectionMessage)});
    // The thrown text is the fixed noOpenSessionMessage and not the host's "not connected".
    const std::string noSession = payloadOf({entry("PT_NoOpenedSession", "not connected")});
    const std::string busy = payloadOf({entry("PT_HostIsBusy", "busy")});
    // Names RegisterConnection in the type but not in the message, so it must not be mistaken for
    // an unknown connection and start a new registration.
    const std::string typeOnly = payloadOf({entry("PT_RegisterConnection", "odd")});
    // The raw payload follows this prefix in the log, complete with the entries that add nothing
    // to the warning list.
    const std::string noteLine = "PTSL GetTrackList note (non-fatal): ";
    const std::string noSessionText(PTSLError::noOpenSessionMessage);

    const std::vector<Row> rows = {
        {"completed", std::nullopt, PTSLTaskStatus::completed, std::nullopt, {}, {}},
        {"no status", std::nullopt, std::nullopt, std::nullopt, {}, {}},
        {"empty payload text", "", PTSLTaskStatus::completed, std::nullopt, {}, {}},
        {"waiting for the user", std::nullopt, PTSLTaskStatus::waitingForUserInput, std::nullopt, {}, {}},
        {"failed",
         std::nullopt,
         PTSLTaskStatus::failed,
         PTSLError::commandFailed("PTSL GetTrackList failed (status failed) with no error payload"),
         {},
         {}},
        {"failed with bad error response",
         std::nullopt,
         PTSLTaskStatus::failedWithBadErrorResponse,
         PTSLError::commandFailed("PTSL GetTrackList failed (status failedWithBadErrorResponse) with no error payload"),
         {},
         {}},
        {"warnings only", warning, PTSLTaskStatus::completed, std::nullopt, {"w1", "w2"}, {noteLine + warning}},
        {"warnings only, failed",
         warning,
         PTSLTaskStatus::completedWithBadResponse,
         PTSLError::commandFailed(
             "PTSL GetTrackList failed (status completedWithBadResponse) with warnings-only error payload"),
         {"w1", "w2"},
         {noteLine + warning}},
        {"empty list", emptyList, PTSLTaskStatus::completed, std::nullopt, {}, {}},
        {"empty list, failed",
         emptyList,
         PTSLTaskStatus::failed,
         PTSLError::commandFailed("PTSL GetTrackList failed (status failed) with warnings-only error payload"),
         {},
         {}},
        {"info in small letters",
         lowerInfo,
         PTSLTaskStatus::completed,
         PTSLError::commandFailed(
             "Pro Tools could not complete the import: m. Close any open Pro Tools dialog/window, then try again."),
         {},
         {}},
        // The sentence reads the payload's first type and message: here the warning's.
        {"warning beside an error",
         mixed,
         PTSLTaskStatus::completed,
         PTSLError::commandFailed(
             "Pro Tools could not complete the import: w1. Close any open Pro Tools dialog/window, then try again."),
         {},
         {}},
        {"is_warning false",
         notAWarning,
         PTSLTaskStatus::completed,
         PTSLError::commandFailed(
             "Pro Tools could not complete the import: plain. Close any open Pro Tools dialog/window, then try again."),
         {},
         {}},
        {"undecodable",
         "oops",
         PTSLTaskStatus::completed,
         PTSLError::commandFailed(genericSentence),
         {},
         {"PTSL GetTrackList: undecodable error payload: oops"}},
        {"empty object", "{}", PTSLTaskStatus::completed, PTSLError::commandFailed(genericSentence), {}, {}},
        {"version mismatch", mismatch, PTSLTaskStatus::failed, PTSLError::protocolVersionMismatch("first"), {}, {}},
        {"version mismatch without message",
         bareMismatch,
         PTSLTaskStatus::failed,
         PTSLError::protocolVersionMismatch("Pro Tools rejected the PTSL request-header version"),
         {},
         {}},
        {"version mismatch before unknown connection",
         mismatchAndUnknown,
         PTSLTaskStatus::failed,
         PTSLError::protocolVersionMismatch(unknownConnectionMessage),
         {},
         {}},
        {"no open session", noSession, PTSLTaskStatus::failed, PTSLError::noOpenSession(noSessionText), {}, {}},
        {"other refusal", busy, PTSLTaskStatus::completed, PTSLError::commandFailed(busySentence), {}, {}},
        {"RegisterConnection in the type only",
         typeOnly,
         PTSLTaskStatus::failed,
         PTSLError::commandFailed(
             "Pro Tools could not complete the import: odd. Close any open Pro Tools dialog/window, then try again."),
         {},
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // GIVEN warnings left by an earlier command
        transport->reply(PTSLCommand::getTrackList,
                         FakePTSLTransport::refused(payloadOf({entry("PT_Info", "old")}), PTSLTaskStatus::completed));
        // Leaves "old" as the warning of the last command. Without it, a row expecting no warnings
        // would pass even if the client did not clear the list.
        runTask(getTrackList());
        ASSERT_EQ(client.warningsOfLastCommand(), std::vector<std::string>{"old"});

        // The body is filled in for the failing rows too, so a body alone must not make a command
        // count as successful.
        transport->reply(PTSLCommand::getTrackList, PTSLResponse{"{\"a\":1}", row.payload, row.status, std::nullopt});
        sk::log::ScopedCapture capture;
        const Outcome outcome = outcomeOf(getTrackList());

        EXPECT_EQ(outcome.error, row.error);
        if (!row.error) {
            ASSERT_TRUE(outcome.response.has_value());
            EXPECT_EQ(outcome.response->bodyJSON, "{\"a\":1}");
        }
        EXPECT_EQ(client.warningsOfLastCommand(), row.warnings);
        EXPECT_EQ(capture.lines(), row.log);
        // None of these refusals touches the registration, not even "no open session".
        EXPECT_EQ(client.sessionId(), "conn-1");
    }
}

TEST_F(SendTriage, ATolerateDeclaredRefusalReturnsTheResponseWhateverItsStatus)
{
    const std::string payload = payloadOf({entry("PT_Refused", "already subscribed")});
    transport->reply(PTSLCommand::subscribeToEvents, FakePTSLTransport::refused(payload, PTSLTaskStatus::failed));
    // Records the list passed in each call. The single outer element expected below shows that the
    // predicate is asked once and gets the decoded entries together.
    std::vector<std::vector<PTSLCommandError>> seen;
    const auto tolerate = [&](const std::vector<PTSLCommandError>& errors) {
        seen.push_back(errors);
        return true;
    };

    sk::log::ScopedCapture capture;
    // The body just has to be encodable; it is not the one that belongs to SubscribeToEvents. The
    // predicate applies to this call alone.
    const Outcome outcome =
        outcomeOf(client.send(PTSLCommand::subscribeToEvents, std::optional(ptk::BodyDeleteTracks{}), tolerate));

    EXPECT_TRUE(outcome.response.has_value());
    // A tolerated refusal is logged but does not count as a warning of the command.
    EXPECT_TRUE(client.warningsOfLastCommand().empty());
    EXPECT_EQ(seen, (std::vector<std::vector<PTSLCommandError>>{{entry("PT_Refused", "already subscribed")}}));
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"PTSL SubscribeToEvents tolerated: " + payload});

    // A predicate that declines leaves the refusal a failure.
    transport->reply(PTSLCommand::subscribeToEvents, FakePTSLTransport::refused(payload, PTSLTaskStatus::failed));
    // Answers false, so the same payload and status that came back as a response above now end in
    // an error.
    const auto decline = [](const std::vector<PTSLCommandError>&) { return false; };
    EXPECT_TRUE(outcomeOf(client.send(PTSLCommand::subscribeToEvents, std::optional(ptk::BodyDeleteTracks{}), decline))
                    .error.has_value());
}

// Three results are told apart: a full waiting queue or a cancelled call keeps the registration
// and logs it, a timeout or a foreign exception keeps it silently, and other connection failures
// drop it silently. In each case the caller gets the exception.
TEST_F(SendTriage, TransportFailuresPassThroughAndDropTheRegistrationUnlessTransient)
{
    struct Row {
        const char* name;
        // Stored as a pointer so that one table can hold PTSLError and std::runtime_error side by
        // side.
        std::exception_ptr failure;
        bool kept;
        std::vector<std::string> log;
    };
    using Fault = PTSLError::Fault;
    // Leaving out the fault gives unspecified, which the client treats as a lost connection
    // whatever the text says.
    const auto connection = [](const char* text, Fault fault = Fault::unspecified) {
        return std::make_exception_ptr(PTSLError::connectionFailed(text, fault));
    };
    const std::vector<Row> rows = {
        {"too many waiters",
         connection("Pool: tooManyWaiters", Fault::tooManyWaiters),
         true,
         {"PTSL GetTrackList: transient connection failure (Pool: tooManyWaiters) — registration kept"}},
        {"cancelled by the client",
         connection("Call was cancelled by the client", Fault::cancelled),
         true,
         {"PTSL GetTrackList: transient connection failure (Call was cancelled by the client) — registration kept"}},
        {"cancelled status",
         connection("gRPC status cancelled (1)", Fault::cancelled),
         true,
         {"PTSL GetTrackList: transient connection failure (gRPC status cancelled (1)) — registration kept"}},
        {"stopped by its caller",
         std::make_exception_ptr(ptk::cancelledCallError()),
         true,
         {"PTSL GetTrackList: transient connection failure (" + ptk::cancelledCallError().text()
          + ") — registration kept"}},
        {"lost connection", connection("Socket closed"), false, {}},
        // Classified by the fault the transport gives, not by the words of the text.
        {"transient words without a fault", connection("CANCELLED: tooManyWaiters"), false, {}},
        {"deadline exceeded", connection("Deadline Exceeded", Fault::deadlineExceeded), false, {}},
        {"not connected", std::make_exception_ptr(PTSLError::notConnected()), false, {}},
        {"timeout", std::make_exception_ptr(PTSLError::timeout("slow")), true, {}},
        {"no PTSL error", std::make_exception_ptr(std::runtime_error("channel")), true, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A row that lost its connection leaves the client unregistered. Registering again under
        // the same id gives the next row its starting point and keeps the comparison with "conn-1"
        // valid.
        if (client.sessionId().empty()) {
            transport->reply(PTSLCommand::registerConnection, FakePTSLTransport::registered("conn-1"));
            runTask(client.connect("Test Co", "Client Tests"));
        }
        transport->fail(PTSLCommand::getTrackList, row.failure);

        // Starts after the possible new registration, so its lines stay out of the expected log.
        sk::log::ScopedCapture capture;
        // Accepts any exception because the last row throws no PTSLError; type and text are
        // checked in the next test.
        EXPECT_ANY_THROW(runTask(getTrackList()));
        EXPECT_EQ(client.sessionId(), row.kept ? "conn-1" : "");
        EXPECT_EQ(capture.lines(), row.log);
    }
}

TEST_F(SendTriage, TransportErrorsReachTheCallerUnchanged)
{
    transport->failConnection(PTSLCommand::getTrackList, "Socket closed");
    // Compares the whole error, so wrapping it or changing its text would fail here, even though
    // the registration is dropped on the way.
    EXPECT_EQ(outcomeOf(getTrackList()).error, PTSLError::connectionFailed("Socket closed"));
    transport->fail(PTSLCommand::getTrackList, std::make_exception_ptr(std::runtime_error("channel")));
    EXPECT_THROW(runTask(getTrackList()), std::runtime_error);
}

// --- Pro Tools has forgotten the connection ---

struct Reregistration : SendTriage {
    // The type can be varied while the message stays the same, since the message is what the
    // client goes by. The type begins to matter once no retry is left and the refusal becomes the
    // caller's error.
    std::string unknownConnection(const char* type = "PT_UnknownError")
    {
        return payloadOf({entry(type, unknownConnectionMessage)});
    }
};

// The caller sees one successful command, while on the wire there are a refusal, a new
// registration and a second send. The resend has to be built anew, because the session id of the
// first request is the one the host refused.
TEST_F(Reregistration, TheResendGoesOutAfreshWithTheNewConnectionId)
{
    // The two replies for DeleteTracks are used in order: the refusal for the first send, the
    // success for the resend.
    transport->reply(PTSLCommand::deleteTracks, FakePTSLTransport::refused(unknownConnection()));
    transport->reply(PTSLCommand::registerConnection, FakePTSLTransport::registered("conn-2", PTSLVersion::v2025_10));
    transport->reply(PTSLCommand::deleteTracks, FakePTSLTransport::ok(R"({"resent":true})"));

    sk::log::ScopedCapture capture;
    const Outcome outcome =
        outcomeOf(client.send(PTSLCommand::deleteTracks, std::optional(ptk::BodyDeleteTracks{{"A"}})));

    ASSERT_TRUE(outcome.response.has_value());
    EXPECT_EQ(outcome.response->bodyJSON, R"({"resent":true})");
    EXPECT_EQ(client.sessionId(), "conn-2");
    EXPECT_EQ(transport->sentCommands(),
              (std::vector<PTSLCommand>{PTSLCommand::registerConnection, PTSLCommand::deleteTracks,
                                        PTSLCommand::registerConnection, PTSLCommand::deleteTracks}));
    // Index 0 is the registration from SetUp and index 2 the new one, so the two sends are at 1
    // and 3.
    const auto& first = transport->sent()[1].request;
    const auto& resent = transport->sent()[3].request;
    EXPECT_EQ(first.sessionId, "conn-1");
    EXPECT_EQ(resent.sessionId, "conn-2");
    EXPECT_EQ(resent.bodyJSON, first.bodyJSON);
    // In numbers: SetUp's registration has 1, the first send 2, the new registration 3 and the
    // resend 4.
    EXPECT_EQ(resent.taskId, first.taskId + 2); // the re-registration took the id between them
    EXPECT_EQ(client.taskCounter(), resent.taskId);
    // The second registration reuses the identity of the first and does not probe the version again.
    EXPECT_EQ(transport->sent()[2].request.bodyJSON, R"({"company_name":"Test Co","application_name":"Client Tests"})");
    EXPECT_EQ(transport->count(PTSLCommand::getPTSLVersion), 0u);

    const std::vector<std::string> lines = capture.lines();
    ASSERT_EQ(lines.size(), 4u);
    // Logged as an error although the command succeeds in the end; the closing success line is
    // logged as info.
    EXPECT_EQ(lines[0], "PTSL DeleteTracks [probe]: Pro Tools does not know this connection — re-registering and "
                        "retrying DeleteTracks once");
    EXPECT_EQ(lines[1], "PTSL connect [probe] → 127.0.0.1:31416 header=2025/10/0");
    EXPECT_EQ(lines[2], "PTSL registered [probe] → connectionId=conn-2");
    EXPECT_EQ(lines[3], "PTSL DeleteTracks [probe] succeeded after re-registering → connectionId=conn-2");
    EXPECT_EQ(capture.sink().entries()[3].message(true),
              "PTSL DeleteTracks [probe] succeeded after re-registering → connectionId=<private>");
    EXPECT_EQ(capture.sink().entries()[0].level, sk::log::Level::error);
    EXPECT_EQ(capture.sink().entries()[3].level, sk::log::Level::info);
}

// One retry is the limit, otherwise a host that keeps refusing would have the client register and
// resend without end. The second refusal uses another type, so the error thrown shows that it is
// the later refusal the caller gets.
TEST_F(Reregistration, IsNotRepeatedWhenTheResendIsRefusedToo)
{
    transport->reply(PTSLCommand::getTrackList, FakePTSLTransport::refused(unknownConnection()));
    transport->reply(PTSLCommand::registerConnection, FakePTSLTransport::registered("conn-2"));
    transport->reply(PTSLCommand::getTrackList, FakePTSLTransport::refused(unknownConnection("PT_NoOpenedSession")));

    sk::log::ScopedCapture capture;
    const Outcome outcome = outcomeOf(getTrackList());

    EXPECT_EQ(outcome.error, PTSLError::noOpenSession(std::string(PTSLError::noOpenSessionMessage)));
    // The registration from SetUp and the single new one. A third would mean that the second
    // refusal had started another round.
    EXPECT_EQ(transport->count(PTSLCommand::registerConnection), 2u);
    EXPECT_EQ(transport->count(PTSLCommand::getTrackList), 2u);
    // The refusal of the resend drops "conn-2" as well, so the next connect has to register.
    EXPECT_EQ(client.sessionId(), "");
    EXPECT_EQ(capture.lines().back(),
              "PTSL GetTrackList [probe]: Pro Tools does not know this connection and it will not be retried here "
              "(the retry after re-registering was refused too) — the stale registration is dropped so the next "
              "connect() re-registers");
}

// In these cases the refusal goes back to the caller as an ordinary command error and the client
// sends nothing more. The registration is still dropped, so that a later connect does not reuse an
// id the host has refused.
TEST_F(Reregistration, ARefusalTheRoutineMayNotRetryEndsByTheRefusalWithTheRegistrationDropped)
{
    struct Row {
        const char* name;
        PTSLCommand command;
        // Runs the row on a new client that has not connected yet and so has no names to register
        // with.
        bool beforeAnyConnect;
        // The part in parentheses in the log line, which is the one thing that differs between the
        // rows besides the command name.
        const char* reason;
    };
    const Row rows[] = {
        {"RegisterConnection", PTSLCommand::registerConnection, false, "RegisterConnection is excluded from the retry"},
        {"PollEvents", PTSLCommand::pollEvents, false, "PollEvents is excluded from the retry"},
        {"no identity", PTSLCommand::getTrackList, true,
         "no registration identity is known yet (perform before any connect)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Declared outside the branch so that the client lives until the end of the row, while
        // target points to it.
        std::unique_ptr<GRPCPTSLClient> fresh;
        GRPCPTSLClient* target = &client;
        if (row.beforeAnyConnect) {
            fresh = std::make_unique<GRPCPTSLClient>("127.0.0.1", 31416, transport, "probe",
                                                     PTSLHeaderVersion::v2025_10, ptk::testClientIdentity, time);
            target = fresh.get();
        } else if (client.sessionId().empty()) {
            // The row before dropped the registration. This one has to start registered, or the
            // empty id checked at the end would prove nothing.
            transport->reply(PTSLCommand::registerConnection, FakePTSLTransport::registered("conn-1"));
            runTask(client.connect("Test Co", "Client Tests"));
        }
        transport->reply(row.command, FakePTSLTransport::refused(unknownConnection()));
        // Counted after the registration above, so that the later difference covers just what the
        // row itself sends.
        const std::size_t registrations = transport->count(PTSLCommand::registerConnection);

        sk::log::ScopedCapture capture;
        const Outcome outcome = outcomeOf(target->send(row.command, std::optional(ptk::BodyDeleteTracks{})));

        EXPECT_EQ(outcome.error,
                  PTSLError::commandFailed("Pro Tools could not complete the import: " + unknownConnectionMessage
                                           + ". Close any open Pro Tools dialog/window, then try again."));
        EXPECT_EQ(target->sessionId(), "");
        // Sending RegisterConnection through send counts as one registration request. The other
        // rows must add none, which shows that no new registration was tried.
        EXPECT_EQ(transport->count(PTSLCommand::registerConnection),
                  registrations + (row.command == PTSLCommand::registerConnection ? 1 : 0));
        EXPECT_EQ(capture.lines(),
                  std::vector<std::string>{"PTSL " + std::string(ptk::rawValue(row.command))
                                           + " [probe]: Pro Tools does not know this connection and it will not be "
                                             "retried here ("
                                           + row.reason
                                           + ") — the stale registration is dropped so the next connect() "
                                             "re-registers"});
    }
}

// The caller gets the reason why registering failed and not the refusal that led to it. With no
// connection there is nothing to resend on, so GetTrackList stays at one request.
TEST_F(Reregistration, AFailedReRegistrationThrowsItsOwnError)
{
    transport->reply(PTSLCommand::getTrackList, FakePTSLTransport::refused(unknownConnection()));
    // A connection failure leads to no other header version, so one scripted failure is enough to
    // end the new registration.
    transport->failConnection(PTSLCommand::registerConnection, "Connection refused");

    sk::log::ScopedCapture capture;
    const Outcome outcome = outcomeOf(getTrackList());

    EXPECT_EQ(outcome.error, PTSLError::connectionFailed("Connection refused"));
    EXPECT_EQ(client.sessionId(), "");
    EXPECT_EQ(transport->count(PTSLCommand::getTrackList), 1u);
    EXPECT_EQ(capture.lines().back(), "PTSL GetTrackList: re-registration FAILED (Connection refused) — the "
                                      "registration stays dropped for the next connect()");
}

// The resend is judged like a first send: a busy host gives the busy error and leaves the new
// registration in place. With "registered" as the last line, the success message was not written
// for a resend that failed.
TEST_F(Reregistration, AFailedResendThrowsItsErrorWithoutAFurtherLine)
{
    transport->reply(PTSLCommand::getTrackList, FakePTSLTransport::refused(unknownConnection()));
    transport->reply(PTSLCommand::registerConnection, FakePTSLTransport::registered("conn-2"));
    transport->reply(PTSLCommand::getTrackList,
                     FakePTSLTransport::refused(payloadOf({entry("PT_HostIsBusy", "busy")})));

    sk::log::ScopedCapture capture;
    const Outcome outcome = outcomeOf(getTrackList());

    EXPECT_EQ(outcome.error, PTSLError::commandFailed(busySentence));
    EXPECT_EQ(client.sessionId(), "conn-2");
    EXPECT_EQ(capture.lines().back(), "PTSL registered [probe] → connectionId=conn-2");
}

TEST_F(Reregistration, JoinsAHandshakeStartedButNotYetOnTheWire)
{
    // GIVEN a dropped registration and a connect whose handshake has not begun to register
    transport->failConnection(PTSLCommand::getTrackList, "Socket closed");
    EXPECT_TRUE(outcomeOf(getTrackList()).error.has_value());
    transport->reply(PTSLCommand::registerConnection, FakePTSLTransport::registered("conn-2"));
    sk::log::ScopedCapture capture;
    // The task is kept and not run to its end yet, so the command below is started while this
    // handshake is still open.
    QCoro::Task<void> connecting = client.connect("Test Co", "Client Tests");

    // WHEN a command is refused as unknown in that same turn
    transport->reply(PTSLCommand::getTrackList, FakePTSLTransport::refused(unknownConnection()));
    transport->reply(PTSLCommand::getTrackList, FakePTSLTransport::ok());
    QCoro::Task<PTSLResponse> sending = getTrackList();

    // THEN its retry joins that handshake instead of starting another, and resends once
    runTask(std::move(connecting));
    EXPECT_TRUE(outcomeOf(std::move(sending)).response.has_value());
    // The registration from SetUp and the one made by connecting. A third would mean that the
    // retry had started its own.
    EXPECT_EQ(transport->count(PTSLCommand::registerConnection), 2u);
    EXPECT_EQ(transport->last(PTSLCommand::getTrackList).request.sessionId, "conn-2");
    const std::vector<std::string> lines = capture.lines();
    EXPECT_EQ(
        std::count(lines.begin(), lines.end(), "PTSL connect [probe] → joining the handshake already on the wire"), 1);
}

// A refusal concerns the connection id the command was sent with, not the one the client holds
// when the answer comes in. Dropping the current id here would throw away a good registration, so
// the client must notice that it has changed and simply resend.
TEST_F(Reregistration, ARefusalOfAnOlderConnectionKeepsTheNewerRegistration)
{
    // GIVEN a command sent on a dropped connection, its refusal held while a new registration is made
    transport->failConnection(PTSLCommand::getTrackList, "Socket closed");
    EXPECT_TRUE(outcomeOf(getTrackList()).error.has_value());
    const FakePTSLTransport::Gate gate = FakePTSLTransport::gate();
    // The gate applies to this reply alone; the next one, meant for the resend, is not held back.
    transport->reply(PTSLCommand::getTrackList, FakePTSLTransport::refused(unknownConnection()), gate);
    transport->reply(PTSLCommand::getTrackList, FakePTSLTransport::ok(R"({"resent":true})"));
    // Goes out while the client has no connection id, before the registration below is made.
    QCoro::Task<PTSLResponse> sending = getTrackList();
    transport->reply(PTSLCommand::registerConnection, FakePTSLTransport::registered("conn-2"));
    runTask(client.connect("Test Co", "Client Tests"));

    // WHEN the refusal of the old connection arrives
    gate->open();
    const Outcome outcome = outcomeOf(std::move(sending));

    // THEN the new registration stands and the command is resent on it, with no third registration
    ASSERT_TRUE(outcome.response.has_value());
    EXPECT_EQ(client.sessionId(), "conn-2");
    // Registering once in SetUp and once here makes two; the late refusal must not add a third.
    EXPECT_EQ(transport->count(PTSLCommand::registerConnection), 2u);
    EXPECT_EQ(transport->last(PTSLCommand::getTrackList).request.sessionId, "conn-2");
}

// Unlike the case above where the handshake had not reached the wire, here its registration is
// already sent and held, and the refusal arrives in between. Starting a second handshake would
// replace the id the first is about to deliver.
TEST_F(Reregistration, ACommandRefusedWhileAHandshakeRegistersJoinsItAndResendsOnce)
{
    // GIVEN a registration held on the wire after the connection was dropped
    transport->failConnection(PTSLCommand::getTrackList, "Socket closed");
    EXPECT_TRUE(outcomeOf(getTrackList()).error.has_value());
    const FakePTSLTransport::Gate gate = FakePTSLTransport::gate();
    transport->reply(PTSLCommand::registerConnection, FakePTSLTransport::registered("conn-2"), gate);
    QCoro::Task<void> connecting = client.connect("Test Co", "Client Tests");
    // The three are SetUp's registration, the failed GetTrackList and the registration now held
    // back.
    ASSERT_TRUE(transport->waitForRequests(3));

    // WHEN an unrelated command sent meanwhile is refused as unknown
    transport->reply(PTSLCommand::getTrackList, FakePTSLTransport::refused(unknownConnection()));
    transport->reply(PTSLCommand::getTrackList, FakePTSLTransport::ok(R"({"resent":true})"));
    // Starts after connect was called, so its address line is missing from the expected log, while
    // the "registered" line, written once the gate opens, is in it.
    sk::log::ScopedCapture capture;
    QCoro::Task<PTSLResponse> sending = getTrackList();
    // The fourth request is the GetTrackList that will be refused.
    ASSERT_TRUE(transport->waitForRequests(4));

    // THEN it waits for that handshake instead of starting another, and resends once on the new connection
    EXPECT_EQ(transport->count(PTSLCommand::getTrackList), 2u);
    gate->open();
    runTask(std::move(connecting));
    const Outcome outcome = outcomeOf(std::move(sending));
    ASSERT_TRUE(outcome.response.has_value());
    EXPECT_EQ(outcome.response->bodyJSON, R"({"resent":true})");
    EXPECT_EQ(transport->count(PTSLCommand::registerConnection), 2u);
    // The third send is the resend, made once the new id is known.
    EXPECT_EQ(transport->count(PTSLCommand::getTrackList), 3u);
    EXPECT_EQ(transport->last(PTSLCommand::getTrackList).request.sessionId, "conn-2");
    EXPECT_EQ(client.sessionId(), "conn-2");
    // The order shows the course: the refusal is noticed, the retry joins the open handshake, the
    // registration completes, and the success of the resend is logged last.
    EXPECT_EQ(capture.lines(),
              (std::vector<std::string>{
                  "PTSL GetTrackList [probe]: Pro Tools does not know this connection — re-registering and retrying "
                  "GetTrackList once",
                  "PTSL connect [probe] → joining the handshake already on the wire",
                  "PTSL registered [probe] → connectionId=conn-2",
                  "PTSL GetTrackList [probe] succeeded after re-registering → connectionId=conn-2",
              }));
}

} // namespace

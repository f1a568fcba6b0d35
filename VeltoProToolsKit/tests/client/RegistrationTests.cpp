/*
 * Drives GRPCPTSLClient::connect against a scripted transport and checks the registration
 * handshake: which header versions are tried and in what order, which connection id is kept, how
 * the host version is learned and what is logged. A test queues replies or failures, runs connect,
 * then compares the requests the transport recorded with the state the client reports. Replies
 * queued for one command are used up in the order they were queued, so the queueing order is part
 * of the scenario. Table tests replace both transport and client per row, which keeps unused
 * replies and an earlier registration out of the next row.
 */
#include <VeltoProToolsKit/client/GRPCPTSLClient.h>

#include "tests/fakes/FakePTSLTransport.h"

#include <SystemKit/logging/Logger.h>
#include <SystemKit/time/VirtualTime.h>
#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using ptk::FakePTSLTransport;
using ptk::GRPCPTSLClient;
using ptk::PTSLCommand;
using ptk::PTSLError;
using ptk::PTSLHeaderVersion;
using ptk::PTSLVersion;
using quenda::test::runTask;

// Versions with a major part alone. The two empty parts are logged as 0, so v5 shows up as
// "header=5/0/0".
const PTSLHeaderVersion v5{5, std::nullopt, std::nullopt};
const PTSLHeaderVersion v4{4, std::nullopt, std::nullopt};
// A starting version that is not one of the three fallbacks (5, 4 and 2025.10), so the fallback
// table expects four attempts from it instead of three.
const PTSLHeaderVersion v2025_6{2025, 6, 0};

// The error type is what makes the client try another header version; the message is free text
// that comes back inside protocolVersionMismatch, which lets a test tell one refusal from another.
std::string versionRefusal(const std::string& message)
{
    return FakePTSLTransport::errorPayload("PT_SDK_VersionMismatch", message);
}

// Runs the task to its end and turns a thrown PTSLError into a value that can be compared. An
// empty result means the task finished without an error. Exceptions of other types are not caught
// and reach the test itself.
template <class T> std::optional<PTSLError> ptslErrorOf(QCoro::Task<T> task)
{
    try {
        runTask(std::move(task));
    } catch (const PTSLError& error) {
        return error;
    }
    return std::nullopt;
}

// Members are initialised in the order they are declared, and makeClient passes on both time and
// transport, so client has to stay below them.
struct Registration : ::testing::Test {
    sk::VirtualTime time;
    std::shared_ptr<FakePTSLTransport> transport = std::make_shared<FakePTSLTransport>();
    std::unique_ptr<GRPCPTSLClient> client = makeClient(PTSLHeaderVersion::v2025_10);

    // Binds the new client to whatever transport points to at this moment. A test that wants a
    // fresh transport must assign it before calling this, or the client would go on using the old
    // one.
    std::unique_ptr<GRPCPTSLClient> makeClient(PTSLHeaderVersion header)
    {
        return std::make_unique<GRPCPTSLClient>("127.0.0.1", 31416, transport, "probe", header, ptk::testClientIdentity,
                                                time);
    }
    QCoro::Task<void> connect() { return client->connect("Test Co", "Client Tests"); }
    // Collects the header version of the registration requests in sending order, repeats included.
    // Other commands are skipped because a handshake may also send GetPTSLVersion, which is no
    // registration attempt.
    std::vector<PTSLHeaderVersion> headersTried() const
    {
        std::vector<PTSLHeaderVersion> headers;
        for (const auto& sent : transport->sent()) {
            if (sent.request.command == PTSLCommand::registerConnection) {
                headers.push_back(sent.request.headerVersion);
            }
        }
        return headers;
    }
};

TEST_F(Registration, SendsTheIdentityWithoutAConnectionIdAndKeepsTheIdItIsGiven)
{
    // The reply reports the host version, so no GetPTSLVersion follows. Without that version the
    // transport would record a second request and the size check below would fail.
    transport->reply(PTSLCommand::registerConnection, FakePTSLTransport::registered("conn-1", PTSLVersion::v2025_10));
    runTask(connect());

    ASSERT_EQ(transport->sent().size(), 1u);
    const auto& sent = transport->sent()[0];
    EXPECT_EQ(sent.request.command, PTSLCommand::registerConnection);
    EXPECT_EQ(sent.request.bodyJSON, R"({"company_name":"Test Co","application_name":"Client Tests"})");
    EXPECT_EQ(sent.request.sessionId, "");
    // Task ids start at 1 and the registration itself uses one up, so the first command after it
    // gets 2.
    EXPECT_EQ(sent.request.taskId, 1);
    EXPECT_EQ(sent.request.headerVersion, PTSLHeaderVersion::v2025_10);
    EXPECT_EQ(client->sessionId(), "conn-1");
    EXPECT_EQ(client->hostVersion(), PTSLVersion::v2025_10);
}

// The starting version is tried first, then 5, 4 and 2025.10, leaving out the one already tried.
// Starting from 4 this gives 4, 5, 2025.10. When the list is used up, the last refusal is thrown,
// not the first.
TEST_F(Registration, FallsBackThroughTheHeaderVersionsInOrderAndThrowsTheLastRefusal)
{
    struct Row {
        PTSLHeaderVersion initial;
        std::vector<PTSLHeaderVersion> tried;
    };
    const Row rows[] = {
        {v5, {v5, v4, PTSLHeaderVersion::v2025_10}},
        {PTSLHeaderVersion::v2025_10, {PTSLHeaderVersion::v2025_10, v5, v4}},
        {v4, {v4, v5, PTSLHeaderVersion::v2025_10}},
        {v2025_6, {v2025_6, v5, v4, PTSLHeaderVersion::v2025_10}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tried.size());
        transport = std::make_shared<FakePTSLTransport>();
        client = makeClient(row.initial);
        // One refusal is queued per expected attempt, numbered so that the thrown message shows
        // which attempt it came from.
        for (std::size_t i = 0; i < row.tried.size(); ++i) {
            transport->reply(PTSLCommand::registerConnection,
                             FakePTSLTransport::refused(versionRefusal("refusal " + std::to_string(i))));
        }

        const std::optional<PTSLError> error = ptslErrorOf(connect());

        EXPECT_EQ(headersTried(), row.tried);
        // With three attempts the messages are "refusal 0" to "refusal 2", and "refusal 2" has to
        // be the one thrown.
        EXPECT_EQ(error, PTSLError::protocolVersionMismatch("refusal " + std::to_string(row.tried.size() - 1)));
        // The client stays on the last version it tried even though the host refused that one too;
        // it does not go back to the starting version.
        EXPECT_EQ(client->headerVersion(), row.tried.back());
        EXPECT_EQ(client->sessionId(), "");
    }
}

TEST_F(Registration, AVersionRefusalOf5FollowedByAcceptanceOf4LogsEachStep)
{
    client = makeClient(v5);
    transport->reply(PTSLCommand::registerConnection, FakePTSLTransport::refused(versionRefusal("wrong header")));
    // This reply reports no host version, so the handshake goes on to ask with GetPTSLVersion, for
    // which the next reply is queued.
    transport->reply(PTSLCommand::registerConnection, FakePTSLTransport::registered("conn-4"));
    transport->reply(PTSLCommand::getPTSLVersion, FakePTSLTransport::ok(R"({"version":2024,"version_minor":10})"));

    sk::log::ScopedCapture capture;
    runTask(connect());

    EXPECT_EQ(client->headerVersion(), v4);
    EXPECT_EQ(client->sessionId(), "conn-4");
    // The whole log is compared, so the order counts: a connect line per attempt with its own
    // header, the fallback notice between them, and the host version last, after the registration.
    EXPECT_EQ(capture.lines(),
              (std::vector<std::string>{
                  "PTSL connect [probe] → 127.0.0.1:31416 header=5/0/0",
                  "PTSL registration did not accept header version 5 — trying the next supported format",
                  "PTSL connect [probe] → 127.0.0.1:31416 header=4/0/0",
                  "PTSL registered [probe] → connectionId=conn-4",
                  "PTSL host version [probe] → PTSL 2024.10.0, client PTSL 2025.10.0",
              }));
    // The endpoint and the connection id are private values: redacted in files.
    const auto entries = capture.sink().entries();
    // Stops here on a wrong count, because the checks below index into the entries.
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].message(true), "PTSL connect [probe] → <private>:<private> header=5/0/0");
    EXPECT_EQ(entries[3].message(true), "PTSL registered [probe] → connectionId=<private>");
    EXPECT_EQ(entries[0].level, sk::log::Level::debug);
    EXPECT_EQ(entries[1].level, sk::log::Level::info);
    EXPECT_EQ(entries[3].level, sk::log::Level::debug);
    EXPECT_EQ(entries[4].level, sk::log::Level::info);
}

// Silence from the host counts as a hint of a wrong header at 2025.10 alone; from 5 the same
// timeout ends the registration. Each row scripts one failure followed by a success, so one
// attempt means that the waiting success was left unused.
TEST_F(Registration, MovesOnAfterATimeoutOrDeadlineOnlyFromTheNewestHeader)
{
    struct Row {
        const char* name;
        PTSLHeaderVersion initial;
        // Takes the transport as an argument because each row gets a new one, created after the
        // table has been built.
        std::function<void(FakePTSLTransport&)> firstFailure;
        std::size_t attempts;
    };
    const auto timeout = [](FakePTSLTransport& t) {
        t.fail(PTSLCommand::registerConnection, std::make_exception_ptr(PTSLError::timeout("no answer")));
    };
    const auto deadline = [](FakePTSLTransport& t) {
        t.failConnection(PTSLCommand::registerConnection, "Deadline Exceeded", PTSLError::Fault::deadlineExceeded);
    };
    // Carries the same fault as deadline under a different text, so both rows must come out alike
    // whatever the wording.
    const auto shoutedDeadline = [](FakePTSLTransport& t) {
        t.failConnection(PTSLCommand::registerConnection, "DEADLINE_EXCEEDED", PTSLError::Fault::deadlineExceeded);
    };
    // The words alone are no deadline: only the transport's fault says what happened.
    const auto deadlineWordsOnly = [](FakePTSLTransport& t) {
        t.failConnection(PTSLCommand::registerConnection, "Deadline Exceeded");
    };
    // This and the next case are real answers from the host. They end the registration even at
    // 2025.10, unlike a version refusal.
    const auto noSession = [](FakePTSLTransport& t) {
        t.reply(PTSLCommand::registerConnection,
                FakePTSLTransport::refused(FakePTSLTransport::errorPayload("PT_NoOpenedSession", "none")));
    };
    const auto refused = [](FakePTSLTransport& t) {
        t.reply(PTSLCommand::registerConnection,
                FakePTSLTransport::refused(FakePTSLTransport::errorPayload("PT_HostIsBusy", "busy")));
    };
    const Row rows[] = {
        {"timeout at 2025.10", PTSLHeaderVersion::v2025_10, timeout, 2},
        {"deadline at 2025.10", PTSLHeaderVersion::v2025_10, deadline, 2},
        {"DEADLINE at 2025.10", PTSLHeaderVersion::v2025_10, shoutedDeadline, 2},
        {"timeout at 5", v5, timeout, 1},
        {"deadline at 5", v5, shoutedDeadline, 1},
        {"deadline words without the fault at 2025.10", PTSLHeaderVersion::v2025_10, deadlineWordsOnly, 1},
        {"no session at 2025.10", PTSLHeaderVersion::v2025_10, noSession, 1},
        {"refusal at 2025.10", PTSLHeaderVersion::v2025_10, refused, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        transport = std::make_shared<FakePTSLTransport>();
        client = makeClient(row.initial);
        row.firstFailure(*transport);
        // Queued for the single-attempt rows too: if the client wrongly moved on, it would succeed
        // here and the attempt count would show it.
        transport->reply(PTSLCommand::registerConnection, FakePTSLTransport::registered("conn-next"));

        const std::optional<PTSLError> error = ptslErrorOf(connect());

        EXPECT_EQ(transport->count(PTSLCommand::registerConnection), row.attempts);
        // Two attempts mean that the client went from 2025.10 to 5, the first fallback, and was
        // accepted there.
        if (row.attempts == 2) {
            EXPECT_EQ(error, std::nullopt);
            EXPECT_EQ(client->headerVersion(), v5);
            EXPECT_EQ(client->sessionId(), "conn-next");
        } else {
            EXPECT_NE(error, std::nullopt);
            // Giving up leaves the header version where it was, so a later connect starts from the
            // same one.
            EXPECT_EQ(client->headerVersion(), row.initial);
            EXPECT_EQ(client->sessionId(), "");
        }
    }
}

// The client starts at 2025.10, where a timeout would lead to a second attempt. A foreign
// exception does not: it keeps its type and ends the handshake after one request.
TEST_F(Registration, AnErrorThatIsNoPTSLErrorEndsTheRegistrationUnchanged)
{
    transport->fail(PTSLCommand::registerConnection, std::make_exception_ptr(std::runtime_error("channel")));
    EXPECT_THROW(runTask(connect()), std::runtime_error);
    EXPECT_EQ(transport->count(PTSLCommand::registerConnection), 1u);
}

// Run once with a successful reply and once with a failure, since a caller that joins must get the
// error as well as the success.
TEST_F(Registration, ConcurrentCallersShareOneHandshake)
{
    for (const bool succeeds : {true, false}) {
        SCOPED_TRACE(succeeds);
        transport = std::make_shared<FakePTSLTransport>();
        client = makeClient(PTSLHeaderVersion::v2025_10);
        // Holds the reply back until it is opened, so the second connect is certain to arrive
        // while the handshake is still running.
        const FakePTSLTransport::Gate gate = FakePTSLTransport::gate();
        if (succeeds) {
            transport->reply(PTSLCommand::registerConnection,
                             FakePTSLTransport::registered("conn-1", PTSLVersion::v2025_10), gate);
        } else {
            transport->failConnection(PTSLCommand::registerConnection, "Connection refused", gate);
        }

        // GIVEN a handshake held on the wire and a second caller arriving meanwhile
        sk::log::ScopedCapture capture;
        QCoro::Task<void> first = connect();
        // Makes sure that the first registration has been sent before the second caller arrives.
        ASSERT_TRUE(transport->waitForRequests(1));
        // Passes different names on purpose: the body check below shows that the joining caller's
        // names are not sent.
        QCoro::Task<void> second = client->connect("Other", "Names");
        // Checked before the gate opens, since the joining caller must log this at once and not
        // after the reply.
        EXPECT_EQ(capture.lines().back(), "PTSL connect [probe] → joining the handshake already on the wire");

        // WHEN the reply arrives
        gate->open();
        const std::optional<PTSLError> firstError = ptslErrorOf(std::move(first));
        const std::optional<PTSLError> secondError = ptslErrorOf(std::move(second));

        // THEN one registration was made, and both callers see its outcome
        EXPECT_EQ(transport->count(PTSLCommand::registerConnection), 1u);
        EXPECT_EQ(transport->sent()[0].request.bodyJSON,
                  R"({"company_name":"Test Co","application_name":"Client Tests"})");
        EXPECT_EQ(firstError, secondError);
        EXPECT_EQ(firstError.has_value(), !succeeds);
        EXPECT_EQ(client->sessionId(), succeeds ? "conn-1" : "");
    }
}

// A refused connection is no version refusal, so the first connect uses up just one reply and
// leaves the registration for the second. The second must neither join the finished handshake nor
// hand out its stored error.
TEST_F(Registration, AFailedHandshakeLeavesTheNextConnectToStartAFreshOne)
{
    transport->failConnection(PTSLCommand::registerConnection, "Connection refused");
    transport->reply(PTSLCommand::registerConnection, FakePTSLTransport::registered("conn-2"));
    EXPECT_NE(ptslErrorOf(connect()), std::nullopt);

    sk::log::ScopedCapture capture;
    runTask(connect());
    EXPECT_EQ(client->sessionId(), "conn-2");
    EXPECT_EQ(transport->count(PTSLCommand::registerConnection), 2u);
    // The fresh handshake begins with a full connect line and still uses header 2025.10, which the
    // failure did not change.
    EXPECT_EQ(capture.lines().front(), "PTSL connect [probe] → 127.0.0.1:31416 header=2025/10/0");
}

// Once registered, the client ignores the names passed to connect: "Someone" and "Else" cause no
// new registration, and the count stays at the one request of the first call.
TEST_F(Registration, ARegisteredClientReusesItsConnectionWithoutSending)
{
    transport->reply(PTSLCommand::registerConnection, FakePTSLTransport::registered("conn-1", PTSLVersion::v2025_10));
    runTask(connect());

    sk::log::ScopedCapture capture;
    runTask(client->connect("Someone", "Else"));

    EXPECT_EQ(transport->sent().size(), 1u);
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"PTSL connect [probe] → reusing connectionId=conn-1"});
    EXPECT_EQ(capture.sink().entries()[0].message(true), "PTSL connect [probe] → reusing connectionId=<private>");
}

// A missing id, a body that is not JSON and a null id are all accepted as a registration. The
// empty id is also what an unregistered client reports, so the log line is what tells the two
// apart here.
TEST_F(Registration, AReplyWithoutAUsableConnectionIdStillRegistersWithAnEmptyId)
{
    for (const char* body : {"{}", "not json", R"({"session_id":null})"}) {
        SCOPED_TRACE(body);
        transport = std::make_shared<FakePTSLTransport>();
        client = makeClient(PTSLHeaderVersion::v2025_10);
        transport->reply(PTSLCommand::registerConnection, FakePTSLTransport::ok(body, PTSLVersion::v2025_10));

        sk::log::ScopedCapture capture;
        runTask(connect());

        EXPECT_EQ(client->sessionId(), "");
        EXPECT_EQ(capture.lines()[1], "PTSL registered [probe] → connectionId=");
    }
}

// A version in the registration reply wins and saves the extra request. Otherwise GetPTSLVersion
// is asked once: a missing minor part counts as 0, while 2021.3, 5 and a year given as a string
// all leave the version unknown.
TEST_F(Registration, TheHostVersionComesFromTheReplyHeaderOrOneGetPTSLVersion)
{
    struct Row {
        std::optional<PTSLVersion> header;
        std::optional<std::string> versionReply; // none: GetPTSLVersion fails
        std::optional<PTSLVersion> expected;
        // The middle part of the expected log line, placed between the fixed beginning and the
        // client's own version.
        const char* logged;
    };
    const Row rows[] = {
        {PTSLVersion::v2025_10, std::nullopt, PTSLVersion::v2025_10, "PTSL 2025.10.0"},
        {std::nullopt, R"({"version":2025,"version_minor":6})", PTSLVersion{2025, 6, 0}, "PTSL 2025.6.0"},
        {std::nullopt, R"({"version":2022})", PTSLVersion{2022, 0, 0}, "PTSL 2022.0.0"},
        {std::nullopt, R"({"version":2021,"version_minor":3})", std::nullopt, "unknown (pre-2025.06 or unreadable)"},
        {std::nullopt, R"({"version":5})", std::nullopt, "unknown (pre-2025.06 or unreadable)"},
        {std::nullopt, R"({"version":"2025"})", std::nullopt, "unknown (pre-2025.06 or unreadable)"},
        {std::nullopt, std::nullopt, std::nullopt, "unknown (pre-2025.06 or unreadable)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.logged);
        transport = std::make_shared<FakePTSLTransport>();
        client = makeClient(PTSLHeaderVersion::v2025_10);
        transport->reply(PTSLCommand::registerConnection, FakePTSLTransport::registered("conn-1", row.header));
        if (row.versionReply) {
            transport->reply(PTSLCommand::getPTSLVersion, FakePTSLTransport::ok(*row.versionReply));
        } else {
            // Also queued for the row whose reply header has a version, where it must stay unused.
            transport->reply(PTSLCommand::getPTSLVersion,
                             FakePTSLTransport::refused(FakePTSLTransport::errorPayload("PT_UnknownCommand", "no")));
        }

        sk::log::ScopedCapture capture;
        runTask(connect());

        EXPECT_EQ(client->hostVersion(), row.expected);
        EXPECT_EQ(transport->count(PTSLCommand::getPTSLVersion), row.header ? 0u : 1u);
        EXPECT_EQ(capture.lines().back(),
                  "PTSL host version [probe] → " + std::string(row.logged) + ", client PTSL 2025.10.0");
        // An unknown host version does not undo the registration.
        EXPECT_EQ(client->sessionId(), "conn-1");
    }
}

TEST_F(Registration, ALaterRegistrationOnlyFillsAnUnknownVersionFromItsReplyHeader)
{
    // GIVEN a first registration that learned nothing
    transport->reply(PTSLCommand::registerConnection, FakePTSLTransport::registered("conn-1"));
    // A version of 5 is too low to be accepted, so the host version stays unknown although the
    // question was asked and answered.
    transport->reply(PTSLCommand::getPTSLVersion, FakePTSLTransport::ok(R"({"version":5})"));
    runTask(connect());
    ASSERT_EQ(client->hostVersion(), std::nullopt);

    // WHEN the connection is dropped and registered again
    transport->failConnection(PTSLCommand::getTrackList, "Socket closed");
    // A lost connection drops the registration, which is needed here: a client that is still
    // registered would reuse its connection and send nothing.
    EXPECT_NE(ptslErrorOf(client->sendEmptyBody(PTSLCommand::getTrackList)), std::nullopt);
    ASSERT_EQ(client->sessionId(), "");
    transport->reply(PTSLCommand::registerConnection, FakePTSLTransport::registered("conn-2"));
    sk::log::ScopedCapture capture;
    runTask(connect());

    // THEN no second GetPTSLVersion is sent and no host-version line is written
    EXPECT_EQ(transport->count(PTSLCommand::getPTSLVersion), 1u);
    // With "registered" as the last line, the second handshake ended without asking for the
    // version again, though it is still unknown.
    EXPECT_EQ(capture.lines().back(), "PTSL registered [probe] → connectionId=conn-2");

    // AND a third registration whose reply reports a version fills it in
    client->adoptNewHost(std::nullopt); // drops the registration, and the probe with it
    // Works because adoptNewHost cleared "conn-2"; otherwise the connect below would reuse that
    // connection and this reply would never be read.
    transport->reply(PTSLCommand::registerConnection, FakePTSLTransport::registered("conn-3", PTSLVersion::v2025_06));
    runTask(connect());
    EXPECT_EQ(client->hostVersion(), PTSLVersion::v2025_06);
}

// Registering again at this point would mean starting a handshake from within the one still
// running. The client drops the id instead, so connect can return normally and still leave an
// empty session id.
TEST_F(Registration, AnUnknownConnectionRefusalInsideTheHandshakeIsNotRetried)
{
    // GIVEN GetPTSLVersion refused as an unknown connection while the handshake runs
    transport->reply(PTSLCommand::registerConnection, FakePTSLTransport::registered("conn-1"));
    transport->reply(PTSLCommand::getPTSLVersion, FakePTSLTransport::refused(FakePTSLTransport::errorPayload(
                                                      "PT_UnknownSession", "Call RegisterConnection first")));
    sk::log::ScopedCapture capture;

    // WHEN connecting THEN the registration returns normally, with the registration dropped
    runTask(connect());
    EXPECT_EQ(client->sessionId(), "");
    EXPECT_EQ(transport->count(PTSLCommand::registerConnection), 1u);
    const std::vector<std::string> lines = capture.lines();
    // Searched for instead of checked at a fixed position, because the handshake writes other
    // lines around it.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "PTSL GetPTSLVersion [probe]: Pro Tools does not know this connection and it will not be "
                        "retried here (the refusal came from inside the handshake itself) — the stale registration "
                        "is dropped so the next connect() re-registers"),
              lines.end());
}

} // namespace

/*
 * Drives a GRPCPTSLClient over a FakePTSLTransport and checks the state it keeps between calls:
 * session id, header version, host version and task counter. Replies are scripted on the transport
 * first, then an operation is run to its end with runTask, and then the client's getters, the
 * transport's list of sent requests and the captured log lines are compared. Tests on the fixture
 * register the client before they ask about its host. The last test uses no client and passes
 * error lists straight to the functions that search them.
 */
#include <VeltoProToolsKit/client/GRPCPTSLClient.h>

#include <VeltoProToolsKit/bodies/BodyConventions.h>

#include "tests/fakes/FakePTSLTransport.h"

#include <SystemKit/logging/Logger.h>
#include <SystemKit/time/VirtualTime.h>
#include <TestSupport/Async.h>

#include <gtest/gtest.h>

namespace {

using ptk::FakePTSLTransport;
using ptk::GRPCPTSLClient;
using ptk::PTSLCommand;
using ptk::PTSLCommandError;
using ptk::PTSLError;
using ptk::PTSLHeaderVersion;
using ptk::PTSLVersion;
using quenda::test::runTask;

struct ClientTest : ::testing::Test {
    // Members are built in declaration order and the client's initializer uses both the clock and
    // the transport, so these two must stay declared above it.
    sk::VirtualTime time;
    std::shared_ptr<FakePTSLTransport> transport = std::make_shared<FakePTSLTransport>();
    GRPCPTSLClient client{"127.0.0.1", 31416, transport, "probe", PTSLHeaderVersion::v2025_10,
                          ptk::testClientIdentity, time};

    void registerWith(std::optional<PTSLVersion> hostVersion)
    {
        // The reply must be scripted before connect runs, because runTask drives the whole
        // registration before it returns.
        transport->reply(PTSLCommand::registerConnection, FakePTSLTransport::registered("conn-1", hostVersion));
        runTask(client.connect("Test Co", "Client Tests"));
    }
};

TEST(GRPCPTSLClient, ANewClientHoldsWhatItWasGivenAndSendsAndLogsNothing)
{
    // The capture starts before the client is built, so a line logged by the constructor would be
    // caught too.
    sk::log::ScopedCapture capture;
    auto transport = std::make_shared<FakePTSLTransport>();
    // Label and header differ from the fixture's "probe" and 2025.10, and no clock is passed, so
    // this also covers construction without one.
    const GRPCPTSLClient client("127.0.0.1", 31416, transport, "watcher", PTSLHeaderVersion{5, {}, {}},
                                ptk::testClientIdentity);

    EXPECT_EQ(client.label(), "watcher");
    EXPECT_EQ(client.sessionId(), "");
    EXPECT_EQ(client.headerVersion(), (PTSLHeaderVersion{5, {}, {}}));
    EXPECT_EQ(client.hostVersion(), std::nullopt);
    // An unknown host answers false to both questions, so it is treated like an old one.
    EXPECT_FALSE(client.hostIsAtLeast2025_06());
    EXPECT_FALSE(client.hostWantsTimelineRolls());
    EXPECT_TRUE(client.warningsOfLastCommand().empty());
    EXPECT_EQ(client.taskCounter(), 0);
    EXPECT_TRUE(transport->sent().empty());
    EXPECT_TRUE(capture.lines().empty());
}

TEST_F(ClientTest, HostIsAtLeast2025_06ComparesMajorThenMinorThenRevision)
{
    struct Row {
        std::optional<PTSLVersion> host;
        bool atLeast;
    };
    // Each row settles the comparison at another place. 2025.5.9 fails on the minor number
    // although its revision is above 0, 2026.0.0 passes on the major although its minor is below
    // 6, and 2024.12.0 fails on the major although 12 is above 6. 2025.6.0 is the limit itself and
    // counts as reached.
    const Row rows[] = {
        {std::nullopt, false},           {PTSLVersion{2025, 5, 9}, false},  {PTSLVersion{2025, 6, 0}, true},
        {PTSLVersion{2026, 0, 0}, true}, {PTSLVersion{2024, 12, 0}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.host ? row.host->description() : "unknown");
        // All rows share one client, so what the row before left behind is dropped first. On the
        // first row the client has not registered yet, and the call must work then as well.
        client.adoptNewHost("2025.10");
        // GIVEN a host whose replies report this version (or none, and GetPTSLVersion says nothing)
        registerWith(row.host);
        EXPECT_EQ(client.hostVersion(), row.host);
        EXPECT_EQ(client.hostIsAtLeast2025_06(), row.atLeast);
    }
}

TEST_F(ClientTest, DetectHostVersionSendsNothing)
{
    registerWith(PTSLVersion::v2025_10);
    // Counted after the registration, so that what connect sent does not disturb the comparison.
    const std::size_t before = transport->sent().size();
    runTask(client.detectHostVersion());
    EXPECT_EQ(transport->sent().size(), before);
    EXPECT_EQ(client.hostVersion(), PTSLVersion::v2025_10);
}

TEST_F(ClientTest, AdoptingANewHostDropsTheRegistrationAndRechoosesTheHeader)
{
    struct Row {
        std::optional<std::string> version;
        PTSLHeaderVersion header;
        const char* line;
    };
    // An unknown version gets the newer header, although the same unknown host answers false to
    // hostIsAtLeast2025_06. A version text without revision, such as 2025.6, is accepted and
    // logged as it was given.
    const Row rows[] = {
        {std::nullopt, PTSLHeaderVersion::v2025_10,
         "PTSL [probe] new Pro Tools host unknown → header 2025/10/0, host version to be re-detected"},
        {"2024.10.2", PTSLHeaderVersion{5, {}, {}},
         "PTSL [probe] new Pro Tools host 2024.10.2 → header 5/0/0, host version to be re-detected"},
        {"2025.6", PTSLHeaderVersion::v2025_10,
         "PTSL [probe] new Pro Tools host 2025.6 → header 2025/10/0, host version to be re-detected"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        // GIVEN a registered client that knows its host
        registerWith(PTSLVersion::v2025_10);
        // Counter, sent list and renewals run on from row to row, so each row compares with its
        // own starting values instead of fixed numbers.
        const std::int64_t counter = client.taskCounter();
        const std::size_t sent = transport->sent().size();
        const int renewals = transport->renewals();

        // WHEN a new Pro Tools starts
        sk::log::ScopedCapture capture;
        client.adoptNewHost(row.version);

        // THEN its calls are to reach the new process over a new connection
        EXPECT_EQ(transport->renewals(), renewals + 1);
        // AND the registration and the host version are gone, nothing is sent, one line is logged
        EXPECT_EQ(client.sessionId(), "");
        EXPECT_EQ(client.headerVersion(), row.header);
        EXPECT_EQ(client.hostVersion(), std::nullopt);
        EXPECT_FALSE(client.hostIsAtLeast2025_06());
        // The task counter carries on across hosts; only the registration and the host version
        // start over.
        EXPECT_EQ(client.taskCounter(), counter);
        EXPECT_EQ(transport->sent().size(), sent);
        EXPECT_EQ(capture.lines(), std::vector<std::string>{row.line});

        // AND the next connect registers afresh with the new header and probes the version again
        transport->reply(PTSLCommand::registerConnection, FakePTSLTransport::registered("conn-2"));
        // The second registration reply reports no version, which is why connect has to ask for
        // it. This answer has no revision, and the missing part reads as 0, giving 2025.6.0.
        transport->reply(PTSLCommand::getPTSLVersion, FakePTSLTransport::ok(R"({"version":2025,"version_minor":6})"));
        runTask(client.connect("Test Co", "Client Tests"));
        EXPECT_EQ(transport->last(PTSLCommand::registerConnection).request.headerVersion, row.header);
        EXPECT_EQ(transport->sentCommands().back(), PTSLCommand::getPTSLVersion);
        EXPECT_EQ(client.hostVersion(), (PTSLVersion{2025, 6, 0}));
        // Drops conn-2 and its 2025.6 host, so the next row registers from a clean state.
        client.adoptNewHost(std::nullopt);
    }
}

TEST_F(ClientTest, DecodeReplyReadsTheBodyOrFailsAsAMalformedBody)
{
    const auto decoded = [&](std::string body) { return client.decodeReply<ptk::Reply>(FakePTSLTransport::ok(body)); };
    // A missing field stays unset and an unknown key is ignored; neither makes the reply
    // malformed.
    EXPECT_EQ(decoded("{}").session_id, std::nullopt);
    EXPECT_EQ(decoded(R"({"session_id":"abc","extra":1})").session_id, "abc");

    // The first two bodies are not JSON at all, while the last two are valid JSON of the wrong
    // shape: a number for a text field, and an array for an object. Callers see the same kind of
    // error for all four.
    for (const char* body : {"", "not json", R"({"session_id":5})", "[]"}) {
        SCOPED_TRACE(body);
        try {
            decoded(body);
            ADD_FAILURE() << "decoded";
        } catch (const PTSLError& error) {
            EXPECT_EQ(error.kind(), PTSLError::Case::commandFailed);
            // Searching backwards from position 0 can match only at the very start, so this is a
            // prefix test. The size check after it requires some detail behind the prefix.
            EXPECT_EQ(error.text().rfind("Malformed PTSL response body: ", 0), 0u) << error.text();
            EXPECT_GT(error.text().size(), std::string("Malformed PTSL response body: ").size());
        }
    }
}

TEST(PTSLResponseError, MentionTestsLookAtTheirFieldWithTheirLetterCase)
{
    using namespace ptk::PTSLResponseError;
    const auto entry = [](std::optional<std::string> type, std::optional<std::string> message) {
        return PTSLCommandError{std::move(type), std::move(message), std::nullopt};
    };
    struct Row {
        std::vector<PTSLCommandError> errors;
        bool versionMismatch;
        bool registerConnection;
        bool noOpenedSession;
    };
    // Version mismatch is looked for in the type in either letter case, no opened session in the
    // type with exact case, and RegisterConnection in the message in either case. A match may sit
    // inside a longer text, as in XPT_NoOpenedSessionX. The last row shows that one matching entry
    // is enough, wherever it stands in the list.
    const std::vector<Row> rows = {
        {{}, false, false, false},
        {{entry("PT_SDK_VERSIONMISMATCH", std::nullopt)}, true, false, false},
        {{entry("SDK_VersionMismatch", "x")}, true, false, false},
        {{entry("PT_NoOpenedSession", std::nullopt)}, false, false, true},
        {{entry("pt_noopenedsession", std::nullopt)}, false, false, false},
        {{entry("PT_RegisterConnection", "other")}, false, false, false},
        {{entry(std::nullopt, "call registerconnection first")}, false, true, false},
        {{entry(std::nullopt, std::nullopt)}, false, false, false},
        {{entry("PT_Other", "x"), entry("XPT_NoOpenedSessionX", "Please RegisterConnection")}, false, true, true},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(mentionsVersionMismatch(rows[i].errors), rows[i].versionMismatch);
        EXPECT_EQ(mentionsRegisterConnection(rows[i].errors), rows[i].registerConnection);
        EXPECT_EQ(mentionsNoOpenedSession(rows[i].errors), rows[i].noOpenedSession);
    }
}

} // namespace

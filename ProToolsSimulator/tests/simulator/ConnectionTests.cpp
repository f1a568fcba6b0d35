#include <ProToolsSimulator/tests/support/SimulatorClient.h>

#include <regex>

namespace ptsim {
namespace {

using test::Json;
using test::Simulator;

const Json identity = {{"company_name", "Velto!"}, {"application_name", "Quenda 2"}};

TEST(ConnectionTest, RegistrationIssuesAFreshConnectionIdThatLaterCommandsCarry)
{
    Simulator sim;
    // WHEN a client registers twice
    const std::string first = sim.registerConnection();
    const std::string second = sim.registerConnection();
    // THEN each registration has its own id, in the reply member "session_id"
    EXPECT_TRUE(
        std::regex_match(first, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << first;
    EXPECT_NE(first, second);
    EXPECT_EQ(sim.proTools.connectionCount(), 2u);
    // AND both ids are known to later commands
    for (const std::string& id : {first, second}) {
        sim.connectionId = id;
        EXPECT_TRUE(sim.createSession("S" + id.substr(0, 4)).ok());
    }
}

TEST(ConnectionTest, ACommandWithAnUnknownConnectionIsRefusedNamingRegisterConnection)
{
    Simulator sim;
    sim.registerConnection();
    const std::vector<std::pair<const char*, std::string>> ids = {{"no id", ""}, {"an id never issued", "bogus"}};
    for (const auto& [name, id] : ids) {
        SCOPED_TRACE(name);
        sim.connectionId = id;
        const test::Answer answer = sim.send(ptsl::CId_GetSessionName);
        EXPECT_EQ(answer.status, ptsl::TStatus_Failed);
        EXPECT_NE(answer.errorMessage().find("RegisterConnection"), std::string::npos) << answer.errorMessage();
        EXPECT_EQ(answer.errorType().find("PT_NoOpenedSession"), std::string::npos);
    }
    // AND registration and the version query need no connection
    sim.connectionId.clear();
    EXPECT_TRUE(sim.send(ptsl::CId_GetPTSLVersion).ok());
    EXPECT_TRUE(sim.send(ptsl::CId_RegisterConnection, identity).ok());
}

TEST(ConnectionTest, RegistrationRefusesAMalformedIdentity)
{
    Simulator sim;
    const std::vector<Json> bodies = {
        {{"company_name", "Velto!"}},
        {{"company_name", "Velto!"}, {"application_name", 2}},
        {{"company_name", "Velto!"}, {"application_name", "Quenda 2"}, {"app", "x"}},
    };
    for (const Json& body : bodies) {
        SCOPED_TRACE(body.dump());
        EXPECT_EQ(sim.send(ptsl::CId_RegisterConnection, body).errorType(), "PT_InvalidParameter");
    }
    EXPECT_EQ(sim.proTools.connectionCount(), 0u);
}

TEST(ConnectionTest, ARefusedHeaderVersionIsAVersionMismatchUntilTheClientFallsBack)
{
    // GIVEN a host that refuses the 2025.10 request header
    Simulator sim;
    sim.proTools.faults().refuseHeaderVersion(2025, 10);
    // WHEN a client registers with it THEN it is refused with SDK_VersionMismatch
    const test::Answer refused = sim.send(ptsl::CId_RegisterConnection, identity);
    EXPECT_EQ(refused.status, ptsl::TStatus_Failed);
    EXPECT_EQ(refused.errorType(), "SDK_VersionMismatch");
    // WHEN it tries header version 5 THEN it registers
    sim.header = {5, 0, 0};
    EXPECT_TRUE(sim.send(ptsl::CId_RegisterConnection, identity).ok());
    // AND a refusal by major alone covers every minor version
    sim.proTools.faults().refuseHeaderVersion(5);
    EXPECT_EQ(sim.send(ptsl::CId_GetPTSLVersion).errorType(), "SDK_VersionMismatch");
    sim.proTools.faults().acceptEveryHeaderVersion();
    EXPECT_TRUE(sim.send(ptsl::CId_GetPTSLVersion).ok());
}

TEST(ConnectionTest, ForgottenConnectionsAreRefusedUntilTheClientRegistersAgain)
{
    Simulator sim;
    sim.registerConnection();
    ASSERT_TRUE(sim.createSession("Kept").ok());
    // WHEN Pro Tools forgets its connections (as after a restart)
    sim.proTools.forgetConnections();
    // THEN the old id is refused as unknown, naming RegisterConnection
    const test::Answer refused = sim.send(ptsl::CId_GetSessionName);
    EXPECT_NE(refused.errorMessage().find("RegisterConnection"), std::string::npos);
    // AND after registering again the same command goes through
    sim.registerConnection();
    EXPECT_EQ(sim.expectOk(ptsl::CId_GetSessionName).value("session_name", ""), "Kept");
}

TEST(ConnectionTest, AnUnknownCommandNumberIsUnsupported)
{
    Simulator sim;
    sim.registerConnection();
    EXPECT_EQ(sim.send(999).errorType(), "PT_UnsupportedCommand");
    EXPECT_EQ(sim.send(ptsl::CId_PollEvents).errorType(), "PT_InvalidParameter"); // a stream, not a unary call
}

} // namespace
} // namespace ptsim

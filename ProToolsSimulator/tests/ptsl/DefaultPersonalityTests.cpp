/*
 * Checks the replies of an unscripted PTSLServer by sending it real requests through a TestClient.
 * Fixture tests share one server and client within a test, while the version test builds its own
 * pair for each host version. Outcomes are read from the response itself: the header status, then
 * either the body JSON or the error JSON.
 */
#include <ProToolsSimulator/ptsl/PTSLServer.h>

#include <ProToolsSimulator/tests/support/TestClient.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <regex>

namespace ptsim {
namespace {

using test::makeRequest;
using test::TestClient;

// The personality as a client meets it: a server with nothing scripted.
class DefaultPersonalityTest : public ::testing::Test {
protected:
    // A false ok() is recorded without ending the test, so the caller still gets a response,
    // perhaps an empty one. A command that fails still has to pass here, since its failure is
    // carried in the header status.
    ptsl::Response send(int command)
    {
        ptsl::Response response;
        EXPECT_TRUE(client.send(makeRequest(command), response).ok());
        return response;
    }

    // Must stay declared before client: members are initialised in declaration order, and client's
    // initialiser calls server.start(0). Destruction runs in reverse, so the client goes first.
    PTSLServer server;
    TestClient client{server.start(0)};
};

TEST_F(DefaultPersonalityTest, RegisterConnectionAnswersWithAFreshConnectionId)
{
    const ptsl::Response first = send(ptsl::CId_RegisterConnection);
    const ptsl::Response second = send(ptsl::CId_RegisterConnection);

    EXPECT_EQ(first.header().status(), ptsl::TStatus_Completed);
    EXPECT_EQ(first.response_error_json(), "");
    const nlohmann::json body = nlohmann::json::parse(first.response_body_json());
    ASSERT_EQ(body.size(), 1u);
    const std::string id = body.at("session_id").get<std::string>();
    // Version 4 UUID in lowercase hex: the third group starts with 4 and the fourth with 8, 9, a
    // or b.
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << id;
    EXPECT_NE(nlohmann::json::parse(second.response_body_json()).at("session_id").get<std::string>(), id);
}

TEST(DefaultPersonalityHostTest, GetPTSLVersionTellsTheHostVersionInBodyAndHeader)
{
    const std::vector<HostVersion> hosts = {{}, {2024, 6, 0}};
    for (const HostVersion& host : hosts) {
        // Labels a failure with its host, e.g. 2024 * 100 + 6 gives 202406.
        SCOPED_TRACE(host.version * 100 + host.minor);
        PTSLServer server(host);
        TestClient client(server.start(0));
        ptsl::Response response;
        ASSERT_TRUE(client.send(makeRequest(ptsl::CId_GetPTSLVersion), response).ok());
        EXPECT_EQ(response.header().status(), ptsl::TStatus_Completed);
        // Compared as text, not parsed, so key order and the absence of spaces count too.
        EXPECT_EQ(response.response_body_json(), R"({"version":)" + std::to_string(host.version)
                                                     + R"(,"version_minor":)" + std::to_string(host.minor)
                                                     + R"(,"version_revision":)" + std::to_string(host.revision) + "}");
        EXPECT_EQ(response.header().version(), host.version);
        EXPECT_EQ(response.header().version_minor(), host.minor);
        EXPECT_EQ(response.header().version_revision(), host.revision);
    }
    // Pins the defaults that the {} entry above relies on.
    EXPECT_EQ(HostVersion{}, (HostVersion{2025, 10, 0}));
}

TEST_F(DefaultPersonalityTest, EveryOtherCommandFailsForWantOfASessionModel)
{
    // Plain ints let the bare 999 sit beside the enumerators.
    for (int command : {int(ptsl::CId_CreateSession), int(ptsl::CId_GetTrackList), int(ptsl::CId_ExportMix), 999}) {
        SCOPED_TRACE(command);
        const ptsl::Response response = send(command);
        EXPECT_EQ(response.header().status(), ptsl::TStatus_Failed);
        EXPECT_EQ(static_cast<int>(response.header().command()), command);
        const nlohmann::json error = nlohmann::json::parse(response.response_error_json());
        // Fatal on mismatch, because the lines below index element 0.
        ASSERT_EQ(error.at("errors").size(), 1u);
        EXPECT_EQ(error["errors"][0].at("command_error_type"), "PT_UnknownError");
        EXPECT_NE(error["errors"][0].at("command_error_message").get<std::string>().find("no session model"),
                  std::string::npos);
        EXPECT_EQ(error["errors"][0].at("is_warning"), false);
    }
}

} // namespace
} // namespace ptsim

// Requests built to exhaust the stand-in: JSON nested far deeper than the hosted services decode,
// and a redirect address tens of kilobytes long. Each is answered, and the stand-in serves on.
#include <BackendSimulator/tests/RawRequests.h>

#include <gtest/gtest.h>

#include <string>

namespace backendsim::test {
namespace {

std::string nested(std::size_t depth)
{
    return std::string(depth, '[') + std::string(depth, ']');
}

void expectStillServing(const BackendSimProcess& backend)
{
    EXPECT_EQ(backend.request("GET", "/auth/v1/health", withKey(backend)).status, 200);
}

TEST(HostileInputTest, JsonNestedPastTheServicesLimitIsABadRequest)
{
    BackendSimProcess backend;
    const Headers json = withKey(backend, {{"Content-Type", "application/json"}});
    const std::string deepSignUp =
        R"({"email":"deep@example.com","password":"correct horse","data":{"a":)" + nested(200000) + "}}";
    const SimResponse signUp = backend.request("POST", "/auth/v1/signup", json, deepSignUp);
    EXPECT_EQ(signUp.status, 400) << signUp.body;
    EXPECT_EQ(errorCode(signUp), "bad_json");
    expectStillServing(backend);

    // Within the limit the body is still read.
    const std::string atLimit =
        R"({"email":"limit@example.com","password":"correct horse","data":{"a":)" + nested(510) + "}}";
    EXPECT_NE(errorCode(backend.request("POST", "/auth/v1/signup", json, atLimit)), "bad_json");

    // The capture endpoint takes no key.
    const SimResponse batch = backend.request("POST", "/batch/", {{"Content-Type", "application/json"}},
                                              R"({"api_key":"phc_project","batch":)" + nested(200000) + "}");
    EXPECT_EQ(batch.status, 400) << batch.body;
    expectStillServing(backend);
}

TEST(HostileInputTest, ARedirectAddressTensOfKilobytesLongGetsTheSiteInstead)
{
    BackendSimProcess backend({"--autoconfirm"});
    const SimResponse created = signUp(backend, "long@example.com", "correct horse", nlohmann::json::object());
    ASSERT_EQ(created.status, 200) << created.body;
    const std::string redirect = "quenda2%3A%2F%2Freset-password%2F" + std::string(40000, 'a');
    const SimResponse answer =
        postJson(backend, "/auth/v1/recover?redirect_to=" + redirect, {{"email", "long@example.com"}});
    EXPECT_EQ(answer.status, 200) << answer.body;
    const auto mail = backend.latestMail("long@example.com");
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->link.find(std::string(1000, 'a')), std::string::npos) << "the long address is not taken";
    expectStillServing(backend);
}

} // namespace
} // namespace backendsim::test

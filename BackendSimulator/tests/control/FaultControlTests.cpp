/*
 * Drives a simulator process through its fault controls and checks what a client then sees. Each
 * test starts its own process, sets a fault, sends ordinary requests to meet it, and then checks
 * that normal answers come back or that the state was cleared. Faults live in the process and last
 * until they are used up, lifted or reset, so the order of calls within a test matters. A status
 * of 0 stands for a request that got no HTTP answer.
 */
#include <BackendSimulator/tests/RawRequests.h>

#include <gtest/gtest.h>

namespace backendsim::test {
namespace {

// The probe used throughout: a keyed request that gives 200 when no fault is set, so any other
// result comes from the fault under test.
SimResponse readSettings(const BackendSimProcess& backend)
{
    return backend.request("GET", "/auth/v1/settings", withKey(backend));
}

TEST(FaultControlTest, TheControlsWantTheAdminKeyFromThisMachine)
{
    BackendSimProcess backend;
    // No key and a wrong key are each tried on both ports, since the controls can be reached
    // through either.
    for (const auto& headers : {Headers{}, Headers{{"X-Sim-Admin", "wrong"}}}) {
        const SimResponse refused = sendHttp(backend.adminPort(), SimRequest{"GET", "/_sim/state", headers, {}});
        EXPECT_EQ(refused.status, 401);
        EXPECT_EQ(backend.request("GET", "/_sim/state", headers).status, 401) << "the main port checks it too";
    }
    const SimResponse allowed = backend.request("GET", "/_sim/state", {{"X-Sim-Admin", backend.adminKey()}});
    EXPECT_EQ(allowed.status, 200);
    EXPECT_EQ(allowed.json()["listening"], true);
    // This request has its proper key and succeeds on the main port, so the 404 is due to the
    // port.
    EXPECT_EQ(sendHttp(backend.adminPort(), SimRequest{"GET", "/auth/v1/settings", withKey(backend), {}}).status, 404)
        << "the admin port serves the controls only";
}

TEST(FaultControlTest, AStatusForTheNextCallsOfAPathThenNormalAnswers)
{
    BackendSimProcess backend;
    // The count goes down for matching paths alone. The health request below leaves it at 2, so
    // the loop still meets two failures and the third settings request is answered normally.
    backend.failNext(503, 2, "/auth/v1/settings");

    // Other paths are not touched
    EXPECT_EQ(backend.request("GET", "/auth/v1/health", withKey(backend)).status, 200);
    for (int i = 0; i < 2; ++i) {
        const SimResponse failed = readSettings(backend);
        EXPECT_EQ(failed.status, 503);
        EXPECT_EQ(errorCode(failed), "unexpected_failure");
    }
    EXPECT_EQ(readSettings(backend).status, 200);

    // The code, the message or the whole body may be given
    backend.failNext(429, 1, "/auth/v1/resend",
                     {{"error_code", "over_email_send_rate_limit"}, {"message", "slow down"}});
    // The message given to the control comes back under msg, the name this endpoint's errors use.
    const SimResponse limited = postJson(backend, "/auth/v1/resend", {{"type", "signup"}, {"email", "a@example.com"}});
    EXPECT_EQ(limited.status, 429);
    EXPECT_EQ(errorCode(limited), "over_email_send_rate_limit");
    EXPECT_EQ(limited.json()["msg"], "slow down");
    backend.failNext(500, 1, "/api/", {{"body", {{"anything", true}}}});
    // The prefix /api/ catches this longer path. The request has no bearer token, yet it gets the
    // 500 and the given body unchanged, so the fault is applied ahead of the token check.
    const SimResponse raw = backend.request("GET", "/api/app/notifications?product=quenda&surface=app");
    EXPECT_EQ(raw.status, 500);
    EXPECT_EQ(raw.json(), (nlohmann::json{{"anything", true}}));
    // Without a prefix, any path
    backend.failNext(502);
    // With no count given the fault lasts for one request: the first gets 502 and its exact repeat
    // gets 200.
    EXPECT_EQ(backend.request("GET", "/rest/v1/utils?select=id", withKey(backend)).status, 502);
    EXPECT_EQ(backend.request("GET", "/rest/v1/utils?select=id", withKey(backend)).status, 200);
}

TEST(FaultControlTest, ADelayHoldsTheAnswersOfItsPrefix)
{
    BackendSimProcess backend;
    backend.setDelay(std::chrono::milliseconds(300), "/auth/v1/settings");
    // Times the full round trip on the steady clock, which changes to the system time don't move.
    // It also expects 200, so a quick failure can't pass for a quick answer.
    const auto timed = [&](const std::string& target) {
        const auto start = std::chrono::steady_clock::now();
        const SimResponse response = backend.request("GET", target, withKey(backend));
        EXPECT_EQ(response.status, 200) << response.error;
        return std::chrono::steady_clock::now() - start;
    };
    EXPECT_GE(timed("/auth/v1/settings"), std::chrono::milliseconds(300));
    EXPECT_LT(timed("/auth/v1/health"), std::chrono::milliseconds(300));

    // A client that gives up gets nothing, and the server goes on serving
    const SimResponse abandoned = sendHttp(backend.port(), SimRequest{"GET", "/auth/v1/settings", withKey(backend), {}},
                                           std::chrono::milliseconds(50));
    // The client waits 50 ms for an answer held back 300 ms, so it gives up first. The timed
    // request after it shows that the abandoned one doesn't hold up the next.
    EXPECT_EQ(abandoned.status, 0);
    backend.setDelay(std::chrono::milliseconds(0), "/auth/v1/settings");
    EXPECT_LT(timed("/auth/v1/settings"), std::chrono::milliseconds(300));
}

TEST(FaultControlTest, RefusedConnectionsUntilToldToAcceptAgain)
{
    BackendSimProcess backend;
    struct Case {
        RefusalMode mode;
        const char* name;
    };
    for (const Case& c :
         {Case{RefusalMode::stopListening, "stop listening"}, Case{RefusalMode::dropConnections, "drop"}}) {
        SCOPED_TRACE(c.name);
        backend.refuseConnections(c.mode);
        const SimResponse refused = readSettings(backend);
        EXPECT_EQ(refused.status, 0);
        EXPECT_FALSE(refused.error.empty());
        // With nothing listening, the system itself refuses the connection and the error says so.
        // In the other mode the error's wording is left open, and it just has to be there.
        if (c.mode == RefusalMode::stopListening) {
            EXPECT_NE(refused.error.find("refused"), std::string::npos) << refused.error;
        }
        // Lifts either mode. The second pass reuses the same process, so it needs the first
        // refusal undone.
        backend.acceptConnections();
        EXPECT_EQ(readSettings(backend).status, 200);
    }
}

TEST(FaultControlTest, ExpiringEveryTokenLeavesRefreshWorking)
{
    BackendSimProcess backend;
    const nlohmann::json session = confirmedSession(backend, "cal@example.com");
    ASSERT_EQ(withBearer(backend, "GET", "/auth/v1/user", session["access_token"]).status, 200);

    backend.expireAllTokens();
    // The same token was accepted a moment ago, so the 403 comes from the expiry and not from a
    // bad token.
    const SimResponse expired = withBearer(backend, "GET", "/auth/v1/user", session["access_token"]);
    EXPECT_EQ(expired.status, 403);
    EXPECT_NE(expired.json()["msg"].get<std::string>().find("token is expired"), std::string::npos);

    // A token signed afterwards, in the same second too, is good
    const SimResponse refreshed = refresh(backend, session["refresh_token"]);
    ASSERT_EQ(refreshed.status, 200);
    EXPECT_EQ(withBearer(backend, "GET", "/auth/v1/user", refreshed.json()["access_token"]).status, 200);

    // Revoking every session ends the refresh tokens as well
    backend.revokeAllSessions();
    // Presents the refresh token just issued and not yet used, so its refusal comes from the
    // revocation.
    EXPECT_EQ(errorCode(refresh(backend, refreshed.json()["refresh_token"])), "refresh_token_not_found");
}

TEST(FaultControlTest, FaultsCanBeGivenAtStartAndResetTogether)
{
    // --fail takes status, count and path prefix split by colons: here 500, once, for the health
    // path. The second request is therefore normal.
    BackendSimProcess backend({"--fail", "500:1:/auth/v1/health", "--delay", "0"});
    EXPECT_EQ(backend.request("GET", "/auth/v1/health", withKey(backend)).status, 500);
    EXPECT_EQ(backend.request("GET", "/auth/v1/health", withKey(backend)).status, 200);

    // Five failures for any path are pending when the reset comes. If they outlived it, the
    // settings request below would get 503.
    backend.failNext(503, 5);
    backend.setNotificationsListMissing(true);
    backend.resetFaults();
    EXPECT_EQ(readSettings(backend).status, 200);
    EXPECT_EQ(backend.admin("GET", "/state")["faults"]["notifications_list_missing"], false);

    // Starts out dropping connections, with no control call needed first, and the usual control
    // lifts it.
    BackendSimProcess dropping({"--drop-connections"});
    EXPECT_EQ(readSettings(dropping).status, 0);
    dropping.acceptConnections();
    EXPECT_EQ(readSettings(dropping).status, 200);
}

TEST(FaultControlTest, TheJournalListsRequestsWithoutTheirKeys)
{
    BackendSimProcess backend;
    backend.request("GET", "/api/app/notifications?product=quenda&surface=app",
                    {{"Authorization", "Bearer secret-token"}});
    const nlohmann::json requests = backend.admin("GET", "/requests")["requests"];
    // The request that reads the journal is not listed in it, so the count is exactly one. The
    // request was refused with 401 and is listed all the same.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["path"], "/api/app/notifications");
    EXPECT_EQ(requests[0]["query"], "product=quenda&surface=app");
    EXPECT_EQ(requests[0]["status"], 401);
    // The header name is stored in lower case. The scheme stays readable and the token after it is
    // replaced.
    EXPECT_EQ(requests[0]["headers"]["authorization"], "Bearer <redacted>");
    backend.admin("DELETE", "/requests");
    EXPECT_TRUE(backend.admin("GET", "/requests")["requests"].empty());
}

} // namespace
} // namespace backendsim::test

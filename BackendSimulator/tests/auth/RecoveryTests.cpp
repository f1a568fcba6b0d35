#include <BackendSimulator/tests/RawRequests.h>

#include <gtest/gtest.h>

namespace backendsim::test {
namespace {

// A PKCE pair as a client makes one: a random verifier and its S256 challenge.
struct PkcePair {
    std::string verifier = crypto::randomHex(56);
    std::string challenge = crypto::base64UrlEncode(crypto::sha256(verifier));
};

// The part of a link after the host: "/auth/v1/verify?...".
std::string recoveryTarget(const std::string& link)
{
    const std::size_t path = link.find("/auth/v1/");
    return link.substr(path);
}

std::string queryValueOf(const std::string& url, const std::string& name)
{
    const std::size_t at = url.find(name + "=");
    if (at == std::string::npos) {
        return {};
    }
    const std::size_t start = at + name.size() + 1;
    return url.substr(start, url.find_first_of("&#", start) - start);
}

SimResponse requestReset(const BackendSimProcess& backend, const std::string& email, const PkcePair& pkce,
                         const std::string& redirect = "quenda2%3A%2F%2Freset-password")
{
    return postJson(backend, "/auth/v1/recover?redirect_to=" + redirect,
                    {{"email", email},
                     {"code_challenge", pkce.challenge},
                     {"code_challenge_method", "s256"},
                     {"gotrue_meta_security", nlohmann::json::object()}});
}

TEST(RecoveryTest, TheMailedLinkLeadsBackWithACodeThatTheVerifierExchangesForASession)
{
    BackendSimProcess backend;
    confirmedSession(backend, "uma@example.com", "forgotten horse");
    const PkcePair pkce;

    // WHEN a reset is asked for
    const SimResponse asked = requestReset(backend, "uma@example.com", pkce);
    ASSERT_EQ(asked.status, 200) << asked.body;
    EXPECT_EQ(asked.json(), nlohmann::json::object());

    // THEN a link to this server's verify endpoint is mailed, for the PKCE flow
    const auto mail = backend.latestMail("uma@example.com");
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->type, "recovery");
    EXPECT_EQ(mail->link.rfind(backend.authUrl() + "/verify?token=pkce_", 0), 0u) << mail->link;
    EXPECT_NE(mail->link.find("type=recovery"), std::string::npos);
    EXPECT_NE(mail->link.find("redirect_to=quenda2%3A%2F%2Freset-password"), std::string::npos);

    // WHEN the link is followed THEN it redirects to the app with a one-time code
    const SimResponse followed = backend.request("GET", recoveryTarget(mail->link));
    ASSERT_EQ(followed.status, 303) << followed.body;
    const std::string location = followed.header("location").value_or("");
    EXPECT_EQ(location.rfind("quenda2://reset-password?code=", 0), 0u) << location;
    const std::string code = queryValueOf(location, "code");

    // WHEN the code and the verifier are exchanged THEN a recovery session comes back
    const SimResponse exchanged =
        postJson(backend, "/auth/v1/token?grant_type=pkce", {{"auth_code", code}, {"code_verifier", pkce.verifier}});
    ASSERT_EQ(exchanged.status, 200) << exchanged.body;
    const nlohmann::json session = exchanged.json();
    EXPECT_EQ(jwtClaims(session["access_token"])["amr"][0]["method"], "recovery");

    // AND that session sets the new password
    ASSERT_EQ(
        withBearer(backend, "PUT", "/auth/v1/user", session["access_token"], R"({"password":"new horse"})").status,
        200);
    EXPECT_EQ(signIn(backend, "uma@example.com", "new horse").status, 200);

    // AND neither the code nor the link works twice
    const SimResponse again =
        postJson(backend, "/auth/v1/token?grant_type=pkce", {{"auth_code", code}, {"code_verifier", pkce.verifier}});
    EXPECT_EQ(again.status, 404);
    EXPECT_EQ(errorCode(again), "flow_state_not_found");
    const SimResponse linkAgain = backend.request("GET", recoveryTarget(mail->link));
    EXPECT_EQ(linkAgain.status, 303);
    EXPECT_NE(linkAgain.header("location").value_or("").find("error_code=otp_expired"), std::string::npos);
}

TEST(RecoveryTest, TheExchangeIsRefusedForAWrongVerifierOrALateCode)
{
    BackendSimProcess backend({"--flow-exp", "300"});
    confirmedSession(backend, "vi@example.com");
    const PkcePair pkce;
    ASSERT_EQ(requestReset(backend, "vi@example.com", pkce).status, 200);
    const SimResponse followed = backend.request("GET", recoveryTarget(backend.latestLink("vi@example.com")));
    const std::string code = queryValueOf(followed.header("location").value_or(""), "code");
    ASSERT_FALSE(code.empty());

    const auto exchange = [&](const std::string& authCode, const std::string& verifier) {
        return postJson(backend, "/auth/v1/token?grant_type=pkce",
                        {{"auth_code", authCode}, {"code_verifier", verifier}});
    };
    const SimResponse wrong = exchange(code, PkcePair().verifier);
    EXPECT_EQ(wrong.status, 400);
    EXPECT_EQ(errorCode(wrong), "bad_code_verifier");
    const SimResponse empty = exchange(code, "");
    EXPECT_EQ(empty.status, 400);
    EXPECT_EQ(errorCode(empty), "validation_failed");
    const SimResponse unknown = exchange("00000000-0000-4000-8000-000000000000", pkce.verifier);
    EXPECT_EQ(unknown.status, 404);

    backend.advanceClock(std::chrono::seconds(301));
    const SimResponse late = exchange(code, pkce.verifier);
    EXPECT_EQ(late.status, 422);
    EXPECT_EQ(errorCode(late), "flow_state_expired");
}

TEST(RecoveryTest, UnknownAddressesAndRedirectsOutsideTheAllowListGiveNothingAway)
{
    BackendSimProcess backend;
    confirmedSession(backend, "wes@example.com");
    const std::size_t mails = backend.mails().size();

    const SimResponse unknown = requestReset(backend, "nobody@example.com", PkcePair());
    EXPECT_EQ(unknown.status, 200);
    EXPECT_EQ(backend.mails().size(), mails);

    // A redirect elsewhere falls back to the site address, so the mail is no open redirect
    ASSERT_EQ(requestReset(backend, "wes@example.com", PkcePair(), "https%3A%2F%2Fevil.example%2F").status, 200);
    const std::string link = backend.latestLink("wes@example.com");
    EXPECT_EQ(link.find("evil.example"), std::string::npos) << link;
    std::string target = recoveryTarget(link);
    target = target.substr(0, target.find("redirect_to=")) + "redirect_to=https%3A%2F%2Fevil.example%2F";
    const SimResponse followed = backend.request("GET", target);
    EXPECT_EQ(followed.header("location").value_or("").rfind("quenda2://?code=", 0), 0u)
        << followed.header("location").value_or("");

    const SimResponse tooSoon = requestReset(backend, "wes@example.com", PkcePair());
    EXPECT_EQ(tooSoon.status, 429);
    EXPECT_EQ(errorCode(tooSoon), "over_email_send_rate_limit");
}

TEST(RecoveryTest, TheMailedCodeAlsoSignsInThroughVerify)
{
    BackendSimProcess backend;
    confirmedSession(backend, "xan@example.com");
    ASSERT_EQ(postJson(backend, "/auth/v1/recover", {{"email", "xan@example.com"}}).status, 200);
    const auto mail = backend.latestMail("xan@example.com");
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->link.find("token=pkce_"), std::string::npos) << "no challenge: the implicit flow";

    const SimResponse verified = postJson(backend, "/auth/v1/verify",
                                          {{"type", "recovery"}, {"email", "xan@example.com"}, {"token", mail->code}});
    ASSERT_EQ(verified.status, 200) << verified.body;
    EXPECT_TRUE(verified.json()["user"].contains("recovery_sent_at"));
}

TEST(RecoveryTest, AnImplicitLinkCarriesTheSessionInTheFragment)
{
    BackendSimProcess backend;
    confirmedSession(backend, "yul@example.com");
    ASSERT_EQ(
        postJson(backend, "/auth/v1/recover?redirect_to=quenda2%3A%2F%2Freset-password", {{"email", "yul@example.com"}})
            .status,
        200);
    const SimResponse followed = backend.request("GET", recoveryTarget(backend.latestLink("yul@example.com")));
    ASSERT_EQ(followed.status, 303);
    const std::string location = followed.header("location").value_or("");
    EXPECT_EQ(location.rfind("quenda2://reset-password#access_token=", 0), 0u) << location;
    EXPECT_NE(location.find("&type=recovery"), std::string::npos);
    EXPECT_EQ(refresh(backend, queryValueOf(location, "refresh_token")).status, 200);
}

} // namespace
} // namespace backendsim::test

#include <BackendSimulator/tests/RawRequests.h>

#include <gtest/gtest.h>

namespace backendsim::test {
namespace {

TEST(SessionTest, PasswordGrantSignsInAConfirmedUser)
{
    BackendSimProcess backend;
    confirmedSession(backend, "ivy@example.com", "correct horse");
    ASSERT_EQ(signUp(backend, "jo@example.com", "correct horse").status, 200); // never confirmed

    const SimResponse signedIn = signIn(backend, "IVY@example.com", "correct horse");
    ASSERT_EQ(signedIn.status, 200) << signedIn.body;
    EXPECT_EQ(jwtClaims(signedIn.json()["access_token"])["amr"][0]["method"], "password");
    EXPECT_FALSE(signedIn.json().contains("weak_password"));

    struct Case {
        const char* name;
        std::string email;
        std::string password;
        std::string code;
    };
    for (const Case& c : {Case{"wrong password", "ivy@example.com", "wrong horse", "invalid_credentials"},
                          Case{"unknown address", "zed@example.com", "correct horse", "invalid_credentials"},
                          Case{"unconfirmed address", "jo@example.com", "correct horse", "email_not_confirmed"},
                          Case{"no address", "", "correct horse", "validation_failed"}}) {
        SCOPED_TRACE(c.name);
        const SimResponse refused = signIn(backend, c.email, c.password);
        EXPECT_EQ(refused.status, 400) << refused.body;
        EXPECT_EQ(errorCode(refused), c.code);
    }
    const SimResponse unsupported =
        postJson(backend, "/auth/v1/token?grant_type=magic", {{"email", "ivy@example.com"}});
    EXPECT_EQ(unsupported.status, 400);
    EXPECT_EQ(unsupported.json()["msg"], "unsupported_grant_type");
}

TEST(SessionTest, PasswordGrantReportsAPasswordThePolicyNowRefuses)
{
    BackendSimProcess backend;
    confirmedSession(backend, "kit@example.com", "short1");
    backend.restart(QStringList{"--min-password", "10"});
    const SimResponse signedIn = signIn(backend, "kit@example.com", "short1");
    ASSERT_EQ(signedIn.status, 200) << signedIn.body;
    EXPECT_EQ(signedIn.json()["weak_password"]["reasons"], (nlohmann::json{"length"}));
}

TEST(SessionTest, RefreshTokensRotateAndAReusedOneEndsTheFamily)
{
    BackendSimProcess backend({"--refresh-reuse", "10"});
    const nlohmann::json first = confirmedSession(backend, "lu@example.com");
    const std::string a = first["refresh_token"];

    // WHEN refreshed THEN a new access token and a new refresh token come back
    const SimResponse rotated = refresh(backend, a);
    ASSERT_EQ(rotated.status, 200) << rotated.body;
    const std::string b = rotated.json()["refresh_token"];
    EXPECT_NE(b, a);
    EXPECT_EQ(jwtClaims(rotated.json()["access_token"])["session_id"], jwtClaims(first["access_token"])["session_id"]);

    // WHEN the replaced token comes again (the client lost the answer) THEN it gets the current one
    const SimResponse retried = refresh(backend, a);
    ASSERT_EQ(retried.status, 200);
    EXPECT_EQ(retried.json()["refresh_token"], b);

    // B -> C; A is now two steps behind
    const SimResponse next = refresh(backend, b);
    ASSERT_EQ(next.status, 200);
    const std::string c = next.json()["refresh_token"];

    // WHEN A comes back within the reuse interval THEN it is still accepted
    const SimResponse withinInterval = refresh(backend, a);
    EXPECT_EQ(withinInterval.status, 200) << withinInterval.body;

    // WHEN B comes back after the interval THEN it is refused and every token of the session ends
    backend.advanceClock(std::chrono::seconds(11));
    const SimResponse reused = refresh(backend, b);
    EXPECT_EQ(reused.status, 400);
    EXPECT_EQ(errorCode(reused), "refresh_token_already_used");
    EXPECT_EQ(reused.json()["msg"], "Invalid Refresh Token: Already Used");
    EXPECT_EQ(errorCode(refresh(backend, c)), "refresh_token_already_used");
    EXPECT_EQ(errorCode(refresh(backend, withinInterval.json()["refresh_token"])), "refresh_token_already_used");
}

TEST(SessionTest, RefreshRefusesUnknownAndMissingTokens)
{
    BackendSimProcess backend;
    const SimResponse unknown = refresh(backend, "not-a-token");
    EXPECT_EQ(unknown.status, 400);
    EXPECT_EQ(errorCode(unknown), "refresh_token_not_found");

    const SimResponse missing = postJson(backend, "/auth/v1/token?grant_type=refresh_token", nlohmann::json::object());
    EXPECT_EQ(missing.status, 400);
    EXPECT_EQ(missing.json(),
              (nlohmann::json{{"error", "invalid_request"}, {"error_description", "refresh_token required"}}));
}

TEST(SessionTest, TheUserIsReadAndUpdatedWithTheBearerToken)
{
    BackendSimProcess backend;
    const nlohmann::json session = confirmedSession(backend, "max@example.com", "correct horse");
    const std::string token = session["access_token"];

    const SimResponse read = withBearer(backend, "GET", "/auth/v1/user", token);
    ASSERT_EQ(read.status, 200) << read.body;
    EXPECT_EQ(read.json()["email"], "max@example.com");
    EXPECT_EQ(read.json()["id"], session["user"]["id"]);

    // Metadata merges: a null removes a key
    const SimResponse updated = withBearer(backend, "PUT", "/auth/v1/user", token,
                                           R"({"data":{"first_name":"Max","email_verified":null},)"
                                           R"("code_challenge":null,"code_challenge_method":null})");
    ASSERT_EQ(updated.status, 200) << updated.body;
    EXPECT_EQ(updated.json()["user_metadata"]["first_name"], "Max");
    EXPECT_FALSE(updated.json()["user_metadata"].contains("email_verified"));

    struct Case {
        const char* name;
        std::string body;
        int status;
        std::string code;
    };
    for (const Case& c :
         {Case{"weak", R"({"password":"abc"})", 422, "weak_password"},
          Case{"same", R"({"password":"correct horse"})", 422, "same_password"},
          Case{"too long", R"({"password":")" + std::string(80, 'x') + "\"}", 400, "validation_failed"}}) {
        SCOPED_TRACE(c.name);
        const SimResponse refused = withBearer(backend, "PUT", "/auth/v1/user", token, c.body);
        EXPECT_EQ(refused.status, c.status) << refused.body;
        EXPECT_EQ(errorCode(refused), c.code);
    }
}

TEST(SessionTest, AChangedPasswordEndsTheOtherSessionsOnly)
{
    BackendSimProcess backend;
    const nlohmann::json first = confirmedSession(backend, "ned@example.com", "correct horse");
    const SimResponse second = signIn(backend, "ned@example.com", "correct horse");
    ASSERT_EQ(second.status, 200);

    const SimResponse changed =
        withBearer(backend, "PUT", "/auth/v1/user", second.json()["access_token"], R"({"password":"battery staple"})");
    ASSERT_EQ(changed.status, 200) << changed.body;

    EXPECT_EQ(errorCode(refresh(backend, first["refresh_token"])), "refresh_token_not_found");
    EXPECT_EQ(withBearer(backend, "GET", "/auth/v1/user", first["access_token"]).status, 403);
    EXPECT_EQ(refresh(backend, second.json()["refresh_token"]).status, 200);
    EXPECT_EQ(signIn(backend, "ned@example.com", "battery staple").status, 200);
    EXPECT_EQ(signIn(backend, "ned@example.com", "correct horse").status, 400);
}

TEST(SessionTest, ChangingToATakenAddressIsRefusedAndAFreeOneIsConfirmedByCode)
{
    BackendSimProcess backend;
    confirmedSession(backend, "taken@example.com");
    const nlohmann::json session = confirmedSession(backend, "oz@example.com");
    const std::string token = session["access_token"];

    const SimResponse taken = withBearer(backend, "PUT", "/auth/v1/user", token, R"({"email":"Taken@example.com"})");
    EXPECT_EQ(taken.status, 422);
    EXPECT_EQ(errorCode(taken), "email_exists");

    const SimResponse pending = withBearer(backend, "PUT", "/auth/v1/user", token, R"({"email":"oz2@example.com"})");
    ASSERT_EQ(pending.status, 200) << pending.body;
    EXPECT_EQ(pending.json()["email"], "oz@example.com");
    EXPECT_EQ(pending.json()["new_email"], "oz2@example.com");
    ASSERT_TRUE(backend.latestMail("oz2@example.com"));
    // A resend is asked for with the current address and goes to the new one
    backend.advanceClock(std::chrono::seconds(61));
    ASSERT_EQ(postJson(backend, "/auth/v1/resend", {{"type", "email_change"}, {"email", "oz@example.com"}}).status,
              200);
    const auto mail = backend.latestMail("oz2@example.com");
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->type, "email_change");
    EXPECT_EQ(backend.mails().size(), 4u);
    const SimResponse confirmed = postJson(
        backend, "/auth/v1/verify", {{"type", "email_change"}, {"email", "oz2@example.com"}, {"token", mail->code}});
    ASSERT_EQ(confirmed.status, 200) << confirmed.body;
    EXPECT_EQ(confirmed.json()["user"]["email"], "oz2@example.com");
}

TEST(SessionTest, BearerTokensAreCheckedAsTheServiceChecksThem)
{
    BackendSimProcess backend({"--jwt-exp", "60"});
    const nlohmann::json session = confirmedSession(backend, "pat@example.com");
    const std::string token = session["access_token"];
    std::string tampered = token;
    tampered[tampered.size() - 2] = tampered[tampered.size() - 2] == 'A' ? 'B' : 'A';

    struct Case {
        const char* name;
        std::optional<std::string> authorization;
        int status;
        std::string code;
    };
    const std::vector<Case> cases = {
        {"no header", std::nullopt, 401, "no_authorization"},
        {"not bearer", "Basic abc", 401, "no_authorization"},
        {"not a token", "Bearer nonsense", 403, "bad_jwt"},
        {"bad signature", "Bearer " + tampered, 403, "bad_jwt"},
        {"the anonymous key", "Bearer " + backend.anonKey(), 403, "bad_jwt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Headers headers = withKey(backend);
        if (c.authorization) {
            headers.emplace_back("Authorization", *c.authorization);
        }
        const SimResponse refused = backend.request("GET", "/auth/v1/user", headers);
        EXPECT_EQ(refused.status, c.status) << refused.body;
        EXPECT_EQ(errorCode(refused), c.code);
    }
    const SimResponse anonymous = withBearer(backend, "GET", "/auth/v1/user", backend.anonKey());
    EXPECT_EQ(anonymous.json()["msg"], "invalid claim: missing sub claim");

    // WHEN the token's lifetime passes on the server's clock THEN it is expired
    backend.advanceClock(std::chrono::seconds(61));
    const SimResponse expired = withBearer(backend, "GET", "/auth/v1/user", token);
    EXPECT_EQ(expired.status, 403);
    EXPECT_EQ(expired.json()["msg"],
              "invalid JWT: unable to parse or verify signature, token has invalid claims: token "
              "is expired");
    // AND the refresh token still gives a new one
    const SimResponse refreshed = refresh(backend, session["refresh_token"]);
    ASSERT_EQ(refreshed.status, 200);
    EXPECT_EQ(withBearer(backend, "GET", "/auth/v1/user", refreshed.json()["access_token"]).status, 200);
}

TEST(SessionTest, GlobalSignOutEndsEverySessionOfTheUser)
{
    BackendSimProcess backend;
    const nlohmann::json first = confirmedSession(backend, "quin@example.com", "correct horse");
    const nlohmann::json second = signIn(backend, "quin@example.com", "correct horse").json();
    const nlohmann::json bystander = confirmedSession(backend, "rae@example.com");

    const SimResponse out = withBearer(backend, "POST", "/auth/v1/logout?scope=global", first["access_token"]);
    EXPECT_EQ(out.status, 204);
    EXPECT_TRUE(out.body.empty());

    for (const nlohmann::json* session : {&first, &second}) {
        EXPECT_EQ(errorCode(refresh(backend, (*session)["refresh_token"])), "refresh_token_not_found");
        const SimResponse user = withBearer(backend, "GET", "/auth/v1/user", (*session)["access_token"]);
        EXPECT_EQ(user.status, 403);
        EXPECT_EQ(errorCode(user), "session_not_found");
    }
    EXPECT_EQ(refresh(backend, bystander["refresh_token"]).status, 200);
}

TEST(SessionTest, SignOutScopesLocalAndOthers)
{
    BackendSimProcess backend;
    const nlohmann::json first = confirmedSession(backend, "sy@example.com", "correct horse");
    const nlohmann::json second = signIn(backend, "sy@example.com", "correct horse").json();

    EXPECT_EQ(withBearer(backend, "POST", "/auth/v1/logout?scope=others", second["access_token"]).status, 204);
    EXPECT_EQ(errorCode(refresh(backend, first["refresh_token"])), "refresh_token_not_found");
    const SimResponse kept = refresh(backend, second["refresh_token"]);
    ASSERT_EQ(kept.status, 200);

    EXPECT_EQ(withBearer(backend, "POST", "/auth/v1/logout?scope=local", kept.json()["access_token"]).status, 204);
    EXPECT_EQ(errorCode(refresh(backend, kept.json()["refresh_token"])), "refresh_token_not_found");

    const nlohmann::json third = signIn(backend, "sy@example.com", "correct horse").json();
    const SimResponse badScope = withBearer(backend, "POST", "/auth/v1/logout?scope=everyone", third["access_token"]);
    EXPECT_EQ(badScope.status, 400);
    EXPECT_EQ(errorCode(badScope), "validation_failed");
}

} // namespace
} // namespace backendsim::test

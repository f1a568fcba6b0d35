#include <BackendSimulator/tests/RawRequests.h>

#include <gtest/gtest.h>

namespace backendsim::test {
namespace {

TEST(SignUpTest, ACodeFromTheOutboxConfirmsTheAccountAndGivesASession)
{
    BackendSimProcess backend;

    // WHEN a new address signs up with metadata
    const SimResponse created =
        signUp(backend, "Ada@Example.com", "correct horse", {{"first_name", "Ada"}, {"last_name", ""}});

    // THEN the answer is the bare, unconfirmed user, and a code is mailed to the lower-cased address
    ASSERT_EQ(created.status, 200) << created.body;
    const nlohmann::json user = created.json();
    EXPECT_FALSE(user.contains("access_token"));
    EXPECT_EQ(user["email"], "ada@example.com");
    EXPECT_TRUE(user.contains("confirmation_sent_at"));
    EXPECT_FALSE(user.contains("email_confirmed_at"));
    EXPECT_EQ(user["user_metadata"]["first_name"], "Ada");
    EXPECT_EQ(user["user_metadata"]["last_name"], "");
    EXPECT_EQ(user["identities"].size(), 1u);
    const auto mail = backend.latestMail("ada@example.com");
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->type, "signup");
    EXPECT_EQ(mail->code.size(), 6u);
    EXPECT_NE(mail->text.find(mail->code), std::string::npos);
    EXPECT_NE(backend.standardError().find("mail to ada@example.com (signup) written to"), std::string::npos);
    EXPECT_EQ(backend.standardError().find(mail->code), std::string::npos) << "the code stays in the mail";

    // WHEN the code is verified
    const SimResponse verified =
        postJson(backend, "/auth/v1/verify", {{"type", "signup"}, {"email", "ada@example.com"}, {"token", mail->code}});

    // THEN a session comes back with a signed token of the confirmed user
    ASSERT_EQ(verified.status, 200) << verified.body;
    const nlohmann::json session = verified.json();
    EXPECT_EQ(session["token_type"], "bearer");
    EXPECT_EQ(session["expires_in"], 3600);
    EXPECT_FALSE(session["refresh_token"].get<std::string>().empty());
    EXPECT_TRUE(session["user"].contains("email_confirmed_at"));
    EXPECT_TRUE(session["user"].contains("last_sign_in_at"));
    EXPECT_EQ(session["user"]["user_metadata"]["email_verified"], true);
    const std::string token = session["access_token"];
    const nlohmann::json claims = jwtClaims(token);
    EXPECT_EQ(claims["sub"], user["id"]);
    EXPECT_EQ(claims["role"], "authenticated");
    EXPECT_EQ(claims["aud"], "authenticated");
    EXPECT_EQ(claims["amr"][0]["method"], "otp");
    EXPECT_EQ(claims["exp"].get<std::int64_t>() - claims["iat"].get<std::int64_t>(), 3600);
    EXPECT_EQ(claims["exp"], session["expires_at"]);
    // HS256 with the data folder's secret
    const std::size_t lastDot = token.rfind('.');
    EXPECT_EQ(crypto::base64UrlEncode(crypto::hmacSha256(backend.jwtSecret(), token.substr(0, lastDot))),
              token.substr(lastDot + 1));

    // AND the code is used up
    const SimResponse again =
        postJson(backend, "/auth/v1/verify", {{"type", "signup"}, {"email", "ada@example.com"}, {"token", mail->code}});
    EXPECT_EQ(again.status, 403);
    EXPECT_EQ(errorCode(again), "otp_expired");
}

TEST(SignUpTest, LifetimesAndCodeLengthFollowTheirOptions)
{
    BackendSimProcess backend({"--jwt-exp", "60", "--otp-length", "8"});
    const SimResponse created = signUp(backend, "bo@example.com", "correct horse");
    ASSERT_EQ(created.status, 200);
    EXPECT_EQ(backend.latestCode("bo@example.com").size(), 8u);
    const nlohmann::json session = confirmedSession(backend, "bo2@example.com");
    EXPECT_EQ(session["expires_in"], 60);
    const nlohmann::json claims = jwtClaims(session["access_token"]);
    EXPECT_EQ(claims["exp"].get<std::int64_t>() - claims["iat"].get<std::int64_t>(), 60);
}

TEST(SignUpTest, ACodeIsRefusedWhenWrongOrExpired)
{
    BackendSimProcess backend({"--otp-exp", "600"});
    ASSERT_EQ(signUp(backend, "cy@example.com", "correct horse").status, 200);
    const std::string code = backend.latestCode("cy@example.com");
    const std::string wrong = code == "000000" ? "111111" : "000000";

    struct Case {
        const char* name;
        std::string email;
        std::string code;
    };
    for (const Case& c :
         {Case{"wrong code", "cy@example.com", wrong}, Case{"unknown address", "zz@example.com", code}}) {
        SCOPED_TRACE(c.name);
        const SimResponse refused =
            postJson(backend, "/auth/v1/verify", {{"type", "signup"}, {"email", c.email}, {"token", c.code}});
        EXPECT_EQ(refused.status, 403);
        EXPECT_EQ(errorCode(refused), "otp_expired");
    }

    // WHEN the server's time passes the code's lifetime THEN even the right code is refused
    backend.advanceClock(std::chrono::seconds(601));
    const SimResponse expired =
        postJson(backend, "/auth/v1/verify", {{"type", "signup"}, {"email", "cy@example.com"}, {"token", code}});
    EXPECT_EQ(expired.status, 403);
    EXPECT_EQ(errorCode(expired), "otp_expired");
    EXPECT_EQ(expired.json()["msg"], "Token has expired or is invalid");
}

TEST(SignUpTest, AnAddressThatHasAnAccountIsAnsweredAsTheServiceDoes)
{
    // With e-mail confirmation on (the hosted default) a registered address gets a made-up user
    // without identities and no mail; with automatic confirmation it is refused.
    {
        BackendSimProcess backend;
        confirmedSession(backend, "di@example.com");
        const std::size_t mailsBefore = backend.mails().size();
        const SimResponse again = signUp(backend, "di@example.com", "another horse", {{"first_name", "X"}});
        ASSERT_EQ(again.status, 200) << again.body;
        EXPECT_TRUE(again.json()["identities"].empty());
        EXPECT_EQ(again.json()["user_metadata"], (nlohmann::json{{"first_name", "X"}}));
        EXPECT_EQ(backend.mails().size(), mailsBefore);
    }
    {
        BackendSimProcess backend({"--autoconfirm"});
        const SimResponse first = signUp(backend, "di@example.com", "correct horse");
        ASSERT_EQ(first.status, 200) << first.body;
        EXPECT_TRUE(first.json().contains("access_token")) << "confirmed at once, signed in";
        EXPECT_TRUE(backend.mails().empty());
        const SimResponse again = signUp(backend, "di@example.com", "correct horse");
        EXPECT_EQ(again.status, 422);
        EXPECT_EQ(errorCode(again), "user_already_exists");
    }
}

TEST(SignUpTest, AnUnconfirmedAddressGetsANewCodeButKeepsItsPassword)
{
    BackendSimProcess backend({"--email-gap", "60"});
    ASSERT_EQ(signUp(backend, "ed@example.com", "first password").status, 200);
    const std::string firstCode = backend.latestCode("ed@example.com");

    // WHEN it signs up again within the gap THEN no mail goes out
    const SimResponse tooSoon = signUp(backend, "ed@example.com", "second password");
    EXPECT_EQ(tooSoon.status, 429);
    EXPECT_EQ(errorCode(tooSoon), "over_email_send_rate_limit");

    // WHEN it signs up again after the gap THEN a new code replaces the first
    backend.advanceClock(std::chrono::seconds(61));
    ASSERT_EQ(signUp(backend, "ed@example.com", "second password").status, 200);
    const std::string secondCode = backend.latestCode("ed@example.com");
    EXPECT_EQ(backend.mails().size(), 2u);
    if (firstCode != secondCode) {
        EXPECT_EQ(postJson(backend, "/auth/v1/verify",
                           {{"type", "signup"}, {"email", "ed@example.com"}, {"token", firstCode}})
                      .status,
                  403);
    }
    ASSERT_EQ(
        postJson(backend, "/auth/v1/verify", {{"type", "signup"}, {"email", "ed@example.com"}, {"token", secondCode}})
            .status,
        200);
    EXPECT_EQ(signIn(backend, "ed@example.com", "first password").status, 200);
    EXPECT_EQ(signIn(backend, "ed@example.com", "second password").status, 400);
}

TEST(SignUpTest, ResendKeepsTheGapAndSaysNothingAboutUnknownAddresses)
{
    BackendSimProcess backend({"--email-gap", "60"});
    ASSERT_EQ(signUp(backend, "fay@example.com", "correct horse").status, 200);
    const auto resend = [&](const std::string& email) {
        return postJson(backend, "/auth/v1/resend", {{"type", "signup"}, {"email", email}});
    };

    const SimResponse tooSoon = resend("fay@example.com");
    EXPECT_EQ(tooSoon.status, 429);
    EXPECT_EQ(errorCode(tooSoon), "over_email_send_rate_limit");
    EXPECT_NE(tooSoon.json()["msg"].get<std::string>().find("you can only request this after"), std::string::npos);

    backend.advanceClock(std::chrono::seconds(60));
    const SimResponse resent = resend("fay@example.com");
    EXPECT_EQ(resent.status, 200);
    EXPECT_EQ(resent.json(), nlohmann::json::object());
    EXPECT_EQ(backend.mails().size(), 2u);

    const SimResponse unknown = resend("nobody@example.com");
    EXPECT_EQ(unknown.status, 200);
    EXPECT_EQ(backend.mails().size(), 2u);

    const SimResponse badType = postJson(backend, "/auth/v1/resend", {{"type", "magic"}, {"email", "fay@example.com"}});
    EXPECT_EQ(badType.status, 400);
    EXPECT_EQ(errorCode(badType), "validation_failed");
}

TEST(SignUpTest, RefusesBadInputWithTheServicesCodes)
{
    BackendSimProcess backend({"--min-password", "8", "--password-chars", "lower_upper_letters_digits"});
    struct Case {
        const char* name;
        std::string body;
        int status;
        std::string code;
    };
    const std::vector<Case> cases = {
        {"short password", R"({"email":"a@example.com","password":"Ab1"})", 422, "weak_password"},
        {"no digit", R"({"email":"a@example.com","password":"Abcdefghij"})", 422, "weak_password"},
        {"no password", R"({"email":"a@example.com"})", 400, "validation_failed"},
        {"long password", R"({"email":"a@example.com","password":")" + std::string(73, 'A') + "a1\"}", 400,
         "validation_failed"},
        {"bad address", R"({"email":"not an address","password":"Abcdefgh1"})", 400, "validation_failed"},
        {"no address", R"({"password":"Abcdefgh1"})", 422, "anonymous_provider_disabled"},
        {"not JSON", "{email", 400, "bad_json"},
        {"wrong type", R"({"email":5,"password":"Abcdefgh1"})", 400, "bad_json"},
        {"half PKCE", R"({"email":"a@example.com","password":"Abcdefgh1","code_challenge":"x"})", 400,
         "validation_failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SimResponse refused = backend.request("POST", "/auth/v1/signup",
                                                    withKey(backend, {{"Content-Type", "application/json"}}), c.body);
        EXPECT_EQ(refused.status, c.status) << refused.body;
        EXPECT_EQ(errorCode(refused), c.code);
    }
    const SimResponse weak = signUp(backend, "a@example.com", "ab1");
    EXPECT_EQ(weak.json()["weak_password"]["reasons"], (nlohmann::json{"length", "characters"}));
    EXPECT_EQ(weak.json()["msg"],
              "Password should be at least 8 characters. Password should contain at least one character of each: "
              "abcdefghijklmnopqrstuvwxyz, ABCDEFGHIJKLMNOPQRSTUVWXYZ, 0123456789.");
    EXPECT_TRUE(backend.mails().empty());
}

TEST(SignUpTest, ErrorsComeInTheFormTheRequestsApiVersionAsksFor)
{
    BackendSimProcess backend;
    const nlohmann::json body = {{"email", "gil@example.com"}, {"password", "abc"}};

    // No version: the older body, and the code in a header
    const SimResponse older = postJson(backend, "/auth/v1/signup", body);
    EXPECT_EQ(older.status, 422);
    EXPECT_EQ(older.json()["code"], 422);
    EXPECT_EQ(older.json()["error_code"], "weak_password");
    EXPECT_EQ(older.json()["msg"], "Password should be at least 6 characters.");
    EXPECT_EQ(older.header("x-sb-error-code"), "weak_password");
    EXPECT_FALSE(older.header("x-supabase-api-version"));

    // 2024-01-01: the code as text and the version header back
    const SimResponse newer = postJson(backend, "/auth/v1/signup", body, {{"X-Supabase-Api-Version", "2024-01-01"}});
    EXPECT_EQ(newer.status, 422);
    EXPECT_EQ(newer.json()["code"], "weak_password");
    EXPECT_EQ(newer.json()["message"], "Password should be at least 6 characters.");
    EXPECT_EQ(newer.json()["weak_password"]["reasons"], (nlohmann::json{"length"}));
    EXPECT_EQ(newer.header("x-supabase-api-version"), "2024-01-01");
}

TEST(SignUpTest, VerifyNeedsATypeAndAToken)
{
    BackendSimProcess backend;
    struct Case {
        nlohmann::json body;
        int status;
    };
    for (const Case& c : {Case{{{"email", "h@example.com"}, {"token", "123456"}}, 400},
                          Case{{{"type", "signup"}, {"email", "h@example.com"}}, 400},
                          Case{{{"type", "signup"}, {"email", "not-an-address"}, {"token", "123456"}}, 422},
                          Case{{{"type", "sms"}, {"email", "h@example.com"}, {"token", "123456"}}, 400}}) {
        SCOPED_TRACE(c.body.dump());
        const SimResponse refused = postJson(backend, "/auth/v1/verify", c.body);
        EXPECT_EQ(refused.status, c.status) << refused.body;
        EXPECT_EQ(errorCode(refused), "validation_failed");
    }
}

} // namespace
} // namespace backendsim::test

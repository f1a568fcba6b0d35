/*
 * Covers the translation between the backend's world and the app's: user JSON into session values,
 * exceptions into BackendAuthError cases and refresh verdicts, and wire timestamps, sessions and
 * PKCE values into their parsed forms. Those mappings are called directly with literal input. The
 * tests of SupabaseQueries itself inject an Environment whose requiredValue and makeStorage stand
 * for the configuration and the keyring, then run its coroutines to their end with runTask. Where
 * a failure is swallowed instead of thrown, the captured "network" log is what shows that it
 * happened.
 */
#include <Quenda2/account/AppConfig.h>
#include <Quenda2/account/SupabaseQueries.h>
#include <Quenda2/account/backend/BackendHttp.h>
#include <Quenda2/account/backend/ClientErrors.h>
#include <Quenda2/account/backend/SupabaseClient.h>

#include <SystemKit/coding/Json.h>
#include <SystemKit/logging/Logger.h>

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <QDateTime>

#include <algorithm>
#include <functional>

namespace quenda::test {
namespace {

using backend::AuthApiError;
using sk::coding::readJson;

// Goes through the same JSON reader and userFromValue as a backend answer, so the tests state
// their users as wire text.
backend::AuthUser userFrom(const char* json)
{
    return backend::userFromValue(readJson(json));
}

TEST(SupabaseQueriesMappingTests, aBackendUserBecomesTheSessionValueFieldByField)
{
    // Three fields are awkward on purpose: full_name is null, so the name falls back to "name";
    // providers holds the number 7, which is skipped rather than failing the list; and the id is
    // in lower case while the session's userId is expected in capitals.
    const auto user = userFrom(R"({"id":"0b1e7d5c-3f2a-4c55-9e11-2b7f6a8d9c01","email":"ana@example.com",
        "created_at":"2026-08-20T10:00:00.123456Z","email_confirmed_at":"2026-08-20T10:05:00Z",
        "last_sign_in_at":"2026-08-21T08:00:00Z",
        "user_metadata":{"full_name":null,"name":"Ana Lima"},
        "app_metadata":{"provider":"email","providers":["email",7,"google"]}})");

    const BackendUserSession session = SupabaseQueries::userSession(user, "jwt");

    EXPECT_EQ(session.userId, "0B1E7D5C-3F2A-4C55-9E11-2B7F6A8D9C01");
    EXPECT_EQ(session.email, "ana@example.com");
    EXPECT_EQ(session.name, "Ana Lima");
    EXPECT_EQ(session.accessToken, "jwt");
    // Compared through parseTimestamp, so the fractional second has to survive into the session;
    // it is dropped only when analytics formats the date.
    EXPECT_EQ(session.accountCreatedAt, backend::parseTimestamp("2026-08-20T10:00:00.123456Z"));
    EXPECT_EQ(session.authProvider, "email");
    EXPECT_EQ(session.authProviders, (std::vector<std::string>{"email", "google"}));
    EXPECT_EQ(session.emailVerified, true);
    EXPECT_EQ(session.lastSignInAt, backend::parseTimestamp("2026-08-21T08:00:00Z"));
}

TEST(SupabaseQueriesMappingTests, missingUserFieldsGiveTheirEmptyForms)
{
    struct Case {
        const char* json;
        std::optional<std::string> name;
    };
    // An empty full_name is still a string and wins over "name", giving "" and not "B"; compare
    // the null full_name of the test above, which does fall back. A full_name of the wrong type
    // gives no name and does not throw.
    for (const auto& c :
         {Case{R"({"id":"u","user_metadata":{"full_name":"","name":"B"}})", ""},
          Case{R"({"id":"u","user_metadata":{"full_name":3}})", std::nullopt}, Case{R"({"id":"u"})", std::nullopt}}) {
        SCOPED_TRACE(c.json);
        const BackendUserSession session = SupabaseQueries::userSession(userFrom(c.json), "");
        EXPECT_EQ(session.name, c.name);
        EXPECT_EQ(session.email, "");
        EXPECT_EQ(session.emailVerified, false);
        EXPECT_EQ(session.lastSignInAt, std::nullopt);
        EXPECT_TRUE(session.authProviders.empty());
    }
}

// One row of the classification table. The failure is a factory, so each exception is made when
// its row runs.
struct ClassifyCase {
    const char* name;
    std::function<std::exception_ptr()> failure;
    BackendAuthError::Case expected;
};

TEST(SupabaseQueriesMappingTests, failuresAreClassifiedByTheirErrorCode)
{
    // The inner lambda keeps only the pointer, so the code must be a string literal or otherwise
    // outlive the table. The status is 422 in each of these rows, which leaves the error code as
    // the one thing that can decide the case.
    const auto api = [](const char* code) {
        return [code] { return std::make_exception_ptr(AuthApiError(422, std::string(code), "message")); };
    };
    const std::vector<ClassifyCase> cases{
        {"no answer", [] { return std::make_exception_ptr(backend::TransportError(1, "refused")); },
         BackendAuthError::Case::network},
        {"weak password error",
         [] { return std::make_exception_ptr(backend::AuthWeakPasswordError(422, "Too short", {"length"})); },
         BackendAuthError::Case::weakPassword},
        {"user_already_exists", api("user_already_exists"), BackendAuthError::Case::emailTaken},
        {"email_exists", api("email_exists"), BackendAuthError::Case::emailTaken},
        {"otp_expired", api("otp_expired"), BackendAuthError::Case::invalidCode},
        {"otp_disabled", api("otp_disabled"), BackendAuthError::Case::invalidCode},
        {"validation_failed", api("validation_failed"), BackendAuthError::Case::invalidCode},
        {"over_email_send_rate_limit", api("over_email_send_rate_limit"), BackendAuthError::Case::rateLimited},
        {"weak_password code", api("weak_password"), BackendAuthError::Case::weakPassword},
        {"another code", api("signup_disabled"), BackendAuthError::Case::invalidCredentials},
        {"not a client error", [] { return std::make_exception_ptr(std::logic_error("x")); },
         BackendAuthError::Case::invalidCredentials},
    };
    // The fallback given is invalidCredentials, which no code maps to: where it comes back, the
    // fallback was chosen.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BackendAuthError result =
            SupabaseQueries::classifyAuthError(c.failure(), BackendAuthError::invalidCredentials());
        EXPECT_EQ(result.kind(), c.expected);
        // This case carries a text for the user. Both roads to it must fill that text: the typed
        // AuthWeakPasswordError with its reasons, and the bare weak_password code, which brings
        // none.
        if (c.expected == BackendAuthError::Case::weakPassword) {
            EXPECT_FALSE(result.text().empty());
        }
    }
}

TEST(SupabaseQueriesMappingTests, aFailedRefreshIsRefusedOnlyForClientStatusesAndAMissingSession)
{
    using Verdict = SupabaseQueries::RefreshVerdict;
    // A rejected verdict costs the user the stored session, so it needs clear evidence: a 4xx
    // status with an error code, or a missing session. 400 and 499 are the ends of that range, 399
    // and 500 lie just outside it. 408 and 429 lie inside but speak of timing and load, not of the
    // session. Transport errors and foreign exceptions leave the session alone too.
    const std::vector<std::pair<std::exception_ptr, Verdict>> cases{
        {std::make_exception_ptr(AuthApiError(400, "refresh_token_not_found", "")), Verdict::rejected},
        {std::make_exception_ptr(AuthApiError(499, "bad_jwt", "")), Verdict::rejected},
        // The gateway's refusal (a wrong project key) carries no code: no verdict on the session.
        {std::make_exception_ptr(AuthApiError(401, std::nullopt, "Invalid API key")), Verdict::unreachable},
        {std::make_exception_ptr(backend::AuthSessionMissingError()), Verdict::rejected},
        {std::make_exception_ptr(AuthApiError(408, std::nullopt, "")), Verdict::unreachable},
        {std::make_exception_ptr(AuthApiError(429, "over_request_rate_limit", "")), Verdict::unreachable},
        {std::make_exception_ptr(AuthApiError(500, "unexpected_failure", "")), Verdict::unreachable},
        {std::make_exception_ptr(AuthApiError(399, std::nullopt, "")), Verdict::unreachable},
        {std::make_exception_ptr(backend::TransportError(1, "")), Verdict::unreachable},
        {std::make_exception_ptr(std::runtime_error("")), Verdict::unreachable},
    };
    for (const auto& [failure, verdict] : cases) {
        EXPECT_EQ(SupabaseQueries::refreshVerdict(failure), verdict);
    }
}

// A store whose every call fails, as a keyring that refuses.
class RefusingStorage final : public backend::SessionStorage {
public:
    QCoro::Task<std::optional<QByteArray>> read(QString) override
    {
        // The co_return after the throw is never reached, but it makes this function a coroutine.
        // Without it the exception would leave the call itself instead of being held in the task
        // and thrown where the task is awaited.
        throw backend::SessionStorageError("refused");
        co_return std::nullopt;
    }
    QCoro::Task<void> write(QString, QByteArray) override
    {
        // As in read, the unreachable co_return keeps the failure inside the task.
        throw backend::SessionStorageError("refused");
        co_return;
    }
    QCoro::Task<void> remove(QString) override { co_return; }
};

TEST(SupabaseQueriesMappingTests, aLoginOnlyTheDefaultKeyHoldsIsAdoptedOnce)
{
    sk::log::ScopedCapture log;
    backend::InMemorySessionStorage storage;
    const QString legacyKey = QStringLiteral("sb-project-auth-token");
    storage.setItem(legacyKey, "legacy session");

    // The first call copies the item to storageKey. The second finds that key filled and leaves
    // it, although the old key now holds something newer: a login in use must not be overwritten
    // by an older client's data. The single log line below confirms that the second call adopted
    // nothing.
    runTask(SupabaseQueries::adoptLegacyLogin(storage, legacyKey));
    storage.setItem(legacyKey, "newer legacy session");
    runTask(SupabaseQueries::adoptLegacyLogin(storage, legacyKey));

    EXPECT_EQ(storage.item(QString::fromLatin1(SupabaseQueries::storageKey)), QByteArray("legacy session"));
    EXPECT_TRUE(storage.item(legacyKey)) << "the old item stays";
    EXPECT_EQ(log.lines("com.velto.Quenda2", "network"),
              std::vector<std::string>{"Auth: adopted the login stored under the SDK's default Keychain key"});
}

TEST(SupabaseQueriesMappingTests, aStoreThatRefusesTheAdoptionIsLoggedAndLeftAlone)
{
    sk::log::ScopedCapture log;
    RefusingStorage storage;
    // The task must end normally although the store throws: a failed adoption may not stop the
    // launch that awaits it.
    runTask(SupabaseQueries::adoptLegacyLogin(storage, QStringLiteral("sb-project-auth-token")));
    // The log names the exception's type and leaves out its message, "refused".
    EXPECT_EQ(log.lines("com.velto.Quenda2", "network"),
              std::vector<std::string>{
                  "Auth: could not adopt the legacy Keychain login: quenda::backend::SessionStorageError"});
}

TEST(SupabaseQueriesMappingTests, aMissingSecretIsThrownAgainRatherThanClassified)
{
    const auto failure = std::make_exception_ptr(MissingSecretError("SUPABASE_ANON_KEY"));
    // The fallback passed in is unknown(); getting MissingSecretError instead shows that a
    // configuration failure passes through unmapped, with its own message intact.
    EXPECT_THROW(SupabaseQueries::classifyAuthError(failure, BackendAuthError::unknown()), MissingSecretError);
}

TEST(SupabaseQueriesMappingTests, anUnconfiguredBackendFailsWithTheSentenceAndLogsIt)
{
    sk::log::ScopedCapture log;
    SupabaseQueries::Environment environment;
    // Throws for whichever key is asked. The message expected below names SUPABASE_URL, so that
    // key is read before the anon key.
    environment.requiredValue = [](const std::string& key) -> std::string { throw MissingSecretError(key); };
    environment.makeStorage = [] { return std::make_shared<backend::InMemorySessionStorage>(); };
    SupabaseQueries queries(environment);

    try {
        runTask(queries.signIn("ana@example.com", "pw"));
        ADD_FAILURE() << "signed in without a backend";
    } catch (const MissingSecretError& error) {
        EXPECT_EQ(
            error.message(),
            "Missing required secret 'SUPABASE_URL'. Provide it via the environment or the bundled Secrets.plist.");
    }
    // Unlike signIn, these two do not throw without a backend: the restore answers signed out and
    // the login button has no value. Callers at launch therefore need no handler for a missing
    // configuration.
    EXPECT_EQ(runTask(queries.restoreSession()), SessionRestore::signedOut());
    EXPECT_EQ(runTask(queries.loginButton()), std::nullopt);

    const auto lines = log.lines("com.velto.Quenda2", "network");
    // Stops the test here when nothing was logged, since front() on an empty vector is undefined.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(),
              "Missing required secret 'SUPABASE_URL'. Provide it via the environment or the bundled Secrets.plist.");
}

// The launch builds the client ahead of its restore: a build that fails is that restore's answer
// (logged once, as without the head start), and the operation after it tries again.
TEST(SupabaseQueriesMappingTests, aRestorePreparedOnAnUnconfiguredBackendLogsItOnceAndTheNextCallTriesAgain)
{
    sk::log::ScopedCapture log;
    int builds = 0;
    SupabaseQueries::Environment environment;
    environment.requiredValue = [&builds](const std::string& key) -> std::string {
        // Building a client asks for this key, so counting these requests counts the attempts to
        // build. The throw follows at once, so no attempt gets as far as the second key.
        if (key == "SUPABASE_URL") {
            ++builds;
        }
        throw MissingSecretError(key);
    };
    environment.makeStorage = [] { return std::make_shared<backend::InMemorySessionStorage>(); };
    SupabaseQueries queries(environment);

    // No result is looked at here: the failure is kept and handed to the restoreSession that
    // follows.
    queries.prepareRestore();
    EXPECT_EQ(runTask(queries.restoreSession()), SessionRestore::signedOut());

    // One attempt served both calls. Had restoreSession built again, this would be 2 and the
    // sentence would stand in the log twice.
    EXPECT_EQ(builds, 1);
    const std::string missing =
        "Missing required secret 'SUPABASE_URL'. Provide it via the environment or the bundled Secrets.plist.";
    const auto lines = log.lines("com.velto.Quenda2", "network");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), missing), 1);
    // The failed attempt is not remembered beyond that restore, so this call builds afresh and the
    // count goes from 1 to 2. A client that cached its failure would stay at 1.
    EXPECT_EQ(runTask(queries.loginButton()), std::nullopt);
    EXPECT_EQ(builds, 2);
}

TEST(SupabaseQueriesMappingTests, aRestorePreparedAheadFindsTheStoredSessionAsOneNotPreparedDoes)
{
    const auto stored = std::make_shared<backend::InMemorySessionStorage>();
    // Taken from the real clock, because the session must still be valid when the restore reads
    // it. With expires_at an hour ahead no refresh is due.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    stored->setItem(QString::fromLatin1(SupabaseQueries::storageKey),
                    QByteArray::fromStdString(R"({"access_token":"a.b.c","token_type":"bearer","expires_in":3600,)"
                                              R"("expires_at":)"
                                              + std::to_string(now + 3600)
                                              + R"(,"refresh_token":"rt","user":{"id":"0b1e7d5c-3f2a-4c55-9e11-)"
                                                R"(2b7f6a8d9c01","email":"ana@example.com"}})"));
    // Both ways run the same checks over the same store, so preparing ahead may change the timing
    // but not the answer.
    for (const bool prepared : {false, true}) {
        SCOPED_TRACE(prepared ? "prepared ahead" : "not prepared");
        SupabaseQueries::Environment environment;
        // The test starts no server at this address, so a live session has to come from the store
        // alone.
        environment.requiredValue = [](const std::string& key) {
            return key == "SUPABASE_URL" ? std::string("http://127.0.0.1:9") : std::string("anon-key");
        };
        environment.makeStorage = [stored] { return stored; };
        SupabaseQueries queries(environment);

        if (prepared) {
            queries.prepareRestore();
        }
        const SessionRestore restore = runTask(queries.restoreSession());

        // Asserted rather than expected, because session() is dereferenced next.
        ASSERT_EQ(restore.kind(), SessionRestore::Case::live);
        EXPECT_EQ(restore.session()->userId, "0B1E7D5C-3F2A-4C55-9E11-2B7F6A8D9C01");
        EXPECT_EQ(restore.session()->email, "ana@example.com");
    }
}

TEST(SupabaseQueriesMappingTests, anAddressThatIsNoUrlBuildsTheClientOnTheRootFileUrl)
{
    sk::log::ScopedCapture log;
    SupabaseQueries::Environment environment;
    environment.requiredValue = [](const std::string& key) -> std::string {
        return key == "SUPABASE_URL" ? "not an address" : "anon-key";
    };
    environment.makeStorage = [] { return std::make_shared<backend::InMemorySessionStorage>(); };
    SupabaseQueries queries(environment);

    backend::SupabaseClient* client = runTask(queries.client());

    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->url(), QUrl::fromLocalFile(QStringLiteral("/")));
    // A request to a file address is reported like an unreachable network, the case the user
    // interface already handles.
    try {
        runTask(queries.signIn("ana@example.com", "pw"));
        ADD_FAILURE() << "signed in at a file address";
    } catch (const BackendAuthError& error) {
        EXPECT_EQ(error.kind(), BackendAuthError::Case::network);
    }
    EXPECT_TRUE(log.lines("com.velto.Quenda2", "network").empty()) << "the client was built without complaint";
}

TEST(SupabaseQueriesMappingTests, plainHttpToAnotherMachineIsRefusedAndLoopbackIsServed)
{
    // The address is checked in the SupabaseClient constructor, so building the object is enough
    // to see a refusal and no request is sent.
    const auto make = [](const char* url) {
        backend::SupabaseClient::Options options;
        options.url = QUrl(QString::fromUtf8(url));
        options.apiKey = "key";
        return std::make_unique<backend::SupabaseClient>(options);
    };
    // Plain http would carry passwords and tokens readable over the network, hence the refusal for
    // a host elsewhere. The three loopback spellings, by name, IPv4 and bracketed IPv6, are each
    // accepted, which the tests against a local server rely on.
    EXPECT_THROW(make("http://backend.example.com"), backend::InsecureBackendAddressError);
    EXPECT_NO_THROW(make("http://127.0.0.1:9"));
    EXPECT_NO_THROW(make("http://localhost:9"));
    EXPECT_NO_THROW(make("http://[::1]:9"));
    EXPECT_NO_THROW(make("https://project.supabase.co"));
    // The default key takes the first label of the host: abcd.supabase.co gives
    // sb-abcd-auth-token. adoptLegacyLogin is tested above with a key of this form.
    EXPECT_EQ(backend::SupabaseClient::defaultStorageKey(QUrl(QStringLiteral("https://abcd.supabase.co"))),
              QStringLiteral("sb-abcd-auth-token"));
}

TEST(SupabaseQueriesMappingTests, wireTimestampsAndSessionsReadByTheirRules)
{
    EXPECT_EQ(backend::parseTimestamp("2001-01-01T00:00:00Z"), sk::Date{0});
    EXPECT_EQ(backend::parseTimestamp("2001-01-01T01:00:00.5+01:00"), sk::Date{0.5});
    EXPECT_EQ(backend::parseTimestamp("2001-01-01T00:00:00"), std::nullopt);
    EXPECT_EQ(backend::parseTimestamp("2001-02-30T00:00:00Z"), std::nullopt);

    // A small fixed time makes the expiry easy to follow: 1000 plus expires_in 3600 gives the 4600
    // expected below.
    const sk::Date now = sk::Date::fromUnixSeconds(1000);
    EXPECT_FALSE(backend::sessionFromBody(readJson(R"({"id":"u","email":"x"})"), now)) << "a bare user";
    // An empty refresh token counts as none, so the body is not taken for a session.
    EXPECT_FALSE(
        backend::sessionFromBody(readJson(R"({"access_token":"a","refresh_token":"","expires_in":3600})"), now));
    const auto session = backend::sessionFromBody(
        readJson(R"({"access_token":"a","refresh_token":"r","expires_in":3600,"user":{"id":"u"}})"), now);
    ASSERT_TRUE(session);
    EXPECT_EQ(session->expiresAt, 4600);
    // Written and read back, the session keeps its user: the stored form must stay readable by its
    // own parser, or each launch would lose the login.
    EXPECT_EQ(backend::sessionFromStoredForm(backend::storedForm(*session))->user.id, "u");
    // Both tokens are there but the user has no id. That is a broken session, so it throws,
    // whereas a body without tokens above simply yields none.
    EXPECT_THROW(
        backend::sessionFromBody(readJson(R"({"access_token":"a","refresh_token":"r","expires_in":1,"user":{}})"), now),
        backend::MalformedAnswerError);
}

TEST(SupabaseQueriesMappingTests, pkceChallengesAreBase64UrlOfSha256)
{
    // The worked example of RFC 7636, appendix B.
    EXPECT_EQ(backend::pkceChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
    // The verifier is new at each call; a repeated one would tie separate sign-in attempts to the
    // same secret.
    const std::string verifier = backend::makePkceVerifier();
    EXPECT_EQ(verifier.size(), 112u);
    EXPECT_NE(verifier, backend::makePkceVerifier());
}

} // namespace
} // namespace quenda::test

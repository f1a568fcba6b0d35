// The failures of the backend queries as backendsim gives them: real answers of the service,
// and its fault controls for statuses, delays and refused connections.
#include "AccountBackendWorld.h"

#include <Quenda2/account/backend/AuthWire.h>
#include <Quenda2/account/backend/ClientErrors.h>
#include <Quenda2/account/backend/SupabaseClient.h>

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>

namespace quenda::test {
namespace {

using Case = BackendAuthError::Case;
constexpr const char* graceEmail = "grace@example.com";
// With 22 characters it satisfies the servers started with --min-password=12, where "short" has
// only 5.
constexpr const char* gracePassword = "a long enough password";

// One server per set of options for a table of cases; each case gets a fresh world on it, with
// the faults of the case before it cleared.
class SharedServers {
public:
    // The options joined by spaces are the key, so the same options in another order start a
    // second server. A reused server gets its faults cleared, but its accounts and its clock carry
    // over; callers need an address for each case and must keep count of the time.
    std::shared_ptr<backendsim::test::BackendSimProcess> forArguments(const QStringList& arguments)
    {
        // Looking up a new key inserts a null pointer, and the reference lets the branch below
        // fill that same entry.
        auto& server = servers_[arguments.join(QLatin1Char(' ')).toStdString()];
        if (!server) {
            server = std::make_shared<backendsim::test::BackendSimProcess>(arguments);
        } else {
            // Both calls are needed in general: a case may leave a queued failure behind, refused
            // connections, or both.
            server->resetFaults();
            server->acceptConnections();
        }
        return server;
    }

private:
    std::map<std::string, std::shared_ptr<backendsim::test::BackendSimProcess>> servers_;
};

// Runs `operation` and gives the case it failed with; none when it succeeded.
std::optional<Case> failureCaseOf(const std::function<QCoro::Task<void>()>& operation)
{
    // The operation is called inside the try, so an error thrown while the task is made counts as
    // well as one thrown while it runs. Exceptions of other types pass through and fail the test
    // instead of being taken for a case.
    try {
        runTask(operation());
    } catch (const BackendAuthError& error) {
        return error.kind();
    }
    return std::nullopt;
}

// One row of the failure table. The preparation has to succeed, since it runs outside the catch;
// only the operation is judged. The expected case is optional so that it compares directly with
// the result of failureCaseOf, where none means success.
struct FailureCase {
    const char* name;
    QStringList arguments;
    std::function<void(AccountBackendWorld&)> setUp;
    std::function<QCoro::Task<void>(AccountBackendWorld&)> operation;
    std::optional<Case> expected;
};

// GoogleTest finds this by its name and the argument's type, and prints a failing row by its name
// instead of as raw bytes.
void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

// Every case of a table has an address of its own on the shared server.
const std::string& caseEmail(const AccountBackendWorld& world)
{
    return world.email;
}

// The password is taken by value so that it lives in the coroutine's frame: a reference to the
// temporary made from a literal would dangle once the calling lambda returned. The world is held
// by reference and must outlive the task.
QCoro::Task<void> signInGrace(AccountBackendWorld& world, std::string password = gracePassword)
{
    co_await world.queries->signIn(caseEmail(world), password);
}

// What this leaves behind depends on the server's options: by default an unconfirmed address with
// a code in the outbox, with --autoconfirm an account that is already confirmed. The rows use it
// for both.
void signUpGrace(AccountBackendWorld& world)
{
    runTask(world.queries->signUp(caseEmail(world), gracePassword, "Grace", "Hopper"));
}

// Goes through the mailed code, so it suits servers that ask for confirmation.
void confirmGrace(AccountBackendWorld& world)
{
    signUpGrace(world);
    runTask(world.queries->verifyOTP(caseEmail(world), world.server.latestCode(caseEmail(world))));
}

// The rows also fix which causes are told apart. A wrong password, an unknown address and an
// unconfirmed one all give invalidCredentials, so the caller cannot learn from the case whether an
// address has an account. Names must stay distinct after the replacement of punctuation below,
// because they become test names.
const std::vector<FailureCase>& backendFailureCases()
{
    static const std::vector<FailureCase> cases{
        {"sign-in with a wrong password",
         {},
         confirmGrace,
         [](AccountBackendWorld& w) { return signInGrace(w, "not the password"); },
         Case::invalidCredentials},
        {"sign-in of an unknown address",
         {},
         [](AccountBackendWorld&) {},
         [](AccountBackendWorld& w) { return signInGrace(w); },
         Case::invalidCredentials},
        {"sign-in of an unconfirmed address",
         {},
         signUpGrace,
         [](AccountBackendWorld& w) { return signInGrace(w); },
         Case::invalidCredentials},
        {"sign-in with connections refused",
         {},
         [](AccountBackendWorld& w) { w.server.refuseConnections(); },
         [](AccountBackendWorld& w) { return signInGrace(w); },
         Case::network},
        {"sign-in with connections dropped",
         {},
         [](AccountBackendWorld& w) { w.server.refuseConnections(backendsim::test::RefusalMode::dropConnections); },
         [](AccountBackendWorld& w) { return signInGrace(w); },
         Case::network},
        {"sign-in slower than the time-out",
         {},
         [](AccountBackendWorld& w) {
             // The time-out is set at launch, so the world is launched again. The answer takes ten
             // times as long as the client waits, 1500 ms against 150 ms, which leaves room for a
             // slow machine.
             w.launch({.requestTimeout = std::chrono::milliseconds(150)});
             w.server.setDelay(std::chrono::milliseconds(1500), "/auth/v1/token");
         },
         [](AccountBackendWorld& w) { return signInGrace(w); },
         Case::network},
        {"sign-in while the service fails itself",
         {},
         [](AccountBackendWorld& w) {
             // Fails one request to the token path, which sign-in uses. A 500 is the service's own
             // failure, while the 503 further down counts as network.
             w.server.failNext(500, 1, "/auth/v1/token", {{"error_code", "unexpected_failure"}});
         },
         [](AccountBackendWorld& w) { return signInGrace(w); },
         Case::serverFailure},
        {"sign-in answered with more than 4 MiB",
         {},
         [](AccountBackendWorld& w) {
             // The status is 200, so the size alone makes this a failure: 5 MiB of padding is
             // 5,242,880 bytes, over the limit of 4,194,304.
             w.server.failNext(200, 1, "/auth/v1/token", {{"body", {{"padding", std::string(5 * 1024 * 1024, ' ')}}}});
         },
         [](AccountBackendWorld& w) { return signInGrace(w); },
         Case::serverFailure},
        {"sign-in refused as too many requests",
         {},
         [](AccountBackendWorld& w) {
             w.server.failNext(429, 1, "/auth/v1/token", {{"error_code", "over_request_rate_limit"}});
         },
         [](AccountBackendWorld& w) { return signInGrace(w); },
         Case::rateLimited},
        {"sign-in while the service is unavailable",
         {},
         [](AccountBackendWorld& w) { w.server.failNext(503); },
         [](AccountBackendWorld& w) { return signInGrace(w); },
         Case::network},
        {"sign-up of a confirmed address",
         {},
         confirmGrace,
         [](AccountBackendWorld& w) -> QCoro::Task<void> {
             co_await w.queries->signUp(caseEmail(w), "another password", "G", "H");
         },
         Case::emailTaken},
        {"sign-up of a confirmed address when confirmations are off",
         {"--autoconfirm"},
         signUpGrace,
         [](AccountBackendWorld& w) -> QCoro::Task<void> {
             // Here the sign-up in the preparation has already confirmed the address. The case has
             // to be the same as in the row above, whichever way the server is set.
             co_await w.queries->signUp(caseEmail(w), "another password", "G", "H");
         },
         Case::emailTaken},
        {"sign-up with a weak password",
         {"--min-password=12"},
         [](AccountBackendWorld&) {},
         [](AccountBackendWorld& w) -> QCoro::Task<void> {
             co_await w.queries->signUp(caseEmail(w), "short", "G", "H");
         },
         Case::weakPassword},
        {"sign-up refused with an unknown code",
         {},
         [](AccountBackendWorld& w) {
             // A refusal whose code has no case of its own must come out as unknown and not be
             // forced into a neighbouring one such as weakPassword.
             w.server.failNext(422, 1, "/auth/v1/signup", {{"error_code", "signup_disabled"}});
         },
         [](AccountBackendWorld& w) -> QCoro::Task<void> {
             co_await w.queries->signUp(caseEmail(w), gracePassword, "G", "H");
         },
         Case::unknown},
        {"a wrong code",
         {},
         signUpGrace,
         [](AccountBackendWorld& w) -> QCoro::Task<void> { co_await w.queries->verifyOTP(caseEmail(w), "000000"); },
         Case::invalidCode},
        {"an expired code",
         {"--otp-exp=60"},
         [](AccountBackendWorld& w) {
             // The sign-up comes first, since the code's 60 seconds run from its mailing; 61
             // seconds later it is just too old. The operation then enters the correct code, so
             // only its age can be the reason for the refusal.
             signUpGrace(w);
             w.server.advanceClock(std::chrono::seconds(61));
         },
         [](AccountBackendWorld& w) -> QCoro::Task<void> {
             co_await w.queries->verifyOTP(caseEmail(w), w.server.latestCode(caseEmail(w)));
         },
         Case::invalidCode},
        {"a code resent at once",
         {},
         signUpGrace,
         [](AccountBackendWorld& w) -> QCoro::Task<void> { co_await w.queries->resendOTP(caseEmail(w)); },
         Case::rateLimited},
        {"a password the backend finds too weak",
         {"--min-password=12"},
         [](AccountBackendWorld& w) {
             // The sign-in gives the password change a session to work with; the next row shows
             // what happens without one. The same weakness gives weakPassword at sign-up but
             // unknown here.
             confirmGrace(w);
             runTask(w.queries->signIn(caseEmail(w), gracePassword));
         },
         [](AccountBackendWorld& w) -> QCoro::Task<void> { co_await w.queries->updatePassword("short"); },
         Case::unknown},
        {"a password change with nobody signed in",
         {},
         [](AccountBackendWorld&) {},
         [](AccountBackendWorld& w) -> QCoro::Task<void> { co_await w.queries->updatePassword("whatever it is"); },
         Case::unknown},
        {"a reset e-mail while offline",
         {},
         [](AccountBackendWorld& w) { w.server.refuseConnections(); },
         [](AccountBackendWorld& w) -> QCoro::Task<void> {
             co_await w.queries->resetPassword(caseEmail(w), QUrl(QStringLiteral("quenda2://reset-password")));
         },
         Case::network},
    };
    return cases;
}

class SupabaseQueriesBackendFailureTests : public ::testing::TestWithParam<FailureCase> {};

// The world is built from the row's options and not from SharedServers, so moved clocks and queued
// faults stay within one row. An operation that succeeds gives none and fails the comparison too.
TEST_P(SupabaseQueriesBackendFailureTests, failuresMapAsTheQueriesPromise)
{
    const FailureCase& c = GetParam();
    AccountBackendWorld world(c.arguments);
    c.setUp(world);
    EXPECT_EQ(failureCaseOf([&] { return c.operation(world); }), c.expected);
}

// Turns each row's name into a test name, for which GoogleTest accepts only letters, digits and
// underscores: "a wrong code" becomes a_wrong_code.
INSTANTIATE_TEST_SUITE_P(Cases, SupabaseQueriesBackendFailureTests, ::testing::ValuesIn(backendFailureCases()),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                             std::string name;
                             for (const char c : std::string(info.param.name)) {
                                 // The cast is needed because isalnum is undefined for negative
                                 // values, which a plain char can hold.
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

TEST(SupabaseQueriesBackendTests, aSignUpIsConfirmedByItsCodeOrSignedInAtOnce)
{
    // With the default options a sign-up gives no session, which tells the caller to ask for the
    // code; the code then brings the session. The second world shows the other outcome, a session
    // at once. The empty last name is accepted.
    AccountBackendWorld confirming;
    EXPECT_EQ(runTask(confirming.queries->signUp(graceEmail, gracePassword, "Grace", "")), std::nullopt);
    const BackendUserSession session =
        runTask(confirming.queries->verifyOTP(graceEmail, confirming.server.latestCode(graceEmail)));
    EXPECT_EQ(session.email, graceEmail);
    EXPECT_EQ(session.authProviders, std::vector<std::string>{"email"});
    EXPECT_TRUE(session.accountCreatedAt);

    AccountBackendWorld immediate({"--autoconfirm"});
    const auto signedIn = runTask(immediate.queries->signUp(graceEmail, gracePassword, "Grace", "Hopper"));
    ASSERT_TRUE(signedIn);
    // The identifier is a UUID as text, 32 hexadecimal digits and 4 hyphens. Comparing it with its
    // own upper-case form requires its letters to be upper case.
    EXPECT_EQ(signedIn->userId.size(), 36u);
    EXPECT_EQ(signedIn->userId, QString::fromStdString(signedIn->userId).toUpper().toStdString());
    EXPECT_TRUE(immediate.storedSession());
}

// One row of the restore table: whether a session is stored, how old it is, what goes wrong when
// the client asks, and the verdict expected.
struct RestoreCase {
    const char* name;
    bool signedIn;
    std::chrono::seconds clientLater; // how long after the sign-in the client asks
    std::function<void(AccountBackendWorld&)> fault;
    // Applied after the sign-up and the second launch, so it meets only the restore.
    SessionRestore::Case expected;
};

// A session still valid by the client's clock is live even offline. An expired one has to be
// refreshed, and then only a real refusal signs out; answers that say nothing about the login give
// unreachable and keep it stored. The 3700 seconds used for expiry are 100 more than an hour.
TEST(SupabaseQueriesBackendTests, theRestoreJudgesTheStoredSessionAndTheBackendsAnswer)
{
    using std::chrono::seconds;
    const auto refuse = [](AccountBackendWorld& w) { w.server.refuseConnections(); };
    // Makes a fault that answers one token request with the given status and code. Both are
    // captured by value because the returned lambda outlives this call.
    const auto failRefresh = [](int status, const char* code) {
        return [status, code](AccountBackendWorld& w) {
            w.server.failNext(status, 1, "/auth/v1/token", {{"error_code", code}});
        };
    };
    const std::vector<RestoreCase> cases{
        {"nothing stored", false, seconds(0), [](AccountBackendWorld&) {}, SessionRestore::Case::signedOut},
        {"nothing stored, offline", false, seconds(0), refuse, SessionRestore::Case::signedOut},
        {"a valid session, offline", true, seconds(0), refuse, SessionRestore::Case::live},
        {"an expired session, offline", true, seconds(3700), refuse, SessionRestore::Case::unreachable},
        {"an expired session refreshed", true, seconds(3700), [](AccountBackendWorld&) {}, SessionRestore::Case::live},
        {"a refresh refused with 400", true, seconds(3700), failRefresh(400, "refresh_token_not_found"),
         SessionRestore::Case::signedOut},
        {"a refresh refused by the gateway without a code", true, seconds(3700),
         [](AccountBackendWorld& w) {
             // The body carries no error code, so the 401 says nothing about the stored login.
             // Taking it for a refusal would sign users out over a bad API key.
             w.server.failNext(401, 1, "/auth/v1/token",
                               {{"body", {{"message", "Invalid API key"}, {"hint", "Double check your API key."}}}});
         },
         SessionRestore::Case::unreachable},
        {"a refresh answered 408", true, seconds(3700), failRefresh(408, "request_timeout"),
         SessionRestore::Case::unreachable},
        {"a refresh answered 429", true, seconds(3700), failRefresh(429, "over_request_rate_limit"),
         SessionRestore::Case::unreachable},
        {"a refresh answered 503", true, seconds(3700), failRefresh(503, "unexpected_failure"),
         SessionRestore::Case::unreachable},
    };
    SharedServers servers;
    // The server's clock only moves forward; the client's follows it, and a case that lets the
    // session expire moves both on.
    std::chrono::seconds serverAhead(0);
    // All rows share one server, so serverAhead adds up. The first three rows leave it at 0 and
    // the offline expired one moves it to 3700; the next row therefore signs up at 3700 and
    // restores at 7400.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AccountBackendWorld world(servers.forArguments({"--autoconfirm"}));
        // The client has to sign up at the server's present time; with an unshifted clock the age
        // of the new session would be misjudged in the later rows.
        ShiftedClock signingIn(serverAhead);
        world.launch({.clock = &signingIn});
        if (c.signedIn) {
            runTask(world.queries->signUp(caseEmail(world), gracePassword, "Grace", "Hopper"));
        }
        world.server.advanceClock(c.clientLater);
        serverAhead += c.clientLater;
        ShiftedClock later(serverAhead);
        // Launches again over the same store, as a restart would, with a clock that agrees with
        // the server's new time.
        world.launch({.clock = &later});
        c.fault(world);

        const SessionRestore restore = runTask(world.queries->restoreSession());

        EXPECT_EQ(restore.kind(), c.expected);
        if (restore.session()) {
            EXPECT_EQ(restore.session()->email, caseEmail(world));
        }
        // The store has to agree with the verdict: an unreachable backend leaves the session for a
        // later try, while signedOut leaves nothing. Rows that never signed in expect an empty
        // store.
        EXPECT_EQ(world.storedSession().has_value(), c.signedIn && c.expected != SessionRestore::Case::signedOut);
    }
}

TEST(SupabaseQueriesBackendTests, aRefusedRefreshThatReturnsAfterANewSignInLeavesTheNewerSessionStored)
{
    AccountBackendWorld world({"--autoconfirm"});
    // The sign-up and the sign-in each store a session of the same account. Both are copied out so
    // that the test can decide which one the store holds at which moment.
    runTask(world.queries->signUp(caseEmail(world), gracePassword, "Grace", "Hopper"));
    const QByteArray refused = *world.storedSession();
    runTask(world.queries->signIn(caseEmail(world), gracePassword));
    const QByteArray newer = *world.storedSession();
    // If the two were equal, the last expectation could not tell which one survived.
    ASSERT_NE(refused, newer);
    // Puts the older session back, so that the client starts with the one about to be refused.
    world.store->setItem(QString::fromLatin1(SupabaseQueries::storageKey), refused);
    world.server.advanceClock(std::chrono::seconds(3700));
    ShiftedClock later(std::chrono::seconds(3700));
    world.launch({.clock = &later});
    // Fetched before the hook is set, so that the next read of the store is one made by
    // currentSession.
    backend::SupabaseClient* client = runTask(world.queries->client());
    // Once the refresh of the expired session is on its way, a sign-out and a new sign-in store
    // the newer session; then the refusal comes back.
    world.store->afterNextRead = [&] { world.store->setItem(QString::fromLatin1(SupabaseQueries::storageKey), newer); };
    // Queued only now, because the sign-in above uses the token path too and would have consumed
    // the failure.
    world.server.failNext(400, 1, "/auth/v1/token", {{"error_code", "refresh_token_not_found"}});

    // Asks the client directly, where the refusal shows as an exception; restoreSession would give
    // a verdict instead.
    EXPECT_THROW(runTask(client->currentSession()), backend::AuthSessionMissingError);
    // Holds only if the refusal removes nothing but the session it was given for. Clearing the
    // store regardless would throw away the new sign-in.
    EXPECT_EQ(world.storedSession(), newer);
}

TEST(SupabaseQueriesBackendTests, theLoginButtonComesFromTheOneConfigurationRow)
{
    // Hides the file's alias of the same name within this test.
    struct Case {
        const char* name;
        nlohmann::json rows;
        std::optional<WebLoginButton> expected;
    };
    // Wraps the components in a row of the shape the query reads; rows with other shapes are
    // written out in the table.
    const auto row = [](nlohmann::json components) {
        return nlohmann::json{{"id", 1}, {"dynamic_components", std::move(components)}};
    };
    // A button is given only when exactly one row holds a complete one. Every {appname} is
    // replaced by quenda2, in the path as well as in the query. An inactive button comes back with
    // its flag false, so hiding it is left to the caller, whereas a missing flag means no button.
    const std::vector<Case> cases{
        {"both placeholders filled",
         {row({{"login_button", {{"url", "https://web.example/{appname}/auth?app={appname}"}, {"is_active", true}}}})},
         WebLoginButton{QUrl(QStringLiteral("https://web.example/quenda2/auth?app=quenda2")), true}},
        {"an inactive button is still given",
         {row({{"login_button", {{"url", "https://web.example/a"}, {"is_active", false}}}})},
         WebLoginButton{QUrl(QStringLiteral("https://web.example/a")), false}},
        {"no button", {row(nlohmann::json::object())}, std::nullopt},
        {"no row", nlohmann::json::array(), std::nullopt},
        {"two rows",
         {row({{"login_button", {{"url", "https://a"}, {"is_active", true}}}}),
          row({{"login_button", {{"url", "https://b"}, {"is_active", true}}}})},
         std::nullopt},
        {"no components", {nlohmann::json{{"id", 1}}}, std::nullopt},
        {"a button without is_active", {row({{"login_button", {{"url", "https://a"}}}})}, std::nullopt},
    };
    SharedServers servers;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AccountBackendWorld world(servers.forArguments({}));
        // Each case sets the table anew, since the server is shared and would otherwise still hold
        // the rows of the case before.
        world.server.setTables({{"utils", c.rows}});
        EXPECT_EQ(runTask(world.queries->loginButton()), c.expected);
    }
    // An unreachable backend gives no button rather than an error, so the caller needs no handling
    // of its own for this query.
    AccountBackendWorld offline(servers.forArguments({}));
    offline.server.refuseConnections();
    EXPECT_EQ(runTask(offline.queries->loginButton()), std::nullopt);
}

} // namespace
} // namespace quenda::test

/*
 * Runs AuthManager against a scripted backend through failures, sign-up, sign-in, sign-out,
 * password recovery, restore at launch and the retries that follow an unverified restore. A test
 * sets the backend's scripts first, runs an operation to its end with runTask, then compares the
 * manager's state with the recorded backend calls, analytics calls, log lines and handoff user.
 * The retry tests depend on a virtual clock: they wait until the loop is asleep before they
 * advance time, because only a registered sleep can be woken. A restore script with a single
 * answer repeats it for later calls.
 */
#include "AuthManagerWorld.h"

#include <analytics/tests/fakes/PropertyLists.h>

#include <Quenda2/account/AppConfig.h>
#include <Quenda2/account/ConnectivityMonitor.h>

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <functional>

namespace quenda::test {
namespace {

using Backend = BackendAuthError;

// --- Mapping backend failures -------------------------------------------------------------

struct MappingCase {
    const char* name;
    // Makes a new exception on each call, as one case hands a failure to three scripts.
    std::function<std::exception_ptr()> failure;
    // Kept apart from the other operations because signIn reads some failures differently.
    AuthError inSignIn;
    AuthError elsewhere;
};

TEST(AuthManagerTests, backendFailuresMapToTheScreensErrorsAndChangeNothing)
{
    // Only the last two cases differ by operation: an unknown backend error or a foreign exception
    // such as std::runtime_error becomes invalidCredentials in signIn and unknown elsewhere. A
    // server failure is unknown in both, so a broken server is not shown to the user as a wrong
    // password.
    const std::vector<MappingCase> cases{
        {"weak password", [] { return std::make_exception_ptr(Backend::weakPassword("Too short")); },
         AuthError::weakPassword("Too short"), AuthError::weakPassword("Too short")},
        {"invalid credentials", [] { return std::make_exception_ptr(Backend::invalidCredentials()); },
         AuthError(AuthError::Kind::invalidCredentials), AuthError(AuthError::Kind::invalidCredentials)},
        {"network", [] { return std::make_exception_ptr(Backend::network()); }, AuthError(AuthError::Kind::network),
         AuthError(AuthError::Kind::network)},
        {"e-mail taken", [] { return std::make_exception_ptr(Backend::emailTaken()); },
         AuthError(AuthError::Kind::userExist), AuthError(AuthError::Kind::userExist)},
        {"invalid code", [] { return std::make_exception_ptr(Backend::invalidCode()); },
         AuthError(AuthError::Kind::invalidCode), AuthError(AuthError::Kind::invalidCode)},
        {"server failure", [] { return std::make_exception_ptr(Backend::serverFailure()); },
         AuthError(AuthError::Kind::unknown), AuthError(AuthError::Kind::unknown)},
        {"unknown", [] { return std::make_exception_ptr(Backend::unknown()); },
         AuthError(AuthError::Kind::invalidCredentials), AuthError(AuthError::Kind::unknown)},
        {"not a backend error", [] { return std::make_exception_ptr(std::runtime_error("boom")); },
         AuthError(AuthError::Kind::invalidCredentials), AuthError(AuthError::Kind::unknown)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AuthManagerWorld world;
        world.backend.signInScript.answers = {c.failure()};
        world.backend.verifyScript.answers = {c.failure()};
        world.backend.signUpScript.answers = {c.failure()};
        try {
            runTask(world.manager->signIn("ana@example.com", "secret"));
            ADD_FAILURE() << "signIn succeeded";
        } catch (const AuthError& error) {
            EXPECT_EQ(error, c.inSignIn);
            // The text is compared too, so the backend's "Too short" has to arrive unchanged in
            // the screen's error.
            EXPECT_EQ(error.message(), c.inSignIn.message());
        }
        // The lambdas are coroutines that capture by reference, and their captures live in the
        // closure, not in the coroutine frame. The range-for keeps the vector alive through the
        // loop, so each closure outlasts its runTask. Wrapping signUp this way also drops its bool
        // result, which gives both operations the same type.
        for (const auto& operation : std::vector<std::function<QCoro::Task<void>()>>{
                 [&]() -> QCoro::Task<void> { co_await world.manager->verifyCode("ana@example.com", "123456"); },
                 [&]() -> QCoro::Task<void> { co_await world.manager->signUp("Ana", "Lima", "a@b.c", "pw"); }}) {
            try {
                runTask(operation());
                ADD_FAILURE() << "the operation succeeded";
            } catch (const AuthError& error) {
                EXPECT_EQ(error, c.elsewhere);
                EXPECT_EQ(error.message(), c.elsewhere.message());
            }
        }
        // Three failed operations in a row must leave neither a signed-in state nor a profile
        // behind.
        EXPECT_FALSE(world.manager->isSignedIn());
        EXPECT_EQ(world.manager->profile(), std::nullopt);
    }
}

TEST(AuthManagerTests, aRefusalAsOneOfTooManySaysWhatWasLimited)
{
    using Script = ScriptedSupabaseRepository;
    const struct {
        const char* operation;
        // Sets the refusal on the one script that the matching run will use, so it has to be
        // called first.
        std::function<void(Script&)> refuse;
        std::function<QCoro::Task<void>(AuthManager&)> run;
        // The error kind is the same for all six operations and only this text tells them apart.
        // Checking a code, asking for a new one and requesting a reset e-mail share one sentence.
        const char* message;
    } cases[] = {
        {"sign-in", [](Script& backend) { backend.signInScript.fail(Backend::rateLimited()); },
         [](AuthManager& manager) -> QCoro::Task<void> { co_await manager.signIn("ana@example.com", "secret"); },
         "Too many sign-in attempts. Please wait a moment, then try again."},
        {"sign-up", [](Script& backend) { backend.signUpScript.fail(Backend::rateLimited()); },
         [](AuthManager& manager) -> QCoro::Task<void> { co_await manager.signUp("Ana", "Lima", "a@b.c", "pw"); },
         "Too many sign-up attempts. Please wait a moment, then try again."},
        {"code check", [](Script& backend) { backend.verifyScript.fail(Backend::rateLimited()); },
         [](AuthManager& manager) -> QCoro::Task<void> { co_await manager.verifyCode("ana@example.com", "123456"); },
         "Please wait a moment before requesting another code."},
        {"new code", [](Script& backend) { backend.resendScript.fail(Backend::rateLimited()); },
         [](AuthManager& manager) -> QCoro::Task<void> { co_await manager.resendVerificationCode("ana@example.com"); },
         "Please wait a moment before requesting another code."},
        {"reset e-mail", [](Script& backend) { backend.resetScript.fail(Backend::rateLimited()); },
         [](AuthManager& manager) -> QCoro::Task<void> { co_await manager.requestPasswordReset("ana@example.com"); },
         "Please wait a moment before requesting another code."},
        {"new password", [](Script& backend) { backend.updatePasswordScript.fail(Backend::rateLimited()); },
         [](AuthManager& manager) -> QCoro::Task<void> { co_await manager.updatePassword("new-secret"); },
         "Too many attempts to set a new password. Please wait a moment, then try again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        AuthManagerWorld world;
        c.refuse(world.backend);
        try {
            runTask(c.run(*world.manager));
            ADD_FAILURE() << "the operation succeeded";
        } catch (const AuthError& error) {
            // Every case equals the same bare rateLimited value although the sentences differ, so
            // equality does not cover the sentence and the next line has to check it.
            EXPECT_EQ(error, AuthError(AuthError::Kind::rateLimited));
            EXPECT_EQ(error.message(), c.message);
        }
        EXPECT_FALSE(world.manager->isSignedIn());
        EXPECT_EQ(world.manager->profile(), std::nullopt);
    }
}

TEST(AuthManagerTests, aMissingSecretFailsEachOperationWithItsOwnSentence)
{
    AuthManagerWorld world;
    // Unlike the std::runtime_error in the mapping test, this error must pass through the manager
    // unmapped, since its sentence names the key to provide.
    const auto missing = [] { return std::make_exception_ptr(MissingSecretError("SUPABASE_URL")); };
    world.backend.signInScript.answers = {missing()};
    world.backend.verifyScript.answers = {missing()};
    world.backend.signUpScript.answers = {missing()};
    for (const auto& operation : std::vector<std::function<QCoro::Task<void>()>>{
             [&]() -> QCoro::Task<void> { co_await world.manager->signIn("ana@example.com", "secret"); },
             [&]() -> QCoro::Task<void> { co_await world.manager->verifyCode("ana@example.com", "123456"); },
             [&]() -> QCoro::Task<void> { co_await world.manager->signUp("Ana", "Lima", "a@b.c", "pw"); }}) {
        try {
            runTask(operation());
            ADD_FAILURE() << "the operation succeeded";
        } catch (const sk::UserFacingError& error) {
            EXPECT_EQ(error.message(), "Missing required secret 'SUPABASE_URL'. Provide it via the environment or the "
                                       "bundled Secrets.plist.");
        }
    }
    EXPECT_FALSE(world.manager->isSignedIn());
}

// --- Sign-up, verification, sign-in ---------------------------------------------------------

TEST(AuthManagerTests, signUpAnsweredWithoutSessionWaitsForTheCodeSignedOut)
{
    AuthManagerWorld world;
    // No session in the answer means that the account still awaits its code; signUp then returns
    // false.
    world.backend.signUpScript.answer(std::nullopt);

    EXPECT_FALSE(runTask(world.manager->signUp("Ana", "Lima", "ana@example.com", "pw")));

    EXPECT_FALSE(world.manager->isSignedIn());
    EXPECT_EQ(world.manager->profile(), std::nullopt);
    // The backend takes e-mail and password before the names, whereas signUp takes the names
    // first.
    EXPECT_EQ(world.backend.lastArguments, (std::vector<std::string>{"ana@example.com", "pw", "Ana", "Lima"}));
    // The sign-up is not reported yet; a report here would count accounts whose code is never
    // entered.
    EXPECT_TRUE(world.capturedEvents().empty());
}

TEST(AuthManagerTests, signUpWithSessionAndVerifiedCodeSignInAndReportTheSignUpOnce)
{
    AuthManagerWorld world;
    const BackendUserSession session = sampleSession();
    // Both steps answer with the same session, so a report made by each of them would show up as
    // two events.
    world.backend.signUpScript.answer(session);
    world.backend.verifyScript.answer(session);

    EXPECT_TRUE(runTask(world.manager->signUp("Ana", "Lima", "ana@example.com", "pw")));
    runTask(world.manager->verifyCode("ana@example.com", "123456"));

    EXPECT_TRUE(world.manager->isSignedIn());
    EXPECT_EQ(world.manager->profile(), (UserProfile{session.userId, session.email, session.name}));
    EXPECT_EQ(world.manager->accountSession(), session);
    const auto signups = world.callsOf("capture");
    std::vector<analytics::RecordingAnalyticsSink::Call> completed;
    for (const auto& call : signups) {
        // Other events may be captured during a sign-in, so only the sign-up reports are counted.
        if (call.name == "signup_completed") {
            completed.push_back(call);
        }
    }
    // Stops here on a wrong count, because the next line reads the first element.
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(*completed[0].properties.find("method"), sk::coding::Value("email"));
}

TEST(AuthManagerTests, signInAdoptsTheSessionWithoutASignUpReport)
{
    AuthManagerWorld world;
    world.backend.signInScript.answer(sampleSession());
    // Attached before the sign-in so that it sees the change; a count of 1 also rules out a
    // repeated signal for the same state.
    QSignalSpy signedIn(world.manager.get(), &AuthManaging::isSignedInChanged);

    runTask(world.manager->signIn("ana@example.com", "pw"));

    EXPECT_TRUE(world.manager->isSignedIn());
    EXPECT_EQ(signedIn.count(), 1);
    for (const auto& name : world.capturedEvents()) {
        EXPECT_NE(name, "signup_completed");
    }
    // The handoff user follows the sign-in, and the sign-out tests rely on this when they check
    // that it is cleared.
    EXPECT_EQ(world.handoffUserID(), sampleSession().userId);
}

TEST(AuthManagerTests, webLoginButtonOffersOnlyAnActiveButton)
{
    const QUrl page(QStringLiteral("https://example.com/auth/google?appName=quenda2"));
    // The page is offered only when the backend names a button and marks it active. An inactive
    // button and no button at all look the same to the caller.
    const std::vector<std::pair<std::optional<WebLoginButton>, std::optional<QUrl>>> cases{
        {WebLoginButton{page, true}, page},
        {WebLoginButton{page, false}, std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [button, expected] : cases) {
        AuthManagerWorld world;
        world.backend.loginButtonScript.answer(button);
        EXPECT_EQ(runTask(world.manager->webLoginButton()), expected);
    }
}

// --- Sign-out ---------------------------------------------------------------------------------

TEST(AuthManagerTests, signOutClearsTheStateTheIdentityAndTheHandoffUser)
{
    AuthManagerWorld world;
    world.backend.signInScript.answer(sampleSession());
    runTask(world.manager->signIn("ana@example.com", "pw"));
    // Makes sure the handoff user was set, so that its absence at the end proves that signOut
    // removed it.
    ASSERT_EQ(world.handoffUserID(), sampleSession().userId);

    runTask(world.manager->signOut());

    EXPECT_FALSE(world.manager->isSignedIn());
    EXPECT_EQ(world.manager->profile(), std::nullopt);
    EXPECT_EQ(world.manager->accountSession(), std::nullopt);
    // The analytics identity is dropped exactly once, so later events are not tied to the user who
    // left.
    EXPECT_EQ(world.callsOf("reset").size(), 1u);
    EXPECT_EQ(world.handoffUserID(), std::nullopt);
}

TEST(AuthManagerTests, signOutThatCannotReachTheBackendStillSignsOutHereAndSaysSo)
{
    AuthManagerWorld world;
    world.backend.signInScript.answer(sampleSession());
    // The backend call fails after a good sign-in. The manager must clear its own state all the
    // same and only then throw, so a caller has to treat this exception as a notice and not as a
    // sign that the user is still signed in.
    world.backend.signOutScript.fail(Backend::network());
    runTask(world.manager->signIn("ana@example.com", "pw"));

    try {
        runTask(world.manager->signOut());
        ADD_FAILURE() << "the sign-out reported success";
    } catch (const SignOutNotSentError& error) {
        // The network error is wrapped, not lost: the new error carries it for callers that need
        // the cause.
        EXPECT_EQ(error.backendError().kind(), Backend::Case::network);
        EXPECT_EQ(error.message(), "You're signed out on this computer, but the server couldn't be told, so your "
                                   "sign-in may stay active on other devices until it expires.");
    }
    EXPECT_FALSE(world.manager->isSignedIn());
    EXPECT_EQ(world.manager->profile(), std::nullopt);
    EXPECT_EQ(world.handoffUserID(), std::nullopt);
}

TEST(AuthManagerTests, signOutWhoseStoredLoginTheKeyringKeptSignsOutHereAndSaysSo)
{
    AuthManagerWorld world;
    world.backend.signInScript.answer(sampleSession());
    // Unlike the network failure, this error keeps its type on the way through signOut, because
    // its sentence speaks of the keyring and not of the server.
    world.backend.signOutScript.fail(StoredLoginNotRemovedError());
    runTask(world.manager->signIn("ana@example.com", "pw"));

    try {
        runTask(world.manager->signOut());
        ADD_FAILURE() << "the sign-out reported success";
    } catch (const StoredLoginNotRemovedError& error) {
        EXPECT_EQ(error.message(), "You're signed out, but your sign-in couldn't be removed from the keyring. Quenda "
                                   "won't use it again; you can delete it in your keyring app.");
    }
    EXPECT_FALSE(world.manager->isSignedIn());
    EXPECT_EQ(world.manager->profile(), std::nullopt);
}

// --- Recovery and password update -----------------------------------------------------------

TEST(AuthManagerTests, recoveryLinkSetsTheProfileAndTheSavedPasswordSignsIn)
{
    AuthManagerWorld world;
    // The link yields a full session, but the manager takes only the profile from it. The user
    // counts as signed in, and is identified to analytics, once the new password has been saved.
    world.backend.linkScript.answer(sampleSession());

    EXPECT_TRUE(runTask(world.manager->handleRecoveryLink(
        QStringLiteral("quenda2://reset-password?code=2f1c6a0e-7b1d-4b4e-9a55-3c1f0e2d4b6a"))));
    EXPECT_EQ(world.manager->profile()->id, sampleSession().userId);
    EXPECT_FALSE(world.manager->isSignedIn());
    EXPECT_TRUE(world.callsOf("identify").empty());

    // Takes the user from the profile that the recovery link left behind, so the link has to be
    // handled first.
    runTask(world.manager->updatePassword("a much better password"));

    EXPECT_TRUE(world.manager->isSignedIn());
    const auto identities = world.callsOf("identify");
    // One identify call in all: none for the link and one for the saved password.
    ASSERT_EQ(identities.size(), 1u);
    EXPECT_EQ(identities[0].name, sampleSession().userId);
    // No account session is held after a recovery: the sign-up properties without a date, plus
    // the e-mail the facade adds.
    EXPECT_EQ(identities[0].properties,
              analytics::test::props({{"is_internal", false}, {"email", sampleSession().email}}));
}

TEST(AuthManagerTests, recoveryLinkOfAnotherKindOrRefusedChangesNothing)
{
    AuthManagerWorld world;
    world.backend.linkScript.fail(Backend::unknown());
    // The wrong host and the scheme in capitals are turned away by the manager itself, so the
    // backend count below is still 0. It is checked before the third link, which has the right
    // form and does reach the backend.
    EXPECT_FALSE(runTask(world.manager->handleRecoveryLink(QStringLiteral("quenda2://signin?token=abc"))));
    EXPECT_FALSE(runTask(world.manager->handleRecoveryLink(QStringLiteral("QUENDA2://reset-password?code=x"))));
    EXPECT_EQ(world.backend.calls["sessionFromLink"], 0);
    EXPECT_FALSE(runTask(world.manager->handleRecoveryLink(QStringLiteral("quenda2://reset-password?code=x"))));
    EXPECT_EQ(world.manager->profile(), std::nullopt);
}

TEST(AuthManagerTests, everyUnusableRecoveryLinkIsAnnouncedAlsoWhenTheNoticeAlreadyStands)
{
    AuthManagerWorld world;
    int announced = 0;
    // Listens to the signal instead of comparing texts, because the second link sets the same text
    // as the first. A setter that stays silent on an equal value would leave the user without a
    // reaction to the second link.
    QObject::connect(world.manager.get(), &AuthManaging::recoveryLinkNoticeChanged, [&] {
        // An emptied notice also emits the signal, so only the non-empty ones count as
        // announcements.
        if (!world.manager->recoveryLinkNotice().isEmpty()) {
            ++announced;
        }
    });
    for (int link = 1; link <= 2; ++link) {
        // Scripts a refusal for each round; after round one the count must be 1 and after round
        // two 2.
        world.backend.linkScript.fail(Backend::unknown());
        EXPECT_FALSE(runTask(world.manager->handleRecoveryLink(QStringLiteral("quenda2://reset-password?code=x"))));
        EXPECT_EQ(announced, link);
        EXPECT_EQ(world.manager->recoveryLinkNotice(), AuthManager::unusableRecoveryLinkNotice);
    }
}

TEST(AuthManagerTests, updatePasswordWithoutProfileLeavesTheUserSignedOut)
{
    AuthManagerWorld world;
    // Changing the password does not throw, but with no profile there is nobody to sign in or
    // identify.
    runTask(world.manager->updatePassword("new password"));
    EXPECT_FALSE(world.manager->isSignedIn());
    EXPECT_TRUE(world.callsOf("identify").empty());
}

// --- Restore at launch and the revalidation loop ----------------------------------------------

TEST(AuthManagerTests, liveRestoreSignsInAndCountsTheFirstSessionStartOnlyOnce)
{
    AuthManagerWorld world;
    // One scripted answer serves both restores below.
    world.backend.restoreScript.answers = {SessionRestore::live(sampleSession())};

    EXPECT_TRUE(runTask(world.manager->restoreAtLaunch()));
    EXPECT_TRUE(runTask(world.manager->restoreAtLaunch()));

    EXPECT_TRUE(world.manager->isSignedIn());
    EXPECT_FALSE(world.manager->isSessionUnverified());
    // An empty revalidation task means that no retry loop was started, as a live answer leaves
    // nothing to verify.
    EXPECT_TRUE(world.manager->revalidation().isEmpty());
    std::vector<sk::coding::Value> firstTimes;
    for (const auto& call : world.callsOf("capture")) {
        if (call.name == "session_started") {
            firstTimes.push_back(*call.properties.find("first_time"));
        }
    }
    // Each live restore captures a session start, but only the first is marked as the first time;
    // the mark has to outlast the first call.
    EXPECT_EQ(firstTimes, (std::vector<sk::coding::Value>{true, false}));
}

TEST(AuthManagerTests, signedOutRestoreLeavesTheUserSignedOut)
{
    // No restore answer is scripted, which the backend double treats as signed out.
    AuthManagerWorld world;
    EXPECT_FALSE(runTask(world.manager->restoreAtLaunch()));
    EXPECT_FALSE(world.manager->isSignedIn());
    EXPECT_TRUE(world.capturedEvents().empty());
}

// The delays between the retries of an unverified login, read off the virtual clock.
std::vector<std::chrono::seconds> retryDelays(AuthManagerWorld& world, int count)
{
    std::vector<std::chrono::seconds> delays;
    for (int i = 0; i < count; ++i) {
        // The loop must have registered its sleep before the deadline is read, or there might be
        // none to read.
        EXPECT_TRUE(world.time.waitForPendingSleeps(1));
        const auto next = world.time.nextDeadline();
        // Ends with a short list, which fails the caller's comparison, instead of dereferencing an
        // absent deadline.
        if (!next) {
            break;
        }
        delays.push_back(std::chrono::duration_cast<std::chrono::seconds>(*next - world.time.monotonicNow()));
        // Wakes the loop for one retry; while the login stays unverified it then goes to sleep
        // with its next delay.
        world.time.advanceToNextDeadline();
    }
    return delays;
}

TEST(AuthManagerTests, unreachableRestoreKeepsTheStoredLoginAndRetriesOnScheduleWithoutAnyConnectivityChange)
{
    AuthManagerWorld world;
    // The backend stays unreachable for the launch and for every retry. The user is signed in on
    // the stored login all the while, but marked as unverified.
    world.backend.restoreScript.answers = {SessionRestore::unreachable(sampleSession())};

    EXPECT_TRUE(runTask(world.manager->restoreAtLaunch()));

    EXPECT_TRUE(world.manager->isSignedIn());
    EXPECT_TRUE(world.manager->isSessionUnverified());
    EXPECT_FALSE(world.manager->revalidation().isEmpty());
    EXPECT_EQ(world.generalLines().back(),
              "auth: backend unreachable at launch — signed in on the stored login, will retry");
    using std::chrono::seconds;
    // The delay grows through 10, 30, 60, 120 and 300 s and then stays at 300 s, so a long outage
    // is polled every five minutes and never given up.
    EXPECT_EQ(retryDelays(world, 7), (std::vector<seconds>{seconds(10), seconds(30), seconds(60), seconds(120),
                                                           seconds(300), seconds(300), seconds(300)}));
    // One call at launch and one for each of the seven delays.
    EXPECT_EQ(world.backend.calls["restoreSession"], 1 + 7);
    EXPECT_TRUE(world.manager->isSessionUnverified());
    for (const auto& name : world.capturedEvents()) {
        // A session start is held back while the login is unverified.
        EXPECT_NE(name, "session_started");
    }
}

struct RevalidationCase {
    const char* name;
    // The backend's answer to the first retry; the launch itself finds it unreachable in each
    // case.
    SessionRestore answer;
    bool signedIn;
    bool unverified;
    // None means that the log is left unchecked for the case.
    std::optional<std::string> logLine;
};

TEST(AuthManagerTests, aRetrySettlesTheStoredLoginByTheBackendsVerdict)
{
    // Only a live session of the stored user confirms the login, and only a refusal signs out. A
    // session of some other user does neither: the stored profile stays, still unverified, and the
    // retries end.
    const std::vector<RevalidationCase> cases{
        {"confirmed for the same user", SessionRestore::live(sampleSession()), true, false,
         "auth: stored login refreshed after an offline launch"},
        {"refused", SessionRestore::signedOut(), false, false,
         "auth: the backend refused the stored login — signing out"},
        {"another user's session", SessionRestore::live(sampleSession("9F0E3B4A-1111-4C55-9E11-2B7F6A8D9C01")), true,
         true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AuthManagerWorld world;
        // The launch takes the first answer and the retry after 10 s the second.
        world.backend.restoreScript.answers = {SessionRestore::unreachable(sampleSession()), c.answer};
        ASSERT_TRUE(runTask(world.manager->restoreAtLaunch()));
        // If time moved before the loop slept, its 10 s would start from the later time and the
        // retry would not run.
        ASSERT_TRUE(world.time.waitForPendingSleeps(1));

        world.time.advance(std::chrono::seconds(10));

        EXPECT_EQ(world.manager->isSignedIn(), c.signedIn);
        EXPECT_EQ(world.manager->isSessionUnverified(), c.unverified);
        EXPECT_TRUE(world.manager->revalidation().isEmpty()) << "the loop ends";
        // No sleep may remain, which tells a finished loop from one that waits for its next
        // attempt.
        EXPECT_EQ(world.time.pendingSleepCount(), 0u);
        if (c.signedIn) {
            EXPECT_EQ(world.manager->profile()->id, sampleSession().userId) << "the stored profile stays";
        }
        if (c.logLine) {
            EXPECT_EQ(world.generalLines().back(), *c.logLine);
        }
    }
}

TEST(AuthManagerTests, aRefusedRetrySignsOutWithoutProfile)
{
    AuthManagerWorld world;
    world.backend.restoreScript.answers = {SessionRestore::unreachable(sampleSession()), SessionRestore::signedOut()};
    ASSERT_TRUE(runTask(world.manager->restoreAtLaunch()));
    ASSERT_TRUE(world.time.waitForPendingSleeps(1));
    world.time.advance(std::chrono::seconds(10));
    EXPECT_EQ(world.manager->profile(), std::nullopt);
    // The refusal clears the analytics identity just as a sign-out by the user does.
    EXPECT_EQ(world.callsOf("reset").size(), 1u);
    EXPECT_EQ(world.backend.calls["signOut"], 0) << "a refusal makes no backend sign-out";
}

TEST(AuthManagerTests, overlappingRevalidationsSettleTheStateOnce)
{
    AuthManagerWorld world;
    world.backend.restoreScript.answers = {SessionRestore::unreachable(sampleSession())};
    ASSERT_TRUE(runTask(world.manager->restoreAtLaunch()));
    // Replaced after the launch, so that both overlapping attempts will find the login confirmed.
    world.backend.restoreScript.answers = {SessionRestore::live(sampleSession())};
    // Holds back the answers to later restore calls until it is opened, which keeps two attempts
    // in flight at the same time.
    world.backend.restoreScript.gate = std::make_shared<sk::AsyncLatch>();
    ConnectivityMonitor monitor(ConnectivityMonitor::Source::manual);
    world.manager->followConnectivity(monitor);

    // Going offline first makes sure that the next line is a real change to online, which triggers
    // an attempt of its own.
    monitor.setOnline(false);
    monitor.setOnline(true); // the root scene's trigger, beside the loop
    ASSERT_TRUE(world.time.waitForPendingSleeps(1));
    world.time.advance(std::chrono::seconds(10)); // the loop's first retry
    // One call at launch, one for the return of the connection and one for the loop's retry at 10
    // s. The last two now wait at the gate, so the overlap is real.
    ASSERT_EQ(world.backend.calls["restoreSession"], 3);
    // Attached while both attempts are held, so it counts only what happens once they are
    // answered.
    QSignalSpy unverified(world.manager.get(), &AuthManager::isSessionUnverifiedChanged);
    world.backend.restoreScript.gate->open();
    // Lets both attempts finish. The one that comes second must find the state settled and change
    // nothing.
    world.time.runUntilIdle();

    EXPECT_FALSE(world.manager->isSessionUnverified());
    EXPECT_EQ(unverified.count(), 1);
    int refreshedLines = 0;
    for (const auto& line : world.generalLines()) {
        refreshedLines += line == "auth: stored login refreshed after an offline launch" ? 1 : 0;
    }
    // Two live answers came in, but the login may be reported as refreshed only once.
    EXPECT_EQ(refreshedLines, 1);
    EXPECT_TRUE(world.manager->revalidation().isEmpty());
}

TEST(AuthManagerTests, signingOutStopsTheRetries)
{
    AuthManagerWorld world;
    world.backend.restoreScript.answers = {SessionRestore::unreachable(sampleSession())};
    ASSERT_TRUE(runTask(world.manager->restoreAtLaunch()));
    // Signs out while the loop is asleep, so the sign-out has to end a loop that is in the middle
    // of a delay.
    ASSERT_TRUE(world.time.waitForPendingSleeps(1));

    runTask(world.manager->signOut());
    // The growing delays add up to 10 + 30 + 60 + 120 + 300 = 520 s, so an hour gives a surviving
    // loop ample time to call the backend. The count of 1 is the launch alone.
    world.time.advance(std::chrono::seconds(3600));

    EXPECT_EQ(world.backend.calls["restoreSession"], 1);
    EXPECT_TRUE(world.manager->revalidation().isEmpty());
    EXPECT_FALSE(world.manager->isSessionUnverified());
}

TEST(AuthManagerTests, managersCompareByProfileAndSignedInState)
{
    AuthManagerWorld first;
    AuthManagerWorld second;
    // Two managers with separate worlds are equal while both are signed out without a profile, so
    // the comparison looks at state and not at identity.
    EXPECT_TRUE(*first.manager == *second.manager);
    first.backend.signInScript.answer(sampleSession());
    runTask(first.manager->signIn("ana@example.com", "pw"));
    EXPECT_FALSE(*first.manager == *second.manager);
}

} // namespace
} // namespace quenda::test

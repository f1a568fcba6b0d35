// The account road against backendsim: sign-up with the e-mailed code, sign-out, sign-in, a new
// launch on the stored session, its refresh when it has expired, and a refused refresh.
#include "AccountBackendWorld.h"

#include <Quenda2/account/backend/AuthWire.h>

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

namespace quenda::test {
namespace {

// The tests can share one address and password because each AccountBackendWorld built from
// arguments starts its own server with its own accounts.
constexpr const char* adaEmail = "ada@example.com";
constexpr const char* adaPassword = "correct horse battery";

// Gives "" both when nothing is stored and when the stored bytes are no session. A test that later
// expects a different token should first make sure that this one is not empty, as the first test
// does.
std::string refreshTokenOf(const std::optional<QByteArray>& stored)
{
    const auto session = stored ? backend::sessionFromStoredForm(*stored) : std::nullopt;
    return session ? session->refreshToken : std::string();
}

// Walks one account through its whole life, so each step depends on the one before it. The refresh
// token serves as the witness: it stays the same while the stored session is merely reused and
// changes when the session is refreshed.
TEST(AccountFlowTests, fromSignUpToARefusedRefresh)
{
    // Without --autoconfirm the sign-up waits for the e-mailed code, so signUp answers false
    // below; the tests that pass the option get true and are signed in at once.
    AccountBackendWorld world;

    // Sign-up: the backend e-mails a code, which signs the user in.
    EXPECT_FALSE(runTask(world.manager->signUp("Ada", "Lovelace", adaEmail, adaPassword)));
    EXPECT_FALSE(world.manager->isSignedIn());
    runTask(world.manager->verifyCode(adaEmail, world.server.latestCode(adaEmail)));
    ASSERT_TRUE(world.manager->isSignedIn());
    // Kept to show that later sign-ins and launches reach the same account and not just some
    // account.
    const std::string userId = world.manager->profile()->id;
    EXPECT_EQ(world.manager->accountSession()->name, std::nullopt) << "the metadata holds first and last names";
    EXPECT_EQ(world.manager->accountSession()->emailVerified, true);
    EXPECT_TRUE(world.storedSession());

    // Sign-out ends the stored session; sign-in makes a new one.
    runTask(world.manager->signOut());
    EXPECT_FALSE(world.manager->isSignedIn());
    // Sign-out must empty the store as well as the manager, or the next launch would sign the user
    // in again.
    EXPECT_FALSE(world.storedSession());
    runTask(world.manager->signIn(adaEmail, adaPassword));
    EXPECT_EQ(world.manager->profile()->id, userId);
    const std::string firstRefreshToken = refreshTokenOf(world.storedSession());
    ASSERT_FALSE(firstRefreshToken.empty());

    // A new launch finds the stored session still valid.
    world.launch();
    // launch() has replaced the gateway and the manager, so whatever is known here was read back
    // from the store.
    EXPECT_TRUE(runTask(world.manager->restoreAtLaunch()));
    EXPECT_EQ(world.manager->profile()->id, userId);
    EXPECT_FALSE(world.manager->isSessionUnverified());
    EXPECT_EQ(refreshTokenOf(world.storedSession()), firstRefreshToken) << "no refresh was needed";

    // An hour later its access token has expired: the launch refreshes it.
    world.server.advanceClock(std::chrono::seconds(3700));
    ShiftedClock anHourLater(std::chrono::seconds(3700));
    world.launch({.clock = &anHourLater});
    EXPECT_TRUE(runTask(world.manager->restoreAtLaunch()));
    EXPECT_EQ(world.manager->profile()->id, userId);
    const std::string refreshedToken = refreshTokenOf(world.storedSession());
    EXPECT_NE(refreshedToken, firstRefreshToken);

    // The backend ends every session: the next refresh is refused and the user is signed out.
    world.server.revokeAllSessions();
    world.server.advanceClock(std::chrono::seconds(3700));
    // The backend's clock is moved by steps, 3700 and again 3700, while ShiftedClock counts from
    // the real time. The client therefore needs the sum, 7400, to agree with the server.
    ShiftedClock twoHoursLater(std::chrono::seconds(7400));
    world.launch({.clock = &twoHoursLater});
    // The refusal is a verdict on the session and not a network failure, so the restore ends
    // signed out and forgets the login instead of keeping it unverified.
    EXPECT_FALSE(runTask(world.manager->restoreAtLaunch()));
    EXPECT_FALSE(world.manager->isSignedIn());
    EXPECT_FALSE(world.storedSession()) << "a refused session is forgotten";
    const auto lines = world.log.lines("com.velto.Quenda2", "network");
    // The line gives the verdict and the exception's type. AuthSessionMissingError is one of the
    // failures that refreshVerdict maps to rejected.
    EXPECT_EQ(lines.back(), "Auth restore: refresh failed (rejected, quenda::backend::AuthSessionMissingError)");
}

// Covers expiry that the backend decides by itself. The client's clock is not moved here, so
// nothing on its side announces that the access token has run out.
TEST(AccountFlowTests, anAccessTokenTheBackendExpiredIsRefreshedForAPasswordChange)
{
    AccountBackendWorld world({"--autoconfirm"});
    ASSERT_TRUE(runTask(world.manager->signUp("Ada", "Lovelace", adaEmail, adaPassword)));
    const std::string before = refreshTokenOf(world.storedSession());
    world.server.expireAllTokens();

    runTask(world.manager->updatePassword("an even better passphrase"));

    // A new refresh token shows that the password change went through a renewal of the session.
    EXPECT_NE(refreshTokenOf(world.storedSession()), before);
    // A sign-out with an expired access token renews it first, so that the backend really ends
    // the session.
    ASSERT_EQ(world.server.admin("GET", "/state").at("sessions"), 1);
    // Expired once more, so that the sign-out too meets a token the backend no longer takes. The
    // count of sessions then falls from 1 to 0; clearing the local login alone would leave it at
    // 1.
    world.server.expireAllTokens();
    runTask(world.manager->signOut());
    EXPECT_EQ(world.server.admin("GET", "/state").at("sessions"), 0);
    // Only the backend can confirm that the new password was really set, so the test signs in with
    // it.
    runTask(world.manager->signIn(adaEmail, "an even better passphrase"));
    EXPECT_TRUE(world.manager->isSignedIn());
}

// The reset has two stages: the link yields a profile without a sign-in, and updatePassword turns
// that into an ordinary session. The old password is not used again after the request.
TEST(AccountFlowTests, thePasswordResetLinkOpensARecoverySessionThatTheNewPasswordCompletes)
{
    AccountBackendWorld world({"--autoconfirm"});
    ASSERT_TRUE(runTask(world.manager->signUp("Ada", "Lovelace", adaEmail, adaPassword)));
    runTask(world.manager->signOut());

    // The request leaves a verifier in this world's store, and the code in the link is of use only
    // together with it. Link and store must therefore belong to the same world.
    runTask(world.manager->requestPasswordReset(adaEmail));
    // The e-mailed link goes through the backend, which sends the browser back to the app.
    const QUrl mailLink(QString::fromStdString(world.server.latestLink(adaEmail)));
    // request() takes a path and not a whole address, so the link is cut to its path and query.
    // They stay fully encoded, because decoding would change an address that is itself carried
    // inside the query.
    const auto answer = world.server.request("GET", mailLink.path(QUrl::FullyEncoded).toStdString() + "?"
                                                        + mailLink.query(QUrl::FullyEncoded).toStdString());
    // The redirect is not followed: its location header is what the browser would hand to the app.
    ASSERT_EQ(answer.status, 303);
    const std::string location = answer.header("location").value_or("");
    ASSERT_TRUE(location.starts_with("quenda2://reset-password?code=")) << location;

    // The sign-in handler is offered the recovery link first and must turn it down without using
    // up the code, or the next line would fail.
    EXPECT_FALSE(runTask(world.manager->handleSignInLink(QString::fromStdString(location))));
    EXPECT_TRUE(runTask(world.manager->handleRecoveryLink(QString::fromStdString(location))));
    EXPECT_EQ(world.manager->profile()->email, adaEmail);
    // A profile is present but the user does not count as signed in until the new password is set.
    // Code that takes a profile as proof of a sign-in would let a half-finished reset through.
    EXPECT_FALSE(world.manager->isSignedIn());
    runTask(world.manager->updatePassword("the recovered passphrase"));
    EXPECT_TRUE(world.manager->isSignedIn());

    runTask(world.manager->signOut());
    runTask(world.manager->signIn(adaEmail, "the recovered passphrase"));
    EXPECT_TRUE(world.manager->isSignedIn());
    EXPECT_FALSE(runTask(world.manager->handleRecoveryLink(QString::fromStdString(location))))
        << "the code is single-use";
}

TEST(AccountFlowTests, aStrayResetLinkIsRefusedWithANoticeAndTheMailedLinkStillWorks)
{
    AccountBackendWorld world({"--autoconfirm"});
    ASSERT_TRUE(runTask(world.manager->signUp("Ada", "Lovelace", adaEmail, adaPassword)));
    // Signed out first, so that a profile seen later can only come from a recovery link.
    runTask(world.manager->signOut());
    runTask(world.manager->requestPasswordReset(adaEmail));
    const QUrl mailLink(QString::fromStdString(world.server.latestLink(adaEmail)));
    const auto answer = world.server.request("GET", mailLink.path(QUrl::FullyEncoded).toStdString() + "?"
                                                        + mailLink.query(QUrl::FullyEncoded).toStdString());
    ASSERT_EQ(answer.status, 303);
    const std::string location = answer.header("location").value_or("");

    // Any program or web page can open a link of this form.
    EXPECT_FALSE(runTask(world.manager->handleRecoveryLink(
        QStringLiteral("quenda2://reset-password?code=2f1c6a0e-7b1d-4b4e-9a55-3c1f0e2d4b6a"))));
    // The refusal is shown to the user, and it opens no session.
    EXPECT_EQ(world.manager->recoveryLinkNotice(), AuthManager::unusableRecoveryLinkNotice);
    EXPECT_EQ(world.manager->profile(), std::nullopt);

    // The stray link must not consume the stored verifier, or the user's own link would now be
    // useless. Its success also clears the notice left by the refusal.
    EXPECT_TRUE(runTask(world.manager->handleRecoveryLink(QString::fromStdString(location))));
    EXPECT_TRUE(world.manager->recoveryLinkNotice().isEmpty());
    EXPECT_EQ(world.manager->profile()->email, adaEmail);
}

// Follows an unfinished reset across several launches. The pending state has to outlive the
// manager, which launch() destroys, while the store, the defaults and the handoff folder stay.
TEST(AccountFlowTests, aResetLeftOnTheNewPasswordSheetComesBackAtTheNextLaunchInsteadOfASignIn)
{
    AccountBackendWorld world({"--autoconfirm"});
    ASSERT_TRUE(runTask(world.manager->signUp("Ada", "Lovelace", adaEmail, adaPassword)));
    runTask(world.manager->signOut());
    runTask(world.manager->requestPasswordReset(adaEmail));
    const QUrl mailLink(QString::fromStdString(world.server.latestLink(adaEmail)));
    const auto answer = world.server.request("GET", mailLink.path(QUrl::FullyEncoded).toStdString() + "?"
                                                        + mailLink.query(QUrl::FullyEncoded).toStdString());
    ASSERT_TRUE(
        runTask(world.manager->handleRecoveryLink(QString::fromStdString(answer.header("location").value_or("")))));

    // The user quits on "Set a new password" and starts again.
    world.launch();
    // The stored recovery session could be restored like any other, but false is the right answer:
    // restoring it as a sign-in would let the user skip the new password. The profile is still
    // filled, so the sheet can name the account.
    EXPECT_FALSE(runTask(world.manager->restoreAtLaunch()));
    EXPECT_FALSE(world.manager->isSignedIn());
    EXPECT_TRUE(world.manager->isRecoveryPending());
    EXPECT_EQ(world.manager->profile()->email, adaEmail);
    // The pending reset must be recognised from what is kept locally, without an answer from the
    // backend.
    world.server.refuseConnections();
    world.launch();
    EXPECT_FALSE(runTask(world.manager->restoreAtLaunch())) << "offline too";
    EXPECT_TRUE(world.manager->isRecoveryPending());
    // Needed before the next step, since the backend has to store the new password.
    world.server.acceptConnections();

    runTask(world.manager->updatePassword("the recovered passphrase"));
    EXPECT_TRUE(world.manager->isSignedIn());
    world.launch();
    EXPECT_TRUE(runTask(world.manager->restoreAtLaunch())) << "an ordinary sign-in once the password is set";
    EXPECT_FALSE(world.manager->isRecoveryPending());
}

// The other way out of a pending reset: giving it up.
TEST(AccountFlowTests, aResetLeftUnfinishedEndsWithASignOut)
{
    AccountBackendWorld world({"--autoconfirm"});
    ASSERT_TRUE(runTask(world.manager->signUp("Ada", "Lovelace", adaEmail, adaPassword)));
    runTask(world.manager->signOut());
    runTask(world.manager->requestPasswordReset(adaEmail));
    const QUrl mailLink(QString::fromStdString(world.server.latestLink(adaEmail)));
    const auto answer = world.server.request("GET", mailLink.path(QUrl::FullyEncoded).toStdString() + "?"
                                                        + mailLink.query(QUrl::FullyEncoded).toStdString());
    ASSERT_TRUE(
        runTask(world.manager->handleRecoveryLink(QString::fromStdString(answer.header("location").value_or("")))));
    world.launch();
    EXPECT_FALSE(runTask(world.manager->restoreAtLaunch()));

    // Has to drop the recovery session and the mark that a reset is pending. The launch after it
    // checks both: with the mark left behind, the sheet would come back for a login that no longer
    // exists.
    runTask(world.manager->signOut());
    EXPECT_FALSE(world.manager->isRecoveryPending());
    world.launch();
    EXPECT_FALSE(runTask(world.manager->restoreAtLaunch()));
    EXPECT_FALSE(world.manager->isRecoveryPending());
    EXPECT_FALSE(world.storedSession());
}

TEST(AccountFlowTests, aRecoveryLinkThisMachineDidNotAskForIsRefused)
{
    AccountBackendWorld world({"--autoconfirm"});
    ASSERT_TRUE(runTask(world.manager->signUp("Ada", "Lovelace", adaEmail, adaPassword)));
    runTask(world.manager->requestPasswordReset(adaEmail));
    const QUrl mailLink(QString::fromStdString(world.server.latestLink(adaEmail)));
    const auto answer = world.server.request("GET", mailLink.path(QUrl::FullyEncoded).toStdString() + "?"
                                                        + mailLink.query(QUrl::FullyEncoded).toStdString());
    const std::string location = answer.header("location").value_or("");

    AccountBackendWorld elsewhere; // another machine: no verifier in its store
    // This world has its own store, so even a genuine code from the other world's link does not
    // open a session here.
    EXPECT_FALSE(runTask(elsewhere.manager->handleRecoveryLink(QString::fromStdString(location))));
    EXPECT_EQ(elsewhere.manager->profile(), std::nullopt);
    // Any page can write tokens into a link's fragment, and accepting them would sign the user in
    // to an account of someone else's choice. A recovery link counts only through its code.
    EXPECT_FALSE(runTask(world.manager->handleRecoveryLink(QStringLiteral("quenda2://reset-password#access_token="
                                                                          "forged&refresh_token=forged"))))
        << "tokens written into a link are not taken";
}

TEST(AccountFlowTests, theWebSignInLinkExchangesItsRefreshTokenOnce)
{
    AccountBackendWorld world({"--autoconfirm"});
    ASSERT_TRUE(runTask(world.manager->signUp("Ada", "Lovelace", adaEmail, adaPassword)));
    runTask(world.manager->signOut());
    // What the web sign-in page would hand back: a refresh token of a session made on the web.
    const auto web = world.server.request("POST", "/auth/v1/token?grant_type=password",
                                          {{"apikey", world.server.anonKey()}, {"Content-Type", "application/json"}},
                                          nlohmann::json{{"email", adaEmail}, {"password", adaPassword}}.dump());
    // Stops here if the web login failed, since the body would then hold no refresh token to read.
    ASSERT_EQ(web.status, 200);
    // The session was made by a direct request, so the app has not met this token before the link
    // brings it.
    const std::string token = web.json().at("refresh_token").get<std::string>();
    const QString link = QString::fromStdString("quenda2://signin?token=" + token);

    // Tells the manager that a sign-in link is awaited before the link arrives, as in the real
    // course of a web sign-in.
    world.manager->beginWebSignIn();
    EXPECT_TRUE(runTask(world.manager->handleSignInLink(link)));
    EXPECT_EQ(world.manager->profile()->email, adaEmail);

    runTask(world.manager->signOut());
    world.manager->beginWebSignIn();
    // Emptied so that the checks below see the lines of this one attempt and can demand exactly
    // one.
    world.log.sink().clear();
    // The first exchange used up the token, so the same link fails although it is well formed and
    // awaited.
    EXPECT_FALSE(runTask(world.manager->handleSignInLink(link)));
    const auto network = world.log.lines("com.velto.Quenda2", "network");
    ASSERT_EQ(network.size(), 1u);
    // Only the start of the code is fixed, because the backend may word a spent token in more than
    // one way. The status at the end of the line is checked separately.
    EXPECT_TRUE(network[0].starts_with("Google login token exchange failed: Supabase code=refresh_token_"))
        << network[0];
    EXPECT_TRUE(network[0].ends_with(" HTTP=400")) << network[0];

    // The same link without a connection. beginWebSignIn is not called again after the refused
    // exchange, and the link is still tried. The log now gives a transport error code in place of
    // a Supabase code and a status.
    world.server.refuseConnections();
    world.log.sink().clear();
    EXPECT_FALSE(runTask(world.manager->handleSignInLink(link)));
    EXPECT_EQ(world.log.lines("com.velto.Quenda2", "network"),
              std::vector<std::string>{"Google login token exchange failed: URL error code=1"});
}

TEST(AccountFlowTests, aSignOutWhileOfflineEndsTheSessionHereAndSaysTheServerWasNotTold)
{
    AccountBackendWorld world({"--autoconfirm"});
    ASSERT_TRUE(runTask(world.manager->signUp("Ada", "Lovelace", adaEmail, adaPassword)));
    // Read before the sign-out, which empties the store; it is needed at the end to ask the
    // backend about the session.
    const std::string token = refreshTokenOf(world.storedSession());
    world.server.refuseConnections();

    // The exception reports what could not be done at the backend. It does not mean that the user
    // is still signed in: the local sign-out is complete, as the next checks show, so a caller
    // must not treat it as a failed sign-out.
    EXPECT_THROW(runTask(world.manager->signOut()), SignOutNotSentError);

    EXPECT_FALSE(world.manager->isSignedIn());
    EXPECT_FALSE(world.storedSession());
    world.launch();
    EXPECT_FALSE(runTask(world.manager->restoreAtLaunch())) << "nothing is left to restore";
    // The backend was not told: the session stays valid there, as the message says.
    world.server.acceptConnections();
    // Sent straight to the server and not through the app, which no longer has the token. A 200
    // proves that the session is still alive there.
    const auto refresh =
        world.server.request("POST", "/auth/v1/token?grant_type=refresh_token",
                             {{"apikey", world.server.anonKey()}, {"Content-Type", "application/json"}},
                             nlohmann::json{{"refresh_token", token}}.dump());
    EXPECT_EQ(refresh.status, 200);
}

TEST(AccountFlowTests, aSignOutWhoseStoredLoginTheKeyringKeptSaysSoAndIsNotRestoredAtTheNextLaunch)
{
    AccountBackendWorld world({"--autoconfirm"});
    ASSERT_TRUE(runTask(world.manager->signUp("Ada", "Lovelace", adaEmail, adaPassword)));
    // From here the store throws on remove and keeps the item, while reads go on working. A later
    // launch can therefore still read the login the user has left.
    world.store->refusesRemovals = true;

    // The backend was reachable this time, so the error names the one thing that failed: the login
    // left in the store.
    EXPECT_THROW(runTask(world.manager->signOut()), StoredLoginNotRemovedError);
    EXPECT_FALSE(world.manager->isSignedIn());
    ASSERT_TRUE(world.storedSession()) << "the keyring kept it";

    // Offline, the stored login would otherwise be restored without asking the backend.
    world.server.refuseConnections();
    world.launch();
    // The store alone would say that the user is signed in. The sign-out must be remembered
    // somewhere that launch() keeps, such as the signedOutRecord path it passes in the shared
    // handoff folder.
    EXPECT_FALSE(runTask(world.manager->restoreAtLaunch()));
    EXPECT_TRUE(world.storedSession()) << "the keyring still refuses";
    // The removal is tried again at a later launch: once the store gives way, the restore still
    // answers false and the item is gone.
    world.store->refusesRemovals = false;
    world.launch();
    EXPECT_FALSE(runTask(world.manager->restoreAtLaunch()));
    EXPECT_FALSE(world.storedSession()) << "removed once the keyring lets it go";

    // A later sign-in is restored as usual.
    world.server.acceptConnections();
    // The memory of the earlier sign-out must not outlast a new sign-in, or this login would be
    // refused at each launch.
    runTask(world.manager->signIn(adaEmail, adaPassword));
    world.launch();
    EXPECT_TRUE(runTask(world.manager->restoreAtLaunch()));
}

// Drives the paths that handle tokens, a sign-up, a sign-in link and a failed sign-out, then
// searches the whole log for the secrets. The world's capture starts with the world, so the
// sign-up is covered too.
TEST(AccountFlowTests, noTokenReachesTheLogExceptByItsLength)
{
    AccountBackendWorld world({"--autoconfirm"});
    ASSERT_TRUE(runTask(world.manager->signUp("Ada", "Lovelace", adaEmail, adaPassword)));
    // These are the tokens of the sign-up. The refresh token goes into the link below, so it also
    // passes through the code that reads and exchanges links.
    const auto session = backend::sessionFromStoredForm(*world.storedSession());
    world.manager->beginWebSignIn();
    ASSERT_TRUE(runTask(
        world.manager->handleSignInLink(QString::fromStdString("quenda2://signin?token=" + session->refreshToken))));
    world.server.refuseConnections();
    EXPECT_THROW(runTask(world.manager->signOut()), SignOutNotSentError);

    // Guards against an empty success: with no line about a token at all, the searches below would
    // pass without proving anything. At least one line has to give the refresh token's length, so
    // a token of 12 characters must appear as "(length 12)".
    bool sawLength = false;
    for (const auto& entry : world.log.sink().entries()) {
        const std::string line = entry.message(false);
        EXPECT_EQ(line.find(session->refreshToken), std::string::npos) << line;
        EXPECT_EQ(line.find(session->accessToken), std::string::npos) << line;
        EXPECT_EQ(line.find(adaPassword), std::string::npos) << line;
        sawLength = sawLength
                    || line.find("(length " + std::to_string(session->refreshToken.size()) + ")") != std::string::npos;
    }
    EXPECT_TRUE(sawLength);
}

} // namespace
} // namespace quenda::test

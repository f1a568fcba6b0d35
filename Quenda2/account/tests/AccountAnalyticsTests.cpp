/*
 * Checks what the account manager reports to analytics, and what it leaves in the hand-off file,
 * as users sign in, sign up, sign out and are restored. Each test builds its own AuthManagerWorld,
 * scripts the backend's answers before the call that consumes them, and runs the manager's task to
 * its end. The results are then read from the recording sink, the hand-off folder or the user
 * defaults.
 */
#include "AuthManagerWorld.h"

#include <Quenda2/account/AccountAnalytics.h>
#include <Quenda2/account/backend/AuthWire.h>

#include <analytics/tests/fakes/PropertyLists.h>

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <fstream>

namespace quenda::test {
namespace {

using analytics::test::props;

TEST(AccountAnalyticsTests, aSignInIdentifiesTheUserWithSignupAndPersonProperties)
{
    AuthManagerWorld world;
    BackendUserSession session = sampleSession();
    // Both dates are set here because the expected properties below carry them back as the same
    // ISO 8601 texts.
    session.accountCreatedAt = *backend::parseTimestamp("2026-01-01T00:00:00Z");
    session.lastSignInAt = *backend::parseTimestamp("2026-10-01T08:30:00Z");
    world.backend.signInScript.answer(session);

    runTask(world.manager->signIn("ana@example.com", "pw"));

    const sk::coding::Object expected = props({{"is_internal", false},
                                               {"account_created_at", "2026-01-01T00:00:00Z"},
                                               {"is_migrated", true},
                                               {"auth_provider", "email"},
                                               {"auth_providers", sk::coding::Array{"email"}},
                                               {"email_verified", true},
                                               {"last_sign_in_at", "2026-10-01T08:30:00Z"},
                                               {"name", "Ana Lima"}});
    // Only the identify call has the e-mail address on top of the shared properties; the "$set"
    // event must go out without it.
    sk::coding::Object identified = expected;
    identified.set("email", session.email);
    const std::vector<analytics::RecordingAnalyticsSink::Call> calls{
        {"identify", session.userId, identified},
        {"capture", "$set", props({{"$set", expected}})},
    };
    // Comparing the whole list also fixes the order, identify before "$set", and rules out further
    // calls.
    EXPECT_EQ(world.sink->calls(), calls);
    EXPECT_EQ(world.handoffUserID(), session.userId);
}

TEST(AccountAnalyticsTests, theHandoffFileKeepsItsOtherFieldsAndIsPrivate)
{
    AuthManagerWorld world;
    // Key and version are in the file before the sign-in, so the comparisons below show that
    // signing in adds the user and signing out clears the user alone.
    analytics::AnalyticsHandoff::update(world.handoffFolder(), [](analytics::AnalyticsHandoff::Payload& payload) {
        payload.apiKey = "phc_key";
        payload.appVersion = "2.0";
    });
    world.backend.signInScript.answer(sampleSession());

    runTask(world.manager->signIn("ana@example.com", "pw"));
    EXPECT_EQ(analytics::AnalyticsHandoff::read(world.handoffFolder()),
              (analytics::AnalyticsHandoff::Payload{"phc_key", std::nullopt, sampleSession().userId, "2.0"}));
    const auto permissions =
        std::filesystem::status(world.handoffFolder() / analytics::AnalyticsHandoff::fileName).permissions();
    // The mask keeps the group and other bits: mode 0600 leaves none, while 0640 would leave 0040
    // and fail.
    EXPECT_EQ(permissions & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);

    runTask(world.manager->signOut());
    EXPECT_EQ(analytics::AnalyticsHandoff::read(world.handoffFolder()),
              (analytics::AnalyticsHandoff::Payload{"phc_key", std::nullopt, std::nullopt, "2.0"}));
}

TEST(AccountAnalyticsTests, aCorruptHandoffFileIsReplacedWithAReadableOne)
{
    AuthManagerWorld world;
    std::filesystem::create_directories(world.handoffFolder());
    {
        // Valid JSON with a number where the user's text identifier belongs. The temporary stream
        // is closed at the end of the statement, so the text is on disk for the read that follows.
        std::ofstream(world.handoffFolder() / analytics::AnalyticsHandoff::fileName) << R"({"userID": 42})";
    }
    // An unreadable file reads as an empty payload instead of throwing; the user found at the end
    // can therefore only come from the sign-in.
    EXPECT_EQ(analytics::AnalyticsHandoff::read(world.handoffFolder()), analytics::AnalyticsHandoff::Payload{});
    world.backend.signInScript.answer(sampleSession());

    runTask(world.manager->signIn("ana@example.com", "pw"));

    EXPECT_EQ(world.handoffUserID(), sampleSession().userId);
}

TEST(AccountAnalyticsTests, aVerifiedSignUpThenAWebSignInOfTheSameAccountReportsOnce)
{
    AuthManagerWorld world;
    BackendUserSession session = sampleSession();
    // The account is 30 seconds old by the world's own clock, and the code and the link both
    // answer with this one session, so both routes lead to the same user and creation time.
    session.accountCreatedAt = world.time.now().addingSeconds(-30);
    world.backend.verifyScript.answer(session);
    world.backend.exchangeScript.answer(session);

    runTask(world.manager->verifyCode("ana@example.com", "123456"));
    world.manager->beginWebSignIn();
    ASSERT_TRUE(runTask(world.manager->handleSignInLink(QStringLiteral("quenda2://signin?token=abc"))));

    int completed = 0;
    for (const auto& name : world.capturedEvents()) {
        completed += name == "signup_completed" ? 1 : 0;
    }
    // Exactly one: 0 would mean the sign-up was missed, 2 that the web sign-in reported it again.
    EXPECT_EQ(completed, 1);
}

TEST(AccountAnalyticsTests, signingOutForgetsTheIdentityAndSigningInSetsItAnew)
{
    AuthManagerWorld world;
    // The answers are used in order, the sample user for the first sign-in and another identifier
    // for the second.
    world.backend.signInScript.answers = {sampleSession(), sampleSession("5A5A5A5A-0000-4C55-9E11-2B7F6A8D9C01")};
    runTask(world.manager->signIn("ana@example.com", "pw"));
    runTask(world.manager->signOut());
    // Checked between the two sign-ins, since the second one overwrites the file's user and would
    // hide one left behind.
    EXPECT_EQ(world.handoffUserID(), std::nullopt);

    runTask(world.manager->signIn("bea@example.com", "pw"));

    std::vector<std::string> sequence;
    for (const auto& call : world.sink->calls()) {
        // A call without a name adds no trailing space, so the reset reads as plain "reset".
        sequence.push_back(call.operation + (call.name.empty() ? "" : " " + call.name));
    }
    EXPECT_EQ(sequence,
              (std::vector<std::string>{"identify 0B1E7D5C-3F2A-4C55-9E11-2B7F6A8D9C01", "capture $set", "reset",
                                        "identify 5A5A5A5A-0000-4C55-9E11-2B7F6A8D9C01", "capture $set"}));
    EXPECT_EQ(world.handoffUserID(), "5A5A5A5A-0000-4C55-9E11-2B7F6A8D9C01");
}

TEST(AccountAnalyticsTests, anUnreachableRestoreSendsNoSessionStart)
{
    AuthManagerWorld world;
    world.backend.restoreScript.answers = {SessionRestore::unreachable(sampleSession())};
    // The restore still succeeds with the session it was given, although the backend could not be
    // reached.
    ASSERT_TRUE(runTask(world.manager->restoreAtLaunch()));
    for (const auto& name : world.capturedEvents()) {
        EXPECT_NE(name, AccountAnalytics::sessionStartedEvent);
    }
    // The event must not be marked as seen either, as none was sent.
    EXPECT_FALSE(world.defaults->contains(AccountAnalytics::sessionStartedSeenKey));
}

} // namespace
} // namespace quenda::test

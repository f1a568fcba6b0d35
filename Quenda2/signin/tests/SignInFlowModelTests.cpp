// The sign-in flow's container: the first screen, the slide direction of every switch, the
// fallback of a verification screen without an address, the reported height, the screen views
// recorded, and "signed in" passed on.
#include "SignInTestWorld.h"

#include <Quenda2/signin/SignInFlowModel.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace quenda::signin::test {
namespace {

using Screen = SignInFlowModel::Screen;

TEST(SignInFlowModelTests, aNewFlowOpensOnSignUpAndRecordsEveryScreenShown)
{
    SignInWorld world;
    world.flow.appear();
    EXPECT_EQ(world.flow.currentScreen(), Screen::SignUp);
    EXPECT_TRUE(world.flow.navigatingForward());
    EXPECT_FALSE(world.flow.hasPendingSignUpEmail());

    world.flow.showScreen(AuthScreen::signin);
    world.flow.showScreen(AuthScreen::forgotPassword);
    world.flow.showScreen(AuthScreen::forgotPassword); // the same screen again is no new view
    // The recorded names differ from the enumerators: signin is recorded as "login". Four steps
    // give three names.
    EXPECT_EQ(world.screenViews.names, (std::vector<std::string>{"signup", "login", "forgot_password"}));
}

// Sign-up comes first, before both sign-in and verification, and sign-in comes before
// forgot-password. Verification and forgot-password slide forward in both directions, so neither
// counts as earlier than the other, and showing the same screen again is forward too.
TEST(SignInFlowModelTests, theSlideFollowsTheOrderOfTheScreens)
{
    const struct {
        AuthScreen from;
        AuthScreen to;
        bool forward;
    } cases[] = {
        {AuthScreen::signin, AuthScreen::signup, false},
        {AuthScreen::signin, AuthScreen::forgotPassword, true},
        {AuthScreen::signup, AuthScreen::signin, true},
        {AuthScreen::signup, AuthScreen::verifyEmail, true},
        {AuthScreen::verifyEmail, AuthScreen::signup, false},
        {AuthScreen::forgotPassword, AuthScreen::signin, false},
        {AuthScreen::verifyEmail, AuthScreen::forgotPassword, true},
        {AuthScreen::forgotPassword, AuthScreen::verifyEmail, true},
        {AuthScreen::signin, AuthScreen::signin, true},
    };
    for (const auto& c : cases) {
        // A new flow for each row, so that no direction or motion setting carries over from the
        // row before.
        SignInWorld world;
        world.flow.showScreen(c.from);
        world.flow.showScreen(c.to);
        // Puts both screens into one number for the failure output: enumerator values 1 and 2
        // would print 12.
        SCOPED_TRACE(static_cast<int>(c.from) * 10 + static_cast<int>(c.to));
        EXPECT_EQ(world.flow.navigatingForward(), c.forward);
        // The new screen enters from 24 on one side while the old one leaves by 12 towards the
        // other; going back swaps the signs.
        EXPECT_EQ(world.flow.insertionOffset(), c.forward ? 24 : -24);
        EXPECT_EQ(world.flow.removalOffset(), c.forward ? -12 : 12);
        world.flow.setReduceMotion(true);
        EXPECT_EQ(world.flow.insertionOffset(), 0) << "only a fade";
        EXPECT_EQ(world.flow.removalOffset(), 0);
    }
}

TEST(SignInFlowModelTests, theVerificationScreenWithoutAnAddressGoesBackToSignUp)
{
    SignInWorld world;
    world.flow.showScreen(AuthScreen::verifyEmail);
    // The flow is on the verification screen here but has no address to show, so the screen itself
    // is withheld.
    EXPECT_FALSE(world.flow.showsVerifyScreen());
    world.flow.verifyScreenWithoutAddressAppeared();
    EXPECT_EQ(world.flow.currentScreen(), Screen::SignUp);
    EXPECT_FALSE(world.flow.navigatingForward());

    world.flow.codeSent(QStringLiteral("ada@example.com"));
    world.flow.codeSent(QStringLiteral("grace@example.com"));
    world.flow.showScreen(AuthScreen::verifyEmail);
    // With an address present the same call must change nothing, unlike the first time above.
    world.flow.verifyScreenWithoutAddressAppeared();
    EXPECT_TRUE(world.flow.showsVerifyScreen());
    EXPECT_EQ(world.flow.pendingSignUpEmail(), QStringLiteral("grace@example.com")) << "the latest code's address";
}

TEST(SignInFlowModelTests, theHeightIsReportedOnceBothPartsAreMeasured)
{
    SignInWorld world;
    QSignalSpy reported(&world.flow, &SignInFlowModel::contentHeightReported);
    world.flow.reportScreenHeight(300);
    // The footer is still unmeasured, so nothing may be reported yet.
    EXPECT_EQ(reported.count(), 0);
    world.flow.reportFooterHeight(40);
    ASSERT_EQ(reported.count(), 1);
    // The reported height is the screen plus the footer plus a fixed 62: 300 + 40 + 62 = 402, and
    // below 350 + 40 + 62 = 452.
    EXPECT_EQ(reported.at(0).at(0).toDouble(), 402);
    world.flow.reportScreenHeight(350);
    EXPECT_EQ(reported.last().at(0).toDouble(), 452);
    world.flow.reportScreenHeight(0);
    // A height of 0 does not count as a measurement, so the count stays at the two earlier
    // reports.
    EXPECT_EQ(reported.count(), 2);
}

TEST(SignInFlowModelTests, twoFlowsCompareByManagerStateAndScreenOnly)
{
    SignInWorld world;
    SignInFlowModel other(&world.manager, world.time, world.opener);
    world.flow.codeSent(QStringLiteral("ada@example.com"));
    world.flow.reportScreenHeight(300);
    // Puts this flow on the screen the other one opened on. The address and the height still
    // differ, and the comparison must ignore them.
    world.flow.showScreen(AuthScreen::signup);
    EXPECT_TRUE(world.flow == other);
    other.showScreen(AuthScreen::signin);
    EXPECT_FALSE(world.flow == other);
    // Back to the shared screen first, so that only the differing state can make the next
    // comparison fail.
    other.showScreen(AuthScreen::signup);
    other.setCurrentAuthState(AuthState::checking);
    EXPECT_FALSE(world.flow == other);
}

TEST(SignInFlowModelTests, aScreenThatSignsInIsPassedOn)
{
    SignInWorld world;
    QSignalSpy authenticated(&world.flow, &SignInFlowModel::authenticated);
    world.flow.signedIn();
    EXPECT_EQ(authenticated.count(), 1);
}

} // namespace
} // namespace quenda::signin::test

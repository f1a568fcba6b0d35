// The forgot-password screen: the address as typed, the send and its confirmation, a failure and
// a later success, a send overtaken by a newer one, and the way back.
#include "SignInTestWorld.h"

#include <Quenda2/model/AuthError.h>
#include <Quenda2/signin/ForgotPasswordModel.h>

#include <gtest/gtest.h>

namespace quenda::signin::test {
namespace {

// One model takes every address in turn and is asked to send each of them, also the invalid ones.
// The final count therefore shows that sendResetLink itself refuses them, whatever the button
// does.
TEST(ForgotPasswordModelTests, onlyAValidAddressAsTypedEnablesTheSend)
{
    // The check is loose about the domain, where two dots in a row or a leading hyphen pass, but
    // it wants a dot and an ending longer than one letter. A blank at either end makes the address
    // invalid, as nothing is trimmed.
    const struct {
        const char* email;
        bool valid;
    } cases[] = {
        {"", false},
        {"ada@example.com", true},
        {" ada@example.com", false},
        {"ada@example.com ", false},
        {"ada@example.c", false},
        {"ada@@example.com", false},
        {"ada@examplecom", false},
        {"a+b_c%d.e-f@x..y.zz", true},
        {"ada@-example.com", true},
    };
    SignInWorld world;
    ForgotPasswordModel model;
    model.setFlow(&world.flow);
    for (const auto& c : cases) {
        model.setEmail(QString::fromUtf8(c.email));
        EXPECT_EQ(model.isEmailValid(), c.valid) << c.email;
        EXPECT_EQ(model.isSendDisabled(), !c.valid) << c.email;
        model.sendResetLink();
        // Finished before the next address is set, because a send still running would also disable
        // the button and blur the next row's result.
        SignInWorld::settle(model.sendTask());
    }
    EXPECT_EQ(world.manager.callsOf("requestPasswordReset").size(), 3u) << "only the valid ones were sent";
}

TEST(ForgotPasswordModelTests, aFailedSendShowsItsSentenceUntilASendSucceeds)
{
    SignInWorld world;
    ForgotPasswordModel model;
    model.setFlow(&world.flow);
    model.setEmail(QStringLiteral("ada@example.com"));
    EXPECT_EQ(model.subtitle(), QStringLiteral("Enter your email and we'll send you a reset link."));
    // Stays in force for every request until it is emptied further down.
    world.manager.failure = std::make_exception_ptr(AuthError(AuthError::Kind::rateLimited));
    model.sendResetLink();
    SignInWorld::settle(model.sendTask());
    EXPECT_EQ(model.errorMessage(), QStringLiteral("Please wait a moment before requesting another code."));
    EXPECT_FALSE(model.didSend());
    // A failed send must leave the button enabled, or the user could not try again.
    EXPECT_FALSE(model.isSendDisabled());

    model.setEmail(QStringLiteral("Ada@Example.com"));
    EXPECT_TRUE(model.hasError()) << "editing keeps it";
    world.manager.failure = {};
    model.sendResetLink();
    SignInWorld::settle(model.sendTask());
    EXPECT_FALSE(model.hasError());
    EXPECT_TRUE(model.didSend());
    EXPECT_EQ(model.subtitle(), QStringLiteral("Check your inbox for the reset link."));
    EXPECT_EQ(model.confirmation(),
              QStringLiteral("If an account exists for Ada@Example.com, a reset link is on its way."));
    // Index 1 is the second request, since the failed one was recorded too. The capitals show that
    // the address is sent as typed.
    EXPECT_EQ(world.manager.callsOf("requestPasswordReset")[1].arguments, std::vector<std::string>{"Ada@Example.com"});
}

TEST(ForgotPasswordModelTests, aSendOvertakenByANewerOneIsNotShown)
{
    SignInWorld world;
    ForgotPasswordModel model;
    model.setFlow(&world.flow);
    model.setEmail(QStringLiteral("ada@example.com"));
    // Requests now stay open until released by their index, in the order they were made, so the
    // test decides which one ends first.
    world.manager.holds = true;
    model.sendResetLink();
    // Lets the started task run up to its held request.
    quenda::test::drainEvents();
    EXPECT_TRUE(model.isSending());
    EXPECT_TRUE(model.isSendDisabled());
    // Copied because the next send replaces the model's handle, and the first task still has to be
    // waited for.
    const auto first = model.sendTask();
    // A send is accepted although isSendDisabled is true: the running one is overtaken, not the
    // new one refused.
    model.sendResetLink(); // Return again while it runs
    quenda::test::drainEvents();
    world.manager.release(0);
    SignInWorld::settle(first);
    EXPECT_FALSE(model.didSend()) << "the overtaken success is not shown";
    world.manager.release(1);
    SignInWorld::settle(model.sendTask());
    EXPECT_TRUE(model.didSend());
    EXPECT_FALSE(model.isSending());
}

TEST(ForgotPasswordModelTests, aResetLinkThatCannotBeUsedIsExplainedOnTheForgotPasswordScreen)
{
    SignInWorld world;
    world.flow.showScreen(AuthScreen::signin);
    // One model is attached before the link is refused and another after it. Both must show the
    // message, so it has to reach a screen already open as well as one created later.
    ForgotPasswordModel shownBefore;
    shownBefore.setFlow(&world.flow);

    world.manager.refuseRecoveryLink(QStringLiteral("That link can't be used."));

    EXPECT_EQ(world.flow.authScreen(), AuthScreen::forgotPassword);
    EXPECT_EQ(shownBefore.errorMessage(), QStringLiteral("That link can't be used."));
    ForgotPasswordModel shownAfter;
    shownAfter.setFlow(&world.flow);
    EXPECT_EQ(shownAfter.errorMessage(), QStringLiteral("That link can't be used."));
}

TEST(ForgotPasswordModelTests, signInGoesBack)
{
    SignInWorld world;
    world.flow.showScreen(AuthScreen::forgotPassword);
    ForgotPasswordModel model;
    model.setFlow(&world.flow);
    model.showSignIn();
    EXPECT_EQ(world.flow.currentScreen(), SignInFlowModel::SignIn);
    // Sign-in comes before forgot-password in the order of the screens, so this move slides
    // backward.
    EXPECT_FALSE(world.flow.navigatingForward());
}

} // namespace
} // namespace quenda::signin::test

// The screens' models over the simulated account manager, as the previews and the developer
// fixtures run them: every request waits the manager's latency on virtual time first.
#include "SignInTestWorld.h"

#include <Quenda2/account/MockAuthManager.h>
#include <Quenda2/signin/ForgotPasswordModel.h>
#include <Quenda2/signin/ResetPasswordModel.h>
#include <Quenda2/signin/SignInScreenModel.h>
#include <Quenda2/signin/SignUpScreenModel.h>
#include <Quenda2/signin/VerificationCodeModel.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace quenda::signin::test {
namespace {

// Runs the real screen models against `MockAuthManager` instead of scripted gates, so the
// manager's own rules about accounts and codes decide the outcomes. Manager and flow share one
// virtual clock: a request stays pending until a test advances it, and no real time has to pass.
// This constant is both the latency given to the manager and the step by which `complete`
// advances; if the two differed, a request could be left asleep.
constexpr std::chrono::milliseconds simulatedLatency{600};

struct SimulatedWorld {
    ~SimulatedWorld()
    {
        quenda::test::drainEvents();
        time.runUntilIdle();
    }
    // Lets the request reach the manager's wait, moves past it, and waits for the outcome.
    void complete(const sk::TaskHandle<void>& task)
    {
        // Advancing before the manager has begun to wait would be lost: the 600 ms would then be
        // counted from the later time, and `settle` would wait for a task that nothing wakes. The
        // ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(time.waitForPendingSleeps(1));
        time.advance(simulatedLatency);
        SignInWorld::settle(task);
    }

    // Declared before the flow so that it is already recording when the flow is built and still
    // there when the flow is destroyed.
    RecordedScreenViews screenViews;
    sk::VirtualTime time;
    // The manager takes its latency as a count of nanoseconds: 600 ms become 600,000,000.
    MockAuthManager manager{static_cast<std::uint64_t>(std::chrono::nanoseconds(simulatedLatency).count()), time};
    RecordingLinkOpener opener;
    // Last, since it is given the manager, the clock and the opener, and so is destroyed before
    // them.
    SignInFlowModel flow{&manager, time, opener};
};

TEST(SimulatedManagerFlowTests, signUpThenTheCodeSignsIn)
{
    SimulatedWorld world;
    QSignalSpy authenticated(&world.flow, &SignInFlowModel::authenticated);
    SignUpScreenModel signUp;
    signUp.setFlow(&world.flow);
    signUp.setFirstName(QStringLiteral("Ada"));
    signUp.setLastName(QStringLiteral("Lovelace"));
    signUp.setEmail(QStringLiteral("ada@example.com"));
    signUp.setPassword(QStringLiteral("secret"));
    signUp.setConfirmPassword(QStringLiteral("secret"));
    signUp.submit();
    quenda::test::drainEvents();
    EXPECT_TRUE(signUp.isSigningUp());
    world.complete(signUp.signupTask());
    ASSERT_EQ(world.flow.currentScreen(), SignInFlowModel::VerifyEmail);

    VerificationCodeModel verify;
    verify.setFlow(&world.flow);
    // Six digits start the verification by themselves, so no `submit()` follows; `verifyTask()` is
    // read after the code is set to get the task it started.
    verify.setCode(QStringLiteral("123456"));
    world.complete(verify.verifyTask());
    EXPECT_EQ(verify.errorMessage(),
              QStringLiteral("That code isn't right or has expired. Check the email and try again."));
    // The refusal has emptied the field, so this counts as a new full code and starts a second
    // request with its own wait.
    verify.setCode(QString::fromLatin1(MockAuthManager::acceptedCode));
    world.complete(verify.verifyTask());
    EXPECT_EQ(authenticated.count(), 1);
    // The simulated manager keeps a signed-in state, whereas the scripted one answers false
    // whatever happens.
    EXPECT_TRUE(world.manager.isSignedIn());
    EXPECT_EQ(world.screenViews.names, std::vector<std::string>{"verify_code"});
}

TEST(SimulatedManagerFlowTests, aRegisteredAddressCannotSignUpAgainButSignsIn)
{
    SimulatedWorld world;
    // Registers the address beforehand, which is what makes the sign-up fail and the later sign-in
    // possible.
    world.manager.addAccount("ada@example.com", "secret");
    QSignalSpy authenticated(&world.flow, &SignInFlowModel::authenticated);
    SignUpScreenModel signUp;
    signUp.setFlow(&world.flow);
    signUp.setFirstName(QStringLiteral("Ada"));
    signUp.setLastName(QStringLiteral("Lovelace"));
    signUp.setEmail(QStringLiteral("ada@example.com"));
    signUp.setPassword(QStringLiteral("secret"));
    signUp.setConfirmPassword(QStringLiteral("secret"));
    signUp.submit();
    world.complete(signUp.signupTask());
    EXPECT_EQ(signUp.errorMessage(), QStringLiteral("An account with this email already exists. Sign in instead."));

    SignInScreenModel signIn;
    signIn.setFlow(&world.flow);
    signIn.appear();
    // Running the pending events is enough here: the web page's address arrives without the
    // latency that the requests wait for.
    quenda::test::drainEvents();
    EXPECT_EQ(signIn.webLoginURL(), MockAuthManager::webSignInURL);
    signIn.setEmail(QStringLiteral("ada@example.com"));
    signIn.setPassword(QStringLiteral("wrong"));
    signIn.submit();
    world.complete(signIn.signinTask());
    EXPECT_EQ(signIn.errorMessage(), QStringLiteral("Incorrect password. Try again."));
    // The message of the wrong password is still showing; the new attempt clears it and its
    // success leaves none.
    signIn.setPassword(QStringLiteral("secret"));
    signIn.submit();
    world.complete(signIn.signinTask());
    EXPECT_FALSE(signIn.hasError());
    EXPECT_EQ(authenticated.count(), 1);
}

TEST(SimulatedManagerFlowTests, aResetLinkIsSentAndANewPasswordSaved)
{
    SimulatedWorld world;
    ForgotPasswordModel forgot;
    forgot.setFlow(&world.flow);
    forgot.setEmail(QStringLiteral("ada@example.com"));
    forgot.sendResetLink();
    world.complete(forgot.sendTask());
    EXPECT_TRUE(forgot.didSend());

    // This model takes the manager directly and not the flow, so it reports its end through its
    // own `finished` signal.
    ResetPasswordModel reset(&world.manager);
    QSignalSpy finished(&reset, &ResetPasswordModel::finished);
    reset.setPassword(QStringLiteral("new secret"));
    reset.setConfirmPassword(QStringLiteral("new secret"));
    reset.save();
    world.complete(reset.saveTask());
    EXPECT_EQ(finished.count(), 1);
}

} // namespace
} // namespace quenda::signin::test

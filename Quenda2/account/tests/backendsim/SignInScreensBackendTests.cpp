// The sign-in screens' models over the real account manager and backendsim: a sign-up verified
// with the code from the stand-in's outbox, a refused sign-in's sentence, and a forgotten
// password reset through the e-mailed link.
#include "AccountBackendWorld.h"

#include <Quenda2/model/AuthError.h>
#include <Quenda2/signin/ForgotPasswordModel.h>
#include <Quenda2/signin/LinkOpener.h>
#include <Quenda2/signin/ResetPasswordModel.h>
#include <Quenda2/signin/SignInFlowModel.h>
#include <Quenda2/signin/SignInScreenModel.h>
#include <Quenda2/signin/SignUpScreenModel.h>
#include <Quenda2/signin/VerificationCodeModel.h>

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace quenda::test {
namespace {

// The flow takes a link opener by reference. This one turns a call to open into a test failure, so
// a page opened by surprise is reported even when the other expectations hold.
class NoLinksOpened final : public signin::LinkOpener {
public:
    void open(const QUrl&) override { ADD_FAILURE() << "no page is opened here"; }
};

// The account's world and a sign-in flow over its manager, for tests that drive the screen models
// directly.
struct SignInScreensBackendWorld {
    explicit SignInScreensBackendWorld(QStringList arguments = {}) : account(std::move(arguments)) {}
    // The models' actions return nothing and leave their work in a task handle; this runs that
    // task to its end so that the expectations after it see the result. An empty handle passes
    // silently, so a model that started no task is noticed only by those expectations.
    static void settle(const sk::TaskHandle<void>& task)
    {
        if (!task.isEmpty()) {
            runTask(task.value());
        }
    }
    AccountBackendWorld account;
    NoLinksOpened links;
    // Declared last because it is built from the manager and the link opener above; it is also
    // destroyed first, while both still exist.
    signin::SignInFlowModel flow{account.manager.get(), sk::systemSleeper(), links};
};

const QString screensPassword = QStringLiteral("correct horse battery");

TEST(SignInScreensBackendTests, aSignUpVerifiedWithTheMailedCodeSignsIn)
{
    SignInScreensBackendWorld world;
    QSignalSpy authenticated(&world.flow, &signin::SignInFlowModel::authenticated);
    signin::SignUpScreenModel signUp;
    signUp.setFlow(&world.flow);
    signUp.setFirstName(QStringLiteral("Ada"));
    signUp.setLastName(QStringLiteral("Lovelace"));
    // The leading space is deliberate: the pending address is compared below with the one without
    // it, so it has to be trimmed on the way.
    signUp.setEmail(QString::fromStdString(" " + world.account.email));
    signUp.setPassword(screensPassword);
    signUp.setConfirmPassword(screensPassword);
    signUp.submit();
    SignInScreensBackendWorld::settle(signUp.signupTask());
    ASSERT_FALSE(signUp.hasError()) << signUp.errorMessage().toStdString();
    ASSERT_EQ(world.flow.currentScreen(), signin::SignInFlowModel::VerifyEmail);
    EXPECT_EQ(world.flow.pendingSignUpEmail().toStdString(), world.account.email);

    signin::VerificationCodeModel verify;
    verify.setFlow(&world.flow);
    // No submit follows. Setting a complete code has to start the verification by itself,
    // otherwise the error expected below would not appear.
    verify.setCode(QStringLiteral("000000"));
    SignInScreensBackendWorld::settle(verify.verifyTask());
    EXPECT_EQ(verify.errorMessage().toStdString(), AuthError(AuthError::Kind::invalidCode).message());
    EXPECT_EQ(authenticated.count(), 0);

    const std::string code = world.account.server.latestCode(world.account.email);
    // Enters the code with a dash after its third character, 123456 as 123-456, so the sign-in
    // succeeds only if the dash is dropped.
    verify.setCode(QString::fromStdString(code.substr(0, 3) + "-" + code.substr(3)));
    SignInScreensBackendWorld::settle(verify.verifyTask());
    EXPECT_EQ(authenticated.count(), 1);
    EXPECT_TRUE(world.account.manager->isSignedIn());
}

TEST(SignInScreensBackendTests, aWrongPasswordShowsItsSentenceAndTheRightOneSignsIn)
{
    // With this option a sign-up needs no mailed code, so one call to the manager makes a usable
    // account; the sign-out then leaves the account without a session.
    SignInScreensBackendWorld world({"--autoconfirm"});
    ASSERT_TRUE(
        runTask(world.account.manager->signUp("Ada", "Lovelace", world.account.email, screensPassword.toStdString())));
    runTask(world.account.manager->signOut());

    QSignalSpy authenticated(&world.flow, &signin::SignInFlowModel::authenticated);
    signin::SignInScreenModel signIn;
    signIn.setFlow(&world.flow);
    signIn.setEmail(QString::fromStdString(world.account.email));
    signIn.setPassword(QStringLiteral("not the password"));
    signIn.submit();
    SignInScreensBackendWorld::settle(signIn.signinTask());
    // Compared as literal text, so a change to the wording the user reads fails here.
    EXPECT_EQ(signIn.errorMessage(), QStringLiteral("Incorrect email or password. Please try again."));
    EXPECT_EQ(authenticated.count(), 0);

    // Only the password is set again: the model keeps the address, and the second submit has to
    // clear the first one's error.
    signIn.setPassword(screensPassword);
    signIn.submit();
    SignInScreensBackendWorld::settle(signIn.signinTask());
    EXPECT_FALSE(signIn.hasError());
    EXPECT_EQ(authenticated.count(), 1);
}

TEST(SignInScreensBackendTests, aForgottenPasswordIsResetThroughTheMailedLink)
{
    SignInScreensBackendWorld world({"--autoconfirm"});
    ASSERT_TRUE(
        runTask(world.account.manager->signUp("Ada", "Lovelace", world.account.email, screensPassword.toStdString())));
    runTask(world.account.manager->signOut());

    signin::ForgotPasswordModel forgot;
    forgot.setFlow(&world.flow);
    forgot.setEmail(QString::fromStdString(world.account.email));
    forgot.sendResetLink();
    SignInScreensBackendWorld::settle(forgot.sendTask());
    ASSERT_TRUE(forgot.didSend()) << forgot.errorMessage().toStdString();

    // The mailed link goes through the backend, which sends the browser back to the program.
    const QUrl mailLink(QString::fromStdString(world.account.server.latestLink(world.account.email)));
    // The request takes a path and query, not a whole address. Both are taken fully encoded,
    // because decoded escapes could change what the query's values mean.
    const auto answer = world.account.server.request("GET", mailLink.path(QUrl::FullyEncoded).toStdString() + "?"
                                                                + mailLink.query(QUrl::FullyEncoded).toStdString());
    // The redirect itself is wanted, not the page behind it: its location header is the link that
    // the program receives.
    ASSERT_EQ(answer.status, 303);
    ASSERT_TRUE(runTask(
        world.account.manager->handleRecoveryLink(QString::fromStdString(answer.header("location").value_or("")))));

    // Works on the manager, not on the flow, and comes after the recovery link is handled: no old
    // password is given, so the link is what entitles the user to set a new one.
    signin::ResetPasswordModel reset(world.account.manager.get());
    QSignalSpy finished(&reset, &signin::ResetPasswordModel::finished);
    reset.setPassword(QStringLiteral("the recovered passphrase"));
    reset.setConfirmPassword(QStringLiteral("the recovered passphrase"));
    reset.save();
    SignInScreensBackendWorld::settle(reset.saveTask());
    EXPECT_TRUE(reset.validationMessage().isEmpty()) << reset.validationMessage().toStdString();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(world.account.manager->isSignedIn());

    // Being signed in after the reset does not show which password the backend holds. Signing out
    // and in again with the new one does.
    runTask(world.account.manager->signOut());
    signin::SignInScreenModel signIn;
    signIn.setFlow(&world.flow);
    signIn.setEmail(QString::fromStdString(world.account.email));
    signIn.setPassword(QStringLiteral("the recovered passphrase"));
    signIn.submit();
    SignInScreensBackendWorld::settle(signIn.signinTask());
    EXPECT_TRUE(world.account.manager->isSignedIn());
}

} // namespace
} // namespace quenda::test

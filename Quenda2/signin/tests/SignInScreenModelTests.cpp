// The sign-in screen: the enable rule, the request and its outcomes, a submission overtaken by a
// newer one, the switches to other screens, and the web sign-in.
#include "SignInTestWorld.h"

#include <Quenda2/account/AppConfig.h>
#include <Quenda2/model/AuthError.h>
#include <Quenda2/signin/SignInScreenModel.h>
#include <Quenda2/ui/IntelligenceStrokeView.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <memory>

namespace quenda::signin::test {
namespace {

// Sets a `SignInScreenModel` on the flow of a `SignInWorld`, whose scripted manager records calls
// and either answers at once or holds them behind gates. A submission starts a task: `drainEvents`
// lets its request reach the manager, `release` opens the gate, and `settle` runs the loop until
// that task has ended. Outcomes are read from the model's message and from the flow's
// `authenticated` signal. The world is declared before the models, so it outlives them. The glow
// test needs no world and checks plain values.
TEST(SignInScreenModelTests, theButtonIsEnabledOnlyForAMatchingAddressAndAPassword)
{
    // The address is judged as typed: a blank before or after it keeps the button disabled,
    // whereas the sign-up form trims it. One model serves all rows, so the answer has to follow
    // the edits and not stay at an earlier result.
    const struct {
        const char* email;
        const char* password;
        bool disabled;
    } cases[] = {
        {"", "", true},
        {"ada@example.com", "", true},
        {"ada@example.com", "x", false},
        {"adaexample.com", "x", true},
        {"ada@example.c", "x", true},
        {"ada @example.com", "x", true},
        {" ada@example.com", "x", true},
        {"ada@example.com ", "x", true},
        {"", "x", true},
    };
    SignInWorld world;
    SignInScreenModel model;
    model.setFlow(&world.flow);
    for (const auto& c : cases) {
        model.setEmail(QString::fromUtf8(c.email));
        model.setPassword(QString::fromUtf8(c.password));
        EXPECT_EQ(model.isSubmitDisabled(), c.disabled) << c.email << " / " << c.password;
    }
}

TEST(SignInScreenModelTests, aRefusedSignInShowsTheSentenceAndALaterOneSignsIn)
{
    SignInWorld world;
    QSignalSpy authenticated(&world.flow, &SignInFlowModel::authenticated);
    SignInScreenModel model;
    model.setFlow(&world.flow);
    model.setEmail(QStringLiteral("ada@example.com"));
    model.setPassword(QStringLiteral("wrong"));
    // Set before `submit()`, because the manager decides at the moment of the call whether to
    // create a gate.
    world.manager.holds = true;

    model.submit();
    // The request has to reach the manager first: `release(0)` looks its gate up with `at()`,
    // which throws if the call has not come yet.
    quenda::test::drainEvents();
    EXPECT_TRUE(model.isSigningIn());
    EXPECT_TRUE(model.isSubmitDisabled());
    EXPECT_TRUE(model.showsGlow());
    // Reduced motion hides the glow although the request is still running.
    model.setReduceMotion(true);
    EXPECT_FALSE(model.showsGlow());
    world.manager.release(0, std::make_exception_ptr(AuthError(AuthError::Kind::invalidCredentials)));
    SignInWorld::settle(model.signinTask());

    EXPECT_EQ(model.errorMessage(), QStringLiteral("Incorrect email or password. Please try again."));
    EXPECT_FALSE(model.isSigningIn());
    EXPECT_EQ(model.email(), QStringLiteral("ada@example.com"));
    EXPECT_EQ(model.password(), QStringLiteral("wrong"));
    EXPECT_EQ(authenticated.count(), 0);

    // Unlike the sign-up form, where an edit clears the message, this screen keeps it until the
    // next submission.
    model.setPassword(QStringLiteral("right"));
    EXPECT_TRUE(model.hasError()) << "editing keeps the message";
    model.submit();
    quenda::test::drainEvents();
    EXPECT_FALSE(model.hasError()) << "a new attempt clears it";
    // Gates are not removed once opened, so the second attempt has index 1.
    world.manager.release(1);
    SignInWorld::settle(model.signinTask());
    EXPECT_FALSE(model.hasError());
    EXPECT_EQ(authenticated.count(), 1);
    // An ASSERT, since the next line reads element 1 and must not run on a shorter list.
    ASSERT_EQ(world.manager.callsOf("signIn").size(), 2u);
    EXPECT_EQ(world.manager.callsOf("signIn")[1].arguments, (std::vector<std::string>{"ada@example.com", "right"}));
}

TEST(SignInScreenModelTests, errorsOtherThanAuthErrorShowTheirOwnSentenceOrTheUnknownOne)
{
    // A cancellation is expected to leave the message empty: it is not a failure to tell the user
    // about. With `holds` unset the manager throws the row's failure at once, so no gate has to be
    // released.
    const struct {
        std::exception_ptr failure;
        const char* sentence;
    } cases[] = {
        {std::make_exception_ptr(MissingSecretError("SUPABASE_ANON_KEY")),
         "Missing required secret 'SUPABASE_ANON_KEY'. Provide it via the environment or the bundled Secrets.plist."},
        {std::make_exception_ptr(std::runtime_error("boom")),
         "Something went wrong. Check your connection and try again."},
        {std::make_exception_ptr(sk::CancellationError()), ""},
    };
    for (const auto& c : cases) {
        SignInWorld world;
        world.manager.failure = c.failure;
        SignInScreenModel model;
        model.setFlow(&world.flow);
        model.setEmail(QStringLiteral("ada@example.com"));
        model.setPassword(QStringLiteral("secret"));
        model.submit();
        SignInWorld::settle(model.signinTask());
        EXPECT_EQ(model.errorMessage().toStdString(), c.sentence);
        EXPECT_FALSE(model.isSigningIn());
    }
}

TEST(SignInScreenModelTests, aSignInOvertakenByANewerOneShowsNothing)
{
    SignInWorld world;
    QSignalSpy authenticated(&world.flow, &SignInFlowModel::authenticated);
    SignInScreenModel model;
    model.setFlow(&world.flow);
    model.setEmail(QStringLiteral("ada@example.com"));
    model.setPassword(QStringLiteral("secret"));
    world.manager.holds = true;
    model.submit();
    quenda::test::drainEvents();
    // Keeps the first attempt's handle, because after the next `submit()` the model hands out the
    // newer task.
    const auto first = model.signinTask();
    // The button is disabled during a request, but `submit()` itself does not refuse: it cancels
    // the running attempt and starts another.
    model.submit();
    quenda::test::drainEvents();
    EXPECT_TRUE(first.isCancelled());

    // The first request succeeds after its task was cancelled. Its gate still has to be opened, or
    // `settle(first)` would wait on it. The failure of the second request then shows that the
    // newer attempt still reports.
    world.manager.release(0);
    SignInWorld::settle(first);
    EXPECT_EQ(authenticated.count(), 0) << "the cancelled attempt's success is not taken";
    world.manager.release(1, std::make_exception_ptr(AuthError(AuthError::Kind::network)));
    SignInWorld::settle(model.signinTask());
    EXPECT_EQ(model.errorMessage(), QStringLiteral("Can't reach the server. Check your connection and try again."));
}

TEST(SignInScreenModelTests, theOtherScreensAreReachableAndARequestOutlivesTheScreen)
{
    SignInWorld world;
    QSignalSpy authenticated(&world.flow, &SignInFlowModel::authenticated);
    world.flow.showScreen(AuthScreen::signin);
    // On the heap so that the test can destroy the model in the middle of a request.
    auto model = std::make_unique<SignInScreenModel>();
    model->setFlow(&world.flow);
    model->setEmail(QStringLiteral("ada@example.com"));
    model->setPassword(QStringLiteral("secret"));
    world.manager.holds = true;
    model->submit();
    quenda::test::drainEvents();

    model->showForgotPassword();
    EXPECT_EQ(world.flow.currentScreen(), SignInFlowModel::ForgotPassword);
    EXPECT_TRUE(world.flow.navigatingForward());
    // Copied before the model goes, since the handle is the one way left to wait for the request.
    const auto task = model->signinTask();
    model.reset(); // the flow switched away: the screen is gone

    world.manager.release(0);
    SignInWorld::settle(task);
    // The success reaches the flow without the model, so the task must not depend on the model
    // being alive when the answer comes.
    EXPECT_EQ(authenticated.count(), 1);

    SignInScreenModel again;
    again.setFlow(&world.flow);
    // The flow was left on the forgotten-password screen. Starting again from sign-in makes the
    // next move one from sign-in to sign-up, which counts as backward.
    world.flow.showScreen(AuthScreen::signin);
    again.showSignUp();
    EXPECT_EQ(world.flow.currentScreen(), SignInFlowModel::SignUp);
    EXPECT_FALSE(world.flow.navigatingForward());
}

TEST(SignInScreenModelTests, theWebSignInShowsWhenOfferedAndOpensItsPage)
{
    SignInWorld world;
    SignInScreenModel without;
    without.setFlow(&world.flow);
    without.appear();
    quenda::test::drainEvents();
    EXPECT_FALSE(without.showsWebSignIn());
    // With no page offered, opening does nothing: no link is opened and, as the count at the end
    // confirms, no web sign-in is begun.
    without.openWebLogin();
    EXPECT_TRUE(world.opener.opened.empty());

    const QUrl page(QStringLiteral("https://app.velto.ai/auth/google?appName=velto"));
    // Set before `appear()`, because the manager copies the value when it is asked.
    world.manager.webLogin = page;
    SignInScreenModel with;
    with.setFlow(&world.flow);
    with.appear();
    quenda::test::drainEvents();
    EXPECT_TRUE(with.showsWebSignIn());
    with.openWebLogin();
    EXPECT_EQ(world.opener.opened, std::vector<QUrl>{page});
    // The count covers both models of this world, so the one call belongs to the second.
    EXPECT_EQ(world.manager.callsOf("beginWebSignIn").size(), 1u);
}

TEST(SignInScreenModelTests, theGlowAroundTheCardTakesTheScreensValues)
{
    const QVariantMap glow = SignInScreenModel::glow();
    EXPECT_EQ(glow.value("cornerRadius").toDouble(), 20) << "the card's outline";
    EXPECT_EQ(glow.value("updateInterval").toDouble(), 0.4);
    EXPECT_EQ(glow.value("fadeDuration").toInt(), 300) << "the busy animation";
    // The lists go through the stroke model's own QML setters, so this also checks that they have
    // a form those setters can read, not just the right numbers.
    quenda::ui::IntelligenceStrokeModel stroke;
    stroke.setLineWidthsFromQml(glow.value("lineWidths").toList());
    stroke.setBlursFromQml(glow.value("blurs").toList());
    stroke.setAnimationDurationsFromQml(glow.value("animationDurations").toList());
    using Layer = quenda::ui::IntelligenceStrokeModel::Layer;
    // Widths, blurs and durations are paired by position: 2, 2 and 0.5 s make the first layer, 4,
    // 8 and 0.6 s the second. There are two layers but four durations; 0.8 and 1.0 belong to no
    // layer and are still kept in the list.
    EXPECT_EQ(stroke.layers(),
              (std::vector<Layer>{{2, 2, std::chrono::milliseconds(500)}, {4, 8, std::chrono::milliseconds(600)}}));
    EXPECT_EQ(stroke.animationDurations(), (std::vector<double>{0.5, 0.6, 0.8, 1.0}));
}

} // namespace
} // namespace quenda::signin::test

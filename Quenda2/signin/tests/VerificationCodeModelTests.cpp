// The verification-code screen: what the field keeps, verifying a full code at once, the short
// code's message, a refused code, one verification at a time, the resend and its cool-down.
#include "SignInTestWorld.h"

#include <Quenda2/model/AuthError.h>
#include <Quenda2/signin/VerificationCodeModel.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace quenda::signin::test {
namespace {

// Brings the flow to where a sign-up leaves it, with the address noted and the verification screen
// showing, before the model is attached. Digits go in through `setCode`, which filters them and
// starts a verification once six are there; `submit` is the button's path and `resend` asks for
// another code. Requests go to the scripted manager with the flow's address, and a success comes
// out as the flow's `authenticated` signal. The model is a member of the derived struct, so it is
// destroyed before the flow and manager it uses.
struct VerifyWorld : SignInWorld {
    VerifyWorld()
    {
        flow.codeSent(QStringLiteral("ada@example.com"));
        flow.showScreen(AuthScreen::verifyEmail);
        model.setFlow(&flow);
    }
    // Opens the held calls while the model still exists; the model goes next, and the base
    // destructor then runs what is left.
    ~VerifyWorld() { manager.releaseAll(); }
    VerificationCodeModel model;
};

TEST(VerificationCodeModelTests, theFieldKeepsOnlyTheFirstSixDigits)
{
    // The filter comes before the cut to six: "12-34-56" has eight characters and keeps all its
    // digits, while "1234567" loses the seventh.
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"12-34-56", "123456"},
        {"1234567", "123456"},
        {"12a 3", "123"},
        {"abc", ""},
        {"\u0661\u0662\u0663", ""}, // other scripts' digits are no code
        {"\u00BD\u2167", ""},       // nor are fractions or Roman numerals
        {" 9 8 7 6 5 4 3 2 1", "987654"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VerificationCodeModel::filteredCode(QString::fromUtf8(c.typed)).toStdString(), c.kept) << c.typed;
    }
}

TEST(VerificationCodeModelTests, pastingSixDigitsVerifiesAtOnceAndSignsIn)
{
    VerifyWorld world;
    QSignalSpy authenticated(&world.flow, &SignInFlowModel::authenticated);
    QSignalSpy codeChanged(&world.model, &VerificationCodeModel::codeChanged);
    world.model.setCode(QStringLiteral("708-190"));
    EXPECT_EQ(world.model.code(), QStringLiteral("708190"));
    EXPECT_EQ(world.model.boxes(), (QStringList{"7", "0", "8", "1", "9", "0"}));
    // What was typed differs from what is kept, so the field has to be told to read the text
    // again. The exact number of signals is left open.
    EXPECT_GE(codeChanged.count(), 1) << "the field shows the digits only";
    SignInWorld::settle(world.model.verifyTask());
    ASSERT_EQ(world.manager.callsOf("verifyCode").size(), 1u);
    EXPECT_EQ(world.manager.callsOf("verifyCode")[0].arguments,
              (std::vector<std::string>{"ada@example.com", "708190"}));
    EXPECT_EQ(authenticated.count(), 1);
    EXPECT_EQ(world.model.subtitle(), QStringLiteral("We sent a 6-digit code to ada@example.com"));
}

TEST(VerificationCodeModelTests, aShortCodeAsksForTheFullOneUntilTheNextEdit)
{
    VerifyWorld world;
    world.model.setCode(QStringLiteral("1234"));
    // The button with four digits only brings up the message; no request is sent, as the last
    // check confirms.
    world.model.submit();
    EXPECT_EQ(world.model.errorMessage(), QStringLiteral("Please enter the full 6-digit code."));
    EXPECT_EQ(world.model.code(), QStringLiteral("1234"));
    // Filters to the same "1234", so the code does not change, yet the message goes. On the
    // sign-up form setting an equal value is not an edit.
    world.model.setCode(QStringLiteral("1234x")); // a letter is an edit too
    EXPECT_FALSE(world.model.hasError());
    EXPECT_EQ(world.model.code(), QStringLiteral("1234"));
    EXPECT_TRUE(world.manager.callsOf("verifyCode").empty());
}

TEST(VerificationCodeModelTests, aRefusedCodeEmptiesTheBoxesAndKeepsItsMessage)
{
    VerifyWorld world;
    world.manager.failure = std::make_exception_ptr(AuthError(AuthError::Kind::invalidCode));
    // A box is active only while the field has focus. The active one is the next to be filled: 0
    // for an empty code, and -1 once six digits leave none.
    world.model.setCodeFieldIsFocused(true);
    world.model.setCode(QStringLiteral("111111"));
    EXPECT_EQ(world.model.activeBox(), -1) << "six digits: no box is active";
    SignInWorld::settle(world.model.verifyTask());
    EXPECT_EQ(world.model.errorMessage(),
              QStringLiteral("That code isn't right or has expired. Check the email and try again."));
    // The model empties the code itself, and that must not clear the message as a user's edit
    // does, or the refusal would vanish at once.
    EXPECT_TRUE(world.model.code().isEmpty());
    EXPECT_EQ(world.model.activeBox(), 0);
    EXPECT_FALSE(world.model.isVerifying());
    world.model.setCodeFieldIsFocused(false);
    EXPECT_EQ(world.model.activeBox(), -1);
    world.model.setCode(QStringLiteral("2"));
    EXPECT_FALSE(world.model.hasError());
}

TEST(VerificationCodeModelTests, nothingMoreStartsWhileAVerificationRuns)
{
    VerifyWorld world;
    world.manager.holds = true;
    world.model.setCode(QStringLiteral("123456"));
    // Lets the task begin, which sets `isVerifying`. From then on both the button and a full code
    // are ignored.
    quenda::test::drainEvents();
    EXPECT_TRUE(world.model.isVerifying());
    world.model.submit();
    // Filters to the same six digits, so it is again a full code and would start a second request
    // if nothing held it back.
    world.model.setCode(QStringLiteral("1234567"));
    quenda::test::drainEvents();
    EXPECT_EQ(world.manager.callsOf("verifyCode").size(), 1u);
    world.manager.release(0, std::make_exception_ptr(std::runtime_error("lost")));
    SignInWorld::settle(world.model.verifyTask());
    EXPECT_EQ(world.model.errorMessage(), QStringLiteral("Something went wrong. Check your connection and try again."));
}

TEST(VerificationCodeModelTests, aVerificationOvertakenByANewerOneDoesNotSignIn)
{
    VerifyWorld world;
    QSignalSpy authenticated(&world.flow, &SignInFlowModel::authenticated);
    world.manager.holds = true;
    world.model.setCode(QStringLiteral("123456"));
    const auto first = world.model.verifyTask();
    // No events have run since `setCode`, so `isVerifying` does not yet hold this back and the
    // first task is cancelled in favour of a new one.
    world.model.submit(); // before the first task began: it is replaced
    quenda::test::drainEvents();
    EXPECT_TRUE(first.isCancelled());
    // The cancelled task reaches the manager too and takes gate 0; the newer one has gate 1. An
    // ASSERT, because `release(1)` below throws if that gate is absent.
    ASSERT_EQ(world.manager.gates.size(), 2u) << "a cancelled task still runs its request";
    world.manager.release(0);
    SignInWorld::settle(first);
    // The first request succeeded, but its task was cancelled, so the flow must not take it as a
    // sign-in.
    EXPECT_EQ(authenticated.count(), 0);
    world.manager.release(1);
    SignInWorld::settle(world.model.verifyTask());
    EXPECT_EQ(authenticated.count(), 1);
}

TEST(VerificationCodeModelTests, aResentCodeHoldsTheButtonForThreeSeconds)
{
    VerifyWorld world;
    world.model.submit(); // a message to clear
    world.model.resend();
    // The cool-down's sleep is pending once the resend has succeeded. Advancing the clock earlier
    // would not count towards the three seconds.
    ASSERT_TRUE(world.time.waitForPendingSleeps(1));
    EXPECT_TRUE(world.model.justResent());
    EXPECT_EQ(world.model.resendTitle(), QStringLiteral("Code resent!"));
    EXPECT_FALSE(world.model.hasError());
    // Falls inside the cool-down and is dropped, so the manager has recorded one call at the end.
    world.model.resend();
    // One millisecond short of the 3,000 the button still holds; the next step reaches it exactly
    // and frees the button.
    world.time.advance(std::chrono::milliseconds(2999));
    EXPECT_TRUE(world.model.justResent());
    world.time.advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(world.model.justResent());
    EXPECT_EQ(world.model.resendTitle(), QStringLiteral("Resend code"));
    EXPECT_EQ(world.manager.callsOf("resendVerificationCode").size(), 1u) << "the disabled button sends nothing";
    EXPECT_EQ(world.manager.callsOf("resendVerificationCode")[0].arguments,
              std::vector<std::string>{"ada@example.com"});
}

TEST(VerificationCodeModelTests, aFailedResendShowsItsSentenceAndKeepsTheDigits)
{
    VerifyWorld world;
    world.model.setCode(QStringLiteral("12"));
    // Set after the two digits, which are too few to start a verification, so the failure meets
    // the resend alone.
    world.manager.failure = std::make_exception_ptr(AuthError(AuthError::Kind::rateLimited));
    world.model.resend();
    // Runs the resend to its end on virtual time. A refused one leaves the button free to be tried
    // again.
    world.time.runUntilIdle();
    EXPECT_EQ(world.model.errorMessage(), QStringLiteral("Please wait a moment before requesting another code."));
    EXPECT_EQ(world.model.code(), QStringLiteral("12"));
    EXPECT_FALSE(world.model.justResent());
}

TEST(VerificationCodeModelTests, backGoesToSignUp)
{
    VerifyWorld world;
    // Sign-up comes before the verification screen in the flow's order, so the move counts as
    // backward.
    world.model.back();
    EXPECT_EQ(world.flow.currentScreen(), SignInFlowModel::SignUp);
    EXPECT_FALSE(world.flow.navigatingForward());
}

} // namespace
} // namespace quenda::signin::test

// The sign-up screen: the form's checks in their order, trimming, the two outcomes of a sign-up,
// the message cleared by edits, one request at a time, and the eye button.
#include "SignInTestWorld.h"

#include <Quenda2/model/AuthError.h>
#include <Quenda2/signin/SignUpScreenModel.h>
#include <uikit-helpers/symbols/SymbolTable.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace quenda::signin::test {
namespace {

// Fills in a form that passes the checks, for the tests about what follows them; the table test
// sets the fields itself to make single checks fail. A submitted form goes from the model to the
// scripted manager's `signUp`, whose result decides the path: false means a code was sent and the
// flow moves to the verification screen, true means the account is signed in and the flow emits
// `authenticated`. A failure stays in the model as its message.
void fillSignUpForm(SignUpScreenModel& model, const char* email = "ada@example.com", const char* password = "secret")
{
    model.setFirstName(QStringLiteral("Ada"));
    model.setLastName(QStringLiteral("Lovelace"));
    model.setEmail(QString::fromUtf8(email));
    model.setPassword(QString::fromUtf8(password));
    model.setConfirmPassword(QString::fromUtf8(password));
}

TEST(SignUpScreenModelTests, theFirstFailingCheckIsShown)
{
    // Some rows fail more than one check and so fix the order. The empty form would also fail on
    // the address and the password's length, yet asks for the fields; "abc" with "abd" is both too
    // short and different, and the difference is reported. Names and address count as empty when
    // blank, the password does not: six blanks pass. An empty confirmation beside a filled
    // password is a mismatch, not a missing field.
    const struct {
        const char* first;
        const char* last;
        const char* email;
        const char* password;
        const char* confirm;
        const char* message; // empty: valid
    } cases[] = {
        {"", "", "", "", "", "Please fill in all fields."},
        {"   ", "Lovelace", "ada@example.com", "secret", "secret", "Please fill in all fields."},
        {"Ada", "\t", "ada@example.com", "secret", "secret", "Please fill in all fields."},
        {"Ada", "Lovelace", "  ", "secret", "secret", "Please fill in all fields."},
        {"Ada", "Lovelace", "ada@example.com", "", "", "Please fill in all fields."},
        {"Ada", "Lovelace", "ada@example.com", "      ", "      ", ""}, // a password of blanks is filled in
        {"Ada", "Lovelace", "ada@example.com", "secret", "", "Passwords do not match."},
        {"Ada", "Lovelace", "ada@example.c", "secret", "secret", "Enter a valid email."},
        {"Ada", "Lovelace", "adaexample.com", "secret", "secret", "Enter a valid email."},
        {"Ada", "Lovelace", "ada @example.com", "secret", "secret", "Enter a valid email."},
        {"Ada", "Lovelace", "  ada@example.com ", "secret", "secret", ""},
        {"Ada", "Lovelace", "ada@example.com", "abc", "abd", "Passwords do not match."},
        {"Ada", "Lovelace", "ada@example.com", "abcde", "abcde", "Password must be at least 6 characters."},
        {"Ada", "Lovelace", "ada@example.com", "abcdef", "abcdef", ""},
    };
    for (const auto& c : cases) {
        SignInWorld world;
        SignUpScreenModel model;
        model.setFlow(&world.flow);
        model.setFirstName(QString::fromUtf8(c.first));
        model.setLastName(QString::fromUtf8(c.last));
        model.setEmail(QString::fromUtf8(c.email));
        model.setPassword(QString::fromUtf8(c.password));
        model.setConfirmPassword(QString::fromUtf8(c.confirm));
        model.submit();
        // `settle` returns at once for an empty handle, so the same line serves the rows whose
        // form is refused before a request.
        SignInWorld::settle(model.signupTask());
        EXPECT_EQ(model.errorMessage().toStdString(), c.message) << c.email << " / " << c.password;
        // A refused form must not reach the manager; a valid one sends exactly one request.
        EXPECT_EQ(world.manager.callsOf("signUp").size(), std::string(c.message).empty() ? 1u : 0u);
    }
}

TEST(SignUpScreenModelTests, aSentCodeMovesOnWithTheTrimmedAddress)
{
    SignInWorld world;
    QSignalSpy authenticated(&world.flow, &SignInFlowModel::authenticated);
    SignUpScreenModel model;
    model.setFlow(&world.flow);
    // Blanks and a tab around the address, and blanks around the first name below, must be gone
    // from what the manager receives.
    fillSignUpForm(model, "  ada@example.com\t");
    model.setFirstName(QStringLiteral(" Ada "));
    model.submit();
    SignInWorld::settle(model.signupTask());

    ASSERT_EQ(world.manager.callsOf("signUp").size(), 1u);
    EXPECT_EQ(world.manager.callsOf("signUp")[0].arguments,
              (std::vector<std::string>{"Ada", "Lovelace", "ada@example.com", "secret"}));
    // The flow keeps the trimmed address because the verification screen sends it along with the
    // code; a stray blank here would end up in that request too.
    EXPECT_EQ(world.flow.pendingSignUpEmail(), QStringLiteral("ada@example.com"));
    EXPECT_EQ(world.flow.currentScreen(), SignInFlowModel::VerifyEmail);
    EXPECT_TRUE(world.flow.showsVerifyScreen());
    EXPECT_EQ(authenticated.count(), 0);
}

TEST(SignUpScreenModelTests, anAccountSignedInAtOnceLeavesTheScreenAsItIs)
{
    SignInWorld world;
    // The result the scripted `signUp` gives when the call is not held: an account that needs no
    // code.
    world.manager.signUpSignsIn = true;
    QSignalSpy authenticated(&world.flow, &SignInFlowModel::authenticated);
    SignUpScreenModel model;
    model.setFlow(&world.flow);
    fillSignUpForm(model);
    model.submit();
    SignInWorld::settle(model.signupTask());
    EXPECT_EQ(authenticated.count(), 1);
    // The flow announces the sign-in but does not change its screen, and no address is left
    // waiting for a code.
    EXPECT_EQ(world.flow.currentScreen(), SignInFlowModel::SignUp);
    EXPECT_FALSE(world.flow.hasPendingSignUpEmail());
}

TEST(SignUpScreenModelTests, aRefusalShowsItsSentenceAndAnyEditClearsIt)
{
    SignInWorld world;
    world.manager.failure = std::make_exception_ptr(AuthError(AuthError::Kind::userExist));
    SignUpScreenModel model;
    model.setFlow(&world.flow);
    fillSignUpForm(model);
    model.submit();
    SignInWorld::settle(model.signupTask());
    EXPECT_EQ(model.errorMessage(), QStringLiteral("An account with this email already exists. Sign in instead."));
    EXPECT_EQ(model.email(), QStringLiteral("ada@example.com"));

    // Neither of these two changes what is sent to `signUp`, so the refusal still applies and its
    // message stays.
    model.setWantsOffers(true);
    model.toggleHidesPassword();
    EXPECT_TRUE(model.hasError()) << "the checkbox and the eye leave it";
    // The same name the form already holds. Only a changed value counts as an edit; the accent two
    // lines on is enough.
    model.setLastName(QStringLiteral("Lovelace"));
    EXPECT_TRUE(model.hasError()) << "no change, no edit";
    model.setLastName(QStringLiteral("Lovelacé"));
    EXPECT_FALSE(model.hasError());
}

TEST(SignUpScreenModelTests, aSubmissionWhileSigningUpDoesNothingAndSignInStaysReachable)
{
    SignInWorld world;
    world.manager.holds = true;
    SignUpScreenModel model;
    model.setFlow(&world.flow);
    fillSignUpForm(model);
    model.submit();
    quenda::test::drainEvents();
    EXPECT_TRUE(model.isSigningUp());
    // Here the running request wins and the second submission is dropped, the reverse of the
    // sign-in screen, where the newer attempt cancels the older. One `signUp` call in the record
    // shows it.
    model.submit();
    quenda::test::drainEvents();
    EXPECT_EQ(world.manager.callsOf("signUp").size(), 1u);

    model.showSignIn();
    EXPECT_EQ(world.flow.currentScreen(), SignInFlowModel::SignIn);
    // Released with the default result, false, which is the path of a sent code. The flow
    // therefore moves to the verification screen even though the user has gone to sign-in
    // meanwhile.
    world.manager.release(0);
    SignInWorld::settle(model.signupTask());
    EXPECT_EQ(world.flow.currentScreen(), SignInFlowModel::VerifyEmail) << "the request still completes";
    EXPECT_FALSE(model.isSigningUp());
}

TEST(SignUpScreenModelTests, theEyeButtonSwitchesBothFields)
{
    // No flow is set: whether the passwords are hidden is the model's own state.
    SignUpScreenModel model;
    EXPECT_TRUE(model.hidesPassword());
    // Symbol and help text tell what a click will do, not the present state: while the passwords
    // are hidden it is the open eye and "Show passwords".
    EXPECT_EQ(model.eyeSymbolName(), QStringLiteral("eye"));
    EXPECT_EQ(model.eyeHelp(), QStringLiteral("Show passwords"));
    EXPECT_FALSE(model.wantsOffers());
    // A name can be spelled as expected and still be absent from the symbol table, so both names
    // are looked up there.
    EXPECT_TRUE(quenda::ui::SymbolTable::contains(model.eyeSymbolName()));
    model.toggleHidesPassword();
    EXPECT_EQ(model.eyeSymbolName(), QStringLiteral("eye.slash"));
    EXPECT_TRUE(quenda::ui::SymbolTable::contains(model.eyeSymbolName()));
    EXPECT_EQ(model.eyeHelp(), QStringLiteral("Hide passwords"));
}

} // namespace
} // namespace quenda::signin::test

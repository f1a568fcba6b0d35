// The sign-in screens loaded offscreen over a scripted account manager: typing, clicking and
// Return reach the models, the flow switches screens, and a sign-in reaches the root scene.
#include "support/QmlFixture.h"
#include "tests/SignInTestWorld.h"

#include <Quenda2/account/AppConfig.h>
#include <Quenda2/signin/ForgotPasswordModel.h>
#include <Quenda2/signin/ResetPasswordModel.h>
#include <Quenda2/signin/SignInScreenModel.h>
#include <Quenda2/signin/SignUpScreenModel.h>
#include <Quenda2/signin/VerificationCodeModel.h>
#include <Quenda2/ui/UiEnvironment.h>

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QSignalSpy>

namespace quenda::signin::test {
namespace {

using quenda::ui::test::QmlFixture;

const QString signInQmlPrefix = QStringLiteral("qrc:/qt/qml/Quenda/SignIn/");

// Reads the model a screen has made or been given. The cast returns null when the property is
// empty or holds another class, so a wrong Model argument shows up as null and not as a bad
// pointer.
template <class Model> Model* screenModel(QQuickItem* screen)
{
    return qobject_cast<Model*>(screen->property("model").value<QObject*>());
}

// Reads the QML "text" property, so it works for labels and input fields alike. The item must not
// be null.
QString itemText(QQuickItem* item)
{
    return item->property("text").toString();
}

TEST(SignInScreensQmlTests, theFlowGoesFromSignUpToSignInAndSignsIn)
{
    // Declared before the fixture and so destroyed after it: the loaded screens keep a pointer to
    // the manager and must be gone first. The other tests keep the same order.
    ScriptedAuthManager manager;
    QmlFixture qml;
    qml.environment()->setReduceMotion(true);
    qml.setInitialProperties({{"authManager", QVariant::fromValue(static_cast<QObject*>(&manager))}});
    QQuickItem* root = qml.load(QUrl(signInQmlPrefix + "SignInFlowView.qml"));
    ASSERT_NE(root, nullptr);
    // A spy records just what is emitted after it is made, so it has to exist before the sign-in
    // starts.
    QSignalSpy authenticated(root, SIGNAL(authenticated()));
    auto* flow = qobject_cast<SignInFlowModel*>(root->property("flowModel").value<QObject*>());
    ASSERT_NE(flow, nullptr);
    EXPECT_EQ(flow->currentScreen(), SignInFlowModel::SignUp);
    ASSERT_NE(qml.find("signUpView"), nullptr);

    // Leaves the sign-up screen by its link, so the sign-in view looked up next is one the flow
    // has put on screen itself.
    qml.click(qml.find("signInButton"));
    EXPECT_EQ(flow->currentScreen(), SignInFlowModel::SignIn);
    QQuickItem* signIn = qml.find("signInView");
    ASSERT_NE(signIn, nullptr);
    auto* model = screenModel<SignInScreenModel>(signIn);
    ASSERT_NE(model, nullptr);
    QQuickItem* email = qml.find("emailField");
    EXPECT_TRUE(email->hasActiveFocus()) << "the e-mail field has the focus";
    qml.typeText("ada@example.com");
    // Tab must move the focus to the password field: the next text goes wherever the focus is, and
    // the two model checks below would show it landing in the e-mail.
    qml.keyClick(Qt::Key_Tab);
    qml.typeText("secret");
    EXPECT_EQ(model->email(), QStringLiteral("ada@example.com"));
    EXPECT_EQ(model->password(), QStringLiteral("secret"));
    // Return in the password field signs in, as the button would.
    qml.keyClick(Qt::Key_Return);
    // The sign-in ends later than the key press, so the test waits for the signal. The assertion
    // also guards the next line, which reads the first recorded call.
    ASSERT_TRUE(QmlFixture::waitFor(authenticated));
    EXPECT_EQ(manager.callsOf("signIn").at(0).arguments, (std::vector<std::string>{"ada@example.com", "secret"}));
}

TEST(SignInScreensQmlTests, theVerificationScreenWithoutAnAddressSendsTheFlowBackAndHeightsAreReported)
{
    ScriptedAuthManager manager;
    QmlFixture qml;
    qml.setInitialProperties({{"authManager", QVariant::fromValue(static_cast<QObject*>(&manager))}});
    QQuickItem* root = qml.load(QUrl(signInQmlPrefix + "SignInFlowView.qml"));
    ASSERT_NE(root, nullptr);
    QSignalSpy heights(root, SIGNAL(contentHeight(double)));
    auto* flow = qobject_cast<SignInFlowModel*>(root->property("flowModel").value<QObject*>());
    // No codeSent() came before this, so the flow has no address to verify. The switch itself is
    // immediate, and the way back happens in the event loop, which is why the screen is checked
    // both before and after the events are drained.
    flow->showScreen(AuthScreen::verifyEmail);
    EXPECT_EQ(flow->currentScreen(), SignInFlowModel::VerifyEmail);
    quenda::test::drainEvents();
    EXPECT_EQ(flow->currentScreen(), SignInFlowModel::SignUp);
    // The flow records the return as a step back, not as a new step forward.
    EXPECT_FALSE(flow->navigatingForward());
    ASSERT_FALSE(heights.isEmpty()) << "the sign-up screen's height, measured again";
    const double screenHeight = qml.find("screenArea")->height();
    const double footerHeight = qml.find("footer")->height();
    EXPECT_GT(screenHeight, 0);
    // The reported height covers more than the two measured parts: it is their sum plus 62. With a
    // screen area of 300 and a footer of 40 it would be 402. A change to the layout around them
    // has to change this number too.
    EXPECT_DOUBLE_EQ(heights.last().at(0).toDouble(), screenHeight + footerHeight + 62);
}

TEST(SignInScreensQmlTests, aRefusedSignInShowsItsSentenceUnderTheFields)
{
    SignInWorld world;
    // The scripted manager fails with this exception when it is called, so it must be set before
    // the button is clicked. The name given here returns in the sentence expected below.
    world.manager.failure = std::make_exception_ptr(MissingSecretError("SUPABASE_URL"));
    QmlFixture qml;
    qml.setInitialProperties({{"flowModel", QVariant::fromValue(&world.flow)}, {"entranceAnimated", false}});
    QQuickItem* root = qml.load(QUrl(signInQmlPrefix + "SignInView.qml"));
    ASSERT_NE(root, nullptr);
    auto* model = screenModel<SignInScreenModel>(root);
    // The fields are filled through the model, without the keyboard, so the click submits what the
    // model holds.
    model->setEmail(QStringLiteral("ada@example.com"));
    model->setPassword(QStringLiteral("secret"));
    qml.click(qml.find("submitButton"));
    // The refusal arrives when the task ends. Reading the error line before that would find it
    // without its sentence.
    SignInWorld::settle(model->signinTask());
    EXPECT_EQ(itemText(qml.find("errorLine")),
              QStringLiteral("Missing required secret 'SUPABASE_URL'. Provide it via the environment or the bundled "
                             "Secrets.plist."));
    // The link has to work after a failed attempt as well, with the error still on screen.
    qml.click(qml.find("forgotPasswordButton"));
    EXPECT_EQ(world.flow.currentScreen(), SignInFlowModel::ForgotPassword);
}

TEST(SignInScreensQmlTests, signUpSubmitsFromThePasswordFieldsOnlyAndTheEyeUnmasksBoth)
{
    SignInWorld world;
    QmlFixture qml;
    qml.setInitialProperties({{"flowModel", QVariant::fromValue(&world.flow)}});
    QQuickItem* root = qml.load(QUrl(signInQmlPrefix + "SignUpView.qml"));
    ASSERT_NE(root, nullptr);
    auto* model = screenModel<SignUpScreenModel>(root);
    EXPECT_TRUE(qml.find("firstNameField")->hasActiveFocus());

    qml.focus(qml.find("emailField"));
    qml.typeText("ada@example.com");
    qml.keyClick(Qt::Key_Return);
    // The form is incomplete here, so a submit would have set an error, as the same key does in
    // the password field below. No error therefore proves that nothing was submitted.
    EXPECT_FALSE(model->hasError()) << "Return in the e-mail field does nothing";
    qml.focus(qml.find("passwordField"));
    qml.typeText("secret");
    qml.keyClick(Qt::Key_Return);
    // The names and the confirmation are still empty, so the submit stops at the model's own check
    // with this sentence.
    EXPECT_EQ(itemText(qml.find("errorLine")), QStringLiteral("Please fill in all fields."));
    // Tab goes on to the confirmation, past the eye button, and then to the form's button,
    // which shows that it has the focus.
    qml.keyClick(Qt::Key_Tab);
    EXPECT_TRUE(qml.find("confirmPasswordField")->hasActiveFocus());
    // Other items may take the focus between the confirmation and the button, so Tab is pressed up
    // to 4 times, with a check at each stop that it is not the eye. The limit keeps a broken tab
    // order from looping for ever; the assertion after the loop then fails.
    for (int press = 0; press < 4 && !qml.find("submitButton")->hasActiveFocus(); ++press) {
        EXPECT_FALSE(qml.find("eyeButton")->hasActiveFocus());
        qml.keyClick(Qt::Key_Tab);
    }
    ASSERT_TRUE(qml.find("submitButton")->hasActiveFocus());
    EXPECT_TRUE(QmlFixture::findIn(qml.find("submitButton"), QStringLiteral("focusRing"))->isVisible());

    EXPECT_EQ(qml.find("passwordField")->property("echoMode").toInt(), 2); // TextInput.Password
    qml.click(qml.find("eyeButton"));
    EXPECT_FALSE(model->hidesPassword());
    // 0 is TextInput.Normal, the mode that draws the characters as they are. One click has to
    // change both fields, since both follow the model's single hidesPassword value.
    EXPECT_EQ(qml.find("passwordField")->property("echoMode").toInt(), 0);
    EXPECT_EQ(qml.find("confirmPasswordField")->property("echoMode").toInt(), 0);
    EXPECT_EQ(model->password(), QStringLiteral("secret"));
}

TEST(SignInScreensQmlTests, theCodeFieldKeepsDigitsAndVerifiesTheSixth)
{
    SignInWorld world;
    // Gives the flow the address the code went to. It must come before showScreen(), since a
    // verification screen without an address sends the flow back to sign-up.
    world.flow.codeSent(QStringLiteral("ada@example.com"));
    world.flow.showScreen(AuthScreen::verifyEmail);
    QSignalSpy authenticated(&world.flow, &SignInFlowModel::authenticated);
    QmlFixture qml;
    qml.setInitialProperties({{"flowModel", QVariant::fromValue(&world.flow)}});
    QQuickItem* root = qml.load(QUrl(signInQmlPrefix + "VerifyCodeView.qml"));
    ASSERT_NE(root, nullptr);
    auto* model = screenModel<VerificationCodeModel>(root);
    EXPECT_EQ(model->activeBox(), 0) << "the hidden field has the focus";
    // The letter and the space are dropped, which leaves "1234" in the model and in the input
    // itself. Boxes count from 0, so after four digits the active one is 4, the fifth box.
    qml.typeText("12a 34");
    EXPECT_EQ(model->code(), QStringLiteral("1234"));
    EXPECT_EQ(itemText(qml.find("codeInput")), QStringLiteral("1234"));
    EXPECT_EQ(model->activeBox(), 4);

    qml.click(qml.find("backButton")); // takes the focus away, then...
    // The view was loaded by itself and not through the flow view, so it stays loaded whatever
    // screen the flow names. The flow is put back on the verification screen before the code is
    // completed.
    world.flow.showScreen(AuthScreen::verifyEmail);
    qml.click(qml.find("codeFieldArea"), Qt::LeftButton, QPointF(2, 2)); // ...the side of the row gives it back
    EXPECT_TRUE(qml.find("codeInput")->hasActiveFocus());
    // "1234" is still there, so these two digits make "123456". The sixth digit starts the
    // verification by itself, with no button and no Return.
    qml.typeText("56");
    ASSERT_TRUE(QmlFixture::waitFor(authenticated));
    EXPECT_EQ(world.manager.callsOf("verifyCode").at(0).arguments,
              (std::vector<std::string>{"ada@example.com", "123456"}));
}

TEST(SignInScreensQmlTests, returnInTheForgotPasswordFieldSendsAndTheConfirmationTakesItsPlace)
{
    SignInWorld world;
    QmlFixture qml;
    qml.setInitialProperties({{"flowModel", QVariant::fromValue(&world.flow)}});
    QQuickItem* root = qml.load(QUrl(signInQmlPrefix + "ForgotPasswordView.qml"));
    ASSERT_NE(root, nullptr);
    auto* model = screenModel<ForgotPasswordModel>(root);
    EXPECT_FALSE(qml.find("sendButton")->isEnabled());
    // Nothing focuses the field first, so this also shows that the screen opens with the focus in
    // it. The button was disabled while the field was empty and becomes enabled once an address is
    // there.
    qml.typeText("ada@example.com");
    EXPECT_TRUE(qml.find("sendButton")->isEnabled());
    qml.keyClick(Qt::Key_Return);
    // The form gives way to the confirmation once the sending is done, so the task has to finish
    // before the visibility is checked.
    SignInWorld::settle(model->sendTask());
    EXPECT_FALSE(qml.find("form")->isVisible());
    EXPECT_TRUE(qml.find("confirmation")->isVisible());
    EXPECT_EQ(itemText(qml.find("confirmationText")),
              QStringLiteral("If an account exists for ada@example.com, a reset link is on its way."));
}

TEST(SignInScreensQmlTests, theResetSheetSavesFromTheConfirmationField)
{
    ScriptedAuthManager manager;
    QmlFixture qml;
    qml.setInitialProperties({{"authManager", QVariant::fromValue(static_cast<QObject*>(&manager))}});
    QQuickItem* root = qml.load(QUrl(signInQmlPrefix + "ResetPasswordView.qml"));
    ASSERT_NE(root, nullptr);
    QSignalSpy finished(root, SIGNAL(finished()));
    EXPECT_TRUE(qml.find("passwordField")->hasActiveFocus());
    qml.typeText("abc");
    // Three characters are under the minimum of 6, so the hint appears while typing, before any
    // attempt to save.
    EXPECT_EQ(itemText(qml.find("messageLine")), QStringLiteral("Use at least 6 characters."));
    qml.typeText("def");
    qml.keyClick(Qt::Key_Return);
    // A save started by Return could reach the manager later. Draining the events first gives it
    // the chance, so that the empty list of calls means something.
    quenda::test::drainEvents();
    EXPECT_TRUE(manager.calls.empty()) << "Return in the first field saves nothing";
    qml.focus(qml.find("confirmField"));
    // Equal to the first field, "abc" plus "def", which is what enables the button.
    qml.typeText("abcdef");
    EXPECT_TRUE(qml.find("saveButton")->isEnabled());
    qml.keyClick(Qt::Key_Return);
    ASSERT_TRUE(QmlFixture::waitFor(finished));
    EXPECT_EQ(manager.callsOf("updatePassword").at(0).arguments, std::vector<std::string>{"abcdef"});
}

// The card around a field is what the field looks like: a press on the card's padding or on a
// divider between two fields gives the keyboard to the field nearest to it, and the keys typed
// next land there.
TEST(SignInScreensQmlTests, aPressOnAFieldsCardGivesTheKeyboardToTheNearestField)
{
    // Tells on which side of the field the card is pressed, above it or below it.
    enum class Edge { top, bottom };
    struct Case {
        const char* screen;
        const char* field;
        Edge edge;
    };
    // The side is chosen so that the named field is the one nearest to the press: above the first
    // field of a card, below its last one.
    const Case cases[] = {
        {"SignUpView.qml", "firstNameField", Edge::top},
        {"SignUpView.qml", "lastNameField", Edge::bottom},
        {"SignUpView.qml", "emailField", Edge::top},
        {"SignUpView.qml", "confirmPasswordField", Edge::bottom},
        {"SignInView.qml", "emailField", Edge::top},
        {"SignInView.qml", "passwordField", Edge::bottom},
        {"ForgotPasswordView.qml", "emailField", Edge::bottom},
        {"ResetPasswordView.qml", "passwordField", Edge::top},
        {"ResetPasswordView.qml", "confirmField", Edge::bottom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen << " " << c.field);
        SignInWorld world;
        QmlFixture qml;
        // The reset sheet is built on the account manager itself, while the other screens take the
        // flow model, so the initial properties differ.
        if (QString::fromLatin1(c.screen) == QStringLiteral("ResetPasswordView.qml")) {
            qml.setInitialProperties({{"authManager", QVariant::fromValue(static_cast<QObject*>(&world.manager))}});
        } else {
            qml.setInitialProperties({{"flowModel", QVariant::fromValue(&world.flow)}, {"entranceAnimated", false}});
        }
        ASSERT_NE(qml.load(QUrl(signInQmlPrefix + QString::fromLatin1(c.screen))), nullptr);
        QQuickItem* field = qml.find(QString::fromLatin1(c.field));
        ASSERT_NE(field, nullptr);
        QQuickItem* card = field->parentItem();
        // Climbs from the field to the closest ancestor that is a card. A field outside any card
        // ends the climb at null, which the assertion below catches.
        while (card != nullptr && card->objectName() != QStringLiteral("cardFormView")) {
            card = card->parentItem();
        }
        ASSERT_NE(card, nullptr);
        // A point of the card beside the field, on its padding, outside the field itself.
        const QPointF fieldCentre = field->mapToItem(card, QPointF(field->width() / 2, field->height() / 2));
        const QPointF fieldTop = field->mapToItem(card, QPointF(0, 0));
        // Half way between the field and the card's edge, in the card's coordinates. For a field
        // at 12 with height 30 in a card of 54, top gives 12 / 2 = 6 and bottom gives (42 + 54) /
        // 2 = 48.
        const qreal y = c.edge == Edge::top ? fieldTop.y() / 2
                                            : (fieldTop.y() + field->height() + card->height()) / 2;
        const QPointF beside(fieldCentre.x(), y);
        // If the point lay on the field, the click would focus it directly and say nothing about
        // the card.
        ASSERT_FALSE(field->contains(card->mapToItem(field, beside)));
        // No field has the keyboard, as after a click away from the one edited.
        qml.focus(nullptr);
        qml.window()->activeFocusItem()->setFocus(false);
        // A field that kept the focus would pass the check after the click even if the card did
        // nothing.
        ASSERT_FALSE(field->hasActiveFocus());

        qml.click(card, Qt::LeftButton, beside);
        EXPECT_TRUE(field->hasActiveFocus());
        // Active focus alone could sit on the field while keys go elsewhere, so a typed character
        // has to arrive in it as well.
        qml.typeText("z");
        EXPECT_EQ(itemText(field), QStringLiteral("z"));
    }
}

} // namespace
} // namespace quenda::signin::test

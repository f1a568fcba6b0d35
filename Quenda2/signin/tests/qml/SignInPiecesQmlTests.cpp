// The pieces the account screens are built from, each made alone: what it shows and the one
// thing it does.
#include "support/PieceCases.h"
#include "support/QmlFixture.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QSignalSpy>

namespace {

using namespace quenda::ui::test;

// Each row is a name, the QML of one piece and a check that receives the fixture, the piece and
// the root item. The handlers in the QML add to the root's "hits", which is how a check sees that
// a signal was emitted and how often. A new row needs nothing else, since the test at the end
// hands over the whole table.
const PieceCase pieceCases[] = {
    {"plain button", R"(AuthPlainButton { text: "Forgot password"; onClicked: hits += 1 })",
     [](QmlFixture& qml, QQuickItem* button, QQuickItem* root) {
         EXPECT_EQ(textOf(QmlFixture::findIn(button, "label")), "Forgot password");
         // Keys go to the item with the focus, so the button must be focused before Return can
         // click it.
         qml.focus(button);
         qml.keyClick(Qt::Key_Return);
         EXPECT_EQ(root->property("hits").toInt(), 1) << "Return clicks it";
         button->setEnabled(false);
         EXPECT_DOUBLE_EQ(button->opacity(), 0.6);
         // The count stays at 1 from the first Return; a rise to 2 would mean that the disabled
         // button still clicks.
         qml.keyClick(Qt::Key_Return);
         EXPECT_EQ(root->property("hits").toInt(), 1) << "a disabled one does nothing";
     }},
    {"prominent button", R"(AuthProminentButton { text: "Sign Up"; width: 200; onClicked: hits += 1 })",
     [](QmlFixture& qml, QQuickItem* button, QQuickItem* root) {
         EXPECT_GE(button->height(), 28);
         EXPECT_TRUE(QmlFixture::findIn(button, "label")->isVisible());
         EXPECT_FALSE(QmlFixture::findIn(button, "spinner")->isVisible());
         button->setProperty("busy", true);
         EXPECT_FALSE(QmlFixture::findIn(button, "label")->isVisible()) << "the spinner takes the label's place";
         EXPECT_TRUE(QmlFixture::findIn(button, "spinner")->isVisible());
         // The click is made while busy is still true: the piece itself goes on reporting clicks,
         // so ignoring a second submit is up to whoever handles them.
         qml.click(button);
         EXPECT_EQ(root->property("hits").toInt(), 1);
     }},
    {"checkbox", R"(AuthCheckBox { text: "Offers"; width: 200; onToggled: hits += 1 })",
     [](QmlFixture& qml, QQuickItem* box, QQuickItem* root) {
         EXPECT_EQ(textOf(box->property("contentItem").value<QQuickItem*>()), "Offers");
         EXPECT_EQ(QmlFixture::findIn(box, "indicator")->width(), 14);
         qml.click(box);
         EXPECT_TRUE(box->property("checked").toBool());
         EXPECT_EQ(root->property("hits").toInt(), 1);
     }},
    {"header", R"(AuthHeader { title: "Sign Up"; subtitle: "Create your account"; width: 300 })",
     [](QmlFixture&, QQuickItem* header, QQuickItem*) {
         EXPECT_EQ(textOf(QmlFixture::findIn(header, "title")), "Sign Up");
         EXPECT_EQ(textOf(QmlFixture::findIn(header, "subtitle")), "Create your account");
         // y() is measured from the parent, so the comparison tells which one is higher as long as
         // both texts share a parent.
         EXPECT_LT(QmlFixture::findIn(header, "title")->y(), QmlFixture::findIn(header, "subtitle")->y());
     }},
    {"message line", R"(AuthErrorLine { animated: false; width: 300 })",
     [](QmlFixture&, QQuickItem* line, QQuickItem*) {
         EXPECT_FALSE(line->isVisible());
         line->setProperty("message", "Enter a valid email.");
         EXPECT_TRUE(line->isVisible());
         EXPECT_EQ(textOf(line), "Enter a valid email.");
         // An empty message hides the line but does not clear its text. Code that wants to know
         // whether an error is showing must therefore look at visibility or at the message, not at
         // the text.
         line->setProperty("message", "");
         EXPECT_FALSE(line->isVisible());
         EXPECT_EQ(textOf(line), "Enter a valid email.") << "it keeps its last sentence while it goes";
     }},
    {"divider", R"(AuthFieldDivider { width: 200 })",
     [](QmlFixture&, QQuickItem* divider, QQuickItem*) { EXPECT_EQ(divider->height(), 1); }},
    {"text field", R"(AuthTextField { secure: true; placeholderText: "Password"; width: 200 })",
     [](QmlFixture& qml, QQuickItem* field, QQuickItem*) {
         EXPECT_EQ(field->property("echoMode").toInt(), 2); // TextInput.Password
         qml.focus(field);
         qml.typeText("pw");
         // Password mode masks what is drawn; the text property still holds the typed characters.
         EXPECT_EQ(textOf(field), "pw");
     }},
    {"password row",
     R"(PasswordRow { objectName: "password"; showsEye: true; width: 250
                      onEdited: (text) => hits += text.length; onEyeClicked: hits += 100 })",
     [](QmlFixture& qml, QQuickItem* row, QQuickItem* root) {
         QQuickItem* field = QmlFixture::findIn(row, "passwordField");
         ASSERT_NE(field, nullptr);
         EXPECT_EQ(field->property("echoMode").toInt(), 2);
         qml.focus(field);
         qml.typeText("ab");
         // The handler adds the length of the whole text at each edit: "a" adds 1 and "ab" adds 2,
         // which makes 3. A single report at the end would give 2.
         EXPECT_EQ(root->property("hits").toInt(), 1 + 2) << "each edit reports the text";
         // Made after the typing, so it counts the Return alone. The signal is named by string
         // because the row is known here just as a QQuickItem.
         QSignalSpy submitted(row, SIGNAL(submitted()));
         qml.keyClick(Qt::Key_Return);
         EXPECT_EQ(submitted.size(), 1);
         qml.click(QmlFixture::findIn(row, "eyeButton"));
         // The 3 from typing plus 100 for the eye. The large step keeps an eye click from being
         // mistaken for another edit.
         EXPECT_EQ(root->property("hits").toInt(), 103);
         EXPECT_TRUE(field->hasActiveFocus()) << "the eye takes no focus";
     }},
    {"web sign-in button", R"(GoogleSignInButton { text: "Sign in with Google"; onClicked: hits += 1 })",
     [](QmlFixture& qml, QQuickItem* button, QQuickItem* root) {
         EXPECT_EQ(button->width(), 25);
         EXPECT_EQ(button->height(), 25);
         // The circle has a radius of 12.5 around (12.5, 12.5). The point (1, 1) is about 16.3
         // from that centre, so it is inside the 25 by 25 item but outside the circle.
         qml.click(button, Qt::LeftButton, QPointF(1, 1));
         EXPECT_EQ(root->property("hits").toInt(), 0) << "the round button's corner is not the button";
         qml.click(button);
         EXPECT_EQ(root->property("hits").toInt(), 1);
     }},
    {"web sign-in section",
     R"(WebSignInSection { orText: "Or"; buttonName: "Google"; animated: false; width: 250
                           onActivated: hits += 1 })",
     [](QmlFixture& qml, QQuickItem* section, QQuickItem* root) {
         // The section starts hidden and has to be shown before its button can be clicked.
         EXPECT_FALSE(section->isVisible());
         section->setProperty("shown", true);
         EXPECT_TRUE(section->isVisible());
         qml.click(QmlFixture::findIn(section, "webSignInButton"));
         EXPECT_EQ(root->property("hits").toInt(), 1);
     }},
    {"field card",
     R"(AuthCard { nested: true; width: 250
                   AuthTextField { objectName: "inner"; Layout.fillWidth: true } })",
     [](QmlFixture& qml, QQuickItem* card, QQuickItem*) {
         QQuickItem* field = QmlFixture::findIn(card, "inner");
         ASSERT_NE(field, nullptr);
         EXPECT_GT(card->height(), field->height()) << "the field sits on the card's padding";
         // The press is aimed near the card's corner and not at the field, so the focus can reach
         // the field through the card alone.
         qml.click(card, Qt::LeftButton, QPointF(4, 4));
         EXPECT_TRUE(field->hasActiveFocus());
     }},
    {"entrance",
     R"(EntranceAnimation { id: entrance; reduceMotion: true; block: block; lift: lift
                            Item { id: block; opacity: 0; transform: Translate { id: lift; y: 12 } } })",
     [](QmlFixture&, QQuickItem* entrance, QQuickItem*) {
         // The animation holds its target as a property. The cast gives the item whose opacity is
         // watched, and null if the property holds something else.
         auto* block = qobject_cast<QQuickItem*>(entrance->property("block").value<QObject*>());
         ASSERT_NE(block, nullptr);
         QSignalSpy faded(block, &QQuickItem::opacityChanged);
         QMetaObject::invokeMethod(entrance, "start");
         // wait() returns after a single change of opacity, and a fade makes many, so the loop
         // waits again until the opacity is 1. If no change comes within the watchdog time, wait()
         // returns false, the loop ends and the check below fails instead of hanging.
         while (block->opacity() < 1 && faded.wait(static_cast<int>(QmlFixture::watchdog.count()))) {
         }
         EXPECT_EQ(block->opacity(), 1) << "with reduced motion it only fades in";
     }},
};

// Runs the whole table with the sign-in module imported; a failure inside a row comes from that
// row's own check.
TEST(SignInPiecesQmlTests, eachPieceAloneShowsWhatItIsGivenAndDoesItsOneThing)
{
    runPieceCases("import Quenda.SignIn", pieceCases);
}

} // namespace

// The shell's pieces that the main window and the launch screens build from, each made alone: the
// menu bar's menu with its items and separator, the launch screens' busy indicator, the gates'
// header, steps, card and rising blocks, the checking screen, a root scene's screen and the top
// bar's background.
#include "support/PieceCases.h"
#include "support/QmlFixture.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QQuickItem>
#include <QSignalSpy>

namespace {

using namespace quenda::ui::test;

// The text field is there to own the keyboard before the menu opens, so the test can tell whether
// focus comes back to it. The handler sits on a menu item, so `opened` there resolves to the
// root's counter and not to the menu's own signal of that name.
const QByteArray menuScene = R"(
import QtQuick
import Quenda.Shell
Item {
    width: 320; height: 240
    property int opened: 0
    TextInput { objectName: "field"; width: 100; height: 20 }
    MainWindowMenu {
        objectName: "menu"
        y: 30
        MainWindowMenuItem { objectName: "openItem"; text: "Open"; onTriggered: opened += 1 }
        MainWindowMenuSeparator { objectName: "separator" }
        MainWindowMenuItem { objectName: "offItem"; text: "Unavailable"; enabled: false }
    }
}
)";

TEST(ShellPiecesQmlTests, theMenuShowsItsItemsAndSeparatorAndGivesTheKeyboardBackWhenAnItemIsChosen)
{
    QmlFixture qml;
    QQuickItem* root = qml.loadInline(menuScene);
    ASSERT_NE(root, nullptr);
    QQuickItem* field = qml.find("field");
    // A Qt Quick Controls popup is a QObject but no QQuickItem, so it is looked up with findObject
    // while its items use find.
    QObject* menu = qml.findObject("menu");
    ASSERT_NE(menu, nullptr);
    qml.focus(field);
    // The spy is in place before open() is invoked, so a signal sent during that very call still
    // counts.
    QSignalSpy opened(menu, SIGNAL(opened()));
    QMetaObject::invokeMethod(menu, "open");
    ASSERT_TRUE(QmlFixture::waitFor(opened));

    QQuickItem* open = qml.find("openItem");
    QQuickItem* off = qml.find("offItem");
    QQuickItem* separator = qml.find("separator");
    ASSERT_TRUE(open->isVisible());
    EXPECT_GE(menu->property("width").toReal(), 200) << "as wide as its background at least";
    EXPECT_EQ(open->property("contentItem").value<QQuickItem*>()->property("text").toString(), QStringLiteral("Open"));
    // A separator is its one-point line between five points of padding on each side.
    EXPECT_EQ(separator->height(), 3);
    EXPECT_EQ(separator->property("contentItem").value<QQuickItem*>()->height(), 1);
    // The two inks are compared with each other and not with fixed values, so a new palette passes
    // as long as they differ.
    const QColor enabledInk = open->property("contentItem").value<QQuickItem*>()->property("color").value<QColor>();
    const QColor disabledInk = off->property("contentItem").value<QQuickItem*>()->property("color").value<QColor>();
    EXPECT_NE(enabledInk, disabledInk) << "an item that cannot be chosen reads dimmer";

    QSignalSpy closed(menu, SIGNAL(closed()));
    qml.click(open);
    ASSERT_TRUE(QmlFixture::waitFor(closed));
    EXPECT_EQ(root->property("opened").toInt(), 1);
    // Focus is read after `closed` has arrived; earlier, the menu may still hold the keyboard.
    EXPECT_TRUE(field->hasActiveFocus()) << "the field that had the keyboard before the menu has it again";
}

TEST(ShellPiecesQmlTests, theBusyIndicatorIsARingOfTenDotsInItsColourThatRunsOnlyWhileRunning)
{
    struct Case {
        bool running;
    };
    for (const Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.running);
        // A new scene for each pass, so the stopped case starts out stopped instead of being
        // switched off from running.
        QmlFixture qml;
        QQuickItem* indicator = qml.loadInline(QByteArray("import QtQuick\nimport Quenda.Shell\n"
                                                          "LaunchBusyIndicator { color: \"#ff0000\"; running: ") +
                                               (c.running ? "true" : "false") + " }");
        // An ASSERT leaves the whole test: if the running pass fails here, the stopped pass is not
        // tried.
        ASSERT_NE(indicator, nullptr);
        EXPECT_EQ(indicator->width(), 24);
        EXPECT_EQ(indicator->height(), 24);
        auto* ring = indicator->property("contentItem").value<QQuickItem*>();
        ASSERT_NE(ring, nullptr);
        std::vector<QQuickItem*> dots;
        for (QQuickItem* child : ring->childItems()) {
            // Picked by class name because Qt keeps QQuickRectangle in its private headers. The
            // filter drops child items of other kinds, such as a Repeater.
            if (child->inherits("QQuickRectangle")) {
                dots.push_back(child);
            }
        }
        // A wrong count stops the test here, since front() below is undefined on an empty vector.
        ASSERT_EQ(dots.size(), 10u);
        for (QQuickItem* dot : dots) {
            EXPECT_EQ(dot->width(), 4);
            // A dot 4 wide stays inside the 24-wide indicator with x from 0 to 20: 20 + 4 = 24
            // still passes. The same holds for y.
            EXPECT_GE(dot->x(), 0);
            EXPECT_LE(dot->x() + dot->width(), 24);
            EXPECT_GE(dot->y(), 0);
            EXPECT_LE(dot->y() + dot->height(), 24);
            // The colour is checked on the border, as the fill is what changes while the indicator
            // runs.
            EXPECT_EQ(dot->property("border").value<QObject*>()->property("color").value<QColor>(), QColor("#ff0000"));
        }
        EXPECT_EQ(dots.front()->y(), 0) << "the first dot at the top";

        // Stopping hides the ring through its opacity and leaves the indicator its 24 by 24 size,
        // which is checked above in both passes.
        EXPECT_EQ(ring->opacity(), c.running ? 1 : 0) << "shown only while running";
        if (c.running) {
            // A single change of the ring's `head` is enough to show that the animation runs.
            QSignalSpy runs(ring, SIGNAL(headChanged()));
            EXPECT_TRUE(QmlFixture::waitFor(runs)) << "the fill runs round";
        }
    }
}

// A row is a name, the QML of one piece and a check that receives the fixture, the piece and the
// root around it. The QML can count a signal in the root's `hits`, which the check reads back.
const PieceCase launchPieceCases[] = {
    {"checking screen", R"(AuthenticationViewChecking { width: 340; height: 200; text: "Checking your session…" })",
     [](QmlFixture&, QQuickItem* screen, QQuickItem*) {
         EXPECT_EQ(textOf(QmlFixture::findIn(screen, "checkingLabel")), QStringLiteral("Checking your session…"));
         EXPECT_TRUE(QmlFixture::findIn(screen, "checkingLabel")->isVisible());
     }},
    {"gate header",
     R"(LaunchGateHeader { width: 300; symbolName: "accessibility"; title: "Allow Accessibility"; explanation: "Quenda drives Pro Tools." })",
     [](QmlFixture&, QQuickItem* header, QQuickItem*) {
         EXPECT_EQ(textOf(QmlFixture::findIn(header, "gateTitle")), QStringLiteral("Allow Accessibility"));
         EXPECT_EQ(textOf(QmlFixture::findIn(header, "gateExplanation")), QStringLiteral("Quenda drives Pro Tools."));
         EXPECT_EQ(QmlFixture::findIn(header, "gateIconTile")->width(), 47);
     }},
    {"gate step", R"(LaunchGateStepRow { width: 300; number: 2; text: "Open System Settings" })",
     [](QmlFixture&, QQuickItem* row, QQuickItem*) {
         // The object name ends in the step's number, so `number: 2` gives "gateStepText2".
         QQuickItem* text = QmlFixture::findIn(row, "gateStepText2");
         // This ASSERT returns from the lambda alone and keeps a null pointer out of the two
         // checks below.
         ASSERT_NE(text, nullptr);
         EXPECT_EQ(textOf(text), QStringLiteral("Open System Settings"));
         EXPECT_EQ(text->width(), 300 - 20 - 10) << "the text takes the row beside its number";
     }},
    {"gate card",
     R"(LaunchGateCard { width: 300; steps: ["One", "Two"]; buttonTitle: "Open"; onButtonClicked: hits += 1 })",
     [](QmlFixture& qml, QQuickItem* card, QQuickItem* root) {
         // The card numbers its steps from 1 by their place in the list: "One" is found as
         // gateStepText1, "Two" as gateStepText2.
         EXPECT_EQ(textOf(QmlFixture::findIn(card, "gateStepText1")), QStringLiteral("One"));
         EXPECT_EQ(textOf(QmlFixture::findIn(card, "gateStepText2")), QStringLiteral("Two"));
         qml.click(QmlFixture::findIn(card, "gateButton"));
         EXPECT_EQ(root->property("hits").toInt(), 1);
         card->setProperty("showsButton", false);
         EXPECT_FALSE(QmlFixture::findIn(card, "gateButton")->isVisible());
     }},
    {"gate block", R"(LaunchGateBlock { animated: false; Text { objectName: "inside"; text: "Step" } })",
     [](QmlFixture&, QQuickItem* block, QQuickItem*) {
         // With `animated: false` the opacity must go from 0 to 1 as soon as `revealed` is set, so
         // the check needs no wait.
         EXPECT_EQ(block->opacity(), 0) << "hidden until revealed";
         EXPECT_GT(block->implicitWidth(), 0) << "as large as what it holds";
         block->setProperty("revealed", true);
         EXPECT_EQ(block->opacity(), 1);
     }},
    {"root scene screen",
     R"(AuthenticationViewScreen { width: 200; height: 100; content: Component { Item { objectName: "shownContent" } } })",
     [](QmlFixture&, QQuickItem* screen, QQuickItem*) {
         EXPECT_FALSE(screen->isVisible());
         // The content is handed over as a Component, so the screen decides when to create it. It
         // must be absent before `shown` is set, there right after, and gone right after it is
         // cleared, with no wait in between.
         EXPECT_EQ(QmlFixture::findIn(screen, "shownContent"), nullptr) << "nothing is made while not shown";
         screen->setProperty("shown", true);
         EXPECT_TRUE(screen->isVisible());
         ASSERT_NE(QmlFixture::findIn(screen, "shownContent"), nullptr);
         screen->setProperty("shown", false);
         EXPECT_EQ(QmlFixture::findIn(screen, "shownContent"), nullptr) << "without a removal it goes at once";
     }},
    {"top bar background", R"(ToolbarBackground { width: 300 })",
     [](QmlFixture&, QQuickItem* background, QQuickItem*) {
         // The scene gives only a width, so 28 is the height the piece brings itself.
         EXPECT_EQ(background->height(), 28);
         EXPECT_TRUE(background->isVisible());
     }},
};

TEST(ShellPiecesQmlTests, eachLaunchPieceAloneShowsWhatItIsGivenAndDoesItsOneThing)
{
    // A new piece is covered by adding a row to the table.
    runPieceCases("import Quenda.Shell", launchPieceCases);
}

} // namespace

/*
 * Drives the timecode field through real key, focus and clipboard events and checks three things
 * together: the text in the cells, the cell that has the focus, and the value the screen receives.
 * TimecodeQmlScreen puts one field on a screen with the caption "Start" and adds access to its
 * model, its separators and input method text. A value that can be read is shown in four cells;
 * one that cannot is shown in a single raw field until it can. The value the screen holds may
 * differ in form from what the cells show.
 */
#include "support/CellFieldScreen.h"
#include <Quenda2/ui/TimecodeField.h>

#include <gtest/gtest.h>

#include <functional>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

using quenda::ui::TimecodeFieldModel;
using quenda::ui::test::QmlFixture;

namespace {

// The timecode field on a screen of its own.
struct TimecodeQmlScreen : quenda::ui::test::CellFieldScreen {
    explicit TimecodeQmlScreen(const QString& initial = QString())
        : CellFieldScreen("TimecodeField", "Start", initial)
    {
    }
    // The model is reached through the QML item's property; the cast gives null when the property
    // holds another type.
    TimecodeFieldModel* model() const
    {
        return qobject_cast<TimecodeFieldModel*>(
            qml.find(QStringLiteral("field"))->property("model").value<QObject*>());
    }
    // Separator n stands before cell n, so 1 parts hours from minutes and 3 parts seconds from
    // frames. A missing item gives a text no separator has, so the comparison fails with a
    // readable message.
    QString separatorText(int index)
    {
        QQuickItem* found = item(QStringLiteral("separator%1").arg(index));
        return found != nullptr ? found->property("text").toString() : QStringLiteral("<no separator>");
    }
    // Text as an input method commits it: any character, not only those of a key.
    void commitText(const QString& text)
    {
        qml.focus(nullptr);
        // Key_unknown leaves the text as the only sign of what was typed. The event goes to the
        // window, which passes it to the item with the focus.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QCoreApplication::sendEvent(qml.window(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
        QCoreApplication::sendEvent(qml.window(), &release);
    }
};

} // namespace

TEST(TimecodeFieldQmlTests, showsTheCaptionAndFourCellsWithTheirSeparatorsAndLabels)
{
    TimecodeQmlScreen screen(QStringLiteral("01:02:03;04"));
    ASSERT_NE(screen.root, nullptr);
    EXPECT_EQ(screen.qml.find(QStringLiteral("caption"))->property("text").toString(), "Start");
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(screen.cell(i), nullptr);
        EXPECT_EQ(screen.cell(i)->width(), 33) << i;
        EXPECT_TRUE(screen.cell(i)->isVisible()) << i;
    }
    EXPECT_EQ(screen.cellText(0), "01");
    EXPECT_EQ(screen.cellText(3), "04");
    EXPECT_EQ(screen.separatorText(1), ":");
    EXPECT_EQ(screen.separatorText(3), ";");
    EXPECT_EQ(screen.item(QStringLiteral("separator1"))->width(), 8);
    EXPECT_FALSE(screen.qml.find(QStringLiteral("rawField"))->isVisible());
    EXPECT_EQ(screen.model()->cellAccessibleNames()[1], "Start minutes");
}

TEST(TimecodeFieldQmlTests, typingTwoDigitsWritesEachKeystrokeAndMovesToTheNextCell)
{
    TimecodeQmlScreen screen;
    screen.qml.focus(screen.cell(1));
    screen.qml.typeText(QStringLiteral("7"));
    // A single digit already counts: 7 is written as 07 before the cell is complete.
    EXPECT_EQ(screen.screenValue(), "00:07:00:00");
    screen.qml.typeText(QStringLiteral("5"));

    // 75 is past the last minute, so the second digit brings the value down to 59 and the focus
    // moves on to the seconds.
    EXPECT_EQ(screen.screenValue(), "00:59:00:00");
    EXPECT_TRUE(screen.cellHasFocus(2));
    EXPECT_EQ(screen.model()->focusedCell(), 2);
    EXPECT_EQ(screen.cellText(1), "59");

    screen.qml.typeText(QStringLiteral("3"));
    EXPECT_EQ(screen.screenValue(), "00:59:03:00");
}

// Two digits already move the focus on, so a Tab that moved it again would skip a cell. Traced: 00
// jumps to the minutes and Tab stays there, 00 jumps to the seconds and Tab stays, 02 jumps to the
// frames and Tab stays, and the last 00 lands in the frames.
TEST(TimecodeFieldQmlTests, aTabAfterTwoDigitsStaysInTheCellTheFocusJumpedTo)
{
    // GIVEN an empty field, the hours cell focused
    TimecodeQmlScreen screen;
    screen.qml.focus(screen.cell(0));

    // WHEN the user types each part and a Tab after it: 00 Tab 00 Tab 02 Tab 00
    for (const char* part : {"00", "00", "02"}) {
        screen.qml.typeText(QString::fromLatin1(part));
        screen.qml.keyClick(Qt::Key_Tab);
    }
    screen.qml.typeText(QStringLiteral("00"));

    // THEN every part lands in its own cell
    EXPECT_EQ(screen.screenValue(), "00:00:02:00");
    EXPECT_EQ(screen.model()->cells(), (QStringList{"00", "00", "02", "00"}));
    EXPECT_TRUE(screen.cellHasFocus(3));
}

TEST(TimecodeFieldQmlTests, aCellReachedFromTheKeyboardOrByTheJumpIsTypedOver)
{
    struct Case {
        const char* name;
        // Leaves the focus in the minutes cell, by a different route in each case.
        std::function<void(TimecodeQmlScreen&)> reachMinutes;
        const char* typed;
        const char* value;
    };
    const Case cases[] = {
        {"Tab",
         [](TimecodeQmlScreen& screen) {
             screen.qml.focus(screen.cell(0));
             screen.qml.keyClick(Qt::Key_Tab);
         },
         "3", "01:03:02:03"},
        {"Shift-Tab",
         [](TimecodeQmlScreen& screen) {
             screen.qml.focus(screen.cell(2));
             screen.qml.keyClick(Qt::Key_Backtab);
         },
         "3", "01:03:02:03"},
        {"the jump after two digits of hours",
         [](TimecodeQmlScreen& screen) {
             screen.qml.focus(screen.cell(0));
             // This route types into the hours too, so the expected value starts with 12 and not
             // 01.
             screen.qml.typeText(QStringLiteral("12"));
         },
         "34", "12:34:02:03"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a filled field, its minutes cell reached without the mouse
        TimecodeQmlScreen screen(QStringLiteral("01:05:02:03"));
        c.reachMinutes(screen);
        ASSERT_TRUE(screen.cellHasFocus(1));

        // WHEN digits are typed, THEN they replace the minutes shown, not join them
        screen.qml.typeText(QString::fromLatin1(c.typed));
        // A 3 over the 05 shown gives 03; had it joined the old digits, the minutes would read
        // otherwise.
        EXPECT_EQ(screen.screenValue(), c.value);
    }
}

TEST(TimecodeFieldQmlTests, aDroppedOrRefusedCharacterLeavesTheCellShowingItsDigits)
{
    TimecodeQmlScreen screen;
    screen.qml.focus(screen.cell(0));
    screen.qml.typeText(QStringLiteral("1"));
    ASSERT_EQ(screen.screenValue(), "01:00:00:00");

    screen.qml.typeText(QStringLiteral("x"));
    EXPECT_EQ(screen.cellText(0), "1");
    // U+0663 is the Arabic-Indic three and U+FF15 below the fullwidth five. Unicode classes both
    // as decimal digits, so a general digit test would let them in; the cell takes neither.
    screen.commitText(QStringLiteral("\u0663"));
    EXPECT_EQ(screen.cellText(0), "1");
    screen.commitText(QStringLiteral("\uFF15"));
    EXPECT_EQ(screen.cellText(0), "1");

    EXPECT_EQ(screen.screenValue(), "01:00:00:00");
    // A refused character does not count as the second digit, so the focus has not jumped.
    EXPECT_TRUE(screen.cellHasFocus(0));
}

TEST(TimecodeFieldQmlTests, tabMovesFocusAndTheLeftCellTakesItsCanonicalForm)
{
    TimecodeQmlScreen screen;
    screen.qml.focus(screen.cell(0));
    screen.qml.typeText(QStringLiteral("4"));
    // While the cell has the focus it shows what was typed; the leading zero comes when the focus
    // leaves.
    EXPECT_EQ(screen.cellText(0), "4");
    screen.qml.keyClick(Qt::Key_Tab);
    EXPECT_TRUE(screen.cellHasFocus(1));
    EXPECT_EQ(screen.cellText(0), "04");
}

TEST(TimecodeFieldQmlTests, aPastedTimecodeFillsEveryCell)
{
    TimecodeQmlScreen screen;
    QGuiApplication::clipboard()->setText(QStringLiteral("10:00:00;00"));
    // The paste happens in the seconds cell, yet the timecode is laid out from the hours on and
    // brings its own semicolon along.
    screen.qml.focus(screen.cell(2));
    screen.qml.keyClick(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(screen.screenValue(), "10:00:00;00");
    EXPECT_EQ(screen.cellText(0), "10");
    EXPECT_EQ(screen.cellText(2), "00");
    EXPECT_EQ(screen.separatorText(3), ";");
}

TEST(TimecodeFieldQmlTests, anUnreadableTextShowsTheRawFieldUntilItReads)
{
    // Nothing follows the last colon, so there are no frames to read and the text cannot be split
    // into cells.
    TimecodeQmlScreen screen(QStringLiteral("01:02:03:"));
    QQuickItem* raw = screen.qml.find(QStringLiteral("rawField"));
    ASSERT_TRUE(raw->isVisible());
    EXPECT_FALSE(screen.qml.find(QStringLiteral("cells"))->isVisible());
    // As wide as the cells it stands in for: 4 cells of 33 and 3 separators of 8 make 156.
    EXPECT_EQ(raw->width(), 156);
    EXPECT_EQ(raw->property("placeholderText").toString(), "00:00:00:00");

    screen.qml.focus(raw);
    // The caret has to be behind the last colon for the 0 to complete the timecode.
    screen.qml.keyClick(Qt::Key_End);
    screen.qml.typeText(QStringLiteral("0"));

    // The value keeps the single 0 as typed, while the frames cell shows it as 00.
    EXPECT_EQ(screen.screenValue(), "01:02:03:0");
    EXPECT_FALSE(raw->isVisible());
    EXPECT_TRUE(screen.qml.find(QStringLiteral("cells"))->isVisible());
    EXPECT_EQ(screen.cellText(3), "00");
}

TEST(TimecodeFieldQmlTests, aTextTheScreenSetsLaterIsTakenOver)
{
    TimecodeQmlScreen screen;
    screen.root->setProperty("value", QStringLiteral("1:2:3:4"));
    EXPECT_EQ(screen.cellText(0), "01");
    EXPECT_EQ(screen.cellText(3), "04");
    // Taking the text over pads the cells but does not write the padded form back to the screen.
    EXPECT_EQ(screen.screenValue(), "1:2:3:4");
    // A semicolon after the hours does not make a readable timecode, so the raw field takes over
    // again.
    screen.root->setProperty("value", QStringLiteral("01;02:03:04"));
    EXPECT_TRUE(screen.qml.find(QStringLiteral("rawField"))->isVisible());
}

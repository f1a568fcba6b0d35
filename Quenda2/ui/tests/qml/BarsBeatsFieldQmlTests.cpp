/*
 * Types into the three-cell bars-and-beats field as a user would, then reads back the cells, the
 * focus and the value the screen holds. The typing tests focus a field first, because keys go to
 * whatever holds the focus. Text and focus carry over between steps, so the order of the keys
 * within a test matters.
 */
#include "support/CellFieldScreen.h"
#include <Quenda2/ui/BarsBeatsField.h>

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>

using quenda::ui::BarsBeatsFieldModel;
using quenda::ui::test::QmlFixture;

namespace {

// The bars-and-beats field on a screen of its own.
struct BarsBeatsQmlScreen : quenda::ui::test::CellFieldScreen {
    explicit BarsBeatsQmlScreen(const QString& initial = QString())
        : CellFieldScreen("BarsBeatsField", "End", initial)
    {
    }
};

} // namespace

TEST(BarsBeatsFieldQmlTests, showsThreeCellsOfTheirOwnWidthsBetweenBars)
{
    BarsBeatsQmlScreen screen(QStringLiteral("12|3|480"));
    ASSERT_NE(screen.root, nullptr);
    const qreal widths[] = {44, 30, 40};
    const char* texts[] = {"12", "3", "480"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(screen.cell(i), nullptr);
        EXPECT_EQ(screen.cell(i)->width(), widths[i]) << i;
        EXPECT_EQ(screen.cellText(i), texts[i]) << i;
    }
    ASSERT_NE(screen.item(QStringLiteral("separator1")), nullptr);
    EXPECT_EQ(screen.item(QStringLiteral("separator1"))->property("text").toString(), "|");
    EXPECT_EQ(screen.qml.find(QStringLiteral("caption"))->property("text").toString(), "End");
}

TEST(BarsBeatsFieldQmlTests, aBarTypedAfterTheDigitsMovesOnToTheNextCell)
{
    BarsBeatsQmlScreen screen;
    screen.qml.focus(screen.cell(0));
    screen.qml.typeText(QStringLiteral("4|"));
    // One typed cell is enough for a whole value: the untouched beat reads as 1 and the last cell
    // as 000.
    EXPECT_EQ(screen.screenValue(), "4|1|000");
    EXPECT_EQ(screen.cellText(0), "4");
    EXPECT_TRUE(screen.cellHasFocus(1));

    screen.qml.typeText(QStringLiteral("3|"));
    EXPECT_TRUE(screen.cellHasFocus(2));
    // The last cell is padded to three digits, so 48 becomes 048. Its closing bar has no further
    // cell to move to, and the focus stays.
    screen.qml.typeText(QStringLiteral("48|"));
    EXPECT_EQ(screen.screenValue(), "4|3|048");
    EXPECT_TRUE(screen.cellHasFocus(2));
}

TEST(BarsBeatsFieldQmlTests, aTabAfterTheClosingBarStaysInTheNextCellWhichIsTypedOver)
{
    // GIVEN a filled field, its bar cell focused
    BarsBeatsQmlScreen screen(QStringLiteral("5|3|240"));
    screen.qml.focus(screen.cell(0));

    // WHEN the user types 7|, a Tab out of habit, then 2
    screen.qml.typeText(QStringLiteral("7|"));
    // The bar has already moved the focus to cell 1; this Tab must not carry it on to cell 2.
    screen.qml.keyClick(Qt::Key_Tab);
    screen.qml.typeText(QStringLiteral("2"));

    // THEN the beat takes the 2 in place of the 3 it showed
    EXPECT_TRUE(screen.cellHasFocus(1));
    EXPECT_EQ(screen.screenValue(), "7|2|240");
}

TEST(BarsBeatsFieldQmlTests, aCellKeepsOnlyTheDigitsItHoldsAndFocusStays)
{
    BarsBeatsQmlScreen screen;
    screen.qml.focus(screen.cell(0));
    screen.qml.typeText(QStringLiteral("12345"));
    // The first cell holds four digits, so the 5 is dropped and does not spill into the beat.
    EXPECT_EQ(screen.cellText(0), "1234");
    EXPECT_EQ(screen.screenValue(), "1234|1|000");
    EXPECT_TRUE(screen.cellHasFocus(0));
}

TEST(BarsBeatsFieldQmlTests, anUnreadableTextShowsTheRawFieldOfItsWidth)
{
    BarsBeatsQmlScreen screen(QStringLiteral("1||000"));
    QQuickItem* raw = screen.qml.find(QStringLiteral("rawField"));
    ASSERT_TRUE(raw->isVisible());
    EXPECT_EQ(raw->width(), 130);
    EXPECT_EQ(raw->property("placeholderText").toString(), "1|1|000");

    screen.qml.focus(raw);
    // Home and two steps right put the cursor between the bars of 1||000. The 2 typed there gives
    // 1|2|000, which splits into cells again, so the raw field gives way to them.
    screen.qml.keyClick(Qt::Key_Home);
    screen.qml.keyClick(Qt::Key_Right);
    screen.qml.keyClick(Qt::Key_Right);
    screen.qml.typeText(QStringLiteral("2"));
    EXPECT_EQ(screen.screenValue(), "1|2|000");
    EXPECT_FALSE(raw->isVisible());
    EXPECT_EQ(screen.cellText(1), "2");
}

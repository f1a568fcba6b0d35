/*
 * Checks the window's cursor shape while a pointer moves over items that hold a ClickableCursor.
 * Each test loads the same scene into its own QmlFixture, hovers items by name and reads back the
 * shape the window has at that moment. The hovered flags are read as well where two clickables
 * overlap, since the shape alone cannot tell the row's hand from the badge's.
 */
#include <Quenda2/ui/UiEnvironment.h>

#include "support/QmlFixture.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QQuickItem>
#include <QQuickWindow>

using quenda::ui::test::QmlFixture;

namespace {

// A list with one clickable row holding a clickable badge, over a plain area.
const QByteArray clickableRowsScene = R"(
import QtQuick
import Quenda.UI
Item {
    width: 300; height: 200
    Rectangle {
        objectName: "row"; x: 0; y: 0; width: 300; height: 100
        color: Theme.controlBackground
        ClickableCursor { objectName: "rowCursor" }
        Rectangle {
            objectName: "badge"; x: 200; y: 30; width: 60; height: 40
            color: Theme.separator
            ClickableCursor { objectName: "badgeCursor" }
        }
    }
    Item { objectName: "plain"; x: 0; y: 100; width: 300; height: 100 }
}
)";

Qt::CursorShape clickableCursorShape(QmlFixture& qml)
{
    return qml.window()->cursor().shape();
}

} // namespace

TEST(ClickableCursorQmlTests, HoveringInAndOutShowsTheHandOnlyOverTheRow)
{
    QmlFixture qml;
    ASSERT_NE(qml.loadInline(clickableRowsScene), nullptr);
    QQuickItem* row = qml.find(QStringLiteral("row"));
    QQuickItem* plain = qml.find(QStringLiteral("plain"));
    // Repeats the way in and out, so a hand that sticks, or fails to return on a later entry, is
    // caught; the trace names the round.
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        qml.hover(row, QPointF(20, 20));
        EXPECT_EQ(clickableCursorShape(qml), Qt::PointingHandCursor);
        qml.hover(plain);
        EXPECT_EQ(clickableCursorShape(qml), Qt::ArrowCursor);
    }
}

TEST(ClickableCursorQmlTests, NestedClickablesEachKeepTheirOwnHand)
{
    QmlFixture qml;
    ASSERT_NE(qml.loadInline(clickableRowsScene), nullptr);
    QQuickItem* row = qml.find(QStringLiteral("row"));
    QQuickItem* badge = qml.find(QStringLiteral("badge"));
    QObject* rowCursor = qml.findObject(QStringLiteral("rowCursor"));
    QObject* badgeCursor = qml.findObject(QStringLiteral("badgeCursor"));

    // Starting on the plain area makes the next move enter row and badge together, as the badge
    // lies wholly inside the row.
    qml.hover(qml.find(QStringLiteral("plain")));
    qml.hover(badge);
    EXPECT_EQ(clickableCursorShape(qml), Qt::PointingHandCursor);
    EXPECT_TRUE(rowCursor->property("hovered").toBool());
    EXPECT_TRUE(badgeCursor->property("hovered").toBool());
    // Out of the badge, still on the row: the row's hand.
    qml.hover(row, QPointF(20, 20));
    EXPECT_EQ(clickableCursorShape(qml), Qt::PointingHandCursor);
    EXPECT_FALSE(badgeCursor->property("hovered").toBool());
    EXPECT_TRUE(rowCursor->property("hovered").toBool());
    qml.hover(qml.find(QStringLiteral("plain")));
    EXPECT_EQ(clickableCursorShape(qml), Qt::ArrowCursor);
}

TEST(ClickableCursorQmlTests, ARowRemovedUnderThePointerLeavesNoHand)
{
    QmlFixture qml;
    ASSERT_NE(qml.loadInline(clickableRowsScene), nullptr);
    QQuickItem* row = qml.find(QStringLiteral("row"));
    qml.hover(row, QPointF(20, 20));
    ASSERT_EQ(clickableCursorShape(qml), Qt::PointingHandCursor);

    // Deleting the row takes its cursor and badge with it, and no hover follows, so the arrow must
    // come back without another pointer move. The row pointer dangles from here on.
    delete row;
    EXPECT_EQ(clickableCursorShape(qml), Qt::ArrowCursor);
}

// The QML tests' animation clock: an animation advances by frames of 1000/60 ms, one after each
// frame the window draws, so its progress is a count of frames; a change laid out in a frame
// starts its transition there, before any of the transition's frames has run.

#include "support/QmlFixture.h"

#include <gtest/gtest.h>

#include <QQuickItem>

using quenda::ui::test::QmlFixture;

namespace {

// `shown` follows the column's height, which the column works out when the frame lays it out.
const QByteArray growingColumn = R"(
import QtQuick
Item {
    width: 40; height: 100
    property alias rows: repeater.model
    property real shown: column.implicitHeight
    Behavior on shown { NumberAnimation { id: grow; duration: 500 } }
    readonly property bool growing: grow.running
    Column {
        id: column
        Repeater { id: repeater; model: 1; Rectangle { width: 10; height: 10 } }
    }
}
)";

TEST(FrameAnimationDriverQml, ATransitionStartsWithTheLayoutAndLastsItsDurationInFrames)
{
    QmlFixture qml;
    QQuickItem* root = qml.loadInline(growingColumn);
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(qml.waitForFrame());
    ASSERT_EQ(root->property("shown").toDouble(), 10);

    // WHEN two rows are added and the window draws its next frame
    const qint64 before = qml.frames();
    root->setProperty("rows", 3);
    ASSERT_TRUE(qml.waitForFrame());

    // THEN the growth has started from where it was, no frame of it run yet
    EXPECT_TRUE(root->property("growing").toBool());
    EXPECT_EQ(root->property("shown").toDouble(), 10);
    EXPECT_EQ(qml.frames(), before);

    // AND after 15 frames it is half way (15 × 1000/60 ms of 500), to within a frame whatever the
    // time the machine took, and it ends on the 30th
    ASSERT_TRUE(qml.runFrames(15));
    EXPECT_NEAR(root->property("shown").toDouble(), 20, 0.6);
    EXPECT_TRUE(root->property("growing").toBool());
    ASSERT_TRUE(QmlFixture::waitUntil([&] { return !root->property("growing").toBool(); }));
    EXPECT_EQ(qml.frames() - before, 30);
    EXPECT_EQ(root->property("shown").toDouble(), 30);
}

} // namespace

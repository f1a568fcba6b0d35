/*
 * Loads small inline QML scenes and drives three hooks through them: one that runs at an item's
 * first appearance, one that reports value changes, and one that reports an item's size and frame.
 * Each test builds its own fixture, changes properties on items found by object name, and reads
 * the result straight afterwards. The hooks must therefore react synchronously, since no test here
 * waits for a frame.
 */
#include <Quenda2/ui/FirstAppear.h>
#include <Quenda2/ui/GeometryReporter.h>

#include "support/QmlFixture.h"

#include <gtest/gtest.h>

#include <QQuickItem>

using namespace quenda::ui;
using quenda::ui::test::QmlFixture;

// The count goes from 1 on loading, through a hide and show that adds nothing, to 2 once the
// Loader has built a second instance.
TEST(GeometryHooksQmlTests, FirstAppearRunsOncePerInstance)
{
    QmlFixture qml;
    QQuickItem* root = qml.loadInline(
        "import QtQuick\nimport Quenda.UI\nItem {\n  width: 100; height: 100\n  property int runs: 0\n"
        "  Item { objectName: \"screen\"; anchors.fill: parent\n"
        "    Loader { objectName: \"loader\"; sourceComponent: Item { FirstAppear { onAppeared: root.runs++ } } } }\n"
        "  id: root\n}\n");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->property("runs").toInt(), 1);
    // Behind another screen and back: the same instance does not run again.
    QQuickItem* screen = qml.find(QStringLiteral("screen"));
    screen->setVisible(false);
    screen->setVisible(true);
    EXPECT_EQ(root->property("runs").toInt(), 1);
    // Removed and inserted again: a new instance runs on its appearance.
    QQuickItem* loader = qml.find(QStringLiteral("loader"));
    // Deactivating a Loader discards its item and activating it creates a fresh one, so no state
    // kept in the old instance can suppress the second run.
    loader->setProperty("active", false);
    loader->setProperty("active", true);
    EXPECT_EQ(root->property("runs").toInt(), 2);
}

TEST(GeometryHooksQmlTests, OnChangeCompatReportsOldAndNewValues)
{
    QmlFixture qml;
    QQuickItem* root = qml.loadInline(
        "import QtQuick\nimport Quenda.UI\nItem {\n  width: 100; height: 100\n"
        "  property int value: 1\n  property var seen: []\n"
        "  Item { objectName: \"view\"; anchors.fill: parent\n"
        "    OnChangeCompat { value: root.value; initial: true\n"
        "      onChanged: (oldValue, newValue) => root.seen = root.seen.concat([oldValue + \">\" + newValue]) } }\n"
        "  id: root\n}\n");
    ASSERT_NE(root, nullptr);
    QQuickItem* view = qml.find(QStringLiteral("view"));
    view->setVisible(false);
    view->setVisible(true); // a later appearance runs nothing
    root->setProperty("value", 2);
    root->setProperty("value", 5);
    root->setProperty("value", 5); // no change
    // The initial report has no earlier value and gives the current one twice, "1>1". Hiding and
    // showing the view adds no entry, nor does setting 5 over 5.
    EXPECT_EQ(root->property("seen").toStringList(), (QStringList{"1>1", "1>2", "2>5"}));
}

TEST(GeometryHooksQmlTests, AReporterFollowsTheViewsSizeAndFrame)
{
    QmlFixture qml;
    QQuickItem* root =
        qml.loadInline("import QtQuick\nimport Quenda.UI\nItem {\n  width: 300; height: 300\n"
                       "  Item { objectName: \"space\"; x: 10; y: 10; width: 280; height: 280\n"
                       "    Item { objectName: \"holder\"; x: 20; y: 30; width: 200; height: 200\n"
                       "      Item { objectName: \"view\"; x: 5; y: 6; width: 50; height: 40\n"
                       "        GeometryReporter { objectName: \"local\" }\n"
                       "        GeometryReporter { objectName: \"global\"; coordinateSpace: GeometryReporter.Global }\n"
                       "        GeometryReporter { objectName: \"named\"; coordinateSpace: GeometryReporter.Named; "
                       "space: parent.parent.parent }\n"
                       "      } } }\n}\n");
    ASSERT_NE(root, nullptr);
    auto* local = qml.find<GeometryReporter>(QStringLiteral("local"));
    auto* global = qml.find<GeometryReporter>(QStringLiteral("global"));
    auto* named = qml.find<GeometryReporter>(QStringLiteral("named"));
    EXPECT_EQ(local->viewSize(), QSizeF(50, 40));
    EXPECT_EQ(local->viewFrame(), QRectF(0, 0, 50, 40));
    // Offsets add up through the ancestors: x is 10 + 20 + 5 = 35 and y is 10 + 30 + 6 = 46.
    EXPECT_EQ(global->viewFrame(), QRectF(35, 46, 50, 40));
    // Measured from the item called space, whose own offset of 10 drops out: 20 + 5 = 25 and 30 +
    // 6 = 36.
    EXPECT_EQ(named->viewFrame(), QRectF(25, 36, 50, 40));

    // The spy is attached after loading, so the single report it expects comes from the move
    // alone.
    QSignalSpy frames(global, &GeometryReporter::frameReported);
    qml.find(QStringLiteral("holder"))->setX(60); // an ancestor moves
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0][0].toRectF(), QRectF(75, 46, 50, 40));
    EXPECT_EQ(named->viewFrame(), QRectF(65, 36, 50, 40));
    EXPECT_EQ(local->viewFrame(), QRectF(0, 0, 50, 40));
    QSignalSpy sizes(local, &GeometryReporter::sizeReported);
    qml.find(QStringLiteral("view"))->setWidth(70);
    ASSERT_EQ(sizes.size(), 1);
    EXPECT_EQ(sizes[0][0].toSizeF(), QSizeF(70, 40));
}

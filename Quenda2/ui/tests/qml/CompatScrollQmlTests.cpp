/*
 * Checks what a CompatScrollBehavior sets on the list or Flickable it targets, and when it makes
 * its indicators flash. In the scenes a plain QtObject takes the place of a scroll indicator, and
 * the root counts the times its active turns true. Flickable's enum values are compared as plain
 * ints.
 */
#include "support/QmlFixture.h"

#include <gtest/gtest.h>

#include <QQuickItem>

using quenda::ui::test::QmlFixture;

namespace {

// The list itself starts with clip on and sets no margins, so clip off and a top margin of 12 are
// the behaviour's work. Three rows of 40 take 120 of the 200 available.
const char* const compatScrollTestList =
    "import QtQuick\nimport QtQuick.Controls\nimport Quenda.UI\nItem {\n  width: 200; height: 200\n"
    "  property alias rows: list.model\n"
    "  property int flashes: 0\n"
    "  ListView { id: list; objectName: \"list\"; anchors.fill: parent; clip: true; model: 3\n"
    "    delegate: Rectangle { width: 200; height: 40 } }\n"
    "  QtObject { id: indicator; property bool active: false; onActiveChanged: if (active) flashes++ }\n"
    "  CompatScrollBehavior { objectName: \"compat\"; target: list; bounceBehavior: CompatScrollBehavior.BasedOnSize\n"
    "    bounceAxes: Qt.Vertical; clipDisabled: true; contentMargins: 12; contentMarginEdges: Qt.TopEdge\n"
    "    indicators: [indicator]; flashTrigger: list.count }\n"
    "}\n";

} // namespace

TEST(CompatScrollQmlTests, AListThatFitsStaysStillAndATallerOneBounces)
{
    QmlFixture qml;
    QQuickItem* root = qml.loadInline(compatScrollTestList);
    ASSERT_NE(root, nullptr);
    QQuickItem* list = qml.find(QStringLiteral("list"));
    EXPECT_EQ(list->property("flickableDirection").toInt(), 0); // three rows fit
    EXPECT_FALSE(list->clip());
    EXPECT_DOUBLE_EQ(list->property("topMargin").toReal(), 12);
    EXPECT_DOUBLE_EQ(list->property("bottomMargin").toReal(), 0);

    const int flashesBefore = root->property("flashes").toInt();
    // Twenty rows need 800 in a view of 200, so the list now overflows, and the same change moves
    // list.count, the flash trigger. Flashes are compared with the count before, so any from
    // loading do not matter.
    root->setProperty("rows", 20);
    EXPECT_EQ(list->property("flickableDirection").toInt(), 2); // vertical
    EXPECT_EQ(list->property("boundsBehavior").toInt(), 3);     // drag and overshoot
    // The trigger (the count) changed: the indicators flashed once more.
    EXPECT_EQ(root->property("flashes").toInt(), flashesBefore + 1);
}

TEST(CompatScrollQmlTests, IndicatorsFlashOnAppearWhenAskedAndAutomaticLeavesTheFlickable)
{
    QmlFixture qml;
    QQuickItem* root = qml.loadInline(
        "import QtQuick\nimport Quenda.UI\nItem {\n  width: 200; height: 200\n  property int flashes: 0\n"
        "  Flickable { id: flick; objectName: \"flick\"; anchors.fill: parent; contentHeight: 50\n"
        "    flickableDirection: Flickable.HorizontalAndVerticalFlick; boundsBehavior: Flickable.StopAtBounds }\n"
        "  QtObject { id: indicator; property bool active: false; onActiveChanged: if (active) flashes++ }\n"
        "  CompatScrollBehavior { target: flick; indicators: [indicator]; flashOnAppear: true }\n"
        "}\n");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->property("flashes").toInt(), 1);
    QQuickItem* flick = qml.find(QStringLiteral("flick"));
    // No bounceBehavior is given here, so both values must still be the scene's own: 3 is both
    // directions, 0 is StopAtBounds.
    EXPECT_EQ(flick->property("flickableDirection").toInt(), 3);
    EXPECT_EQ(flick->property("boundsBehavior").toInt(), 0);
    EXPECT_TRUE(flick->clip() == false);
}

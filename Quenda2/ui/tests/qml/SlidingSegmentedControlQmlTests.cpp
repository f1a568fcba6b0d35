/*
 * Tests SlidingSegmentedControl in a scene that owns the chosen value. A click makes the control
 * emit activated, the screen stores the item in its mode property, and the selection binding
 * brings it back to the control, which moves its indicator. The activation count therefore shows
 * how often the control reported a choice, apart from what the value is. Some checks read the
 * indicator's position right after a change, which works because that change is not animated.
 */
#include <Quenda2/ui/SlidingSegmentedControl.h>
#include <Quenda2/ui/Theme.h>
#include <Quenda2/ui/UiEnvironment.h>

#include "support/QmlFixture.h"

#include <gtest/gtest.h>

#include <QQuickItem>

using namespace quenda::ui;
using quenda::ui::test::QmlFixture;

namespace {

// Both arguments are pasted in as QML expressions, so a string needs its own quotes: "\"mix\""
// yields mode: "mix", while bare mix would be read as an identifier.
QByteArray segmentedScene(const char* segments, const char* selection)
{
    return QByteArray(R"(
import QtQuick
import Quenda.UI
Item {
    id: root
    width: 320
    height: 40
    property var mode: )")
           + selection + R"(
    property int activations: 0
    SlidingSegmentedControl {
        objectName: "control"
        width: 300
        segments: )"
           + segments + R"(
        selection: root.mode
        onActivated: item => { root.activations += 1; root.mode = item }
    }
}
)";
}

// The three entries differ on purpose: the first has no tint and takes the default colour, the
// second brings its own, and the third can't be chosen. Tests refer to them by index, so their
// order matters.
constexpr const char* threeModes = R"([
            { item: "mix", title: "Mix" },
            { item: "stems", title: "Stems", tint: "#0a84ff" },
            { item: "tracks", title: "Tracks", isEnabled: false }
        ])";

// Repeater delegates are items of the row but no object's children: searched through the items.
QQuickItem* segmentedItemNamed(QQuickItem* under, const QString& name)
{
    for (QQuickItem* child : under->childItems()) {
        if (child->objectName() == name) {
            return child;
        }
        // Searches depth first, so the first match in a child's subtree wins over later siblings.
        if (QQuickItem* found = segmentedItemNamed(child, name)) {
            return found;
        }
    }
    return nullptr;
}

QQuickItem* segmentAt(QmlFixture& qml, int index)
{
    QQuickItem* item = segmentedItemNamed(qml.root(), QStringLiteral("segment%1").arg(index));
    // ASSERT can't be used in a function that returns a value, so a missing segment is recorded
    // here and null is still returned; callers check for it before relying on the item.
    EXPECT_NE(item, nullptr) << "segment" << index;
    return item;
}

SlidingSegmentedControlModel* segmentedModel(QmlFixture& qml)
{
    return qvariant_cast<SlidingSegmentedControlModel*>(qml.find(QStringLiteral("control"))->property("viewModel"));
}

} // namespace

TEST(SlidingSegmentedControlQmlTests, ClickChoosesAndTheIndicatorFollowsAtOnceWithReducedMotion)
{
    // GIVEN "mix" chosen, with reduced motion
    QmlFixture qml;
    qml.environment()->setReduceMotion(true);
    QQuickItem* root = qml.loadInline(segmentedScene(threeModes, "\"mix\""));
    ASSERT_NE(root, nullptr);
    QQuickItem* indicator = qml.find(QStringLiteral("indicator"));
    QQuickItem* stems = segmentAt(qml, 1);
    ASSERT_NE(stems, nullptr);
    // The indicator's x is 2 more than the segment's, the same inset that the width check takes
    // off each side of the control.
    EXPECT_EQ(indicator->x(), segmentAt(qml, 0)->x() + 2);
    EXPECT_EQ(indicator->property("color").value<QColor>(), Theme::ember());

    // WHEN "Stems" is clicked
    qml.click(stems);

    // THEN the screen stored it, and the indicator sits under it in its tint at once
    EXPECT_EQ(root->property("mode").toString(), "stems");
    EXPECT_EQ(root->property("activations").toInt(), 1);
    EXPECT_EQ(indicator->x(), stems->x() + 2);
    EXPECT_EQ(indicator->width(), stems->width());
    EXPECT_EQ(indicator->property("color").value<QColor>(), QColor(0x0a, 0x84, 0xff));
    EXPECT_TRUE(stems->property("isChosen").toBool());

    // WHEN the chosen one and the disabled one are clicked THEN nothing is written
    qml.click(stems);
    // Neither click may raise the count. The mode alone would not show a repeated report of
    // "stems", since storing it again changes nothing.
    qml.click(segmentAt(qml, 2));
    EXPECT_EQ(root->property("activations").toInt(), 1);
    EXPECT_EQ(root->property("mode").toString(), "stems");
}

TEST(SlidingSegmentedControlQmlTests, SegmentsShareTheControlsWidth)
{
    QmlFixture qml;
    qml.environment()->setReduceMotion(true);
    ASSERT_NE(qml.loadInline(segmentedScene(threeModes, "\"mix\"")), nullptr);
    QQuickItem* mix = segmentAt(qml, 0);
    QQuickItem* stems = segmentAt(qml, 1);
    ASSERT_NE(stems, nullptr);
    // With 2 taken off each side, 296 is left for three segments, about 98.67 each.
    EXPECT_DOUBLE_EQ(mix->width(), (300 - 2 * 2) / 3.0);
    EXPECT_DOUBLE_EQ(stems->width(), mix->width());

    // (Hover is the model's: synthetic pointer moves give no hover offscreen; see the unit tests.)
}

TEST(SlidingSegmentedControlQmlTests, UnmatchedSelectionAndEmptyList)
{
    {
        QmlFixture qml;
        // A selection that matches no item leaves the indicator under the first segment in the
        // default colour, yet no segment counts as chosen.
        ASSERT_NE(qml.loadInline(segmentedScene(threeModes, "\"elsewhere\"")), nullptr);
        QQuickItem* indicator = qml.find(QStringLiteral("indicator"));
        EXPECT_TRUE(indicator->isVisible());
        EXPECT_EQ(indicator->x(), segmentAt(qml, 0)->x() + 2);
        EXPECT_EQ(indicator->property("color").value<QColor>(), Theme::ember());
        for (int index = 0; index < 3; ++index) {
            ASSERT_NE(segmentAt(qml, index), nullptr);
            EXPECT_FALSE(segmentAt(qml, index)->property("isChosen").toBool()) << index;
        }
    }
    {
        QmlFixture qml;
        // Without segments there is nothing to mark, so the indicator is hidden while the track
        // stays.
        ASSERT_NE(qml.loadInline(segmentedScene("[]", "\"mix\"")), nullptr);
        EXPECT_FALSE(qml.find(QStringLiteral("indicator"))->isVisible());
        EXPECT_TRUE(qml.find(QStringLiteral("track"))->isVisible());
    }
}

// The screen changing the value while the indicator still slides puts it under the new segment.
TEST(SlidingSegmentedControlQmlTests, AClickSlidesAndTheScreensOwnChangeLandsAtOnce)
{
    // Reduced motion is not switched on here, because the click has to start a real slide for the
    // later change to interrupt.
    QmlFixture qml;
    QQuickItem* root = qml.loadInline(segmentedScene(threeModes, "\"mix\""));
    ASSERT_NE(root, nullptr);
    QQuickItem* stems = segmentAt(qml, 1);
    ASSERT_NE(stems, nullptr);

    qml.click(stems);
    EXPECT_TRUE(segmentedModel(qml)->indicatorAnimated());

    // The screen's own change is immediate.
    root->setProperty("mode", QStringLiteral("mix"));
    EXPECT_FALSE(segmentedModel(qml)->indicatorAnimated());
    // Read at once, while the slide towards "Stems" has hardly begun, so the change has to end the
    // slide and not just give it a new target.
    EXPECT_EQ(qml.find(QStringLiteral("indicator"))->x(), segmentAt(qml, 0)->x() + 2);
}

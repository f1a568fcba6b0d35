/*
 * Loads small QML scenes through QmlFixture and checks which scroll area an OverlayScrollers item
 * finds above itself, and that the bars of that area then have the as-needed policy. The area
 * depends on the item's place in the scene, so the scenes differ in where the item sits: in a
 * ScrollView, in a plain Item, or moved into a Flickable after loading. The bars are reached by
 * class name and property because their Qt Quick Controls types are private.
 */
#include "support/QmlFixture.h"

#include <Quenda2/ui/OverlayScrollers.h>

#include <gtest/gtest.h>

namespace quenda::ui {
namespace {

using test::QmlFixture;

TEST(OverlayScrollersQmlTests, ScrollViewGetsScrollBarsShownAsNeeded)
{
    QmlFixture qml;
    // The scene starts with AlwaysOn and AlwaysOff, so finding both bars as needed shows that the
    // probe replaced both policies.
    ASSERT_NE(qml.loadInline(R"(
import QtQuick
import QtQuick.Controls
import Quenda.UI
ScrollView {
    objectName: "area"
    width: 200
    height: 100
    ScrollBar.vertical.policy: ScrollBar.AlwaysOn
    ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
    Column {
        OverlayScrollers { objectName: "probe" }
        Repeater { model: 20; Text { text: "Row " + index } }
    }
}
)"),
              nullptr);
    auto* probe = qml.find<OverlayScrollers>("probe");
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->scrollArea(), qml.find("area"));
    QObject* attached = nullptr;
    for (QObject* child : qml.find("area")->children()) {
        if (child->inherits("QQuickScrollBarAttached"))
            attached = child;
    }
    ASSERT_NE(attached, nullptr);
    for (const char* orientation : {"vertical", "horizontal"}) {
        auto* bar = attached->property(orientation).value<QObject*>();
        ASSERT_NE(bar, nullptr) << orientation;
        EXPECT_EQ(bar->property("policy").toInt(), static_cast<int>(Qt::ScrollBarAsNeeded)) << orientation;
    }
}

TEST(OverlayScrollersQmlTests, OutsideAScrollAreaItDoesNothing)
{
    QmlFixture qml;
    ASSERT_NE(qml.loadInline(R"(
import QtQuick
import Quenda.UI
Item { width: 50; height: 50; OverlayScrollers { objectName: "probe" } }
)"),
              nullptr);
    auto* probe = qml.find<OverlayScrollers>("probe");
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->scrollArea(), nullptr);
    // Null is an accepted argument and gives null back.
    EXPECT_EQ(OverlayScrollers::applyOverlayStyle(nullptr), nullptr);
}

TEST(OverlayScrollersQmlTests, MovingIntoAnotherScrollAreaAppliesThere)
{
    QmlFixture qml;
    ASSERT_NE(qml.loadInline(R"(
import QtQuick
import QtQuick.Controls
import Quenda.UI
Item {
    width: 400
    height: 100
    Item { objectName: "outside"; OverlayScrollers { objectName: "probe" } }
    Flickable {
        objectName: "list"
        width: 200
        height: 100
        contentHeight: 400
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }
        Item { objectName: "inside" }
    }
}
)"),
              nullptr);
    auto* probe = qml.find<OverlayScrollers>("probe");
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->scrollArea(), nullptr);
    // This changes the visual parent and leaves the QObject parent alone, so the search has to
    // follow parent items. The new area is read with no turn of the event loop in between.
    probe->setParentItem(qml.find("inside"));
    EXPECT_EQ(probe->scrollArea(), qml.find("list"));
    QObject* bar = nullptr;
    for (QObject* child : qml.find("list")->children()) {
        if (child->inherits("QQuickScrollBarAttached"))
            bar = child->property("vertical").value<QObject*>();
    }
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->property("policy").toInt(), static_cast<int>(Qt::ScrollBarAsNeeded));
}

} // namespace
} // namespace quenda::ui

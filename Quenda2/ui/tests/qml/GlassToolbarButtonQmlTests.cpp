/*
 * Shows a toolbar row with the button under test between two neighbours and checks it both shown
 * and hidden. Clicks go through the fixture and are counted by the scene in two properties, one
 * for the button's action and one for the area behind the row. What a screen reader would find is
 * gathered by walking the window's accessibility tree. Hiding must take away the button and its
 * spoken name but leave the layout of the row as it was.
 */
#include <Quenda2/ui/GlassToolbarButton.h>

#include <Quenda2/ui/UiEnvironment.h>

#include "support/QmlFixture.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>

using namespace quenda::ui;
using quenda::ui::test::QmlFixture;

namespace {

// A toolbar row: the item under test between two neighbours, over a click catcher.
const QByteArray glassToolbarScene = R"(
import QtQuick
import Quenda.UI
Item {
    width: 200; height: 40
    property int actions: 0
    property int clicksBehind: 0
    property alias buttonVisible: glass.isVisible
    MouseArea { anchors.fill: parent; onClicked: clicksBehind += 1 }
    Row {
        objectName: "toolbarRow"
        ToolbarIconButton { objectName: "before"; symbol: "gearshape"; title: "Settings" }
        GlassToolbarButtonItem {
            id: glass
            objectName: "glassItem"
            title: "Add Route"
            systemImage: "plus"
            help: "Add a route"
            onAction: actions += 1
        }
        ToolbarIconButton { objectName: "after"; symbol: "trash"; title: "Delete" }
    }
}
)";

// The spoken names of the accessibility tree below `node`, of the elements not marked invisible.
void glassAccessibleNames(QAccessibleInterface* node, QStringList& names, int depth = 0)
{
    // The depth limit bounds the recursion, and a null interface, such as a missing child or root,
    // simply contributes no names.
    if (node == nullptr || depth > 40) {
        return;
    }
    // An invisible or unnamed element is left out of the list, but its children are still visited,
    // so a named element below it is found.
    if (!node->state().invisible && !node->text(QAccessible::Name).isEmpty()) {
        names << node->text(QAccessible::Name);
    }
    for (int i = 0; i < node->childCount(); ++i) {
        glassAccessibleNames(node->child(i), names, depth + 1);
    }
}

QStringList glassAccessibleNames(QQuickWindow* window)
{
    QStringList names;
    glassAccessibleNames(QAccessible::queryAccessibleInterface(window), names);
    return names;
}

} // namespace

TEST(GlassToolbarButtonQmlTests, AShownButtonClicksAndIsSpokenByItsTitle)
{
    // Accessibility activation is state of the whole process, not of the fixture, so it is
    // switched on before the scene is built and off again at the end.
    QAccessible::setActive(true);
    QmlFixture qml;
    QQuickItem* root = qml.loadInline(glassToolbarScene);
    ASSERT_NE(root, nullptr);
    QQuickItem* button = qml.find(QStringLiteral("glassToolbarButton"));
    EXPECT_TRUE(button->isVisible());
    qml.click(button);
    EXPECT_EQ(root->property("actions").toInt(), 1);
    // The click area fills the scene beneath the row, so a zero here shows that the button
    // consumed the click.
    EXPECT_EQ(root->property("clicksBehind").toInt(), 0);
    EXPECT_TRUE(glassAccessibleNames(qml.window()).contains(QStringLiteral("Add Route")));
    QAccessible::setActive(false);
}

TEST(GlassToolbarButtonQmlTests, AHiddenButtonKeepsItsPlaceTakesNoClicksAndIsNotInTheAccessibilityTree)
{
    QAccessible::setActive(true);
    QmlFixture qml;
    QQuickItem* root = qml.loadInline(glassToolbarScene);
    ASSERT_NE(root, nullptr);
    QQuickItem* item = qml.find(QStringLiteral("glassItem"));
    QQuickItem* after = qml.find(QStringLiteral("after"));
    const double widthShown = item->width();
    const double afterShown = after->x();
    // A width of zero would let the comparisons below pass without any place being kept.
    ASSERT_GT(widthShown, 0);

    root->setProperty("buttonVisible", false);
    // The toolbar keeps the place of the item.
    EXPECT_DOUBLE_EQ(item->width(), widthShown);
    EXPECT_DOUBLE_EQ(after->x(), afterShown);
    QQuickItem* button = qml.find(QStringLiteral("glassToolbarButton"));
    EXPECT_FALSE(button->isVisible());
    EXPECT_FALSE(item->isEnabled());

    // The click goes to the outer item, which still has its size, because the inner button is no
    // longer visible.
    qml.click(item);
    EXPECT_EQ(root->property("actions").toInt(), 0);
    EXPECT_FALSE(glassAccessibleNames(qml.window()).contains(QStringLiteral("Add Route")));
    // Finding a neighbour's name proves that the walk still reaches the row, so the missing name
    // above is not just the result of an empty tree.
    EXPECT_TRUE(glassAccessibleNames(qml.window()).contains(QStringLiteral("Delete")));
    // No tooltip while hidden, even with the pointer resting on it.
    qml.hover(item);
    auto* model = qvariant_cast<GlassToolbarButtonItemModel*>(item->property("viewModel"));
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->toolTip().isEmpty());

    // Shown again, it works again.
    root->setProperty("buttonVisible", true);
    qml.click(qml.find(QStringLiteral("glassToolbarButton")));
    EXPECT_EQ(root->property("actions").toInt(), 1);
    EXPECT_TRUE(glassAccessibleNames(qml.window()).contains(QStringLiteral("Add Route")));
    QAccessible::setActive(false);
}

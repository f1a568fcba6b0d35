/*
 * Checks that a Collapsible takes its height from its content's implicitHeight while expanded and
 * drops to zero while closed. The first test walks one section through closing, growing while
 * closed, reopening and emptying, so each step depends on the state the last one left. An item
 * below it in a Column shows that the layout follows.
 */
#include <Quenda2/ui/Collapsible.h>

#include "support/QmlFixture.h"

#include <gtest/gtest.h>

#include <QQuickItem>

using namespace quenda::ui;
using quenda::ui::test::QmlFixture;

TEST(CollapsibleQmlTests, TheSectionOpensToItsContentAndClosesToNothing)
{
    QmlFixture qml;
    QQuickItem* root = qml.loadInline("import QtQuick\nimport Quenda.UI\nColumn {\n  width: 300\n"
                                      "  Collapsible { objectName: \"section\"; width: parent.width\n"
                                      "    content: Rectangle { objectName: \"content\"; implicitHeight: 80 } }\n"
                                      "  Rectangle { objectName: \"below\"; width: 10; height: 10 }\n}\n");
    ASSERT_NE(root, nullptr);
    QQuickItem* section = qml.find(QStringLiteral("section"));
    QQuickItem* content = qml.find(QStringLiteral("content"));
    QQuickItem* below = qml.find(QStringLiteral("below"));
    EXPECT_TRUE(section->clip());
    EXPECT_DOUBLE_EQ(section->height(), 80);
    EXPECT_DOUBLE_EQ(content->width(), 300);
    // A Column places its children when it is polished, so the pending polish is run here; without
    // it below could still report its old y.
    root->ensurePolished();
    EXPECT_DOUBLE_EQ(below->y(), 80);

    // Closed: no height, the content keeps its own height and its top edge.
    section->setProperty("expanded", false);
    // Read straight after the change, with no wait: the height must not lag behind the property.
    EXPECT_DOUBLE_EQ(section->height(), 0);
    EXPECT_DOUBLE_EQ(content->height(), 80);
    EXPECT_DOUBLE_EQ(content->y(), 0);
    root->ensurePolished();
    EXPECT_DOUBLE_EQ(below->y(), 0);

    // Growing while closed stays closed, and reopening goes straight to the new height.
    content->setProperty("implicitHeight", 120);
    EXPECT_DOUBLE_EQ(section->height(), 0);
    section->setProperty("expanded", true);
    EXPECT_DOUBLE_EQ(section->height(), 120);
    root->ensurePolished();
    EXPECT_DOUBLE_EQ(below->y(), 120);

    // Emptied content keeps the last positive height.
    content->setProperty("implicitHeight", 0);
    // With the 0 ignored, the section stays at the 120 it took on reopening, and the model holds
    // the same figure.
    EXPECT_DOUBLE_EQ(section->height(), 120);
    auto* model = section->property("viewModel").value<CollapsibleModel*>();
    ASSERT_NE(model, nullptr);
    EXPECT_DOUBLE_EQ(model->contentHeight(), 120);
}

TEST(CollapsibleQmlTests, ASectionWithoutContentHasNoHeight)
{
    QmlFixture qml;
    QQuickItem* section = qml.loadInline("import QtQuick\nimport Quenda.UI\nCollapsible { width: 100 }\n");
    ASSERT_NE(section, nullptr);
    EXPECT_DOUBLE_EQ(section->height(), 0);
}

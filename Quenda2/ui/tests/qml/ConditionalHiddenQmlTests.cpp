/*
 * Checks how ConditionalHidden's isHidden and remove flags act together on layout, on whether the
 * content exists, and on who gets a click. One scene is taken through all four flag pairs in turn,
 * and a MouseArea beneath the column catches the clicks that the middle view lets through.
 */
#include "support/QmlFixture.h"

#include <gtest/gtest.h>

#include <QQuickItem>

using quenda::ui::test::QmlFixture;

TEST(ConditionalHiddenQmlTests, HiddenKeepsItsSpaceRemovedClosesTheGap)
{
    QmlFixture qml;
    QQuickItem* root =
        qml.loadInline("import QtQuick\nimport Quenda.UI\nItem {\n  width: 100; height: 200\n"
                       "  property int clicks: 0\n"
                       "  MouseArea { objectName: \"beneath\"; anchors.fill: parent; onClicked: parent.clicks++ }\n"
                       "  Column {\n    spacing: 5\n"
                       "    Rectangle { width: 100; height: 20 }\n"
                       "    ConditionalHidden { objectName: \"middle\"\n"
                       "      sourceComponent: MouseArea { objectName: \"content\"; width: 100; height: 30; onClicked: "
                       "root.clicks += 100 } }\n"
                       "    Rectangle { objectName: \"below\"; width: 100; height: 20 }\n  }\n"
                       "  id: root\n}\n");
    ASSERT_NE(root, nullptr);
    QQuickItem* middle = qml.find(QStringLiteral("middle"));
    QQuickItem* below = qml.find(QStringLiteral("below"));
    // Polishing is asked for and then run at once, so the Column has placed its children before y
    // is read or a click is sent.
    const auto layOut = [&] {
        below->parentItem()->polish();
        below->parentItem()->ensurePolished();
    };

    struct Case {
        bool isHidden;
        bool remove;
        qreal belowY;
        bool built;
        int clicksPerTap; // a click on the middle view reaches it (100) or what lies beneath (1)
    };
    // While the space is kept, below sits at 20 + 5 + 30 + 5 = 60; once it is gone, at 20 + 5 =
    // 25. remove takes effect only together with isHidden.
    const Case cases[] = {
        {false, false, 60, true, 100},
        {false, true, 60, true, 100},
        {true, false, 60, true, 1},
        {true, true, 25, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.isHidden << " " << c.remove);
        middle->setProperty("isHidden", c.isHidden);
        middle->setProperty("remove", c.remove);
        layOut();
        EXPECT_DOUBLE_EQ(below->y(), c.belowY);
        auto* content = middle->property("item").value<QQuickItem*>();
        EXPECT_EQ(content != nullptr, c.built);
        const int before = root->property("clicks").toInt();
        // At y 35 the click lands in the middle view, which spans 25 to 55. Once that is removed,
        // the Rectangle named below covers the point but takes no clicks, so the MouseArea beneath
        // gets it.
        qml.click(root, Qt::LeftButton, QPointF(50, 35));
        EXPECT_EQ(root->property("clicks").toInt() - before, c.clicksPerTap);
    }
}

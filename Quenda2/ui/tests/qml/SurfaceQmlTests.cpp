/*
 * Loads SurfaceFill and SurfaceStroke items from inline QML and checks the geometry and shape they
 * settle on inside a 200 by 100 parent. Neither is given a size, so the sizes expected here come
 * from the parent. A stroke without a kind of its own takes its shape from the fill it follows,
 * and a fill with a shadow carries it as a child item.
 */
#include <Quenda2/ui/SurfacePainting.h>

#include "support/QmlFixture.h"

#include <gtest/gtest.h>

#include <QQuickItem>

using namespace quenda::ui;
using quenda::ui::test::QmlFixture;
using quenda::uikit::SurfaceShape;

TEST(SurfaceQmlTests, FillAndStrokeSitBehindTheViewAndTheStrokeFollowsTheFill)
{
    QmlFixture qml;
    // The first stroke names no kind and so follows the fill; the second names Capsule and keeps
    // that shape beside the same fill.
    QQuickItem* root =
        qml.loadInline("import QtQuick\nimport Quenda.UI\nItem {\n  width: 200; height: 100\n"
                       "  SurfaceFill { objectName: \"fill\"; color: Theme.controlBackground; kind: "
                       "SurfaceKinds.RoundedRect; cornerRadius: 12 }\n"
                       "  SurfaceStroke { objectName: \"follows\"; color: Theme.separator; lineWidth: 1.5 }\n"
                       "  SurfaceStroke { objectName: \"dashed\"; color: Theme.separator; lineWidth: 1.5; kind: "
                       "SurfaceKinds.Capsule; dash: [3, 5] }\n"
                       "}\n");
    ASSERT_NE(root, nullptr);
    auto* fill = qml.find<SurfaceFill>(QStringLiteral("fill"));
    auto* follows = qml.find<SurfaceStroke>(QStringLiteral("follows"));
    auto* dashed = qml.find<SurfaceStroke>(QStringLiteral("dashed"));
    // The pointers are dereferenced from here on, so a missing item has to end the test.
    ASSERT_TRUE(fill && follows && dashed);
    EXPECT_EQ(fill->size(), QSizeF(200, 100));
    EXPECT_EQ(follows->size(), QSizeF(200, 100));
    EXPECT_EQ(follows->followedFill(), fill);
    EXPECT_EQ(follows->shape(), SurfaceShape::rounded(12));
    EXPECT_EQ(dashed->shape(), SurfaceShape::capsule());
    EXPECT_EQ(dashed->strokeDash(), quenda::uikit::StrokeDash::dashed(3, 5));
    // The surface follows the view's size and the fill's shape.
    root->setWidth(300);
    EXPECT_EQ(fill->width(), 300);
    EXPECT_EQ(follows->width(), 300);
    // Only the fill is changed; the stroke has to pick the new shape up through its link to it.
    fill->setProperty("kind", SurfaceKinds::Ellipse);
    EXPECT_EQ(follows->shape(), SurfaceShape::ellipse());
}

TEST(SurfaceQmlTests, AShadowReachesPastTheFillBehindIt)
{
    QmlFixture qml;
    QQuickItem* root = qml.loadInline("import QtQuick\nimport Quenda.UI\nItem {\n  width: 200; height: 100\n"
                                      "  SurfaceFill { objectName: \"fill\"; color: Theme.controlBackground; "
                                      "hasShadow: true; shadowRadius: 10; shadowY: 4 }\n"
                                      "}\n");
    ASSERT_NE(root, nullptr);
    auto* fill = qml.find<SurfaceFill>(QStringLiteral("fill"));
    ASSERT_EQ(fill->childItems().size(), 1);
    QQuickItem* shadow = fill->childItems().front();
    // In Qt Quick a child with a negative z is painted beneath its parent, which keeps the shadow
    // behind the fill.
    EXPECT_LT(shadow->z(), 0);
    // The shadow item reaches 16 past the fill on each side, which gives 200 + 32 by 100 + 32.
    // shadowY moves it down without enlarging it, so its top is at 4 - 16 = -12.
    EXPECT_EQ(shadow->position(), QPointF(-16, 4 - 16));
    EXPECT_EQ(shadow->size(), QSizeF(232, 132));
}

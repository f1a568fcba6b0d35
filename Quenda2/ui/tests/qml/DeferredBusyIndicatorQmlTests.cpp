// The busy indicator made on its first run: nothing of the style until then, the style's
// indicator filling it from then on, started and stopped with it.
#include "support/QmlFixture.h"

#include <gtest/gtest.h>

#include <QQuickItem>

using quenda::ui::test::QmlFixture;

namespace {

// The style's indicator inside the deferred one, or null while none is made.
QQuickItem* styleIndicator(QQuickItem* deferred)
{
    for (QQuickItem* item : deferred->findChildren<QQuickItem*>()) {
        if (item->inherits("QQuickBusyIndicator")) {
            return item;
        }
    }
    return nullptr;
}

// How opaque the style's indicator draws its ring (it fades it in and out as it starts and stops).
double ringOpacity(QQuickItem* indicator)
{
    return indicator->property("contentItem").value<QQuickItem*>()->opacity();
}

} // namespace

TEST(DeferredBusyIndicatorQmlTests, ItIsMadeOnItsFirstRunAndFollowsItsRunningFromThen)
{
    // GIVEN an indicator at rest: nothing of the style is made
    QmlFixture qml;
    QQuickItem* root = qml.loadInline("import Quenda.UI\n" "DeferredBusyIndicator { width: 18; height: 18 }");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(styleIndicator(root), nullptr);

    // WHEN it runs, THEN the style's indicator fills it, running, and fades its ring in
    root->setProperty("running", true);
    QQuickItem* indicator = styleIndicator(root);
    ASSERT_NE(indicator, nullptr);
    EXPECT_TRUE(indicator->property("running").toBool());
    EXPECT_EQ(indicator->size(), QSizeF(18, 18));
    EXPECT_LT(ringOpacity(indicator), 1.0);
    QQuickItem* ring = indicator->property("contentItem").value<QQuickItem*>();
    while (ring->opacity() < 1.0) {
        ASSERT_TRUE(QmlFixture::waitFor(ring, &QQuickItem::opacityChanged));
    }

    // WHEN it stops and runs again, THEN the same indicator stops and runs
    root->setProperty("running", false);
    EXPECT_FALSE(indicator->property("running").toBool());
    root->setProperty("running", true);
    EXPECT_EQ(styleIndicator(root), indicator);
    EXPECT_TRUE(indicator->property("running").toBool());
}

TEST(DeferredBusyIndicatorQmlTests, OneRunningWhenItsScreenIsMadeShowsAtOnce)
{
    // GIVEN an indicator made running, as a screen made while busy makes it
    QmlFixture qml;
    QQuickItem* root =
        qml.loadInline("import Quenda.UI\n" "DeferredBusyIndicator { width: 14; height: 14; running: true }");
    ASSERT_NE(root, nullptr);
    // THEN the style's indicator runs with its ring fully drawn, without fading in
    QQuickItem* indicator = styleIndicator(root);
    ASSERT_NE(indicator, nullptr);
    EXPECT_TRUE(indicator->property("running").toBool());
    EXPECT_EQ(ringOpacity(indicator), 1.0);
}

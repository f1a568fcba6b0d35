/*
 * Tests the loading shimmer in three respects: the grey shapes that replace the content, the band
 * that sweeps across them, and what accessibility can read meanwhile. The tests share one scene
 * whose loading property is an alias of the shimmer's active, so setting it on the root ends the
 * loading state. Reduced motion is set on the fixture's environment before the scene loads, and
 * the parts inside a placeholder are then found by object name.
 */
#include <Quenda2/ui/LoadingShimmer.h>
#include <Quenda2/ui/UiEnvironment.h>

#include "support/QmlFixture.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>

using namespace quenda::ui;
using quenda::ui::test::QmlFixture;

namespace {

// A 300 wide shimmer over a row of two placeholders: a text at x 30 and an icon at x 200.
const QByteArray loadingShimmerScene = R"(
import QtQuick
import Quenda.UI
Item {
    width: 300; height: 40
    property alias loading: loadingSources.active
    LoadingShimmer {
        id: loadingSources
        objectName: "shimmer"
        width: 300; height: 40
        active: true
        LoadingShimmerPlaceholder {
            objectName: "namePlaceholder"; shimmer: loadingSources; x: 30; y: 10
            Text { text: "Mix source"; color: Theme.textPrimary; font: Theme.bodyFont; Accessible.role: Accessible.StaticText; Accessible.name: text }
        }
        LoadingShimmerPlaceholder {
            objectName: "iconPlaceholder"; shimmer: loadingSources; x: 200; y: 8; width: 24; height: 24
            Rectangle { width: 24; height: 24; color: Theme.ember }
        }
    }
}
)";

// Collects the names in the tree depth first. An invisible node loses only its own name, as its
// children are still visited. A null node gives an empty list, and nodes deeper than 40 levels are
// dropped, which bounds the recursion.
QStringList shimmerAccessibleNames(QAccessibleInterface* node, int depth = 0)
{
    QStringList names;
    if (node == nullptr || depth > 40) {
        return names;
    }
    if (!node->state().invisible && !node->text(QAccessible::Name).isEmpty()) {
        names << node->text(QAccessible::Name);
    }
    for (int i = 0; i < node->childCount(); ++i) {
        names << shimmerAccessibleNames(node->child(i), depth + 1);
    }
    return names;
}

// Searches only below the given placeholder, because each placeholder has a band of the same
// object name. The placeholder itself must exist; null means that it has no band.
QQuickItem* shimmerBandOf(QmlFixture& qml, const char* placeholder)
{
    for (QQuickItem* item : qml.find(QString::fromLatin1(placeholder))->findChildren<QQuickItem*>()) {
        if (item->objectName() == QStringLiteral("shimmerBand")) {
            return item;
        }
    }
    return nullptr;
}

} // namespace

TEST(LoadingShimmerQmlTests, ActiveItRedactsTheContentAndSweepsTheBandAcrossThePlaceholders)
{
    QmlFixture qml;
    qml.environment()->setReduceMotion(false);
    QQuickItem* root = qml.loadInline(loadingShimmerScene);
    ASSERT_NE(root, nullptr);
    auto* model = qvariant_cast<LoadingShimmerModel*>(qml.find(QStringLiteral("shimmer"))->property("viewModel"));
    ASSERT_NE(model, nullptr);
    QObject* animation = qml.findObject(QStringLiteral("shimmerPhaseAnimation"));
    ASSERT_NE(animation, nullptr);
    EXPECT_TRUE(animation->property("running").toBool());
    EXPECT_EQ(animation->property("duration").toInt(), 1100);
    // With the shimmer 300 wide and the band at 150 for phase 0.5, as checked below, the sweep
    // runs from -300 to 450. The 100 wide band is therefore wholly outside the view at both ends.
    EXPECT_DOUBLE_EQ(animation->property("from").toDouble(), -1.0);
    EXPECT_DOUBLE_EQ(animation->property("to").toDouble(), 1.5);
    EXPECT_EQ(animation->property("loops").toInt(), -1); // forever

    // The text is replaced by a grey shape of its size.
    QQuickItem* name = qml.find(QStringLiteral("namePlaceholder"));
    // Rules out an empty placeholder, for which the comparison of the two widths below would hold
    // as 0 against 0.
    EXPECT_GT(name->width(), 0);
    // value(0) gives null when the list is empty, so a missing shape fails the assertion instead
    // of reading past the end.
    QQuickItem* shape = name->findChildren<QQuickItem*>(QStringLiteral("shimmerPlaceholderShape")).value(0);
    ASSERT_NE(shape, nullptr);
    EXPECT_TRUE(shape->isVisible());
    EXPECT_DOUBLE_EQ(shape->width(), name->width());
    EXPECT_FALSE(name->findChildren<QQuickItem*>(QStringLiteral("shimmerPlaceholderContent")).value(0)->isVisible());

    // At a given phase each placeholder draws the part of the 100 wide band that crosses it.
    animation->setProperty("running", false);
    model->setPhase(0.5);
    QQuickItem* nameBand = shimmerBandOf(qml, "namePlaceholder");
    QQuickItem* iconBand = shimmerBandOf(qml, "iconPlaceholder");
    ASSERT_NE(nameBand, nullptr);
    ASSERT_NE(iconBand, nullptr);
    EXPECT_TRUE(nameBand->isVisible());
    EXPECT_DOUBLE_EQ(nameBand->width(), 100);
    // The band's place in the shimmer is 0.5 * 300 = 150, and each placeholder subtracts its own
    // x: 120 for the name at 30, and -50 for the icon at 200. Both thus draw parts of one common
    // band.
    EXPECT_DOUBLE_EQ(nameBand->x(), 150 - 30);
    EXPECT_DOUBLE_EQ(iconBand->x(), 150 - 200);

    // Done loading: the content as it is.
    root->setProperty("loading", false);
    EXPECT_FALSE(shape->isVisible());
    EXPECT_TRUE(name->findChildren<QQuickItem*>(QStringLiteral("shimmerPlaceholderContent")).value(0)->isVisible());
    EXPECT_FALSE(animation->property("running").toBool());
}

TEST(LoadingShimmerQmlTests, WithReduceMotionThePlaceholdersShowWithoutBandOrAnimation)
{
    QmlFixture qml;
    qml.environment()->setReduceMotion(true);
    ASSERT_NE(qml.loadInline(loadingShimmerScene), nullptr);
    EXPECT_FALSE(qml.findObject(QStringLiteral("shimmerPhaseAnimation"))->property("running").toBool());
    QQuickItem* name = qml.find(QStringLiteral("namePlaceholder"));
    // Only the movement goes with reduced motion; the grey shape still stands in for the content.
    EXPECT_TRUE(name->findChildren<QQuickItem*>(QStringLiteral("shimmerPlaceholderShape")).value(0)->isVisible());
    EXPECT_FALSE(shimmerBandOf(qml, "namePlaceholder")->isVisible());
}

TEST(LoadingShimmerQmlTests, AShimmeringViewIsHiddenFromAccessibility)
{
    // Accessibility is switched on before the scene is built. The inner block destroys the fixture
    // before it is switched off again.
    QAccessible::setActive(true);
    {
        QmlFixture qml;
        QQuickItem* root = qml.loadInline(loadingShimmerScene);
        ASSERT_NE(root, nullptr);
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(qml.window());
        EXPECT_FALSE(shimmerAccessibleNames(window).contains(QStringLiteral("Mix source")));
        root->setProperty("loading", false);
        // The same walk now finds the name, which shows that its absence above came from the
        // shimmer and not from a tree that couldn't be read.
        EXPECT_TRUE(shimmerAccessibleNames(window).contains(QStringLiteral("Mix source")));
    }
    QAccessible::setActive(false);
}

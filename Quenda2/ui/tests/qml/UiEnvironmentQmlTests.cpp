/*
 * Checks that QML reads UiEnvironment from the window its item is in, and that bindings follow
 * both a changed value and a change of window. The first test sets values through the fixture's
 * environment and reads them back through properties of the loaded items. The second moves one
 * item between two windows whose environments differ.
 */
#include <Quenda2/ui/UiEnvironment.h>

#include "support/QmlFixture.h"

#include <gtest/gtest.h>

#include <QQuickItem>

using quenda::ui::UiEnvironment;
using quenda::ui::test::QmlFixture;

TEST(UiEnvironmentQmlTests, ComponentsReadTheirWindowsEnvironmentAndFollowItsChanges)
{
    // GIVEN a window whose environment reduces motion
    QmlFixture qml;
    qml.environment()->setReduceMotion(true);
    // Both values are set before loading, so the first evaluation of the bindings must already see
    // them.
    qml.environment()->setLayoutWidth(720);
    QQuickItem* root = qml.loadInline(R"(
import QtQuick
import Quenda.UI
Item {
    width: 200; height: 100
    property bool reduceMotion: UiEnvironment.reduceMotion
    property bool panelChrome: UiEnvironment.usesPanelChrome
    property bool escapeAsksHome: UiEnvironment.escapeAsksHome
    property real layoutWidth: UiEnvironment.layoutWidth
    property bool homeOffered: UiEnvironment.homeExit !== null
    Item { objectName: "child"; property bool reduceMotion: UiEnvironment.reduceMotion }
}
)");
    ASSERT_NE(root, nullptr);
    // THEN the root and its children see it, with the defaults elsewhere
    EXPECT_TRUE(root->property("reduceMotion").toBool());
    // The child binds to the environment itself, not to the root's property, so it shows that
    // nested items reach it too.
    EXPECT_TRUE(qml.find(QStringLiteral("child"))->property("reduceMotion").toBool());
    EXPECT_FALSE(root->property("panelChrome").toBool());
    EXPECT_FALSE(root->property("escapeAsksHome").toBool());
    EXPECT_FALSE(root->property("homeOffered").toBool());
    EXPECT_EQ(root->property("layoutWidth").toDouble(), 720);

    // WHEN the host changes values THEN the bindings follow
    QObject homeExit;
    qml.environment()->setReduceMotion(false);
    qml.environment()->setEscapeAsksHome(true);
    qml.environment()->setHomeExit(&homeExit);
    EXPECT_FALSE(root->property("reduceMotion").toBool());
    EXPECT_TRUE(root->property("escapeAsksHome").toBool());
    EXPECT_TRUE(root->property("homeOffered").toBool());
    // homeExit is destroyed before the fixture, being declared after it, so the environment must
    // let go of it first.
    qml.environment()->setHomeExit(nullptr);
}

TEST(UiEnvironmentQmlTests, AnItemMovedIntoAnotherWindowReadsThatWindowsEnvironment)
{
    QmlFixture qml;
    QQuickItem* root = qml.loadInline(R"(
import QtQuick
import Quenda.UI
Item { width: 10; height: 10; property bool panelChrome: UiEnvironment.usesPanelChrome }
)");
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(root->property("panelChrome").toBool());

    QQuickWindow panel;
    // Only the second window is changed, so the value seen tells which environment the item reads.
    UiEnvironment::forWindow(&panel)->setUsesPanelChrome(true);
    root->setParentItem(panel.contentItem());
    EXPECT_TRUE(root->property("panelChrome").toBool());
    // Moved back before panel goes out of scope, so the item is not left in a window that is being
    // destroyed.
    root->setParentItem(qml.window()->contentItem());
    EXPECT_FALSE(root->property("panelChrome").toBool());
}

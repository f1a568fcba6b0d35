/*
 * Checks that a window fix placed as an item corrects the window it sits in, later from the event
 * loop, and does so again when it moves to another window. The tests move the item between
 * windows, wait for its applied signal, and read the result back with WindowFixes::isRestorable.
 */
#include <Quenda2/ui/WindowFixes.h>

#include "support/QmlFixture.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QSignalSpy>

using namespace quenda::ui;
using quenda::ui::test::QmlFixture;

TEST(WindowFixesQmlTests, RestorationIsTurnedOffOnceTheFixIsInAWindowAndAgainInEachNewWindow)
{
    // GIVEN a screen that places the fix as its background
    QmlFixture qml;
    QQuickItem* root = qml.loadInline(R"(
import QtQuick
import Quenda.UI
Item {
    width: 100; height: 50
    WindowRestorationDisabler { objectName: "fix" }
    TitlebarSeparatorRemover { objectName: "separator" }
}
)");
    ASSERT_NE(root, nullptr);
    auto* fix = qml.find<WindowRestorationDisabler>(QStringLiteral("fix"));
    ASSERT_NE(fix, nullptr);
    EXPECT_TRUE(WindowFixes::isRestorable(qml.window())) << "the fix waits for the event loop";

    // WHEN the event loop runs THEN the window is marked
    ASSERT_TRUE(QmlFixture::waitFor(fix, &WindowFix::applied));
    EXPECT_FALSE(WindowFixes::isRestorable(qml.window()));

    // WHEN the screen moves to a new window THEN that window is corrected too
    QQuickWindow second;
    // A new spy, so the signal from the first window is not counted for the second.
    QSignalSpy applied(fix, &WindowFix::applied);
    root->setParentItem(second.contentItem());
    ASSERT_TRUE(QmlFixture::waitFor(applied));
    EXPECT_EQ(applied.front().front().value<QWindow*>(), &second);
    EXPECT_FALSE(WindowFixes::isRestorable(&second));
    // The second window is declared after the fixture and so is destroyed first; the root has to
    // be out of it by then.
    root->setParentItem(qml.window()->contentItem());
}

TEST(WindowFixesQmlTests, AFixOutsideAWindowDoesNothingUntilItIsPlaced)
{
    WindowRestorationDisabler fix;
    QSignalSpy applied(&fix, &WindowFix::applied);
    // Gives a queued correction its chance to run, so the empty spy means that nothing was applied
    // and not that it was still waiting.
    QCoreApplication::processEvents();
    EXPECT_TRUE(applied.isEmpty());

    QQuickWindow window;
    EXPECT_TRUE(WindowFixes::isRestorable(&window));
    fix.setParentItem(window.contentItem());
    ASSERT_TRUE(QmlFixture::waitFor(applied));
    EXPECT_FALSE(WindowFixes::isRestorable(&window));
    // The window is destroyed before the fix, which was declared earlier, so the fix leaves it
    // first.
    fix.setParentItem(nullptr);
}

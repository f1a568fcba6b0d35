#include "WindowSizingFakes.h"

#include <Quenda2/shell/MainContentWindow.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

using quenda::shell::MainContentWindow;
using quenda::shell::test::FakeResizableWindow;

TEST(MainContentWindow, IsNotShownUntilAWindowIsAdoptedNorOnceItIsGone)
{
    MainContentWindow none;
    EXPECT_EQ(none.ifShown(), nullptr);
    EXPECT_EQ(none.frame(), QRectF());
    EXPECT_EQ(none.visibleScreenArea(), std::nullopt);
    none.setFrame(QRectF(0, 0, 10, 10), true); // nothing to move, and no fault

    auto fake = std::make_shared<FakeResizableWindow>();
    MainContentWindow shown(fake);
    EXPECT_EQ(shown.ifShown(), &shown);
    fake->present = false;
    EXPECT_EQ(shown.ifShown(), nullptr);
    shown.setFrame(QRectF(0, 0, 10, 10), false);
    EXPECT_TRUE(fake->frames.empty());
}

// The content is laid out below the menu bar the window draws, so the content's idea of the
// title bar (frame less layout rectangle) holds the decorations and the menu bar.
TEST(MainContentWindow, LaysTheContentOutBelowTheMenuBarAndSetsFramesAsGiven)
{
    auto fake = std::make_shared<FakeResizableWindow>();
    MainContentWindow window(fake);
    QSignalSpy chrome(&window, &MainContentWindow::chromeHeightChanged);
    window.setChromeHeight(24);
    window.setChromeHeight(24);
    window.setChromeHeight(-3);
    EXPECT_EQ(chrome.count(), 2);
    EXPECT_EQ(window.chromeHeight(), 0);
    window.setChromeHeight(24);

    const QSizeF content = fake->contentSize();
    EXPECT_EQ(window.contentLayoutRect(), QRectF(QPointF(0, 24), content));
    EXPECT_EQ(window.visibleScreenArea(), fake->screenArea);

    const QRectF target(40, 60, 1180, 760);
    window.setFrame(target, true);
    window.setFrame(target.translated(5, 0), false);
    ASSERT_EQ(fake->frames.size(), 2u);
    EXPECT_EQ(fake->frames[0], target);
    EXPECT_EQ(window.frame(), target.translated(5, 0));
    EXPECT_FALSE(window.isInLiveResize());
}

TEST(MainContentWindow, LeavesTheWindowAloneWhileTheRootScenesSizingMovesIt)
{
    // GIVEN the main window at the login size, flying to the main content
    auto fake = std::make_shared<FakeResizableWindow>();
    const QRectF login = fake->currentFrame;
    MainContentWindow window(fake);
    QSignalSpy held(&window, &MainContentWindow::framesHeldChanged);
    window.setFramesHeld(true);
    window.setFramesHeld(true);
    EXPECT_EQ(held.count(), 1);
    // WHEN the content asks for the room its first screen needs THEN the window stays as it is
    window.setFrame(QRectF(login.x(), login.y(), 342, 741), false);
    EXPECT_TRUE(fake->frames.empty());
    EXPECT_EQ(window.frame(), login);
    // AND once the window has landed the content's frames are set again
    window.setFramesHeld(false);
    window.setFrame(QRectF(40, 60, 1250, 800), false);
    EXPECT_EQ(window.frame(), QRectF(40, 60, 1250, 800));
}

TEST(MainContentWindow, PassesTheContentsWishForTheSettingsWindowOn)
{
    MainContentWindow window;
    QSignalSpy settings(&window, &MainContentWindow::settingsRequested);
    window.requestSettings();
    EXPECT_EQ(settings.count(), 1);
}

} // namespace

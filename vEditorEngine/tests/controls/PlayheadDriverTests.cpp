// The playhead driver factory: a new driver is idle until its owner starts it, ticks with the
// window's frames once started, and stops delivering when stopped or when its view has gone.

#include <vEditorEngine/controls/PlayheadDriving.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <memory>

namespace ve {
namespace {

class PlayheadDriverTests : public ::testing::Test {
protected:
    PlayheadDriverTests()
    {
        window.resize(100, 100);
        view = new QQuickItem(window.contentItem());
        window.show();
    }

    // Waits for the window to animate `frames` frames.
    void runFrames(int frames)
    {
        QSignalSpy animated(&window, &QQuickWindow::afterAnimating);
        for (int i = 0; i < frames; ++i) {
            window.update();
            ASSERT_TRUE(animated.wait(2000));
        }
    }

    QQuickWindow window;
    QQuickItem* view = nullptr;
};

TEST_F(PlayheadDriverTests, TheFactoryNeverStartsTheDriver)
{
    std::unique_ptr<PlayheadDriving> driver = makePlayheadDriver(view, 120);
    int ticks = 0;
    driver->onTick = [&] { ++ticks; };
    runFrames(3);
    EXPECT_FALSE(driver->isRunning());
    EXPECT_EQ(ticks, 0);
}

TEST_F(PlayheadDriverTests, AStartedDriverTicksWithTheFramesUntilStopped)
{
    std::unique_ptr<PlayheadDriving> driver = makePlayheadDriver(view, 0);
    int ticks = 0;
    driver->onTick = [&] { ++ticks; };
    driver->start();
    EXPECT_TRUE(driver->isRunning());
    runFrames(3);
    EXPECT_GE(ticks, 2);

    driver->stop();
    const int stoppedAt = ticks;
    runFrames(2);
    EXPECT_EQ(ticks, stoppedAt);
}

TEST_F(PlayheadDriverTests, ADriverWhoseViewIsGoneYieldsNoTicks)
{
    std::unique_ptr<PlayheadDriving> driver = makePlayheadDriver(view, 60);
    delete view;
    int ticks = 0;
    driver->onTick = [&] { ++ticks; };
    driver->start();
    EXPECT_FALSE(driver->isRunning());
    runFrames(2);
    EXPECT_EQ(ticks, 0);
}

} // namespace
} // namespace ve

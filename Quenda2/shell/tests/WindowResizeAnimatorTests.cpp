/*
 * Drives the window animator with virtual time and hand-fired ticks, and reads from a fake window
 * which frames and size limits it was given. A movement sets an eased frame on its ticks and the
 * target at its end, then waits until the desktop has reported that frame or a limit has passed;
 * only then come the size limits and the completion. Cancelling drops both, while a vanished
 * window still gets its completion. Sizes are given for the content and the fake's frame is 28
 * higher, so 726 becomes 754.
 */
#include "WindowSizingFakes.h"

#include <Quenda2/shell/WindowResizeAnimator.h>

#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

using quenda::shell::unlimitedWindowDimension;
using quenda::shell::WindowResizeAnimator;
using quenda::shell::test::FakeResizableWindow;
using quenda::shell::test::ManualFrameTicker;

namespace {

// The animator owns its ticker, so the rig keeps the state it shares with it: an empty `tick`
// means that nothing is running. The time and the ticks are declared before the animator because
// its initialiser uses them, and they outlive it.
struct AnimatorRig {
    sk::VirtualTime time;
    std::shared_ptr<ManualFrameTicker::State> ticks = std::make_shared<ManualFrameTicker::State>();
    std::shared_ptr<FakeResizableWindow> window = std::make_shared<FakeResizableWindow>();
    WindowResizeAnimator animator{std::make_unique<ManualFrameTicker>(ticks), time};

    AnimatorRig() { animator.setWindow(window); }

    // One tick after `step` of time.
    void tickAfter(std::chrono::nanoseconds step)
    {
        // The time moves before the tick, as the animator works out its progress from the clock
        // when it is ticked. A failed assertion here leaves only this function, not the test that
        // called it.
        time.pause(step);
        ASSERT_TRUE(ticks->tick) << "no animation is running";
        ticks->tick();
    }
    void runToEnd()
    {
        // The bound of 1000 ticks, about 8.3 seconds of virtual time, keeps an animation that
        // never ends from hanging the test.
        for (int i = 0; i < 1000 && ticks->tick; ++i) {
            tickAfter(WindowResizeAnimator::tickInterval);
        }
    }
};

} // namespace

TEST(WindowResizeAnimatorTests, easingStartsAtZeroEndsAtOneAndOvershootsOnlyWithAPositiveConstant)
{
    struct Case {
        double overshoot;
        bool passesBeyondOne;
    };
    for (const Case c : {Case{0.4, true}, Case{0.9, true}, Case{0, false}}) {
        SCOPED_TRACE(c.overshoot);
        EXPECT_NEAR(WindowResizeAnimator::easedValue(0, c.overshoot), 0, 1e-12);
        EXPECT_NEAR(WindowResizeAnimator::easedValue(1, c.overshoot), 1, 1e-12);
        double peak = 0;
        // A hundred steps are fine enough to meet the peak: about 1.005 for a constant of 0.4,
        // near 0.81 of the way, and about 1.03 for 0.9. With 0 the curve is 1 + (t - 1)^3, which
        // does not pass one; the margin of 1e-9 only absorbs rounding.
        for (int i = 0; i <= 100; ++i) {
            peak = std::max(peak, WindowResizeAnimator::easedValue(i / 100.0, c.overshoot));
        }
        EXPECT_EQ(peak > 1 + 1e-9, c.passesBeyondOne) << peak;
    }
    // 1 + 1.4 * (-0.5)^3 + 0.4 * (-0.5)^2
    EXPECT_DOUBLE_EQ(WindowResizeAnimator::easedValue(0.5, 0.4), 1 - 0.175 + 0.1);
}

TEST(WindowResizeAnimatorTests, clampingCentresOnTheOldFrameThenKeepsItInsideTheAvailableArea)
{
    const QRectF area(0, 25, 1440, 875); // x 0…1440, y 25…900
    struct Case {
        const char* name;
        QRectF current;
        QSizeF size;
        QRectF expected;
    };
    // Near the right edge the centred x would be 1300 + 50 - 200 = 1150, but the frame must end at
    // 1440, so it becomes 1040. At the bottom, y = 850 + 25 - 150 = 725 becomes 900 - 300 = 600. A
    // size beyond the area is not shrunk: the frame starts at the minimum edges and runs out over
    // the far ones.
    const Case cases[] = {
        {"room around", {500, 300, 340, 523}, {400, 523}, {470, 300, 400, 523}},
        {"near the right edge", {1300, 300, 100, 100}, {400, 100}, {1040, 300, 400, 100}},
        {"near the left and top edges", {0, 25, 100, 100}, {400, 300}, {0, 25, 400, 300}},
        {"near the bottom edge", {500, 850, 100, 50}, {100, 300}, {500, 600, 100, 300}},
        {"larger than the area: its minimum edges", {500, 300, 100, 100}, {2000, 1000}, {0, 25, 2000, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WindowResizeAnimator::clampedFrame(area, c.size, c.current), c.expected);
    }
    // Without a screen the centred frame stays as it is.
    EXPECT_EQ(WindowResizeAnimator::clampedFrame(std::nullopt, {2000, 1000}, {500, 300, 100, 100}),
              QRectF(-450, -150, 2000, 1000));
}

TEST(WindowResizeAnimatorTests, anAnimationTicks120TimesASecondOvershootsAndEndsExactlyOnTargetWithItsConstraints)
{
    AnimatorRig rig;
    rig.window->currentFrame = {500, 200, 340, 523};
    int completions = 0;
    rig.animator.animateContentSize({1250, 726}, 0.55, 0.9,
                                    {{342, 390}, {unlimitedWindowDimension, unlimitedWindowDimension}},
                                    [&] { ++completions; });
    // A 120th of a second in whole nanoseconds, with the fraction dropped.
    EXPECT_EQ(rig.ticks->interval, std::chrono::nanoseconds(8'333'333));
    EXPECT_FALSE(rig.window->minimum.has_value()) << "constraints wait for the end";
    rig.runToEnd();

    // The old frame's centre is kept: x = 500 + 170 - 625 = 45 and y = 200 + 261.5 - 377 = 84.5.
    const QRectF target(500 + 170 - 625, 200 + 261.5 - 377, 1250, 754);
    // 0.55 seconds at 120 ticks a second give about 66 frames; 60 leaves some room.
    ASSERT_GE(rig.window->frames.size(), 60u);
    double widest = 0;
    for (const QRectF& frame : rig.window->frames) {
        widest = std::max(widest, frame.width());
    }
    EXPECT_GT(widest, 1250) << "the overshoot passes beyond the target";
    EXPECT_EQ(rig.window->frames.back(), target);
    EXPECT_EQ(rig.window->minimum, QSizeF(342, 390));
    EXPECT_EQ(rig.window->maximum, QSizeF(unlimitedWindowDimension, unlimitedWindowDimension));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(rig.animator.isAnimating());
}

TEST(WindowResizeAnimatorTests, theMovementEndsOnceTheDesktopHasReportedTheLastFrameOrAfterTheSettleLimit)
{
    const struct {
        const char* name;
        std::chrono::nanoseconds reportedAfter; // none: never
        std::chrono::nanoseconds endsAfter;
    } cases[] = {
        {"reported a few ticks later", 3 * WindowResizeAnimator::tickInterval, 3 * WindowResizeAnimator::tickInterval},
        {"never reported", std::chrono::nanoseconds::max(), WindowResizeAnimator::settleLimit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a flight whose frames the desktop reports late
        AnimatorRig rig;
        rig.window->currentFrame = {500, 200, 340, 523};
        int completions = 0;
        const auto start = rig.time.monotonicNow();
        rig.animator.animateContentSize({1250, 726}, 0.55, 0.9, {{342, 390}, {342, 390}}, [&] { ++completions; });
        // Turned off only after the movement has been asked for and before its first tick, which
        // decides what the fake reports from then on.
        rig.window->reportsFrames = false;
        // WHEN its last frame is set, on the first tick of the movement's end
        const QRectF target(500 + 170 - 625, 200 + 261.5 - 377, 1250, 754);
        // 66 ticks of 8,333,333 ns make 549,999,978 ns, just short of the 550 ms, so the last
        // frame is set on the 67th.
        while (rig.ticks->tick && rig.time.monotonicNow() - start < std::chrono::milliseconds(550)) {
            rig.tickAfter(WindowResizeAnimator::tickInterval);
        }
        ASSERT_EQ(rig.window->currentFrame, target);
        // THEN the movement goes on, its constraints and completion held, until the report comes or
        // the limit passes
        std::chrono::nanoseconds waited{0};
        while (rig.ticks->tick && waited < c.endsAfter) {
            EXPECT_TRUE(rig.animator.isAnimating());
            EXPECT_EQ(completions, 0);
            EXPECT_FALSE(rig.window->minimum.has_value());
            // The last step is cut short where needed, so that the waiting adds up to exactly the
            // expected time even if that is no multiple of the tick.
            const std::chrono::nanoseconds step = std::min<std::chrono::nanoseconds>(
                WindowResizeAnimator::tickInterval, c.endsAfter - waited);
            waited += step;
            // Set before the tick, so that the same tick can see the report and end the movement.
            // In the case that is never reported the comparison stays false, and the settle limit
            // has to end it.
            rig.window->reportsFrames = waited >= c.reportedAfter;
            rig.tickAfter(step);
        }
        EXPECT_EQ(waited, c.endsAfter);
        EXPECT_FALSE(rig.animator.isAnimating());
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(rig.window->minimum, QSizeF(342, 390));
        EXPECT_EQ(rig.window->frames.back(), target) << "no frame is set while the report is awaited";
    }
}

TEST(WindowResizeAnimatorTests, aMovementAskedBeforeTheDesktopHasReportedTheLastFrameStartsFromWhereItPutsTheWindow)
{
    // GIVEN a window given a frame the desktop has not reported yet
    AnimatorRig rig;
    rig.window->currentFrame = {500, 200, 340, 523};
    rig.window->reportsFrames = false;
    // WHEN a movement is asked for THEN it sets no frame while the report is awaited
    rig.animator.animateContentSize({1250, 726}, 0, 0, {{342, 390}, {342, 390}});
    rig.tickAfter(WindowResizeAnimator::tickInterval);
    EXPECT_TRUE(rig.window->frames.empty());
    EXPECT_TRUE(rig.animator.isAnimating());
    // AND once the desktop reports where it put the window, the movement is centred there
    rig.window->currentFrame = {600, 200, 340, 523};
    rig.window->reportsFrames = true;
    rig.tickAfter(WindowResizeAnimator::tickInterval);
    rig.runToEnd();
    EXPECT_EQ(rig.window->frames.back(), QRectF(600 + 170 - 625, 200 + 261.5 - 377, 1250, 754));
    EXPECT_FALSE(rig.animator.isAnimating());
}

TEST(WindowResizeAnimatorTests, withoutOvershootTheFrameApproachesTheTargetWithoutPassingIt)
{
    AnimatorRig rig;
    rig.window->currentFrame = {500, 200, 1250, 754};
    rig.animator.animateContentSize({340, 495}, 0.55, 0, {{340, 495}, {340, 495}});
    rig.runToEnd();
    // The window shrinks here, so approaching without passing means that no width exceeds the one
    // before it and none drops below 340. The small tolerances allow for rounding.
    double previous = 1250;
    for (const QRectF& frame : rig.window->frames) {
        EXPECT_LE(frame.width(), previous + 1e-9);
        EXPECT_GE(frame.width(), 340 - 1e-9);
        previous = frame.width();
    }
}

TEST(WindowResizeAnimatorTests, aZeroDurationReachesTheTargetOnTheFirstTickAndAppliesTheEndConstraints)
{
    AnimatorRig rig;
    bool completed = false;
    rig.animator.animateContentSize({340, 600}, 0, 0, {{340, 600}, {340, 600}}, [&] { completed = true; });
    // No time passes at all, so progress cannot be elapsed time over duration, which would be 0 /
    // 0; a zero duration has to count as already at its end.
    rig.tickAfter(std::chrono::nanoseconds(0));
    EXPECT_EQ(rig.window->currentFrame.size(), QSizeF(340, 628));
    EXPECT_EQ(rig.window->minimum, QSizeF(340, 600));
    EXPECT_TRUE(completed);
    EXPECT_FALSE(rig.ticks->tick);
}

TEST(WindowResizeAnimatorTests, aWindowGoneMidwayEndsTheAnimationWithoutConstraintsButWithItsCompletion)
{
    AnimatorRig rig;
    int completions = 0;
    rig.animator.animateContentSize({1250, 726}, 0.55, 0.9, {{342, 390}, {1, 1}}, [&] { ++completions; });
    rig.tickAfter(std::chrono::milliseconds(100));
    const std::size_t framesSoFar = rig.window->frames.size();
    rig.window->present = false;
    // This tick finds the window gone and ends the movement at once. The completion still runs,
    // exactly once, so that a caller waiting for it can go on.
    rig.tickAfter(std::chrono::milliseconds(8));
    EXPECT_EQ(rig.window->frames.size(), framesSoFar);
    EXPECT_FALSE(rig.window->minimum.has_value());
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(rig.ticks->tick);
}

TEST(WindowResizeAnimatorTests, cancellingOrReplacingDropsTheCompletionAndLeavesTheWindowWhereItIs)
{
    AnimatorRig rig;
    int first = 0;
    int second = 0;
    rig.animator.animateContentSize({1250, 726}, 0.55, 0.9, {{342, 390}, {1, 1}}, [&] { ++first; });
    rig.tickAfter(std::chrono::milliseconds(100));
    const QRectF midway = rig.window->currentFrame;
    // Cancelling neither finishes the movement nor takes it back: the window keeps the frame of
    // its last tick, and its size limits are not touched.
    rig.animator.cancelAnimation();
    EXPECT_FALSE(rig.animator.isAnimating());
    EXPECT_EQ(rig.window->currentFrame, midway);
    EXPECT_FALSE(rig.window->minimum.has_value());

    // This one is cancelled before its first tick. It shares the counter of the movement before
    // it, so a final 0 shows that neither completion ran, not even once a later movement had come
    // to its end.
    rig.animator.animateContentSize({800, 600}, 0.55, 0.4, {{800, 600}, {800, 600}}, [&] { ++first; });
    rig.animator.cancelAnimation();
    rig.animator.animateContentSize({340, 495}, 0.55, 0.4, {{340, 495}, {340, 495}}, [&] { ++second; });
    rig.runToEnd();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST(WindowResizeAnimatorTests, applyingASizeIsImmediateFixedOrResizable)
{
    AnimatorRig rig;
    rig.window->currentFrame = {500, 200, 340, 523};
    // The frame is set inside the call, without a tick. A resizable window takes the given minimum
    // and has no upper limit.
    rig.animator.applyContentSize({1250, 726}, QSizeF(342, 390), true);
    EXPECT_EQ(rig.window->frames.size(), 1u);
    EXPECT_EQ(rig.window->currentFrame.size(), QSizeF(1250, 754));
    EXPECT_EQ(rig.window->minimum, QSizeF(342, 390));
    EXPECT_EQ(rig.window->maximum, QSizeF(unlimitedWindowDimension, unlimitedWindowDimension));

    // A window that is not resizable is fixed by giving it the content size as both minimum and
    // maximum.
    rig.animator.applyContentSize({340, 495}, std::nullopt, false);
    EXPECT_EQ(rig.window->minimum, QSizeF(340, 495));
    EXPECT_EQ(rig.window->maximum, QSizeF(340, 495));

    // Resizable but without a minimum of its own, the window takes the applied size as its
    // minimum, so it can grow from there but not shrink.
    rig.animator.applyContentSize({700, 500}, std::nullopt, true);
    EXPECT_EQ(rig.window->minimum, QSizeF(700, 500));
}

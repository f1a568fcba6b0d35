// Moving around the canvas: zoom steps, pinches, zoom to the selection and to fit, the zoom
// animation, vertical zoom, page-following of the playhead, revealing it and the drag auto-scroll.

#include <vEditorEngine/timeline/TimelineNavigation.h>

#include <gtest/gtest.h>

#include <limits>

namespace ve {
namespace {

using namespace TimelineNavigation;

// Checks the pure navigation arithmetic with hand-worked numbers, mostly at a scale of 80 or 100
// points per second in a 1000 point viewport. A zoom helper answers with a request that holds the
// new scale, a focal time and the viewport x where that time must stay, and focalScrollX turns the
// request into a scroll offset held inside the document. Helpers that return an optional use an
// empty one for "nothing to do", both for unusable input and for a move that would change nothing.
TEST(TimelineNavigationTests, ZoomStepsKeepTheCentreTimeAtTheCentre)
{
    // The centre lies at (400 + 500) / 80 = 11.25 s. At the new scale of 120 that time is at 1350
    // points, so a scroll of 850 puts it back at viewport x 500.
    const auto in = zoomBy(zoomInFactor, 80, 400, 1000, 60);
    ASSERT_TRUE(in);
    EXPECT_DOUBLE_EQ(in->pointsPerSecond, 120);
    EXPECT_DOUBLE_EQ(in->focalTime, 900.0 / 80);
    EXPECT_DOUBLE_EQ(in->viewportX, 500);
    EXPECT_DOUBLE_EQ(focalScrollX(*in, 60 * 120, 1000), 900.0 / 80 * 120 - 500);

    const auto out = zoomBy(1 / zoomInFactor, 80, 0, 1000, 60);
    ASSERT_TRUE(out);
    EXPECT_NEAR(out->pointsPerSecond, 53.33, 0.005);

    // A zero scale, a one-point viewport and a zero duration each give no request.
    EXPECT_FALSE(zoomBy(1.5, 0, 0, 1000, 60));
    EXPECT_FALSE(zoomBy(1.5, 80, 0, 1, 60));
    EXPECT_FALSE(zoomBy(1.5, 80, 0, 1000, 0));
}

TEST(TimelineNavigationTests, ZoomToFitAndToSelection)
{
    // 60 s at 16.34 points per second take about 980 of the 1000 points, so a fit leaves a little
    // room.
    const auto fit = zoomToFit(60, 1000);
    ASSERT_TRUE(fit);
    EXPECT_NEAR(fit->pointsPerSecond, 16.34, 0.005);
    EXPECT_EQ(fit->focalTime, 0);
    EXPECT_FALSE(zoomToFit(0, 1000));

    // Two selected seconds fill the 1000 points exactly, 1000 / 2 = 500, with the start of the
    // range on the left edge.
    const auto selection = zoomToSelection(TimeRange(3, 5), 60, 1000);
    ASSERT_TRUE(selection);
    EXPECT_DOUBLE_EQ(selection->pointsPerSecond, 500);
    EXPECT_DOUBLE_EQ(selection->focalTime, 3);
    EXPECT_DOUBLE_EQ(selection->viewportX, 0);
    EXPECT_FALSE(zoomToSelection(TimeRange(3, 3), 60, 1000));
    EXPECT_FALSE(zoomToSelection(std::nullopt, 60, 1000));
    EXPECT_FALSE(zoomToSelection(TimeRange(3, 5), 60, 1));
}

TEST(TimelineNavigationTests, ZoomIsHeldWithinItsLimits)
{
    const ZoomLimits limits;
    EXPECT_EQ(clampZoom(5, limits), 10);
    EXPECT_EQ(clampZoom(50000, limits), 20000);
    EXPECT_EQ(clampZoom(120, limits), 120);
    // NaN falls to the lower limit, so a bad scale never passes through the clamp.
    EXPECT_EQ(clampZoom(std::numeric_limits<double>::quiet_NaN(), limits), 10);
    EXPECT_EQ(clampZoom(std::numeric_limits<double>::infinity(), limits), 20000);
}

TEST(TimelineNavigationTests, APinchKeepsTheTimeUnderThePointer)
{
    // A magnification of 0.5 multiplies the scale by 1.5. The pointer is at content x 800, which
    // is 10 s, and at 800 - 300 = 500 in the viewport, so the scroll becomes 10 * 120 - 500 = 700.
    const auto step = pinchZoom(0.5, 80, 800, 300);
    ASSERT_TRUE(step);
    EXPECT_DOUBLE_EQ(step->pointsPerSecond, 120);
    EXPECT_DOUBLE_EQ(step->focalTime, 10);
    EXPECT_DOUBLE_EQ(step->viewportX, 500);
    EXPECT_DOUBLE_EQ(focalScrollX(*step, 100000, 1000), 700);
    EXPECT_FALSE(pinchZoom(0.5, 0, 800, 300));
}

TEST(TimelineNavigationTests, TheFocalScrollStaysWithinTheDocument)
{
    EXPECT_EQ(focalScrollX({120, 1, 500}, 5000, 1000), 0);     // would be negative
    EXPECT_EQ(focalScrollX({120, 100, 0}, 5000, 1000), 4000);  // beyond the end
    EXPECT_EQ(focalScrollX({120, 100, 0}, 500, 1000), 0);      // document narrower than the view
}

TEST(TimelineNavigationTests, TheZoomAnimationEasesOutAndEndsExactlyOnTheTarget)
{
    ZoomAnimation animation;
    animation.start(80, {120, 10, 500}, 1.0);
    EXPECT_TRUE(animation.isRunning());
    // Halfway through a cubic ease-out 0.5³ = 0.125 of the change is left, so the scale is 80 + 40
    // * 0.875 = 115.
    const ZoomRequest half = animation.tick(1.0 + 0.09);
    EXPECT_NEAR(half.pointsPerSecond, 80 + 40 * (1 - 0.125), 1e-9);
    EXPECT_TRUE(animation.isRunning());
    // This tick comes after the end. It must return the target itself, compared without a
    // tolerance, and stop the animation.
    const ZoomRequest last = animation.tick(1.0 + 0.2);
    EXPECT_EQ(last.pointsPerSecond, 120);
    EXPECT_EQ(last.focalTime, 10);
    EXPECT_FALSE(animation.isRunning());
}

TEST(TimelineNavigationTests, VerticalZoomScalesTheLanesAboutTheAnchor)
{
    const ZoomLimits limits{1, 4};
    // The anchor at 300 in the lanes moves to 600 when their height doubles. Less its 100 points
    // in the viewport, that gives a scroll of 500.
    const auto step = verticalZoom(2, 1, limits, 960, 0, 300, 100, 500);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->zoom, 2);
    EXPECT_EQ(step->lanesHeight, 1920);
    EXPECT_EQ(step->scrollY, 500);
    EXPECT_EQ(verticalZoom(9, 1, limits, 960, 0, 0, 0, 500)->zoom, 4);
    EXPECT_FALSE(verticalZoom(0.5, 1, limits, 960, 0, 0, 0, 500)); // clamped to 1, unchanged
    EXPECT_FALSE(verticalZoom(2, 0, limits, 960, 0, 0, 0, 500));
}

// An empty expected value means that the view stays where it is.
struct FollowCase {
    double time;
    double scrollX;
    std::optional<double> expected;
};

TEST(TimelineNavigationTests, FollowingPagesWhenThePlayheadLeavesTheBand)
{
    // 100 pt/s, a 1000 pt viewport over a 10 000 pt document.
    const FollowCase cases[] = {
        {8.2, 0, std::nullopt},  // at 82 %: not past it
        {8.25, 0, 525},          // past 82 %: lands at 30 %
        {10.5, 1000, std::nullopt}, // at 5 %: not below it
        {10.4, 1000, 740},          // below 5 %
        {2, 1000, 0},            // left of the viewport: recentred, held at 0
        {99.5, 9000, std::nullopt}, // the target is the end already
    };
    // The band is measured from the viewport's left edge: 10.4 s is at 1040, only 40 points in, so
    // the page moves to 1040 - 300 = 740. For 99.5 s the target 9650 is held at 9000, which is the
    // current scroll, hence no move.
    for (const FollowCase& c : cases) {
        EXPECT_EQ(followTarget(c.time, 100, c.scrollX, 1000, 10000, PlayheadFollowConfiguration::defaultConfiguration),
                  c.expected)
            << c.time << " at " << c.scrollX;
    }
    EXPECT_FALSE(followTarget(8.25, 0, 0, 1000, 10000, PlayheadFollowConfiguration::defaultConfiguration));
}

TEST(TimelineNavigationTests, RevealingThePlayheadKeepsAMargin)
{
    // A playhead beyond the right edge ends up 80 points inside that edge, one beyond the left
    // edge 80 points inside the left. The margin shrinks to 15 % of the width where that is less
    // than 80, as with 400 points.
    EXPECT_EQ(revealTarget(30, 100, 0, 1000, 10000), 3000 - 1000 + 80);
    EXPECT_EQ(revealTarget(5, 100, 1000, 1000, 10000), 500 - 80);
    EXPECT_EQ(revealTarget(15, 100, 1000, 1000, 10000), std::nullopt);
    EXPECT_EQ(revealTarget(15, 100, 1000, 400, 10000), 1500 - 400 + 60); // 15 % of a narrow view
}

TEST(TimelineNavigationTests, DragAutoScrollStepsOnlyNearTheBodysEdges)
{
    // The body runs from 24 to 1000. A step needs a distance of less than 32 points from an edge,
    // so 56 and 968 already give 0, and so do positions outside the body.
    const struct {
        double y;
        double step;
    } cases[] = {{24, -16}, {24 + 31.9, -16}, {24 + 32, 0}, {500, 0}, {1000 - 32, 0}, {1000 - 31, 16}, {1000, 16},
                 {1001, 0}, {23, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(dragAutoScrollStep(c.y, 24, 1000), c.step) << c.y;
    }
}

} // namespace
} // namespace ve

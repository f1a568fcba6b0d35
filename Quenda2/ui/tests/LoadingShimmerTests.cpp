/*
 * Checks the moving band shown over loading placeholders: its geometry, its colours and the flags
 * that decide whether it is visible. The view drives the phase and the model turns phase and width
 * into a position. Activating the shimmer puts the phase back to its start, so a test that sets a
 * phase has to activate first.
 */
#include <Quenda2/ui/LoadingShimmer.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace quenda::ui;

TEST(LoadingShimmerTests, TheBandIsAThirdWideAndSweepsFromBeyondOneEdgeToBeyondTheOther)
{
    // The band is width / 3 wide and its left edge lies at phase * width, so 0.25 * 300 gives 75.
    // At phase -1 it covers -300 to -200 and at 1.5 it starts at 450, both outside the 300 points.
    // A width of 0 must give zeros.
    const struct {
        double width;
        double phase;
        double bandWidth;
        double leadingEdge;
    } cases[] = {
        {300, -1.0, 100, -300}, {300, 1.5, 100, 450}, {300, 0, 100, 0},
        {300, 0.25, 100, 75},   {90, -1.0, 30, -90},  {0, 1.5, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << " phase " << c.phase);
        LoadingShimmerModel shimmer;
        // Comes before setPhase, because activation resets the phase and would discard the value
        // of the case.
        shimmer.setActive(true);
        shimmer.setWidth(c.width);
        shimmer.setPhase(c.phase);
        EXPECT_DOUBLE_EQ(shimmer.bandWidth(), c.bandWidth);
        EXPECT_DOUBLE_EQ(shimmer.bandX(), c.leadingEdge);
    }
    // One sweep: from -1.0 to 1.5, linear, in 1.1 s, then again from the start.
    EXPECT_DOUBLE_EQ(LoadingShimmerModel::startPhase(), -1.0);
    EXPECT_DOUBLE_EQ(LoadingShimmerModel::endPhase(), 1.5);
    EXPECT_EQ(LoadingShimmerModel::phaseDuration(), 1100);
    // The band's gradient: clear at both ends, white at 0.35 in the middle.
    EXPECT_EQ(LoadingShimmerModel::bandClearColor().alpha(), 0);
    EXPECT_NEAR(LoadingShimmerModel::bandPeakColor().alphaF(), 0.35, 1e-4);
    // rgb() ignores the alpha, which is why the opacity is checked on its own above.
    EXPECT_EQ(LoadingShimmerModel::bandPeakColor().rgb(), QColor(255, 255, 255).rgb());
}

TEST(LoadingShimmerTests, ReduceMotionKeepsThePlaceholdersWithoutBandOrSweep)
{
    const struct {
        bool active;
        bool reduceMotion;
        bool redacted;
        bool showsBand;
        bool animates;
    } cases[] = {
        {true, false, true, true, true},
        {true, true, true, false, false},
        {false, false, false, false, false},
        {false, true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "active " << c.active << " reduceMotion " << c.reduceMotion);
        LoadingShimmerModel shimmer;
        // Set before activation, so the flags must be right from the moment the shimmer appears.
        shimmer.setReduceMotion(c.reduceMotion);
        shimmer.setActive(c.active);
        EXPECT_EQ(shimmer.redacted(), c.redacted);
        EXPECT_EQ(shimmer.showsBand(), c.showsBand);
        EXPECT_EQ(shimmer.animatesOnAppear(), c.animates);
    }
}

TEST(LoadingShimmerTests, TurningReduceMotionOnHidesTheBandAtOnce)
{
    LoadingShimmerModel shimmer;
    shimmer.setActive(true);
    shimmer.setWidth(300);
    shimmer.setPhase(0.5);
    QSignalSpy changed(&shimmer, &LoadingShimmerModel::changed);
    shimmer.setReduceMotion(true);
    // Several derived values change here, yet they share one notification.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(shimmer.showsBand());
    EXPECT_TRUE(shimmer.redacted());
    // The sweep already running is not stopped: the phase is the view's to keep animating.
    EXPECT_DOUBLE_EQ(shimmer.phase(), 0.5);
}

TEST(LoadingShimmerTests, ShowingTheShimmerAgainStartsANewSweepFromTheStart)
{
    LoadingShimmerModel shimmer;
    shimmer.setWidth(300);
    shimmer.setActive(true);
    // A phase away from the start, so the -1.0 expected later can only come from the restart.
    shimmer.setPhase(1.2);
    shimmer.setActive(false);
    EXPECT_FALSE(shimmer.redacted());
    shimmer.setActive(true);
    EXPECT_DOUBLE_EQ(shimmer.phase(), -1.0);
    // The width survives the deactivation: -1.0 * 300 gives -300.
    EXPECT_DOUBLE_EQ(shimmer.bandX(), -300);
}

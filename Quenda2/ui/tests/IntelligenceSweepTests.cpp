// The sweep border's arc: where it lies at each phase, how time maps to the phase, the still arc
// with reduced motion, and the conical gradient that draws it.

#include <Quenda2/ui/IntelligenceSweep.h>

#include <gtest/gtest.h>

using quenda::ui::IntelligenceSweepModel;

namespace {

TEST(IntelligenceSweep, theArcRunsClockwiseOneTurnEvery2Point6Seconds)
{
    struct Case {
        double seconds;
        double start;
    };
    const Case cases[] = {{0, 140}, {1.3, 320}, {2.6, 140}, {3.9, 320}, {0.65, 230}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        const double phase = IntelligenceSweepModel::phaseAt(c.seconds);
        EXPECT_NEAR(IntelligenceSweepModel::startAngleFor(phase, 140), c.start, 1e-9);
    }

    IntelligenceSweepModel sweep;
    sweep.setSweepOffset(140);
    sweep.setSweepSpan(130);
    EXPECT_EQ(sweep.startAngle(), 140);
    EXPECT_EQ(sweep.endAngle(), 270);
    sweep.setPhase(0.5);
    EXPECT_EQ(sweep.startAngle(), 320);
    EXPECT_EQ(sweep.endAngle(), 450);
}

TEST(IntelligenceSweep, withReducedMotionTheArcStandsAtTheOffsetAndStartsOverAfterwards)
{
    IntelligenceSweepModel sweep;
    sweep.setPhase(0.25);
    sweep.setReduceMotion(true);
    EXPECT_FALSE(sweep.animates());
    EXPECT_EQ(sweep.startAngle(), 140);
    sweep.setPhase(0.75);
    EXPECT_EQ(sweep.startAngle(), 140);

    sweep.setReduceMotion(false);
    EXPECT_TRUE(sweep.animates());
    EXPECT_EQ(sweep.phase(), 0);
}

TEST(IntelligenceSweep, theCounterClockwiseGradientStartsAtTheArcsFarEnd)
{
    IntelligenceSweepModel sweep; // 140 to 270 degrees clockwise
    EXPECT_EQ(sweep.conicalAngle(), 90);
    EXPECT_NEAR(sweep.arcFraction(), 130.0 / 360.0, 1e-12);
    sweep.setPhase(0.5); // 320 to 450
    EXPECT_EQ(sweep.conicalAngle(), 270);
}

} // namespace

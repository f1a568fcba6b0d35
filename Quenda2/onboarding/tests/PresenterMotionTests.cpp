// The presenter bubble's spring and the motion the lens draws from.

#include <Quenda2/onboarding/OnboardingVoiceMeter.h>
#include <Quenda2/onboarding/PresenterBubblePhysics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quenda::onboarding;

namespace {

// Checks one step of the bubble's spring against arithmetic written out in the test, then the flow
// and band levels that voice and bubble speed produce. The spring tests start from moving(), whose
// values are all non-zero, so a state left alone can be told from one that was cleared. The motion
// tests feed meters built by voice() and spectrum() to update(), with a time in seconds, and
// compare with closed formulas.
PresenterBubblePhysics moving()
{
    PresenterBubblePhysics p;
    p.position = {10, 20};
    p.velocity = {30, -40};
    p.acceleration = {5, 6};
    return p;
}

// In order: stiffness, damping ratio, vertical lift added to the target, longest step in seconds,
// and whether it snaps. With the lift of -12 a target at y 400 pulls toward 388.
const PresenterSpring spring{220, 0.8, -12, 1.0 / 30, false};

OnboardingVoiceMeter voice(double rms, double peak, OnboardingVoiceSpectrum spectrum = {})
{
    OnboardingVoiceMeter m;
    m.rms = rms;
    m.peak = peak;
    m.spectrum = spectrum;
    return m;
}

OnboardingVoiceSpectrum spectrum(double low, double lowMid, double highMid, double high)
{
    OnboardingVoiceSpectrum s;
    s.low = low;
    s.lowMid = lowMid;
    s.highMid = highMid;
    s.high = high;
    return s;
}

} // namespace

TEST(PresenterBubblePhysics, ASnapLandsOnTheTargetWithoutLiftWhateverTheStep)
{
    // The snap must be decided before the step is judged: zero, negative and NaN times leave an
    // ordinary spring untouched, yet here the bubble still has to land, at y 400 and not at the
    // lifted 388.
    for (const double dt : {0.0, -1.0, 0.016, std::numeric_limits<double>::quiet_NaN()}) {
        auto p = moving();
        auto snapping = spring;
        snapping.snaps = true;
        p.step({300, 400}, dt, snapping);
        EXPECT_EQ(p.position, (PresenterBubblePhysics::Point{300, 400})) << dt;
        EXPECT_EQ(p.velocity, (PresenterBubblePhysics::Point{}));
        EXPECT_EQ(p.acceleration, (PresenterBubblePhysics::Point{}));
    }
}

TEST(PresenterBubblePhysics, AStepOfNoTimeLeavesEverythingAsItWas)
{
    // NaN compares false with everything, so a guard that only asks for dt <= 0 would let it
    // through and spoil the position for good.
    for (const double dt : {0.0, -0.5, std::numeric_limits<double>::quiet_NaN()}) {
        auto p = moving();
        p.step({300, 400}, dt, spring);
        EXPECT_EQ(p.position, moving().position);
        EXPECT_EQ(p.velocity, moving().velocity);
        EXPECT_EQ(p.acceleration, moving().acceleration);
    }
}

TEST(PresenterBubblePhysics, ALongFrameIntegratesAsOneLongestStep)
{
    auto slow = moving();
    slow.step({300, 400}, 0.5, spring);
    auto capped = moving();
    capped.step({300, 400}, 1.0 / 30, spring);
    EXPECT_EQ(slow.position, capped.position);
    EXPECT_EQ(slow.velocity, capped.velocity);
    EXPECT_EQ(slow.acceleration, capped.acceleration);
}

TEST(PresenterBubblePhysics, OneStepPullsTheVelocityFirstTowardTheLiftedTarget)
{
    auto p = moving();
    const double h = 1.0 / 60;
    p.step({300, 400}, h, spring);
    // Damping is twice the ratio times the root of the stiffness, about 23.73 here. So vx = 30 +
    // (63800 - 712) / 60, about 1081.5.
    const double c = 2 * 0.8 * std::sqrt(220.0);
    const double vx = 30 + h * (220 * (300 - 10) - c * 30);
    const double vy = -40 + h * (220 * (400 - 12 - 20) - c * -40);
    EXPECT_DOUBLE_EQ(p.velocity.x, vx);
    EXPECT_DOUBLE_EQ(p.velocity.y, vy);
    // The position moves with the new velocity, not the old one: about 10 + 1081.5 / 60 = 28.0 in
    // x.
    EXPECT_DOUBLE_EQ(p.position.x, 10 + h * vx);
    EXPECT_DOUBLE_EQ(p.position.y, 20 + h * vy);
    // The reported acceleration is smoothed over 0.05 s rather than taken raw; a 1/60 s step
    // covers about 28% of the way to the new value.
    const double alpha = 1 - std::exp(-h / 0.05);
    EXPECT_DOUBLE_EQ(p.acceleration.x, 5 + alpha * ((vx - 30) / h - 5));
    EXPECT_DOUBLE_EQ(p.acceleration.y, 6 + alpha * ((vy + 40) / h - 6));
}

TEST(PresenterBubblePhysics, ACriticallyDampedSpringSettlesOnTheLiftedTarget)
{
    PresenterBubblePhysics p;
    const PresenterSpring critical{180, 1, -8, 1.0 / 30, false};
    // Ten seconds of frames, long enough for the remaining distance to fall far below the
    // tolerance. The target's y is 50 - 8 = 42.
    for (int i = 0; i < 600; ++i) {
        p.step({100, 50}, 1.0 / 60, critical);
    }
    EXPECT_NEAR(p.position.x, 100, 1e-6);
    EXPECT_NEAR(p.position.y, 42, 1e-6);
}

TEST(PresenterMotion, TheVoiceAndTheBubbleSpeedDriveTheFlow)
{
    struct Case {
        OnboardingVoiceMeter meter;
        double speed;
        double drive;
    };
    // The drive is the larger of voice and movement, not their sum: in the last case the voice
    // gives 0.32 and 300 / 1500 only 0.2. The voice itself is the larger of rms and 0.68 of the
    // peak.
    const Case cases[] = {
        {voice(0, 0.5), 0, 0.32 * 0.34}, // voice is 0.68 of the peak
        {voice(0.5, 0.5), 0, 0.32 * 0.5},
        {{}, 3000, 1},                             // movement saturates at 1500 points per second
        {{}, 750, 0.5},
        {{}, -20, 0},
        {voice(1, 1), 300, 0.32},
    };
    for (const auto& c : cases) {
        PresenterMotion motion;
        motion.update(c.meter, c.speed, 0.1);
        // The 0.012 keeps the flow creeping at no drive; at full drive a turn takes 6 / 1.012,
        // about 5.9 s.
        EXPECT_NEAR(motion.flow, (c.drive + 0.012) * 0.1 / 6, 1e-12) << c.speed;
        EXPECT_EQ(motion.bands.low, 0.0); // no spectrum, no shells
    }
}

TEST(PresenterMotion, BandsRiseWithTheirAttackAndVanishWithoutSpectrum)
{
    PresenterMotion motion;
    const OnboardingVoiceMeter low = voice(0.4, 0.6, spectrum(0.5, 0, 0, 0));
    motion.update(low, 0, 0.02);
    EXPECT_NEAR(motion.bands.low, 0.5 * (1 - std::exp(-1.0)), 1e-12);
    EXPECT_NEAR(motion.bands.low, 0.316, 5e-4);
    EXPECT_EQ(motion.bands.high, 0.0);

    // Falling uses the release time.
    const double before = motion.bands.low;
    motion.update(voice(0.4, 0.6, spectrum(0.1, 0, 0, 0.2)), 0, 0.02);
    EXPECT_NEAR(motion.bands.low, before + (0.1 - before) * (1 - std::exp(-0.02 / 0.09)), 1e-12);
    // The high band starts from zero, so it rises with its own attack of 0.011 s in the same
    // update in which the low band falls.
    EXPECT_NEAR(motion.bands.high, 0.2 * (1 - std::exp(-0.02 / 0.011)), 1e-12);

    // A voice without spectrum drops every shell at once, with no release tail.
    motion.update(voice(0.4, 0.6), 0, 0.02);
    EXPECT_EQ(motion.bands.low, 0.0);
    EXPECT_EQ(motion.bands.high, 0.0);
}

TEST(PresenterMotion, FlowWrapsIntoTheUnitInterval)
{
    PresenterMotion motion;
    motion.flow = 0.9;
    // drive 1: 1.012 * dt / 6 = 0.35 reaches 1.25
    motion.update({}, 3000, 0.35 * 6 / 1.012);
    EXPECT_NEAR(motion.flow, 0.25, 1e-12);
    for (int i = 0; i < 2000; ++i) {
        motion.update(voice(1, 1, spectrum(0.3, 0.2, 0.1, 0.4)), 1500.0 * (i % 3), 0.037 * (i % 5 + 1));
        ASSERT_GE(motion.flow, 0.0);
        // Exactly 1 is outside the interval and has to come back as 0.
        ASSERT_LT(motion.flow, 1.0);
    }
}

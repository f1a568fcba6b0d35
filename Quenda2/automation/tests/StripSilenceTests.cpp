#include <Quenda2/automation/tracks/ProToolsStripSilence.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace quenda {
namespace {

using Target = ProToolsStripSilence::SliderTarget;

TEST(StripSilenceTargets, TheFourSlidersAreAskedForTheSettingsInTheirOwnUnitsAndRanges)
{
    // GIVEN settings of -42 dBFS, 0.25 s, 10 ms and 20 ms
    StripSilenceParams params;
    params.thresholdDBFS = -42;
    params.minDurationSeconds = 0.25;
    params.startPadMs = 10;
    params.endPadMs = 20;

    // WHEN they are turned into slider targets
    const std::vector<Target> targets = ProToolsStripSilence::sliderTargets(params);

    // THEN threshold, min duration (in ms), clip start and clip end follow, top to bottom
    ASSERT_EQ(targets.size(), 4u);
    const std::vector<std::string> names{"threshold", "min duration", "clip start", "clip end"};
    const double requested[] = {-42, 250, 10, 20};
    const double lows[] = {-96, 0, 0, 0};
    const double highs[] = {0, 4000, 4000, 4000};
    for (std::size_t index = 0; index < 4; ++index) {
        EXPECT_EQ(targets[index].name, names[index]);
        EXPECT_DOUBLE_EQ(targets[index].requested, requested[index]);
        EXPECT_EQ(targets[index].low, lows[index]);
        EXPECT_EQ(targets[index].high, highs[index]);
        EXPECT_FALSE(targets[index].slider);
    }
}

TEST(StripSilenceTargets, AValueIsClampedIntoItsRangeAndGivesItsFractionOfTheBar)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        double requested;
        double low;
        double high;
        std::optional<double> clamped;
        std::optional<double> fraction;
    };
    const Case cases[] = {
        {"threshold below the range", -120, -96, 0, -96, 0.0},
        {"threshold in the range", -48, -96, 0, -48, 0.5},
        {"threshold above the range", 6, -96, 0, 0, 1.0},
        {"min duration above the range", 5000, 0, 4000, 4000, 1.0},
        {"start pad of 1000 ms", 1000, 0, 4000, 1000, 0.25},
        {"negative pad", -5, 0, 4000, 0, 0.0},
        {"not a number", nan, 0, 4000, std::nullopt, std::nullopt},
        {"infinite", inf, 0, 4000, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a target asking this value of this range
        const Target target{std::nullopt, c.requested, c.low, c.high, "t"};
        // WHEN it is clamped and turned into a fraction THEN both are as expected
        EXPECT_EQ(target.clamped(), c.clamped);
        EXPECT_EQ(target.fraction(), c.fraction);
    }
}

} // namespace
} // namespace quenda

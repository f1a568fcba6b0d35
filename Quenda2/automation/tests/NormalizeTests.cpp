// The pieces of the Normalize run that need no Pro Tools: how the level control's text is read,
// and the texts the run gives the user.

#include <Quenda2/automation/tracks/ProToolsAudioSuiteNormalize.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using quenda::NormalizeInputMode;
using quenda::NormalizeMode;
using Normalize = quenda::ProToolsAudioSuiteNormalize;

// A reading has three possible outcomes: a finite level, minus infinity for a silent setting, or
// no value when the text is not a level. The table holds rows for each.
TEST(NormalizeDecibels, ReadsTheLevelControlsText)
{
    struct Case {
        std::optional<std::string> text;
        // Empty means the text must be refused; minus infinity is a level that was read, so the
        // two must not be merged.
        std::optional<double> decibels;
    };
    const double minusInfinity = -std::numeric_limits<double>::infinity();
    // The unit may be missing, touch the number or even precede it: "dB-6dB" reads as -6. Leftover
    // text refuses the whole reading, so "-3.0 dB peak" gives nothing rather than -3, and so do a
    // decimal comma, a doubled sign and NaN.
    const std::vector<Case> cases{
        {"-3.0 dB", -3.0},
        {"-14.0dB", -14.0},
        {"  0.0 dB  ", 0.0},
        {"0", 0.0},
        {"+1.5 dB", 1.5},
        {"-23", -23.0},
        {"-INF dB", minusInfinity},
        {"-inf dB", minusInfinity},
        {"Infinite", minusInfinity},
        {"dB-6dB", -6.0},
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {"dB", std::nullopt},
        {"-3.0 dBFS", std::nullopt},
        {"-3,0 dB", std::nullopt},
        {"about -3 dB", std::nullopt},
        {"-3.0 dB peak", std::nullopt},
        {"+-3", std::nullopt},
        {"NaN dB", std::nullopt},
        {"--3", std::nullopt},
    };
    for (const Case& c : cases) {
        // GIVEN the control's text  WHEN it is read  THEN the level it holds, or none
        const std::optional<double> read = Normalize::parseDecibels(c.text);
        // A mismatch ends the test here, because the comparison below dereferences both optionals.
        // The fallback label is needed for the row that has no text.
        ASSERT_EQ(read.has_value(), c.decibels.has_value()) << c.text.value_or("(none)");
        if (read) {
            // Equality is exact, which also holds for two equal infinities; a tolerance check
            // would subtract them and get NaN.
            EXPECT_EQ(*read, *c.decibels) << *c.text;
        }
    }
}

TEST(NormalizeMessages, CapMessageShowsTheRequestedLevelSigned)
{
    struct Case {
        float requested;
        std::string message;
    };
    // The plus sign stays even when rounding leaves zero: 0.04 is shown as "+0.0".
    const std::vector<Case> cases{
        {2.5F, "Level normalized to 0 dBFS instead of +2.5 dBFS — Pro Tools' Normalize stops at 0"},
        {0.04F, "Level normalized to 0 dBFS instead of +0.0 dBFS — Pro Tools' Normalize stops at 0"},
        {12.0F, "Level normalized to 0 dBFS instead of +12.0 dBFS — Pro Tools' Normalize stops at 0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Normalize::capMessage(c.requested), c.message);
    }
}

TEST(NormalizeMessages, TallyCountsTheTracksLeftOver)
{
    // The tracks left over come first, the total second.
    EXPECT_EQ(Normalize::tallyMessage(2, 5), "Level not normalized on 2 of 5 track(s)");
    EXPECT_EQ(Normalize::tallyMessage(1, 1), "Level not normalized on 1 of 1 track(s)");
    EXPECT_EQ(Normalize::tallyMessage(12, 140), "Level not normalized on 12 of 140 track(s)");
}

TEST(NormalizeSettingsTexts, WhatTheWindowMustRead)
{
    EXPECT_EQ(Normalize::popUpText(NormalizeInputMode::mono), "mono mode");
    EXPECT_EQ(Normalize::popUpText(NormalizeInputMode::multiInput), "multi-input mode");
    EXPECT_EQ(Normalize::measureText(NormalizeMode::rms), "RMS");
    EXPECT_EQ(Normalize::measureText(NormalizeMode::peak), "Peak");
}

TEST(NormalizeSettingsTexts, TypedLevelHasOneDecimal)
{
    struct Case {
        double level;
        std::string typed;
    };
    // Rounding goes to the nearest tenth, not toward zero: -0.96 becomes "-1.0", where cutting
    // digits off would give "-0.9".
    const std::vector<Case> cases{{-14, "-14.0"}, {0, "0.0"}, {-3.04, "-3.0"}, {-3.2, "-3.2"}, {-0.96, "-1.0"}};
    for (const Case& c : cases) {
        EXPECT_EQ(Normalize::typedLevel(c.level), c.typed) << c.level;
    }
}

} // namespace

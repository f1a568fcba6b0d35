// The fader's decibel scale and the per-track gains: tables of what the mixer, the track headers
// and the player see.

#include <vEditorEngine/audio/FaderLevel.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using ve::FaderLevel;
using ve::MultiTrackMix;

// NaN compares unequal to everything, itself included, so a test that expects it back has to ask
// std::isnan; an EXPECT_EQ row in a table would fail.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// Stays in float because its results are compared with EXPECT_EQ below: a power taken in double
// could round differently in the last bit.
float tenTo(float exponent)
{
    return std::pow(10.0F, exponent);
}

TEST(FaderLevel, ConstantsAreTheFadersTravelUnityAndBoostLimit)
{
    EXPECT_EQ(FaderLevel::range.lowerBound, -60.0F);
    EXPECT_EQ(FaderLevel::range.upperBound, 12.0F);
    EXPECT_EQ(FaderLevel::unityDB, 0.0F);
    EXPECT_EQ(FaderLevel::maxNormalizationBoost, 24.0F);
}

TEST(FaderLevel, ClampsToTheRangeAndLeavesNaN)
{
    const std::vector<std::pair<float, float>> cases{
        {-100.0F, -60.0F}, {-60.0F, -60.0F}, {-59.5F, -59.5F}, {0.0F, 0.0F},
        {12.0F, 12.0F},    {40.0F, 12.0F},   {-inf, -60.0F},   {inf, 12.0F},
    };
    for (const auto& [dB, expected] : cases) {
        EXPECT_EQ(FaderLevel::clamp(dB), expected) << dB;
    }
    EXPECT_TRUE(std::isnan(FaderLevel::clamp(nan)));
}

TEST(FaderLevel, GainIsSilentAtTheFloorUnityAtZeroAndCappedAtTwelve)
{
    // The floor is exactly 0, not the 0.001 that 10^(-60/20) would give, so a fader pulled all the
    // way down is truly silent.
    EXPECT_EQ(FaderLevel::gain(-60.0F), 0.0F);
    EXPECT_EQ(FaderLevel::gain(-75.0F), 0.0F);
    EXPECT_EQ(FaderLevel::gain(-inf), 0.0F);
    // clamp hands NaN back unchanged, so gain cannot lean on clamping alone to turn it into
    // silence.
    EXPECT_EQ(FaderLevel::gain(nan), 0.0F);
    EXPECT_EQ(FaderLevel::gain(0.0F), 1.0F);
    EXPECT_EQ(FaderLevel::gain(-0.0F), 1.0F);
    EXPECT_FLOAT_EQ(FaderLevel::gain(12.0F), 3.9810717F);
    EXPECT_EQ(FaderLevel::gain(20.0F), FaderLevel::gain(12.0F));
    EXPECT_EQ(FaderLevel::gain(inf), FaderLevel::gain(12.0F));
    // Just above the floor the formula still holds: -59.9 dB gives 10^(-2.995), about 0.00101, and
    // the next step down to -60 dB drops straight to 0.
    const std::vector<std::pair<float, float>> cases{
        {-6.0F, 0.50118723F}, {6.0F, 1.9952623F}, {-20.0F, 0.1F}, {-59.9F, 0.0010115795F}};
    for (const auto& [dB, expected] : cases) {
        EXPECT_FLOAT_EQ(FaderLevel::gain(dB), expected) << dB;
        // The literal above allows a few units in the last place; this one pins the formula
        // itself, 10^(dB/20), bit for bit.
        EXPECT_EQ(FaderLevel::gain(dB), tenTo(dB / 20.0F)) << dB;
    }
}

TEST(FaderLevel, DecibelsOfAGainAreUnclampedWithExactZeroAndFloor)
{
    EXPECT_EQ(FaderLevel::decibels(0.0F), -inf);
    EXPECT_EQ(FaderLevel::decibels(-0.0F), -inf);
    EXPECT_EQ(FaderLevel::decibels(1.0F), 0.0F);
    // The sign of a gain is dropped: -1 is as loud as 1, so both read 0 dB, and -0.5 reads the
    // same as 0.5.
    EXPECT_EQ(FaderLevel::decibels(-1.0F), 0.0F);
    EXPECT_FLOAT_EQ(FaderLevel::decibels(10.0F), 20.0F);
    EXPECT_FLOAT_EQ(FaderLevel::decibels(0.5F), -6.0205999F);
    EXPECT_FLOAT_EQ(FaderLevel::decibels(-0.5F), -6.0205999F);
    // 20 * log10(1e-6) is -120, far below the fader's floor of -60. A caller that wants a fader
    // position has to clamp for itself.
    EXPECT_FLOAT_EQ(FaderLevel::decibels(1e-6F), -120.0F) << "no clamping";
    EXPECT_FLOAT_EQ(FaderLevel::decibels(100.0F), 40.0F);
}

TEST(FaderLevel, TravelAndDecibelsMapOntoEachOther)
{
    EXPECT_EQ(FaderLevel::decibelsForPosition(1.0F), 12.0F);
    EXPECT_EQ(FaderLevel::decibelsForPosition(0.0F), -60.0F);
    EXPECT_EQ(FaderLevel::decibelsForPosition(-0.5F), -60.0F);
    EXPECT_EQ(FaderLevel::decibelsForPosition(3.0F), 12.0F);
    // The travel is not linear in decibels: a straight line would put the middle at -24 dB. This
    // value and the next both fit position = ((dB + 60) / 72)^1.8, which for 0 dB gives (60 /
    // 72)^1.8, about 0.7202.
    EXPECT_NEAR(FaderLevel::decibelsForPosition(0.5F), -11.01F, 0.005F);
    EXPECT_NEAR(FaderLevel::positionForDecibels(0.0F), 0.7202F, 0.00005F);

    EXPECT_EQ(FaderLevel::positionForDecibels(-60.0F), 0.0F);
    EXPECT_EQ(FaderLevel::positionForDecibels(-90.0F), 0.0F);
    EXPECT_EQ(FaderLevel::positionForDecibels(-inf), 0.0F);
    EXPECT_EQ(FaderLevel::positionForDecibels(12.0F), 1.0F);
    EXPECT_EQ(FaderLevel::positionForDecibels(30.0F), 1.0F);

    // The step is 1/32, exact in binary, so the sum gathers no rounding error and the loop does
    // reach 1.0.
    for (float p = 0.0F; p <= 1.0F; p += 0.03125F) {
        EXPECT_NEAR(FaderLevel::positionForDecibels(FaderLevel::decibelsForPosition(p)), p, 2e-6F) << p;
    }
    // Stays inside the range, because a value beyond either end is held at that end and would not
    // come back as itself.
    for (float dB = -59.0F; dB <= 12.0F; dB += 0.5F) {
        EXPECT_NEAR(FaderLevel::decibelsForPosition(FaderLevel::positionForDecibels(dB)), dB, 1e-4F) << dB;
    }
}

TEST(FaderLevel, DisplayTextShowsOneDecimalWithASignAboveZeroAndInfinityAtTheFloor)
{
    // The sign comes from the value before rounding, hence "+0.0" for 0.04 and "-0.0" for -0.04,
    // while plain zero has none. 3.25 is an exact tie in binary and goes to the even digit, 3.2.
    // -59.99 rounds to "-60.0" but is above the floor, so it does not show as infinity.
    const std::vector<std::pair<float, std::string>> cases{
        {-60.0F, "-∞"},  {-90.0F, "-∞"},   {-inf, "-∞"},       {nan, "-∞"},        {3.0F, "+3.0"},   {0.0F, "0.0"},
        {-6.5F, "-6.5"}, {40.0F, "+12.0"}, {12.0F, "+12.0"},   {0.04F, "+0.0"},    {-0.04F, "-0.0"}, {-0.0F, "-0.0"},
        {3.25F, "+3.2"}, {3.26F, "+3.3"},  {-59.99F, "-60.0"}, {1234.5F, "+12.0"}, {-12.0F, "-12.0"}};
    for (const auto& [dB, expected] : cases) {
        EXPECT_EQ(FaderLevel::displayText(dB), expected) << dB;
    }
}

TEST(FaderLevel, ParseReadsWhatTheUserTypes)
{
    // One comma may stand for the decimal point, so "1,000.5" is refused rather than read as a
    // thousand. The unit may appear once, in either case, but not without a number. Out-of-range
    // numbers are clamped, even 1e39, which a float cannot hold. Infinity means the floor with a
    // minus or no sign, so the display's "-∞" can be typed back; "+inf" is no level.
    const std::vector<std::pair<std::string, std::optional<float>>> cases{
        {"  +4,5 dB  ", 4.5F},
        {"-3 dB", -3.0F},
        {"-3dB", -3.0F},
        {"-3 DB", -3.0F},
        {"\t-3\n", -3.0F},
        {"-3 db \n", -3.0F},
        {"0", 0.0F},
        {"-0,25", -0.25F},
        {".5", 0.5F},
        {"5.", 5.0F},
        {"1e1", 10.0F},
        {"100", 12.0F},
        {"1e39", 12.0F},
        {"-100", -60.0F},
        {"inf", -60.0F},
        {"-INF", -60.0F},
        {"∞", -60.0F},
        {"-∞", -60.0F},
        {"Inf dB", -60.0F},
        {"12abc", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"dB", std::nullopt},
        {" db ", std::nullopt},
        {"- 3", std::nullopt},
        {"3 4", std::nullopt},
        {"1,000.5", std::nullopt},
        {"0x10", std::nullopt},
        {"nan", std::nullopt},
        {"infinity", std::nullopt},
        {"+inf", std::nullopt},
        {"−3", std::nullopt}, // a typographic minus is no number's sign
        {"3 dB dB", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(FaderLevel::parse(text), expected) << '"' << text << '"';
    }
}

TEST(FaderLevel, NormalizationGainBringsThePeakToTheTargetWithBoostsCapped)
{
    // No gain can bring a zero peak to the target, so the lane is left at unity; a NaN peak is
    // treated alike.
    EXPECT_EQ(FaderLevel::normalizationGain(0.0F, -1.0F), 1.0F) << "a silent lane";
    EXPECT_EQ(FaderLevel::normalizationGain(nan, -1.0F), 1.0F);
    EXPECT_EQ(FaderLevel::normalizationGain(1.0F, -1.0F), tenTo(-1.0F / 20.0F));
    EXPECT_EQ(FaderLevel::normalizationGain(-1.0F, -1.0F), tenTo(-1.0F / 20.0F)) << "the peak's magnitude";
    // A peak of 0.001 is -60 dB and would need a boost of 60 dB to reach 0; the limit of 24 dB
    // leaves 10^1.2, about 15.85.
    EXPECT_EQ(FaderLevel::normalizationGain(0.001F, 0.0F), tenTo(24.0F / 20.0F)) << "not 10^(60/20)";
    EXPECT_EQ(FaderLevel::normalizationGain(1.0F, -40.0F), tenTo(-2.0F)) << "cuts are not limited";
    EXPECT_NEAR(FaderLevel::normalizationGain(0.5F, 0.0F), 2.0F, 1e-5F);
    EXPECT_NEAR(FaderLevel::normalizationGain(4.0F, 0.0F), 0.25F, 1e-6F);
}

TEST(MultiTrackMix, EffectiveGainsFollowMuteSoloFaderAndNormalization)
{
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    const QUuid c = QUuid::createUuid();
    const QUuid absent = QUuid::createUuid();
    // The absent track has a fader and a normalization gain but is in no row's ids, so it must not
    // turn up in any result.
    const std::map<QUuid, float> faders{{a, -6.0F}, {b, 0.0F}, {c, -60.0F}, {absent, 6.0F}};
    const std::map<QUuid, float> normalization{{a, 2.0F}, {absent, 3.0F}};
    // The two gains multiply: about 0.501 from the fader times 2 gives about 1.002, above unity
    // and not capped.
    const float aGain = FaderLevel::gain(-6.0F) * 2.0F;

    struct Case {
        const char* what;
        std::vector<QUuid> ids;
        std::set<QUuid> muted;
        std::set<QUuid> soloed;
        std::map<QUuid, float> expected;
    };
    // Mute wins over solo, so a track that is both is silent. Any solo silences the tracks not
    // soloed, even when the soloed one is not listed. A track without entries gets unity for both
    // factors, and a repeated id yields one entry.
    const std::vector<Case> cases{
        {"no ids", {}, {a}, {b}, {}},
        {"all audible", {a, b, c}, {}, {}, {{a, aGain}, {b, 1.0F}, {c, 0.0F}}},
        {"a muted", {a, b}, {a}, {}, {{a, 0.0F}, {b, 1.0F}}},
        {"b soloed silences the rest", {a, b}, {}, {b}, {{a, 0.0F}, {b, 1.0F}}},
        {"b soloed and muted", {a, b, c}, {b}, {b}, {{a, 0.0F}, {b, 0.0F}, {c, 0.0F}}},
        {"a solo of a track not listed", {a, b}, {}, {absent}, {{a, 0.0F}, {b, 0.0F}}},
        {"no fader, no normalisation", {QUuid()}, {}, {}, {{QUuid(), 1.0F}}},
        {"a repeated id", {a, a, b}, {}, {}, {{a, aGain}, {b, 1.0F}}},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(MultiTrackMix::effectiveGains(row.ids, faders, normalization, row.muted, row.soloed), row.expected)
            << row.what;
    }
}

} // namespace

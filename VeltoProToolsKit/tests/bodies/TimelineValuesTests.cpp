/*
 * Pins how timeline values turn into the text PTSL receives: notation names, sample rates, bit
 * depths and sample positions. Positions start as doubles and pass through wholeSamplesText, which
 * rounds them to a whole number or throws an EncodingError. PTSLTimelineLocation::samples gives
 * the same text and refuses NaN in the same way.
 */
#include <VeltoProToolsKit/bodies/TimelineValues.h>

#include "tests/bodies/GoldenBody.h"

#include <cmath>
#include <limits>

namespace {

using ptk::PTSLTimelineLocationType;

TEST(TimelineValues, ALocationCodesItsTextThenItsNotation)
{
    // GIVEN 48000 samples; WHEN coded; THEN "location" then "time_type", both always written
    EXPECT_EQ(bodytest::encoded(ptk::PTSLTimelineLocation{"48000", PTSLTimelineLocationType::samples}),
              bodytest::golden("PTSLTimelineLocation.samples"));
    EXPECT_EQ(bodytest::encoded(ptk::PTSLTimelineLocation::samples(48000.0)),
              bodytest::golden("PTSLTimelineLocation.samples"));
    // An empty position is still written as an empty string; it is not treated as an absent
    // member.
    EXPECT_EQ(bodytest::encoded(ptk::PTSLTimelineLocation{"", PTSLTimelineLocationType::seconds}),
              R"({"location":"","time_type":"TLType_Seconds"})");
}

TEST(TimelineValues, EveryNotationHasItsOwnTextAndFiveHaveABareOlderWord)
{
    // An empty olderWord marks a notation that an older host has no bare word for, so code that
    // asks for one must handle getting nothing back.
    const struct {
        PTSLTimelineLocationType type;
        std::string_view text;
        std::optional<std::string_view> olderWord;
    } cases[] = {
        {PTSLTimelineLocationType::samples, "TLType_Samples", "Samples"},
        {PTSLTimelineLocationType::ticks, "TLType_Ticks", std::nullopt},
        {PTSLTimelineLocationType::frames, "TLType_Frames", std::nullopt},
        {PTSLTimelineLocationType::minSecs, "TLType_MinSecs", "MinSecs"},
        {PTSLTimelineLocationType::timeCode, "TLType_TimeCode", "TimeCode"},
        {PTSLTimelineLocationType::barsBeats, "TLType_BarsBeats", "BarsBeats"},
        {PTSLTimelineLocationType::feetFrames, "TLType_FeetFrames", "FeetFrames"},
        {PTSLTimelineLocationType::seconds, "TLType_Seconds", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sk::coding::rawValue(c.type), c.text);
        EXPECT_EQ(ptk::olderTimeScaleName(c.type), c.olderWord) << c.text;
    }
}

TEST(TimelineValues, SampleRatesAndBitDepthsAreSpelledAsPTSLWritesThem)
{
    using ptk::PTSLBitDepth;
    using ptk::PTSLSampleRate;
    EXPECT_EQ(sk::coding::toJson(std::vector<PTSLSampleRate>{
                  PTSLSampleRate::sr44100, PTSLSampleRate::sr48000, PTSLSampleRate::sr88200, PTSLSampleRate::sr96000,
                  PTSLSampleRate::sr176400, PTSLSampleRate::sr192000, PTSLSampleRate::none}),
              R"(["SR_44100","SR_48000","SR_88200","SR_96000","SR_176400","SR_192000","SR_None"])");
    // The names follow no common pattern: depths have no underscore before the number, yet the
    // empty choice is Bit_None.
    EXPECT_EQ(sk::coding::toJson(std::vector<PTSLBitDepth>{PTSLBitDepth::bit16, PTSLBitDepth::bit24,
                                                           PTSLBitDepth::bit32Float, PTSLBitDepth::none}),
              R"(["Bit16","Bit24","Bit32Float","Bit_None"])");
}

TEST(TimelineValues, FractionalSamplePositionsRoundToTheNearestWholeSample)
{
    // Halves round away from zero, so 2.5 gives 3 where rounding to even would give 2, and -0.5
    // gives -1. The row with -0x1.0p63 is the lowest signed 64-bit value and is still accepted.
    const struct {
        double samples;
        const char* text;
    } cases[] = {
        {48000.0, "48000"},
        {0.4, "0"},
        {0.5, "1"},
        {2.5, "3"},
        {-0.5, "-1"},
        {0.1 * 44100.0, "4410"}, // 4410.000000000001
        {4409.999999999, "4410"},
        {-0x1.0p63, "-9223372036854775808"},
        {9.2e18, "9200000000000000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ptk::wholeSamplesText(c.samples), c.text) << c.samples;
    }
    // With two arguments the first is multiplied by the second before rounding: 1.5 × 48000 =
    // 72000.
    EXPECT_EQ(ptk::wholeSamplesText(1.5, 48000.0), "72000");
    EXPECT_EQ(ptk::wholeSamplesText(0.1, 44100.0), "4410");
}

TEST(TimelineValues, APositionThatIsNoWholeSampleCountIsRefusedNotSentAsGarbage)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    // The upper limit is exclusive: 0x1.0p63 is one more than the largest signed 64-bit value, so
    // it is refused although its negative is accepted.
    const double refused[] = {std::nan(""), inf, -inf, 0x1.0p63, 9.3e18, -9.3e18, 1e300};
    for (const double samples : refused) {
        // The try block lets the test read the message as well as the type. ADD_FAILURE does not
        // leave the function, so the remaining values are still checked after one is wrongly
        // accepted.
        try {
            ptk::wholeSamplesText(samples);
            ADD_FAILURE() << samples << " was accepted";
        } catch (const sk::coding::EncodingError& error) {
            EXPECT_NE(error.debugDescription().find("is not a position PTSL can take as a whole sample count"),
                      std::string::npos);
        }
    }
    // Both factors are finite here and so is the product, about 4.8e304, so the range check has to
    // look at the product.
    EXPECT_THROW(ptk::wholeSamplesText(1e300, 48000.0), sk::coding::EncodingError);
    EXPECT_THROW(ptk::wholeSamplesText(inf, 0.0), sk::coding::EncodingError); // inf × 0 is NaN
    EXPECT_THROW(ptk::PTSLTimelineLocation::samples(std::nan("")), sk::coding::EncodingError);
}

} // namespace

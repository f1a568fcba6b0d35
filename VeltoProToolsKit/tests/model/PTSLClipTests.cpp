/*
 * Pins how PTSLClip reads a clip entry: sample positions become seconds by dividing by the sample
 * rate, and whatever can't be converted leaves that time absent without losing the name or file
 * identifier. Most tests walk a table of raw JSON fragments, which two helpers nest into a full
 * entry before it is parsed and read. The rest cover the derived source duration and equality.
 */
#include <VeltoProToolsKit/model/PTSLClip.h>

#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using ptk::PTSLClip;
using ptk::testing::record;

// The point is spliced in as raw JSON, so a caller can pass an object, a bare number or a quoted
// text.
std::string entryWithStart(const std::string& point)
{
    return R"({"file_id": "f-1", "clip_full_name": "Vox_01-03", "start_point": )" + point + "}";
}

// The position is raw JSON too: 96000 makes a number, while "96000" with its quotes makes a text.
std::string samplesAt(const std::string& position)
{
    return R"({"position": )" + position + R"(, "time_type": "TLType_Samples"})";
}

TEST(PTSLClip, TurnsSamplePositionsIntoSecondsAtTheSampleRate)
{
    const auto entry = record(R"({"file_id": "1f2e", "clip_full_name": "Vox_01-03.L",
                                  "start_point": {"position": 96000, "time_type": "TLType_Samples"},
                                  "src_start_point": {"position": "24000", "time_type": "TLType_Samples"},
                                  "src_end_point": {"position": 120000, "time_type": "TLType_Samples"}})");
    // At 48000 the start is 96000 / 48000 = 2.0 s, and the source runs from 24000 / 48000 = 0.5 s
    // to 120000 / 48000 = 2.5 s, so it lasts 2.0 s. One position is a text, to show that both
    // forms are read alike.
    const PTSLClip clip = PTSLClip::fromPTSL(entry, 48000);
    EXPECT_EQ(clip, (PTSLClip{"1f2e", "Vox_01-03.L", 2.0, 0.5, 2.5}));
    EXPECT_EQ(clip.sourceDuration(), 2.0);

    // WHEN read without a sample rate THEN the clip keeps its name and file but has no times
    EXPECT_EQ(PTSLClip::fromPTSL(entry, 0),
              (PTSLClip{"1f2e", "Vox_01-03.L", std::nullopt, std::nullopt, std::nullopt}));
}

// Numbers and texts follow different rules. The number 96000.9 is cut to 96000 and gives 2.0 s,
// but a text must be a whole decimal integer with nothing around it, so "96000.0" gives no time.
// The range is that of a signed 64-bit integer: 9223372036854775807 is accepted,
// 18446744073709551615 is not.
TEST(PTSLClip, ReadsAPositionAsAWholeNumberOrLeavesTheTimeAbsent)
{
    const double bigRate = 1.0;
    const struct {
        std::string position;
        double sampleRate;
        std::optional<double> expected;
    } cases[] = {
        {"96000", 48000, 2.0},
        {R"("96000")", 48000, 2.0},
        {R"("+96000")", 48000, 2.0},
        {R"("-48000")", 48000, -1.0},
        {"96000.9", 48000, 2.0}, // cut toward zero
        {"-48000.9", 48000, -1.0},
        {"1", 3, 1.0 / 3.0}, // nothing cut off the quotient
        {"9223372036854775807", bigRate, 9223372036854775807.0},
        {R"(" 96000")", 48000, std::nullopt},
        {R"("96000 ")", 48000, std::nullopt},
        {R"("96000.0")", 48000, std::nullopt},
        {R"("9.6e4")", 48000, std::nullopt},
        {R"("")", 48000, std::nullopt},
        {R"("99999999999999999999")", 48000, std::nullopt},
        // numbers beyond 64 bits are not converted
        {"1e300", 48000, std::nullopt},
        {"-1e19", 48000, std::nullopt},
        {"18446744073709551615", 48000, std::nullopt},
        {"true", 48000, std::nullopt},
        {"null", 48000, std::nullopt},
        {"[96000]", 48000, std::nullopt},
    };
    for (const auto& c : cases) {
        const PTSLClip clip = PTSLClip::fromPTSL(record(entryWithStart(samplesAt(c.position))), c.sampleRate);
        EXPECT_EQ(clip.timelineStart, c.expected) << c.position;
    }
}

// A time needs a rate above zero, which also rules out NaN, and a point object holding both a
// position and a time type. The type match is case-sensitive, so "TLType_samples" fails.
TEST(PTSLClip, OnlyPositionsInSamplesAtAPositiveRateAreConverted)
{
    const std::string samples = samplesAt("96000");
    const struct {
        std::string point;
        double sampleRate;
    } absent[] = {
        {samples, 0},
        {samples, -48000},
        {samples, std::numeric_limits<double>::quiet_NaN()},
        {R"({"position": 96000, "time_type": "TLType_TimeCode"})", 48000},
        {R"({"position": 96000, "time_type": "TLType_samples"})", 48000},
        {R"({"position": 96000, "time_type": 1})", 48000},
        {R"({"position": 96000})", 48000},
        {R"({"time_type": "TLType_Samples"})", 48000},
        {R"("96000")", 48000},
        {"96000", 48000},
    };
    for (const auto& c : absent) {
        const PTSLClip clip = PTSLClip::fromPTSL(record(entryWithStart(c.point)), c.sampleRate);
        EXPECT_FALSE(clip.timelineStart.has_value()) << c.point << " at " << c.sampleRate;
        // The name and file identifier are kept whatever the times.
        EXPECT_EQ(clip.name, "Vox_01-03");
        EXPECT_EQ(clip.fileID, "f-1");
    }
    // "Samples" anywhere in the type counts
    EXPECT_EQ(PTSLClip::fromPTSL(record(entryWithStart(R"({"position": 96000, "time_type": "Samples"})")), 48000)
                  .timelineStart,
              2.0);
}

// A value of the wrong kind is read as if it were missing: the number 12 is not turned into the
// text "12".
TEST(PTSLClip, AnEntryOfWrongKindsGivesEmptyTextsAndNoTimes)
{
    const PTSLClip clip = PTSLClip::fromPTSL(record(R"({"file_id": 12, "clip_full_name": null})"), 48000);
    EXPECT_EQ(clip, (PTSLClip{"", "", std::nullopt, std::nullopt, std::nullopt}));
}

// Equal ends count as no duration rather than zero, and so do reversed ends or a missing one.
TEST(PTSLClip, HasASourceDurationOnlyForAPositiveLength)
{
    const struct {
        std::optional<double> start, end, duration;
    } cases[] = {
        {1.5, 4.0, 2.5},
        {1.5, 1.5, std::nullopt},
        {4.0, 1.5, std::nullopt},
        {std::nullopt, 4.0, std::nullopt},
        {1.5, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ((PTSLClip{"f", "c", std::nullopt, c.start, c.end}).sourceDuration(), c.duration);
    }
}

// Names compare by canonical equivalence: the single character é equals e followed by a combining
// accent, though their bytes differ, while a plain e does not.
TEST(PTSLClip, ComparesAllFiveFields)
{
    const PTSLClip clip{"f", "Caf\u00e9", 1.0, 2.0, 3.0};
    EXPECT_EQ(clip, (PTSLClip{"f", "Cafe\u0301", 1.0, 2.0, 3.0}));
    EXPECT_NE(clip, (PTSLClip{"g", "Caf\u00e9", 1.0, 2.0, 3.0}));
    EXPECT_NE(clip, (PTSLClip{"f", "Cafe", 1.0, 2.0, 3.0}));
    EXPECT_NE(clip, (PTSLClip{"f", "Caf\u00e9", std::nullopt, 2.0, 3.0}));
    EXPECT_NE(clip, (PTSLClip{"f", "Caf\u00e9", 1.0, 2.5, 3.0}));
    EXPECT_NE(clip, (PTSLClip{"f", "Caf\u00e9", 1.0, 2.0, std::nullopt}));
    // NaN is unequal to itself, so a clip holding one doesn't equal an identical clip.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE((PTSLClip{"f", "c", nan}), (PTSLClip{"f", "c", nan}));
}

} // namespace

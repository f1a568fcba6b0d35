// The readouts' text and digit columns: minutes, seconds and a rounded fraction; bars, beats and
// ticks; and what out-of-range times show.

#include "NonFinite.h"

#include <vEditorEngine/document/Timecode.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using ve::TimecodeFormat;
using ve::TimeCodeLayout;
using ve::TimecodeReadoutModel;
using Digits = std::vector<int>;

constexpr TimecodeFormat cs = TimecodeFormat::centiseconds;
constexpr TimecodeFormat ms = TimecodeFormat::milliseconds;
using ve::test::inf;
using ve::test::nan;

TEST(TimecodeFormat, CentisecondsShowTwoDigitsAndMillisecondsThree)
{
    // The comparison is with a whole array, so the order of the cases is fixed too: centiseconds
    // first.
    EXPECT_EQ(ve::TimecodeFormats::allCases, (std::array<TimecodeFormat, 2>{cs, ms}));
    EXPECT_EQ(ve::TimecodeFormats::fractionDigits(cs), 2);
    EXPECT_EQ(ve::TimecodeFormats::fractionDigits(ms), 3);
}

TEST(Timecode, StringRoundsHalvesAwayFromZeroAndCountsMinutesWithoutHours)
{
    struct Row {
        TimecodeFormat format;
        double seconds;
        std::string text;
    };
    // The time is first rounded to a whole count of the format's units and then split, so a carry
    // reaches the minutes: 59.999 s is 5999.9 hundredths, rounds to 6000 and reads 1:00.00, while
    // the same time as 59999 thousandths reads 0:59.999.
    const std::vector<Row> table{
        {cs, -3, "0:00.00"},       {ms, -3, "0:00.000"},          {cs, 0, "0:00.00"},      {cs, 3600, "60:00.00"},
        {cs, 4500, "75:00.00"},    {cs, 0.005, "0:00.01"},        {cs, 0.004, "0:00.00"},  {ms, 0.0005, "0:00.001"},
        {cs, 59.999, "1:00.00"},   {ms, 59.999, "0:59.999"},      {cs, 65.254, "1:05.25"}, {ms, 65.254, "1:05.254"},
        {cs, 599.995, "10:00.00"}, {ms, 6039.9994, "100:39.999"},
    };
    for (const Row& row : table) {
        EXPECT_EQ(ve::Timecode::string(row.format, row.seconds), row.text) << row.seconds;
    }
}

TEST(Timecode, LayoutSplitsMinutesSecondsAndFraction)
{
    struct Row {
        TimecodeFormat format;
        double seconds;
        TimeCodeLayout layout;
    };
    // The fraction is a count of the format's units, so 65.254 s gives 25 or 254. There is no hour
    // field: 4500.5 s stays at 75 minutes.
    const std::vector<Row> table{
        {cs, 65.254, {1, 5, 25}},   {ms, 65.254, {1, 5, 254}}, {cs, 59.999, {1, 0, 0}},
        {ms, 59.999, {0, 59, 999}}, {cs, 4500.5, {75, 0, 50}}, {cs, -0.001, {0, 0, 0}},
    };
    for (const Row& row : table) {
        EXPECT_EQ(ve::Timecode::layout(row.format, row.seconds), row.layout) << row.seconds;
    }
}

TEST(Timecode, MissingTimesShowZeroAndInfiniteOrHugeTimesAreHeldAtTheLargestExactCount)
{
    for (const double missing : {nan, -inf}) {
        EXPECT_EQ(ve::Timecode::layout(cs, missing), (TimeCodeLayout{0, 0, 0}));
        EXPECT_EQ(ve::Timecode::string(ms, missing), "0:00.000");
    }
    // 2^53 hundredths and thousandths.
    for (const double huge : {inf, 1e300, 1e20}) {
        // 2^53 is 9007199254740992. As hundredths that is 90071992547409 s and 92 hundredths,
        // which is 1501199875790 minutes and 9 s. As thousandths it is 9007199254740 s and 992
        // thousandths, which divides into 150119987579 minutes with no seconds left over.
        EXPECT_EQ(ve::Timecode::layout(cs, huge), (TimeCodeLayout{1501199875790, 9, 92})) << huge;
        EXPECT_EQ(ve::Timecode::string(cs, huge), "1501199875790:09.92") << huge;
        EXPECT_EQ(ve::Timecode::string(ms, huge), "150119987579:00.992") << huge;
    }
    const TimecodeReadoutModel readout(cs, inf);
    EXPECT_EQ(readout.minutes.size(), 13U);
    EXPECT_EQ(readout.seconds, (Digits{0, 9}));
    EXPECT_EQ(readout.fraction, (Digits{9, 2}));
}

TEST(TimecodeReadoutModel, DigitsAreMostSignificantFirstAndPaddedToTheMinimum)
{
    struct Row {
        std::int64_t value;
        int minimumCount;
        Digits digits;
    };
    // The minimum count pads with zeros in front and never cuts digits off: 123 with a minimum of
    // 2 keeps all three. A negative value counts as zero, and zero still gives one digit when the
    // minimum is 0. The largest 64-bit value needs 19 digits.
    const std::vector<Row> table{
        {7, 2, {0, 7}},
        {123, 2, {1, 2, 3}},
        {-5, 3, {0, 0, 0}},
        {0, 1, {0}},
        {0, 0, {0}},
        {10, 1, {1, 0}},
        {5, 4, {0, 0, 0, 5}},
        {std::numeric_limits<std::int64_t>::max(), 1, {9, 2, 2, 3, 3, 7, 2, 0, 3, 6, 8, 5, 4, 7, 7, 5, 8, 0, 7}},
    };
    for (const Row& row : table) {
        EXPECT_EQ(TimecodeReadoutModel::digits(row.value, row.minimumCount), row.digits) << row.value;
    }
}

TEST(TimecodeReadoutModel, GroupsTheLayoutsDigits)
{
    struct Row {
        TimecodeFormat format;
        double seconds;
        Digits minutes;
        Digits secondsDigits;
        Digits fraction;
    };
    // Minutes have at least one digit, seconds two, and the fraction as many as the format shows,
    // so 0.007 s in milliseconds keeps its leading zeros.
    const std::vector<Row> table{
        {cs, 0, {0}, {0, 0}, {0, 0}},         {ms, 0, {0}, {0, 0}, {0, 0, 0}},     {cs, 65.254, {1}, {0, 5}, {2, 5}},
        {ms, 65.254, {1}, {0, 5}, {2, 5, 4}}, {ms, 0.007, {0}, {0, 0}, {0, 0, 7}}, {cs, 3600, {6, 0}, {0, 0}, {0, 0}},
        {cs, 59.999, {1}, {0, 0}, {0, 0}},
    };
    for (const Row& row : table) {
        const TimecodeReadoutModel model(row.format, row.seconds);
        EXPECT_EQ(model.minutes, row.minutes) << row.seconds;
        EXPECT_EQ(model.seconds, row.secondsDigits) << row.seconds;
        EXPECT_EQ(model.fraction, row.fraction) << row.seconds;
    }
    // Models compare by the digits shown, not by the time: 1.504 s is 150.4 hundredths and rounds
    // to the same 150 as 1.5 s. In milliseconds 1.5 s has a third fraction digit, so the two
    // formats differ.
    EXPECT_EQ(TimecodeReadoutModel(cs, 1.5), TimecodeReadoutModel(cs, 1.504));
    EXPECT_NE(TimecodeReadoutModel(cs, 1.5), TimecodeReadoutModel(ms, 1.5));
}

TEST(MusicalReadoutModel, PadsBarsAndBeatsToOneDigitAndTicksToThree)
{
    const ve::MusicalReadoutModel model(ve::Tempo::Position{12, 3, 5});
    EXPECT_EQ(model.bars, (Digits{1, 2}));
    EXPECT_EQ(model.beats, (Digits{3}));
    EXPECT_EQ(model.ticks, (Digits{0, 0, 5}));

    const ve::MusicalReadoutModel wide(ve::Tempo::Position{1, 1, 1919});
    EXPECT_EQ(wide.ticks, (Digits{1, 9, 1, 9}));
}

TEST(MusicalReadoutModel, ShowsTheBarsBeatsAndTicksOfATime)
{
    const ve::Tempo fourFour(120, ve::TimeSignature(4, 4));
    const ve::Tempo sixEight(120, ve::TimeSignature(6, 8));
    const double tick = 0.5 / 480; // at 120 BPM in quarter-note beats
    struct Row {
        std::string name;
        ve::Tempo tempo;
        double seconds;
        ve::Tempo::Position position;
    };
    // At 120 BPM a quarter note lasts 0.5 s and has 480 ticks. So 2.75 s is 5.5 beats: one full
    // bar of four, one beat and 240 ticks, counted from bar 1, beat 1. In 6/8 a beat is an eighth
    // of 0.25 s, so 3.0 s is 12 beats, or two full bars.
    const std::vector<Row> table{
        {"start", fourFour, 0, {1, 1, 0}},
        {"2.75 s", fourFour, 2.75, {2, 2, 240}},
        {"1.999 s", fourFour, 1.999, {1, 4, 479}},
        {"6/8 counts eighths", sixEight, 3.0, {3, 1, 0}},
        {"0.4 ticks before a beat rounds into it", fourFour, 0.5 - 0.4 * tick, {1, 2, 0}},
        {"before the start", fourFour, -1, {1, 1, 0}},
        {"no time", fourFour, nan, {1, 1, 0}},
    };
    for (const Row& row : table) {
        // The expected side goes through the constructor that takes a position, so this also holds
        // the two constructors to the same digits.
        EXPECT_EQ(ve::MusicalReadoutModel(row.tempo, row.seconds), ve::MusicalReadoutModel(row.position)) << row.name;
    }
    // At 60 BPM a 3/4 bar lasts 3 s: 36 s are 12 full bars, and the remaining 1.25 s are one beat
    // and a quarter of 480 ticks.
    const ve::MusicalReadoutModel slow(ve::Tempo(60, ve::TimeSignature(3, 4)), 12 * 3 + 1.25);
    EXPECT_EQ(slow.bars, (Digits{1, 3}));
    EXPECT_EQ(slow.beats, (Digits{2}));
    EXPECT_EQ(slow.ticks, (Digits{1, 2, 0}));
}

TEST(MusicalReadoutModel, InfiniteAndHugeTimesStayWithinTheIntegers)
{
    const ve::Tempo tempo(120, ve::TimeSignature(4, 4));
    for (const double huge : {inf, 1e300}) {
        const ve::MusicalReadoutModel model(tempo, huge);
        EXPECT_GE(model.bars.size(), 1U);
        EXPECT_EQ(model.beats.size(), 1U);
        EXPECT_EQ(model.ticks.size(), 3U);
        // Times this large must end at one shared limit, so the exact bar number is left open and
        // only compared with that of 1e20 s.
        EXPECT_EQ(model, ve::MusicalReadoutModel(tempo, 1e20)) << huge;
    }
}

} // namespace

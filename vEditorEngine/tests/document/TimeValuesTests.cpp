// The timeline's small time values: ranges, signatures, tempo and bars-beats-ticks, the grids and
// the snap rule, the sample/second/point conversions and the playhead-follow defaults.

#include "NonFinite.h"

#include <vEditorEngine/document/GridDivision.h>
#include <vEditorEngine/document/Tempo.h>
#include <vEditorEngine/document/TimeRange.h>
#include <vEditorEngine/document/TimelineGeometry.h>
#include <vEditorEngine/document/TrackModel.h>

#include <TestSupport/Locale.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

using ve::GridDivision;
using ve::PlayheadFollowConfiguration;
using ve::SecondsGrid;
using ve::Tempo;
using ve::TimelineGeometry;
using ve::TimeRange;
using ve::TimeSignature;
namespace SecondsGrids = ve::SecondsGrids;

using ve::test::inf;
using ve::test::nan;
// The highest bar number a position can carry, since its bar is an int; the tests for huge times
// expect the count to stop here.
constexpr int intMax = std::numeric_limits<int>::max();

// Comparing signatures through this text checks both stored fields and makes a failed check print
// something like 7/8 against 7/4.
std::string text(const TimeSignature& s)
{
    return std::to_string(s.beats) + "/" + std::to_string(s.noteValue);
}

// The tick is written without padding, unlike in positionString: five ticks into beat 3 of bar 10
// read 10|3|5 here and 10|3|005 there.
std::string text(const Tempo::Position& p)
{
    return std::to_string(p.bar) + "|" + std::to_string(p.beat) + "|" + std::to_string(p.tick);
}

// --- TimeRange -------------------------------------------------------------------------

TEST(TimeRange, OrdersItsEndsAndExcludesTheEnd)
{
    // The ends are passed in the wrong order on purpose: the constructor has to sort them, so that
    // start <= end holds for whatever reads the range later.
    const TimeRange range(5, 2);
    EXPECT_EQ(range.start, 2);
    EXPECT_EQ(range.end, 5);
    EXPECT_EQ(TimeRange(2, 5), range);

    // The range is half-open: its start belongs to it, its end doesn't. Two ranges that meet at 5
    // therefore never both contain 5.
    EXPECT_TRUE(range.contains(2));
    EXPECT_TRUE(range.contains(4.999));
    EXPECT_FALSE(range.contains(5));
    EXPECT_FALSE(range.contains(1.999));
    EXPECT_FALSE(range.isEmpty());

    // With equal ends nothing satisfies start <= t < end, so even the range's own start lies
    // outside it.
    const TimeRange point(3, 3);
    EXPECT_TRUE(point.isEmpty());
    EXPECT_FALSE(point.contains(3));
    EXPECT_TRUE(TimeRange().isEmpty());
}

TEST(TimeRange, ClampedHoldsBothEndsWithinTheBounds)
{
    const TimeRange bounds(0, 10);
    struct Row {
        TimeRange range;
        TimeRange clamped;
    };
    // Each entry names Row because the loop deduces its list type from the entries; bare braces
    // would give it nothing to deduce from.
    for (const Row& row : {
             Row{{1, 4}, {1, 4}},     // inside: unchanged
             Row{{-2, 4}, {0, 4}},    // start raised
             Row{{8, 12}, {8, 10}},   // end lowered
             Row{{-5, 15}, {0, 10}},  // both
             Row{{-5, -1}, {0, 0}},   // wholly before: empty at the start
             Row{{11, 15}, {10, 10}}, // wholly after: empty at the end
         }) {
        // Both ends are held within the bounds one by one. That is why 11 … 15 against 0 … 10
        // gives 10 … 10, an empty range at the nearer bound, and not an inverted or untouched one.
        const TimeRange clamped = row.range.clamped(bounds);
        EXPECT_EQ(clamped, row.clamped) << row.range.start << " … " << row.range.end;
    }
}

// --- TimeSignature ---------------------------------------------------------------------

TEST(TimeSignature, InitRaisesBeatsToOneAndReplacesAnUnknownNoteValueWithAQuarter)
{
    struct Row {
        int beats;
        int noteValue;
        // Built with unnormalized, which keeps the fields as given, so the expected value doesn't
        // depend on the very correction being tested.
        TimeSignature expected;
    };
    for (const Row& row : {
             // The two fields are corrected independently: 0/3 becomes 1/4 because both are out of
             // range, while -5/16 keeps its sixteenths. Being a power of two isn't enough for a
             // note value, as 4/32 falls back to quarters.
             Row{0, 3, TimeSignature::unnormalized(1, 4)},
             Row{7, 8, TimeSignature::unnormalized(7, 8)},
             Row{-5, 16, TimeSignature::unnormalized(1, 16)},
             Row{3, 0, TimeSignature::unnormalized(3, 4)},
             Row{4, 32, TimeSignature::unnormalized(4, 4)},
             Row{2, 1, TimeSignature::unnormalized(2, 1)},
             Row{2, 2, TimeSignature::unnormalized(2, 2)},
         }) {
        EXPECT_EQ(text(TimeSignature(row.beats, row.noteValue)), text(row.expected))
            << row.beats << "/" << row.noteValue;
    }
    EXPECT_EQ(TimeSignature(), TimeSignature::fourFour);
    EXPECT_EQ(text(TimeSignature::fourFour), "4/4");
}

TEST(TimeSignature, CompoundMetersGroupEighthsInThrees)
{
    // The columns depend on each other, which helps when adding a row: pulses times pulseQuarters
    // gives barQuarters (12/8: 4 * 1.5 = 6), pulseQuarters of a compound meter is three times
    // noteQuarters, and ticksPerBeat is noteQuarters times 480.
    struct Row {
        TimeSignature signature;
        bool compound;
        int pulses;
        double pulseQuarters;
        int subdivisions;
        double noteQuarters;
        double barQuarters;
        int ticksPerBeat;
    };
    for (const Row& row : {
             // Compound needs eighths and more than one group of three: 3/8 stays simple although
             // 3 divides by three, and 6/4 stays simple because it counts quarters. 12/8 and 6/4
             // both last 6 quarters, yet have 4 and 6 pulses.
             Row{{12, 8}, true, 4, 1.5, 3, 0.5, 6, 240},
             Row{{6, 8}, true, 2, 1.5, 3, 0.5, 3, 240},
             Row{{9, 8}, true, 3, 1.5, 3, 0.5, 4.5, 240},
             Row{{15, 8}, true, 5, 1.5, 3, 0.5, 7.5, 240},
             Row{{3, 8}, false, 3, 0.5, 2, 0.5, 1.5, 240},
             Row{{7, 8}, false, 7, 0.5, 2, 0.5, 3.5, 240},
             Row{{6, 4}, false, 6, 1, 2, 1, 6, 480},
             Row{{4, 4}, false, 4, 1, 2, 1, 4, 480},
             Row{{2, 2}, false, 2, 2, 2, 2, 4, 960},
             Row{{5, 16}, false, 5, 0.25, 2, 0.25, 1.25, 120},
             Row{{3, 1}, false, 3, 4, 2, 4, 12, 1920},
         }) {
        const TimeSignature& s = row.signature;
        EXPECT_EQ(s.isCompound(), row.compound) << text(s);
        EXPECT_EQ(s.pulsesPerBar(), row.pulses) << text(s);
        // Exact comparison is fine for these lengths: all are sums of powers of two, such as 1.5
        // or 0.25, which a double holds without rounding.
        EXPECT_EQ(s.pulseQuarterNotes(), row.pulseQuarters) << text(s);
        EXPECT_EQ(s.subdivisionsPerPulse(), row.subdivisions) << text(s);
        EXPECT_EQ(s.noteQuarterNotes(), row.noteQuarters) << text(s);
        EXPECT_EQ(s.barQuarterNotes(), row.barQuarters) << text(s);
        EXPECT_EQ(s.ticksPerBeat(), row.ticksPerBeat) << text(s);
    }
}

TEST(TimeSignature, PresetsInControlBarOrderAndHashingAgreesWithEquality)
{
    std::vector<std::string> presets;
    for (const TimeSignature& s : TimeSignature::presets) {
        presets.push_back(text(s));
    }
    // The order is part of the expectation, so inserting or moving a preset has to be matched
    // here, and also below where presets[1] is taken to be 3/4.
    EXPECT_EQ(presets, (std::vector<std::string>{"4/4", "3/4", "2/4", "6/8", "12/8", "9/8", "5/4", "7/8"}));

    // A set drops equal elements, so keeping the full size shows that no preset is listed twice.
    const std::unordered_set<TimeSignature> distinct(TimeSignature::presets.begin(), TimeSignature::presets.end());
    EXPECT_EQ(distinct.size(), TimeSignature::presets.size());
    // Looks up a newly built 6/8. It is found only if equal signatures also have equal hashes;
    // otherwise the search would usually end in the wrong bucket.
    EXPECT_EQ(distinct.count(TimeSignature(6, 8)), 1u);
    EXPECT_EQ(distinct.count(TimeSignature(8, 6)), 0u); // 8/4 after normalising: not a preset
    EXPECT_EQ(std::hash<TimeSignature>{}(TimeSignature(3, 4)), std::hash<TimeSignature>{}(TimeSignature::presets[1]));
}

// --- Tempo -----------------------------------------------------------------------------

TEST(Tempo, InitRaisesBpmToOneAndKeepsTheSignature)
{
    struct Row {
        double bpm;
        double expected;
    };
    // NaN needs its own row because it compares false with everything: a plain test for bpm < 1
    // would let it through, and every length derived from it would be NaN too.
    for (const Row& row :
         {Row{0, 1}, Row{-20, 1}, Row{nan, 1}, Row{-inf, 1}, Row{0.5, 1}, Row{1, 1}, Row{140.5, 140.5}}) {
        // 5/16 differs from the default 4/4 in both fields, so a signature lost while the BPM is
        // corrected would show up.
        const Tempo tempo(row.bpm, TimeSignature(5, 16));
        EXPECT_EQ(tempo.bpm, row.expected) << row.bpm;
        EXPECT_EQ(text(tempo.signature), "5/16");
    }
    EXPECT_EQ(Tempo(), Tempo(120, TimeSignature::fourFour));
}

TEST(Tempo, BeatsPerBarInitBuildsAQuarterNoteSignature)
{
    struct Row {
        double bpm;
        int beats;
        Tempo expected;
    };
    // Both arguments are corrected separately: 0 BPM with 0 beats gives 1 BPM in 1/4, and a NaN
    // tempo still keeps its 7 beats.
    for (const Row& row : {
             Row{90, 3, Tempo(90, TimeSignature(3, 4))},
             Row{0, 0, Tempo(1, TimeSignature(1, 4))},
             Row{120, -2, Tempo(120, TimeSignature(1, 4))},
             Row{nan, 7, Tempo(1, TimeSignature(7, 4))},
         }) {
        const Tempo tempo(row.bpm, row.beats);
        EXPECT_EQ(tempo, row.expected) << row.bpm << " BPM, " << row.beats << " beats";
    }
}

TEST(Tempo, LengthsFollowBpmAndTheBeatNote)
{
    // BPM counts quarter notes whatever the signature. At 120 BPM a quarter lasts 0.5 s, so in 6/8
    // the beat (an eighth) lasts 0.25 s, the bar of six 1.5 s, and the pulse of three eighths 0.75
    // s.
    struct Row {
        Tempo tempo;
        double quarter;
        double beat;
        double bar;
        double pulse;
    };
    for (const Row& row : {
             Row{Tempo(120, TimeSignature(4, 4)), 0.5, 0.5, 2, 0.5},
             Row{Tempo(120, TimeSignature(6, 8)), 0.5, 0.25, 1.5, 0.75},
             Row{Tempo(90, TimeSignature(3, 4)), 2.0 / 3, 2.0 / 3, 2, 2.0 / 3},
             Row{Tempo(60, TimeSignature(2, 2)), 1, 2, 4, 2},
             Row{Tempo(60, TimeSignature(7, 16)), 1, 0.25, 1.75, 0.25},
         }) {
        const std::string name = std::to_string(row.tempo.bpm) + " " + text(row.tempo.signature);
        // Compared with a tolerance of a few units in the last place, because 2/3 s at 90 BPM has
        // no exact double and may round differently depending on the order of operations.
        EXPECT_DOUBLE_EQ(row.tempo.secondsPerQuarter(), row.quarter) << name;
        EXPECT_DOUBLE_EQ(row.tempo.secondsPerBeat(), row.beat) << name;
        EXPECT_DOUBLE_EQ(row.tempo.secondsPerBar(), row.bar) << name;
        EXPECT_DOUBLE_EQ(row.tempo.secondsPerPulse(), row.pulse) << name;
    }
}

TEST(Tempo, BeatsAndSecondsConvertWithNegativeAndMissingTimesAsZero)
{
    const Tempo fourFour(120, TimeSignature(4, 4));
    const Tempo sixEight(120, TimeSignature(6, 8));
    EXPECT_EQ(fourFour.beatsAtSeconds(1.5), 3);
    // Beats are those of the signature's note value: an eighth lasts 0.25 s at 120 BPM, so one
    // second holds 4 of them, where 4/4 would count 2.
    EXPECT_EQ(sixEight.beatsAtSeconds(1.0), 4);
    EXPECT_EQ(fourFour.beatsAtSeconds(-1), 0);
    EXPECT_EQ(fourFour.beatsAtSeconds(nan), 0);
    EXPECT_EQ(fourFour.secondsAtBeats(3), 1.5);
    EXPECT_EQ(sixEight.secondsAtBeats(4), 1.0);
    // Only the direction from seconds to beats stops at zero. Beats before zero keep their sign
    // here, so a negative value doesn't survive a round trip.
    EXPECT_EQ(fourFour.secondsAtBeats(-2), -1.0);
}

TEST(Tempo, PositionCountsBarsBeatsAndTicksOfTheBeatNote)
{
    // About 1.04 ms. The rows below subtract 0.4 or 0.6 of it from a boundary, to land on either
    // side of the half tick where rounding turns.
    const double tickAt120 = 0.5 / 480; // seconds of one tick at 120 BPM
    struct Row {
        const char* name;
        Tempo tempo;
        double t;
        Tempo::Position expected;
    };
    // Bars and beats count from 1, ticks from 0. 2.75 s at 120 BPM is 5.5 beats: one full bar of
    // 4, one more beat, and half of 480 ticks, hence 2|2|240. Rounding to the nearest tick has to
    // carry into beat and bar: 0.4 ticks before 4 s is 3|1|0, since rounding the tick alone would
    // give 480, outside 0 to 479.
    const Row rows[] = {
        {"start", Tempo(120, TimeSignature(4, 4)), 0, {1, 1, 0}},
        {"2.75 s", Tempo(120, TimeSignature(4, 4)), 2.75, {2, 2, 240}},
        {"just before bar 2", Tempo(120, TimeSignature(4, 4)), 1.999, {1, 4, 479}},
        {"6/8 counts eighths", Tempo(120, TimeSignature(6, 8)), 3.0, {3, 1, 0}},
        {"6/8 mid-eighth", Tempo(120, TimeSignature(6, 8)), 1.625, {2, 1, 120}},
        {"negative", Tempo(120, TimeSignature(4, 4)), -3, {1, 1, 0}},
        {"minus infinity", Tempo(120, TimeSignature(4, 4)), -inf, {1, 1, 0}},
        {"NaN", Tempo(120, TimeSignature(4, 4)), nan, {1, 1, 0}},
        {"0.4 ticks before beat 2 rounds up", Tempo(120, TimeSignature(4, 4)), 0.5 - 0.4 * tickAt120, {1, 2, 0}},
        {"0.6 ticks before beat 2 stays", Tempo(120, TimeSignature(4, 4)), 0.5 - 0.6 * tickAt120, {1, 1, 479}},
        {"0.4 ticks before bar 3 rounds up", Tempo(120, TimeSignature(4, 4)), 4 - 0.4 * tickAt120, {3, 1, 0}},
        {"whole-note beats", Tempo(120, TimeSignature(1, 1)), 5, {3, 1, 960}},
        {"sixteenths in 7/16", Tempo(120, TimeSignature(7, 16)), 1.0, {2, 2, 0}},
        {"3/4 at 90", Tempo(90, TimeSignature(3, 4)), 4.5, {3, 1, 360}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(text(row.tempo.position(row.t)), text(row.expected)) << row.name;
    }
}

TEST(Tempo, PositionOfHugeAndInfiniteTimesIsTheLastTheIntegersHold)
{
    // GIVEN 4/4 at 120 BPM, two seconds a bar
    const Tempo tempo(120, TimeSignature(4, 4));
    // The end of the last countable bar: its fourth beat and that beat's final tick, 479 of 0 to
    // 479.
    const Tempo::Position last{intMax, 4, 479};

    // THEN the start of the last bar an int numbers is exact, and everything later stops at its end
    EXPECT_EQ(text(tempo.position((static_cast<double>(intMax) - 1) * 2)), text({intMax, 1, 0}));
    // This time is the start of bar intMax + 1, the first an int can't number. The cast comes
    // before the multiplication, as doubling intMax as an int would overflow.
    EXPECT_EQ(text(tempo.position(static_cast<double>(intMax) * 2)), text(last));
    // Converting a double that is out of an int's range is undefined in C++, so the limit has to
    // be applied while the value is still a double.
    for (const double t : {1e12, 1e300, std::numeric_limits<double>::max(), inf}) {
        EXPECT_EQ(text(tempo.position(t)), text(last)) << t;
    }
    // The stopping point follows the signature: six beats in the bar, and 240 ticks to an eighth,
    // so the last tick is 239.
    EXPECT_EQ(text(Tempo(120, TimeSignature(6, 8)).position(inf)), text({intMax, 6, 239}));
    EXPECT_EQ(tempo.positionString(inf), "2147483647|4|479");
}

TEST(Tempo, APositionInASignatureSetFieldByFieldCountsAtLeastOneBeatAndTick)
{
    // What a meter change passes on unchecked: no beats in a bar, or a note too short for a tick.
    EXPECT_EQ(Tempo(120, TimeSignature::unnormalized(0, 4)).positionString(1.25), "3|1|240");
    // A whole note is 1920 ticks, so a 4096th would be less than half a tick. Without the minimum
    // of one, the beat would have no ticks to divide by.
    EXPECT_EQ(Tempo(120, TimeSignature::unnormalized(4, 4096)).positionString(0), "1|1|000");
    EXPECT_EQ(Tempo(120, TimeSignature::unnormalized(-2, -8)).positionString(0), "1|1|000");
}

TEST(Tempo, PositionStringPadsTheTicksToThreeDigits)
{
    const Tempo tempo(120, TimeSignature(4, 4));
    const double tick = 0.5 / 480;
    EXPECT_EQ(tempo.positionString(0), "1|1|000");
    EXPECT_EQ(tempo.positionString(2.75), "2|2|240");
    // Nine full bars of 4 and two more beats at 0.5 s each, plus 5 ticks: the tenth bar, third
    // beat, with the 5 padded to 005.
    EXPECT_EQ(tempo.positionString((9 * 4 + 2) * 0.5 + 5 * tick), "10|3|005");
    EXPECT_EQ(tempo.positionString(-1), "1|1|000");
    EXPECT_EQ(Tempo(120, TimeSignature(1, 1)).positionString(5), "3|1|960");
}

// --- Grids and snapping ----------------------------------------------------------------

TEST(SnapGrid, RoundsToTheNearestMultipleWithHalvesAwayFromZero)
{
    struct Row {
        double t;
        double interval;
        double expected;
    };
    for (const Row& row : {
             // 1.25 / 0.5 is 2.5 steps, which goes up to 3 and gives 1.5; -1.25 mirrors it.
             // Rounding halves to even would give 1.0 and -1.0 instead. An interval that is zero,
             // negative or NaN leaves the time as it was.
             Row{1.25, 0.5, 1.5},
             Row{-1.25, 0.5, -1.5},
             Row{1.2, 0.5, 1.0},
             Row{0.74, 0.25, 0.75},
             Row{7, 2, 8},
             Row{1.25, 0, 1.25},
             Row{1.25, -0.5, 1.25},
             Row{1.25, nan, 1.25},
         }) {
        EXPECT_DOUBLE_EQ(ve::SnapGrid::snap(row.t, row.interval), row.expected) << row.t << " to " << row.interval;
    }
}

TEST(GridDivision, TickLengthsLabelsAndQuarterNoteLengths)
{
    struct Row {
        GridDivision division;
        int ticks;
        const char* label;
        double quarters;
    };
    for (const Row& row : {
             // A note division is 1920 ticks divided by its number, so 1/3 is 640. Zero and
             // negative numbers count as a whole note, and tick lengths below 1 are raised to 1,
             // so a grid step is never zero or negative. The label still shows the number as
             // given.
             Row{GridDivision::note(1), 1920, "1/1", 4},
             Row{GridDivision::note(4), 480, "1/4", 1},
             Row{GridDivision::note(8), 240, "1/8", 0.5},
             Row{GridDivision::note(16), 120, "1/16", 0.25},
             Row{GridDivision::note(64), 30, "1/64", 0.0625},
             Row{GridDivision::note(3), 640, "1/3", 640.0 / 480},
             Row{GridDivision::note(0), 1920, "1/0", 4},
             Row{GridDivision::note(-3), 1920, "1/-3", 4},
             Row{GridDivision::ticks(120), 120, "120t", 0.25},
             Row{GridDivision::ticks(240), 240, "240t", 0.5},
             Row{GridDivision::ticks(0), 1, "0t", 1.0 / 480},
             Row{GridDivision::ticks(-5), 1, "-5t", 1.0 / 480},
         }) {
        EXPECT_EQ(row.division.tickLength(Tempo::ticksPerQuarter), row.ticks) << row.label;
        EXPECT_EQ(row.division.label(), row.label);
        EXPECT_DOUBLE_EQ(row.division.quarterNoteLength(Tempo::ticksPerQuarter), row.quarters) << row.label;
    }
}

TEST(GridDivision, ListsInOrderAndCaseAndPayloadDecideEquality)
{
    std::vector<std::string> notes;
    std::vector<std::string> ticks;
    for (const GridDivision& d : GridDivision::noteDivisions) {
        notes.push_back(d.label());
    }
    for (const GridDivision& d : GridDivision::tickDivisions) {
        ticks.push_back(d.label());
    }
    EXPECT_EQ(notes, (std::vector<std::string>{"1/1", "1/2", "1/4", "1/8", "1/16", "1/32", "1/64"}));
    // 160, 80 and 40 are a third of 480, 240 and 120, so triplet lengths alternate with the
    // straight ones.
    EXPECT_EQ(ticks, (std::vector<std::string>{"240t", "160t", "120t", "80t", "60t", "40t", "30t"}));

    EXPECT_EQ(GridDivision::note(4), GridDivision::note(4));
    EXPECT_NE(GridDivision::note(4), GridDivision::ticks(4));
    EXPECT_NE(GridDivision::note(4), GridDivision::note(8));
    std::unordered_set<GridDivision> all(GridDivision::noteDivisions.begin(), GridDivision::noteDivisions.end());
    all.insert(GridDivision::tickDivisions.begin(), GridDivision::tickDivisions.end());
    all.insert(GridDivision::ticks(4)); // same payload as note(4), other case
    // 7 note divisions, 7 tick divisions and the added 4t. The total would be 14 if 4t were taken
    // for the 1/4 note, whose payload is also 4.
    EXPECT_EQ(all.size(), 15u);
    EXPECT_EQ(all.count(GridDivision::ticks(120)), 1u);
}

TEST(SecondsGrid, CasesInOrderWithTheirSecondsAndTitles)
{
    std::vector<double> seconds;
    std::vector<std::string> titles;
    for (const SecondsGrid grid : SecondsGrids::allCases) {
        seconds.push_back(SecondsGrids::seconds(grid));
        titles.push_back(SecondsGrids::title(grid));
        // Each case has to lead back to itself, so no two may share a length. Exact matching works
        // even for 0.1, which no double holds precisely, because the same double comes back.
        EXPECT_EQ(SecondsGrids::matching(SecondsGrids::seconds(grid)), grid) << titles.back();
    }
    EXPECT_EQ(seconds, (std::vector<double>{0, 0.1, 0.25, 0.5, 1, 2, 5, 10, 30}));
    EXPECT_EQ(titles,
              (std::vector<std::string>{"Off", "0.1 s", "0.25 s", "0.5 s", "1 s", "2 s", "5 s", "10 s", "30 s"}));
    EXPECT_EQ(SecondsGrids::defaultGrid, SecondsGrid::one);
}

TEST(SecondsGrid, MatchingIsExactAndFromSecondsFallsBackToOneSecond)
{
    struct Row {
        double seconds;
        std::optional<SecondsGrid> matching;
        SecondsGrid fromSeconds;
    };
    // No tolerance is applied: 0.1 plus 1e-12 matches nothing. -0.0 is off because it compares
    // equal to 0. Where nothing matches, fromSeconds gives one second, so -1 doesn't become off
    // here, although titleForSeconds calls it Off.
    for (const Row& row : {
             Row{0.3, std::nullopt, SecondsGrid::one},
             Row{0.25, SecondsGrid::quarter, SecondsGrid::quarter},
             Row{0, SecondsGrid::off, SecondsGrid::off},
             Row{-0.0, SecondsGrid::off, SecondsGrid::off},
             Row{30, SecondsGrid::thirty, SecondsGrid::thirty},
             Row{0.1 + 1e-12, std::nullopt, SecondsGrid::one},
             Row{-1, std::nullopt, SecondsGrid::one},
             Row{nan, std::nullopt, SecondsGrid::one},
         }) {
        EXPECT_EQ(SecondsGrids::matching(row.seconds), row.matching) << row.seconds;
        EXPECT_EQ(SecondsGrids::fromSeconds(row.seconds), row.fromSeconds) << row.seconds;
    }
}

// Gives the parameterised test its own suite name. The German locale it is instantiated with
// writes decimals with a comma, which the titles must not pick up.
class SecondsGridTitles : public quenda::test::ForeignLocaleTest {};

TEST_P(SecondsGridTitles, TitleForSecondsIsOffUnlessPositiveAndUsesAPoint)
{
    struct Row {
        double seconds;
        const char* title;
    };
    // Any length can be titled, not just the grid's cases, as 1.5 shows. Numbers keep six
    // significant digits and turn to exponents when very large or small: 1234567 becomes
    // 1.23457e+06.
    for (const Row& row : {
             Row{0, "Off"},
             Row{-1, "Off"},
             Row{nan, "Off"},
             Row{0.25, "0.25 s"},
             Row{30, "30 s"},
             Row{1.5, "1.5 s"},
             Row{0.1, "0.1 s"},
             Row{1234567, "1.23457e+06 s"},
             Row{0.00001, "1e-05 s"},
         }) {
        EXPECT_EQ(SecondsGrids::titleForSeconds(row.seconds), row.title) << row.seconds;
    }
    EXPECT_EQ(SecondsGrids::title(SecondsGrid::quarter), "0.25 s");
}

// GoogleTest accepts only letters, digits and underscores in these names, so "de_DE.UTF-8" can't
// serve as one. The null parameter is tested first because a std::string can't be built from a
// null pointer.
INSTANTIATE_TEST_SUITE_P(Locales, SecondsGridTitles, ::testing::Values(nullptr, "de_DE.UTF-8"), [](const auto& info) {
    return info.param == nullptr ? std::string("CppFacet") : std::string("de_DE");
});

// --- Geometry and follow ---------------------------------------------------------------

TEST(TimelineGeometry, ConvertsBetweenSamplesSecondsAndPoints)
{
    const TimelineGeometry g{48000, 100};
    EXPECT_EQ(g.xForSeconds(2), 200);
    EXPECT_EQ(g.secondsForSample(24000), 0.5);
    EXPECT_EQ(g.xForSample(24000), 50);
    EXPECT_EQ(g.sampleForX(50), 24000);
    // At 48000 samples and 100 points a second, a point spans 480 samples, so half a point is 240.
    // Negative points give negative samples, as no limit applies in this conversion.
    EXPECT_EQ(g.sampleForX(0.5), 240);
    EXPECT_EQ(g.sampleForX(-10), -4800);
    EXPECT_EQ(ve::TrackModel(48000, 96000, 2, {}).geometry(100), g);
    EXPECT_NE(g, (TimelineGeometry{44100, 100}));
}

TEST(TimelineGeometry, SampleIndexForXIsHeldWithinZeroAndTheCount)
{
    // The nearest double to this value is 2^63, one more than an int64 can hold. Limiting to such
    // a count in doubles and converting afterwards would overflow.
    constexpr std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();
    struct Row {
        const char* name;
        TimelineGeometry geometry;
        double x;
        std::int64_t count;
        std::int64_t expected;
    };
    const TimelineGeometry g{48000, 100};
    // 50.9999 points are 24479.95 samples, cut to 24479. The count itself is a possible result and
    // lies one past the last sample, so it can mark an end but not be read from. At zoom 0, 10 / 0
    // is infinite and 0 / 0 is NaN, which matches the results for infinity and NaN.
    const Row rows[] = {
        {"negative x", g, -5, 48000, 0},
        {"zero", g, 0, 48000, 0},
        {"truncated towards zero", g, 50.9999, 48000, 24479},
        {"the count itself", g, 100, 48000, 48000},
        {"past the end", g, 1000, 48000, 48000},
        {"NaN", g, nan, 48000, 0},
        {"infinity", g, inf, 48000, 48000},
        {"minus infinity", g, -inf, 48000, 0},
        {"beyond the integers", g, 1e300, int64Max, int64Max},
        {"an empty file", g, 50, 0, 0},
        {"zoom 0 past the start", TimelineGeometry{48000, 0}, 10, 100, 100},
        {"zoom 0 at the start", TimelineGeometry{48000, 0}, 0, 100, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.geometry.sampleIndexForX(row.x, row.count), row.expected) << row.name;
    }
}

TEST(PlayheadFollowConfiguration, DefaultsTriggerAt82PercentAndRecenterAt30)
{
    const PlayheadFollowConfiguration& d = PlayheadFollowConfiguration::defaultConfiguration;
    EXPECT_EQ(d.triggerFraction, 0.82);
    EXPECT_EQ(d.recenterFraction, 0.3);
    EXPECT_EQ(d.minFraction, 0.05);
    EXPECT_EQ(d.animationDuration, 0.25);
    // The shared default and a value-initialised configuration must agree, so a changed default
    // has to reach both.
    EXPECT_EQ(d, PlayheadFollowConfiguration{});

    // A copy, so the change below leaves the shared default alone; the inequality shows that the
    // duration takes part in comparison.
    PlayheadFollowConfiguration slower = d;
    slower.animationDuration = 0.5;
    EXPECT_NE(slower, d);
}

} // namespace

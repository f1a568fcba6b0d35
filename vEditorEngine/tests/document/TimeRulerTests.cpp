// The time ruler's ticks: the seconds step for a zoom, the ticks of a visible range and their
// labels, and bars-and-beats ticks at the stride that keeps them apart.

#include <vEditorEngine/document/TimeRuler.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace ve::TimeRuler {

void PrintTo(const Tick& tick, std::ostream* out)
{
    *out << "{x " << tick.x << ", " << tick.seconds << " s, \"" << tick.label << "\"}";
}

void PrintTo(const MusicalTick& tick, std::ostream* out)
{
    *out << "{x " << tick.x << ", " << tick.seconds << " s, \"" << tick.label << "\"" << (tick.isBar ? ", bar" : "")
         << "}";
}

} // namespace ve::TimeRuler

namespace {

using ve::Tempo;
using ve::TimeSignature;
using ve::TimeRuler::MusicalTick;
using ve::TimeRuler::Tick;
namespace ruler = ve::TimeRuler;

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double secondsSpacing = 80; // what the ruler and grid lines ask for
constexpr double musicalSpacing = 56;

std::vector<std::string> labels(const std::vector<Tick>& ticks)
{
    std::vector<std::string> result;
    for (const Tick& tick : ticks) {
        result.push_back(tick.label);
    }
    return result;
}

std::vector<std::string> labels(const std::vector<MusicalTick>& ticks)
{
    std::vector<std::string> result;
    for (const MusicalTick& tick : ticks) {
        result.push_back(tick.label);
    }
    return result;
}

// --- Seconds ---------------------------------------------------------------------------------

TEST(TimeRulerSecondsStep, PicksTheSmallestTableStepThatKeepsTheMinimumSpacing)
{
    EXPECT_EQ(ruler::stepTable.size(), 19U);
    EXPECT_TRUE(std::is_sorted(ruler::stepTable.begin(), ruler::stepTable.end()));
    struct Row {
        double pointsPerSecond;
        double minimumSpacing;
        double step;
    };
    const std::vector<Row> table{
        {100, 80, 1},     // target 0.8
        {1, 80, 120},     // target 80
        {0.01, 80, 3600}, // beyond the table
        {0, 80, 3600},    // no zoom
        {-10, 80, 3600},  // no zoom
        {nan, 80, 3600},  // no zoom
        {160, 80, 0.5},   // exactly on an entry
        {8000, 80, 0.01}, // the finest step
        {1e9, 80, 0.01},  // finer than the table
        {100, nan, 3600}, // no target
        {80, 80, 1},      // target 1
        {0.05, 80, 1800}, // target 1600
    };
    for (const Row& row : table) {
        EXPECT_EQ(ruler::secondsStep(row.pointsPerSecond, row.minimumSpacing), row.step)
            << row.pointsPerSecond << " pps, " << row.minimumSpacing << " points";
    }
}

TEST(TimeRulerSecondsTicks, TicksEveryStepAcrossTheVisibleRange)
{
    const std::vector<Tick> ticks = ruler::secondsTicks(0, 450, 100, 60, secondsSpacing);
    const std::vector<Tick> expected{
        {0, 0, "0:00"}, {100, 1, "0:01"}, {200, 2, "0:02"}, {300, 3, "0:03"}, {400, 4, "0:04"},
    };
    EXPECT_EQ(ticks, expected);

    // A view scrolled to 150 points starts at the next whole step.
    EXPECT_EQ(labels(ruler::secondsTicks(150, 300, 100, 60, secondsSpacing)),
              (std::vector<std::string>{"0:02", "0:03", "0:04"}));
    // Zoomed in to 400 points a second: 0.2 s steps with tenths.
    EXPECT_EQ(labels(ruler::secondsTicks(0, 450, 400, 60, secondsSpacing)),
              (std::vector<std::string>{"0:00.0", "0:00.2", "0:00.4", "0:00.6", "0:00.8", "0:01.0"}));
    // Zoomed out to 1 point a second: two-minute steps.
    EXPECT_EQ(labels(ruler::secondsTicks(0, 500, 1, 3600, secondsSpacing)),
              (std::vector<std::string>{"0:00", "2:00", "4:00", "6:00", "8:00"}));
}

TEST(TimeRulerSecondsTicks, StopAtTheEndSecondsWhenTheViewReachesBeyondThem)
{
    const std::vector<Tick> ticks = ruler::secondsTicks(0, 1000, 100, 4.5, secondsSpacing);
    EXPECT_EQ(labels(ticks), (std::vector<std::string>{"0:00", "0:01", "0:02", "0:03", "0:04"}));
    EXPECT_EQ(ticks.back().x, 400);

    // An infinite end stops at the visible edge.
    EXPECT_EQ(ruler::secondsTicks(0, 250, 100, inf, secondsSpacing).size(), 3U);
    // An end of exactly 0 keeps the tick at 0.
    EXPECT_EQ(labels(ruler::secondsTicks(0, 250, 100, 0, secondsSpacing)), (std::vector<std::string>{"0:00"}));
}

TEST(TimeRulerSecondsTicks, NeverTickBeforeZeroSeconds)
{
    // A view that begins before 0 s starts at 0 s.
    const std::vector<Tick> ticks = ruler::secondsTicks(-250, 500, 100, 60, secondsSpacing);
    EXPECT_EQ(labels(ticks), (std::vector<std::string>{"0:00", "0:01", "0:02"}));
    EXPECT_EQ(ticks.front().x, 0);
    // A view that ends before 0 s has none.
    EXPECT_TRUE(ruler::secondsTicks(-500, 200, 100, 60, secondsSpacing).empty());
    // A negative end has none.
    EXPECT_TRUE(ruler::secondsTicks(0, 500, 100, -1, secondsSpacing).empty());
}

TEST(TimeRulerSecondsTicks, DegenerateViewsHaveNoTicks)
{
    struct Row {
        std::string name;
        double minX, width, pointsPerSecond, endSeconds;
    };
    const std::vector<Row> table{
        {"no width", 0, 0, 100, 60},
        {"negative width", 0, -10, 100, 60},
        {"no zoom", 0, 500, 0, 60},
        {"negative zoom", 0, 500, -100, 60},
        {"missing zoom", 0, 500, nan, 60},
        {"infinite zoom", 0, 500, inf, 60},
        {"missing left edge", nan, 500, 100, 60},
        {"infinite left edge", -inf, 500, 100, 60},
        {"infinite width", 0, inf, 100, 60},
        {"missing end", 0, 500, 100, nan},
        {"left edge beyond every index", 1e300, 500, 100, inf},
        {"left edge beyond every index at the coarsest step", 1e300, 500, 0.001, inf},
    };
    for (const Row& row : table) {
        EXPECT_TRUE(
            ruler::secondsTicks(row.minX, row.width, row.pointsPerSecond, row.endSeconds, secondsSpacing).empty())
            << row.name;
    }
}

TEST(TimeRulerSecondsLabel, MinutesAndSecondsWithAFractionBelowOneSecondSteps)
{
    struct Row {
        double seconds;
        double step;
        std::string label;
    };
    const std::vector<Row> table{
        {59.5, 0.5, "0:59.5"},
        {3599, 60, "59:59"},
        {61.4, 0.2, "1:01.4"},
        {61.45, 0.05, "1:01.45"},
        {125, 1, "2:05"},
        {125.9, 1, "2:05"}, // truncated, not rounded
        {0, 1, "0:00"},
        {0.1, 0.1, "0:00.1"},
        {0.07, 0.01, "0:00.07"},
        {7205, 3600, "120:05"}, // no hours
        {-3, 1, "0:00"},
        {-0.5, 0.5, "0:00.0"},
        {nan, 1, "0:00"},
        {inf, 1, "150119987579016:32"}, // held at 2^53 seconds
        {1e300, 1, "150119987579016:32"},
        {inf, 0.5, "150119987579016:32.0"},
    };
    for (const Row& row : table) {
        EXPECT_EQ(ruler::secondsLabel(row.seconds, row.step), row.label) << row.seconds << " @ " << row.step;
    }
}

// --- Bars and beats --------------------------------------------------------------------------

TEST(TimeRulerMusicalStrides, OneBeatThenOneToSixtyFourBars)
{
    using Strides = std::array<std::int64_t, 8>;
    EXPECT_EQ(ruler::musicalStrides(4), (Strides{1, 4, 8, 16, 32, 64, 128, 256}));
    EXPECT_EQ(ruler::musicalStrides(6), (Strides{1, 6, 12, 24, 48, 96, 192, 384}));
    EXPECT_EQ(ruler::musicalStrides(1), (Strides{1, 1, 2, 4, 8, 16, 32, 64}));
    EXPECT_EQ(ruler::musicalStrides(0), (Strides{1, 1, 2, 4, 8, 16, 32, 64}));
    EXPECT_EQ(ruler::musicalStrides(-3), (Strides{1, 1, 2, 4, 8, 16, 32, 64}));
}

TEST(TimeRulerMusicalTicks, BarNumbersWhenABeatIsTooNarrow)
{
    // 120 BPM in 4/4 at 100 points a second: 50 points a beat, so a bar (200 points) is the stride.
    const std::vector<MusicalTick> ticks =
        ruler::musicalTicks(0, 450, 100, Tempo(120, TimeSignature(4, 4)), musicalSpacing);
    const std::vector<MusicalTick> expected{
        {0, 0, "1", true},
        {200, 2, "2", true},
        {400, 4, "3", true},
    };
    EXPECT_EQ(ticks, expected);
}

TEST(TimeRulerMusicalTicks, BeatLabelsWhenEveryBeatFits)
{
    // At 200 points a second a beat is 100 points.
    const std::vector<MusicalTick> ticks =
        ruler::musicalTicks(0, 400, 200, Tempo(120, TimeSignature(4, 4)), musicalSpacing);
    const std::vector<MusicalTick> expected{
        {0, 0, "1.1", true},      {100, 0.5, "1.2", false}, {200, 1, "1.3", false},
        {300, 1.5, "1.4", false}, {400, 2, "2.1", true},
    };
    EXPECT_EQ(ticks, expected);

    // Scrolled to 250 points: from the next beat on.
    EXPECT_EQ(labels(ruler::musicalTicks(250, 300, 200, Tempo(120, TimeSignature(4, 4)), musicalSpacing)),
              (std::vector<std::string>{"1.4", "2.1", "2.2"}));
}

TEST(TimeRulerMusicalTicks, CountTheSignaturesNoteValueBeats)
{
    // In 6/8 at 120 BPM an eighth lasts 0.25 s.
    const Tempo sixEight(120, TimeSignature(6, 8));
    // 400 points a second: 100 points an eighth, every eighth labelled.
    const std::vector<MusicalTick> fine = ruler::musicalTicks(0, 600, 400, sixEight, musicalSpacing);
    EXPECT_EQ(labels(fine), (std::vector<std::string>{"1.1", "1.2", "1.3", "1.4", "1.5", "1.6", "2.1"}));
    EXPECT_EQ(fine.at(1).seconds, 0.25);
    EXPECT_EQ(fine.at(6).seconds, 1.5);
    EXPECT_TRUE(fine.at(6).isBar);
    EXPECT_FALSE(fine.at(3).isBar); // no compound grouping
    // 100 points a second: 25 points an eighth, so a bar of six (150 points) is the stride.
    const std::vector<MusicalTick> coarse = ruler::musicalTicks(0, 300, 100, sixEight, musicalSpacing);
    const std::vector<MusicalTick> expected{{0, 0, "1", true}, {150, 1.5, "2", true}, {300, 3, "3", true}};
    EXPECT_EQ(coarse, expected);
}

TEST(TimeRulerMusicalTicks, TakeSixtyFourBarsWhenNoStrideIsWideEnough)
{
    // 0.001 points a second in 4/4 at 120 BPM: 64 bars span 0.128 points.
    const std::vector<MusicalTick> ticks =
        ruler::musicalTicks(0, 0.3, 0.001, Tempo(120, TimeSignature(4, 4)), musicalSpacing);
    EXPECT_EQ(labels(ticks), (std::vector<std::string>{"1", "65", "129"}));
    EXPECT_EQ(ticks.at(1).seconds, 128);
}

TEST(TimeRulerMusicalTicks, StartAtBarOneAndGiveNoneForDegenerateViews)
{
    const Tempo tempo(120, TimeSignature(4, 4));
    EXPECT_EQ(labels(ruler::musicalTicks(-300, 450, 100, tempo, musicalSpacing)), (std::vector<std::string>{"1"}));
    struct Row {
        std::string name;
        double minX, width, pointsPerSecond;
        Tempo tempo;
    };
    const std::vector<Row> table{
        {"a range before 0", -500, 200, 100, tempo},
        {"no width", 0, 0, 100, tempo},
        {"no zoom", 0, 500, 0, tempo},
        {"missing zoom", 0, 500, nan, tempo},
        {"infinite width", 0, inf, 100, tempo},
        {"missing left edge", nan, 500, 100, tempo},
        {"left edge beyond every index", 1e300, 500, 100, tempo},
        {"a signature without a note value", 0, 500, 100, Tempo(120, TimeSignature::unnormalized(4, 0))},
    };
    for (const Row& row : table) {
        EXPECT_TRUE(ruler::musicalTicks(row.minX, row.width, row.pointsPerSecond, row.tempo, musicalSpacing).empty())
            << row.name;
    }
}

TEST(TimeRulerMusicalTicks, ASignatureWithoutBeatsCountsOneBeatABar)
{
    const std::vector<MusicalTick> ticks =
        ruler::musicalTicks(0, 200, 200, Tempo(120, TimeSignature::unnormalized(0, 4)), musicalSpacing);
    EXPECT_EQ(labels(ticks), (std::vector<std::string>{"1", "2", "3"}));
}

} // namespace

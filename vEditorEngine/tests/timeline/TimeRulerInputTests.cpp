// The ruler's input: clicks seek, drags past 3 pt select, edges resize, markers are hit by
// nearness with ties to the earlier one, double-clicks rename; and what its scale shows.

#include <vEditorEngine/timeline/TimeRulerInput.h>

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace ve {
namespace {

// Drives the ruler through press, drag and release, and writes each callback as a line of text
// into one list, so that the order, kind and values of the reports are checked together. The scale
// is left at its default of 100 points per second unless a test changes it, so x = 250 reads as
// 2.5 s. Static hit tests for edges and markers are also called directly at their limits, and the
// last tests check the ticks, labels and spoken value of the ruler's scale. The two markers lie at
// 300 and 310 points, close enough for their hit areas to overlap.
class TimeRulerInputTests : public ::testing::Test {
protected:
    TimeRulerInputTests()
    {
        ruler.onSeek = [this](double t) { calls.push_back("seek " + std::to_string(t)); };
        ruler.onSelectRange = [this](double a, double b) {
            calls.push_back("range " + std::to_string(a) + " " + std::to_string(b));
        };
        ruler.onSelectRangePreview = [this](double a, double b) {
            calls.push_back("preview " + std::to_string(a) + " " + std::to_string(b));
        };
        ruler.onRenameMarker = [this](const QUuid& id) { calls.push_back(id == first.id ? "rename first" : "rename"); };
    }

    // Press and release share one position, so the distance moved is 0 and no drag can start.
    void click(double x, int count = 1)
    {
        ruler.press(x, count);
        ruler.release(x);
    }

    TimeRulerInput ruler;
    Marker first{QUuid::createUuid(), 3.0, "Verse"};
    Marker second{QUuid::createUuid(), 3.1, ""};
    std::vector<std::string> calls;
};

TEST_F(TimeRulerInputTests, AClickSeeksToItsPositionNeverBeforeZero)
{
    click(250);
    click(-40);
    EXPECT_EQ(calls, (std::vector<std::string>{"seek 2.500000", "seek 0.000000"}));
}

TEST_F(TimeRulerInputTests, ADragBecomesARangeOnlyPastThreePointsAndStaysOne)
{
    // The threshold is strict: 503 is exactly 3 points away and stays a click, while 496.9 is 3.1
    // away and starts the range. From then on the distance no longer matters, so returning to 500
    // previews an empty range.
    ruler.press(500, 1);
    ruler.drag(503);
    ruler.drag(500); // vertical movement alone is not seen
    EXPECT_TRUE(calls.empty());
    ruler.drag(496.9);
    ruler.drag(500); // back at the start: still a range drag
    // The pressed position comes first even when the drag went left, so a receiver can get a start
    // later than the end.
    ruler.release(200);
    EXPECT_EQ(calls, (std::vector<std::string>{"preview 5.000000 4.969000", "preview 5.000000 5.000000",
                                               "range 5.000000 2.000000"}));
}

TEST_F(TimeRulerInputTests, PressingNearAnEdgeResizesFromTheOtherEdge)
{
    ruler.selection = TimeRange(2, 4);
    // The edges are at 200 and 400. A press at 405 takes the end edge, and the start at 2 stays
    // fixed. The edge jumps to the pointer without keeping the 5 points between them, so 406 gives
    // 4.06.
    ruler.press(405, 1);
    ruler.drag(406); // no threshold for an edge drag
    ruler.release(450);
    // The fixed edge is reported as 4, not 4.5: the release did not change the ruler's own
    // selection, which its owner has to set.
    click(196); // a click on an edge re-reports the range with that edge at the click
    EXPECT_EQ(calls, (std::vector<std::string>{"preview 2.000000 4.060000", "range 2.000000 4.500000",
                                               "range 4.000000 1.960000"}));
}

TEST_F(TimeRulerInputTests, TheStartEdgeWinsATieAndFarPressesHitNoEdge)
{
    // The edges are at 100 and 104, so 102 is 2 points from both and goes to the start, while 103
    // is nearer the end.
    const std::optional<TimeRange> narrow = TimeRange(1, 1.04);
    EXPECT_EQ(TimeRulerInput::selectionEdgeAt(narrow, 102, 100), TimeRulerInput::Edge::start);
    EXPECT_EQ(TimeRulerInput::selectionEdgeAt(narrow, 103, 100), TimeRulerInput::Edge::end);
    EXPECT_EQ(TimeRulerInput::selectionEdgeAt(TimeRange(2, 4), 300, 100), std::nullopt);
    // Exactly 6 points away still hits and 6.1 does not. An empty range or a scale of 0 has no
    // edges to take.
    EXPECT_EQ(TimeRulerInput::selectionEdgeAt(TimeRange(2, 4), 406, 100), TimeRulerInput::Edge::end);
    EXPECT_EQ(TimeRulerInput::selectionEdgeAt(TimeRange(2, 4), 406.1, 100), std::nullopt);
    EXPECT_EQ(TimeRulerInput::selectionEdgeAt(TimeRange(4, 4), 400, 100), std::nullopt);
    EXPECT_EQ(TimeRulerInput::selectionEdgeAt(TimeRange(2, 4), 200, 0), std::nullopt);
}

TEST_F(TimeRulerInputTests, MarkersAreHitByNearnessWithTiesToTheEarlierOne)
{
    const std::vector<Marker> markers{first, second};
    EXPECT_EQ(TimeRulerInput::markerAt(markers, 305, 100), 0U);   // equally near both
    // 309 is within 6 points of the second marker only, as the first is 9 away.
    EXPECT_EQ(TimeRulerInput::markerAt(markers, 309, 100), 1U);
    EXPECT_EQ(TimeRulerInput::markerAt(markers, 294, 100), 0U);   // 6 pt: still a hit
    EXPECT_EQ(TimeRulerInput::markerAt(markers, 293.9, 100), std::nullopt);
    EXPECT_EQ(TimeRulerInput::markerAt(markers, 316.1, 100), std::nullopt);
}

TEST_F(TimeRulerInputTests, AClickOnAMarkerSeeksToItsTimeAndADoubleClickRenamesIt)
{
    ruler.markers = {first, second};
    // The click is 2 points off the line, yet the time reported is the marker's own 3.0 and not
    // 2.98.
    click(298);
    ruler.press(298, 1);
    ruler.release(298);
    // A double-click arrives as a full single click followed by a press with count 2. Its first
    // half therefore still seeks, which accounts for the second "seek" in the list.
    ruler.press(298, 2);
    ruler.release(298); // the second release does nothing
    EXPECT_EQ(calls, (std::vector<std::string>{"seek 3.000000", "seek 3.000000", "rename first"}));
}

TEST_F(TimeRulerInputTests, AtTheLabelsHeightAPressOnAMarkersNameIsOnTheMarker)
{
    first.name = "Verse";
    ruler.markers = {first, second};
    // A fixed 6 points per character replaces font measuring, so "Verse" is 30 wide on any
    // machine.
    ruler.labelWidth = [](const std::string& name) { return 6.0 * static_cast<double>(name.size()); };
    // The label of the marker at 300: from 308, 36 pt wide (30 for the name and 6), 1 to 14 down.
    struct Row {
        double x;
        std::optional<double> y;
        std::optional<std::size_t> hit;
    };
    // Both far limits count as hits: 308 + 36 = 344 across and 14 down. Without a height only the
    // lines are tested, so 320 misses. At 311 the first marker's label is under the pointer, but
    // the second marker's line at 310 is 1 point away and wins.
    const std::vector<Row> rows = {
        {320, 5, 0U},          {344, 1, 0U},      {344.1, 5, std::nullopt}, {320, 14, 0U},
        {320, 14.1, std::nullopt}, {320, std::nullopt, std::nullopt}, {311, 5, 1U}, // the line's 6 pt first
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ruler.markerHit(row.x, row.y), row.hit) << row.x << " " << row.y.value_or(-1);
    }
    // 330 is 20 points from the nearest line, so only the label can make this a hit.
    ruler.press(330, 2, 5);
    EXPECT_EQ(calls, (std::vector<std::string>{"rename first"}));
}

TEST_F(TimeRulerInputTests, ABrokenScaleTakesNoInput)
{
    for (const double scale : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        ruler.pointsPerSecond = scale;
        // The press reports that it was not taken, and the release after it must not act on a
        // press that never began.
        EXPECT_FALSE(ruler.press(100, 1));
        ruler.release(100);
    }
    EXPECT_TRUE(calls.empty());
}

TEST(TimeRulerScaleTests, BarsAndBeatsFollowTheSpacing)
{
    const Tempo tempo(120, TimeSignature::fourFour);
    // A bar is 2 s or 200 points here, which gives 0 to 1000 in 6 ticks. Beats would be 50 points
    // apart and are left out.
    const auto bars = TimeRulerScale::musicalTicks(0, 1000, 100, tempo);
    ASSERT_EQ(bars.size(), 6U);
    EXPECT_EQ(bars[1].x, 200);
    EXPECT_EQ(bars[1].label, "2");
    // At twice the scale beats are 100 points apart and appear. Index 5 is one beat past the four
    // of the first bar, and counting from 1 makes it "2.2".
    const auto beats = TimeRulerScale::musicalTicks(0, 1000, 200, tempo);
    ASSERT_GE(beats.size(), 6U);
    EXPECT_EQ(beats[5].x, 500);
    EXPECT_EQ(beats[5].label, "2.2");
    EXPECT_FALSE(beats[5].isBar);
}

TEST(TimeRulerScaleTests, ATempoThatCannotBeLaidOutShowsNoBarsOrBeats)
{
    for (const TimeSignature signature : {TimeSignature::unnormalized(0, 4), TimeSignature::unnormalized(4, 0),
                                          TimeSignature::unnormalized(4, 4096)}) {
        EXPECT_TRUE(TimeRulerScale::musicalTicks(0, 1000, 100, Tempo(120, signature)).empty());
    }
    Tempo nanTempo;
    nanTempo.bpm = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(TimeRulerScale::musicalTicks(0, 1000, 100, nanTempo).empty());
}

TEST(TimeRulerScaleTests, SecondsFillTheVisibleWidthPastTheDocumentsEnd)
{
    // The width decides the count, not the length of 2 s: 1000 / 100 gives 10 s and 11 ticks with
    // both ends.
    const auto ticks = TimeRulerScale::secondsTicks(0, 1000, 100, 2);
    ASSERT_EQ(ticks.size(), 11U);
    EXPECT_EQ(ticks.back().label, "0:10");
}

TEST(TimeRulerScaleTests, WhatTheRulerSaysAndWhichMarkersItDraws)
{
    EXPECT_EQ(TimeRulerScale::accessibilityValue(false, 120), "Minutes and seconds");
    // The tempo is spoken as a whole number, so 119.5 becomes 120.
    EXPECT_EQ(TimeRulerScale::accessibilityValue(true, 119.5), "Bars and beats, Tempo 120 BPM");
    // The margins differ: 60 points before the left edge (100 - 60 = 40) but only 1 after the
    // right (900 + 1 = 901). A label runs to the right of its line, so a marker left of the view
    // can still show its name.
    EXPECT_TRUE(TimeRulerScale::isMarkerVisible(40, 100, 900));
    EXPECT_FALSE(TimeRulerScale::isMarkerVisible(39, 100, 900));
    EXPECT_TRUE(TimeRulerScale::isMarkerVisible(901, 100, 900));
    EXPECT_FALSE(TimeRulerScale::isMarkerVisible(901.5, 100, 900));
}

} // namespace
} // namespace ve

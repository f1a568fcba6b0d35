// The body's grid: lane separators, seconds lines with their strong period, and musical lines at
// the division, beat and bar, with the densities below which nothing is drawn.

#include <vEditorEngine/timeline/GridlineLayout.h>

#include <gtest/gtest.h>

#include <limits>
#include <map>

namespace ve {
namespace {

using namespace GridlineLayout;

// Computes grid lines for given scales, scroll offsets and sizes and checks where each falls and
// how strong it is. Musical lines go through the helper here, which turns them into a map from
// position to alpha and fails if two share a position, since a bar is also a beat and a division.
// It uses EXPECT because ASSERT cannot be used in a function that returns a value. Positions are
// looked up as exact doubles, so the tests pick scales that give values such as 12.5 and 50. Dense
// grids, grids that are off and unusable tempos must give no lines.
std::map<double, double> alphasByX(const std::vector<GridLine>& lines)
{
    std::map<double, double> byX;
    for (const GridLine& line : lines) {
        EXPECT_FALSE(byX.count(line.x)) << "two lines at " << line.x;
        byX[line.x] = line.alpha;
    }
    return byX;
}

TEST(GridlineLayoutTests, SeparatorsSitAtTheBottomOfEveryVisibleLane)
{
    // Each line takes the last point of its lane: 96 - 1 = 95, then 96 further for each lane.
    EXPECT_EQ(rowSeparators(96, 0, 800, 200), (std::vector<double>{95, 191, 287, 383}));
    const std::vector<double> scrolled = rowSeparators(96, 100, 800, 200);
    ASSERT_FALSE(scrolled.empty());
    // This is the second lane's line, 191 - 100 = 91. The first lane's would be at 95 - 100 = -5,
    // above the view.
    EXPECT_EQ(scrolled.front(), 96 - 1 - 4); // the lane the offset falls in ends 95 - (100 mod 96) below
    EXPECT_TRUE(rowSeparators(0, 0, 800, 200).empty());
    EXPECT_TRUE(rowSeparators(96, 0, 800, 0.5).empty());
}

// Lines are snap * pps points apart, and the width matters too, as the smallest spacing allowed
// grows with it.
struct SecondsCase {
    double snap;
    double pps;
    double width;
    int period;        // strong every nth line; 0: none are drawn
};

TEST(GridlineLayoutTests, SecondsLinesAreStrongWhereTheRulersMajorTicksFall)
{
    // In the second case lines are 0.5 * 40 = 20 points apart and the ruler's step is 2 s, so 2 /
    // 0.5 makes every fourth line strong.
    const SecondsCase cases[] = {
        {1, 100, 1200, 1},   // the ruler step is the grid step
        {0.5, 40, 1200, 4},  // a 2 s ruler step over 0.5 s lines
        {0.25, 10, 1200, 0}, // 2.5 pt: dense
        {1, 4, 1200, 0},     // 4 pt < 1200 / 240
        {0, 100, 1200, 0},   // the grid is off
    };
    for (const SecondsCase& c : cases) {
        const std::vector<GridLine> lines = secondsLines(c.snap, c.pps, 0, c.width, 300);
        if (c.period == 0) {
            EXPECT_TRUE(lines.empty()) << c.snap << " at " << c.pps;
            continue;
        }
        // Without this stop an empty result would pass, as the loop below would check nothing.
        ASSERT_FALSE(lines.empty());
        // The offset is 0, so the index in the list is also the line's number from time 0, which
        // the period counts from.
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_DOUBLE_EQ(lines[i].x, static_cast<double>(i) * c.snap * c.pps);
            EXPECT_EQ(lines[i].alpha, i % c.period == 0 ? strongAlpha : faintAlpha) << i;
        }
    }
}

TEST(GridlineLayoutTests, SixteenthsAt120BpmCarryOneLinePerPosition)
{
    // At 120 BPM a beat is 0.5 s or 50 points, a sixteenth 12.5 and a bar 200. Both ends are
    // included: 1000 / 12.5 + 1 = 81.
    const std::vector<GridLine> lines =
        musicalLines(Tempo(120, TimeSignature::fourFour), GridDivision::note(16), 100, 0, 1000, 300);
    const std::map<double, double> byX = alphasByX(lines);
    EXPECT_EQ(byX.size(), 81U); // 0 … 1000 every 12.5 pt
    EXPECT_EQ(byX.at(12.5), subBeatAlpha);
    EXPECT_EQ(byX.at(50), beatAlpha);
    EXPECT_EQ(byX.at(150), beatAlpha);
    // Division, beat and bar meet here, and only the strongest alpha may remain.
    EXPECT_EQ(byX.at(0), strongAlpha);
    EXPECT_EQ(byX.at(200), strongAlpha);
    EXPECT_EQ(byX.at(1000), strongAlpha);
}

TEST(GridlineLayoutTests, DivisionsLongerThanABeatDrawNoBeats)
{
    const std::map<double, double> byX =
        alphasByX(musicalLines(Tempo(120, TimeSignature::fourFour), GridDivision::note(2), 100, 0, 1000, 300));
    EXPECT_EQ(byX.at(100), beatAlpha); // the half note between bars
    EXPECT_EQ(byX.at(200), strongAlpha);
    // A half note is 1 s or 100 points, so the beat at 50 falls between two divisions and is left
    // out.
    EXPECT_FALSE(byX.count(50));
}

TEST(GridlineLayoutTests, ADivisionFinerThanTheTickGridStillDrawsBeatsAndBars)
{
    const std::map<double, double> byX =
        alphasByX(musicalLines(Tempo(120, TimeSignature::fourFour), GridDivision::note(4000), 100, 0, 1000, 300));
    // Only beats and bars remain, one every 50 points: 1000 / 50 + 1 = 21.
    EXPECT_EQ(byX.size(), 21U);
    EXPECT_EQ(byX.at(50), beatAlpha);
}

TEST(GridlineLayoutTests, ATempoThatCannotBeLaidOutDrawsNoMusicalLines)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Tempo nanTempo;
    // NaN fails every ordered comparison, so a check such as bpm <= 0 would let it through.
    nanTempo.bpm = nan;
    Tempo zeroBpm;
    zeroBpm.bpm = 0;
    const Tempo broken[] = {
        Tempo(120, TimeSignature::unnormalized(4, 0)),    Tempo(120, TimeSignature::unnormalized(4, -4)),
        Tempo(120, TimeSignature::unnormalized(4, 2000)), Tempo(120, TimeSignature::unnormalized(0, 4)),
        nanTempo,                                          zeroBpm,
    };
    for (const Tempo& tempo : broken) {
        EXPECT_FALSE(isDrawableTempo(tempo));
        EXPECT_TRUE(musicalLines(tempo, GridDivision::note(16), 100, 0, 1000, 300).empty())
            << tempo.bpm << " " << tempo.signature.beats << "/" << tempo.signature.noteValue;
    }
    // A note value of 1920 can still be laid out while 2000 above cannot, and an uneven count of 7
    // beats is no obstacle.
    EXPECT_TRUE(isDrawableTempo(Tempo(120, TimeSignature::unnormalized(7, 1920))));
}

TEST(GridlineLayoutTests, ScrolledLinesAreInViewCoordinates)
{
    const std::vector<GridLine> lines = secondsLines(1, 100, 250, 400, 300);
    // The view shows 250 to 650 of the document. Subtracting the offset puts 300 at 50 and 600 at
    // 350.
    ASSERT_EQ(lines.size(), 4U); // 300, 400, 500, 600 in the document
    EXPECT_EQ(lines.front().x, 50);
    EXPECT_EQ(lines.back().x, 350);
}

} // namespace
} // namespace ve

// The drag models: move or select, target lanes and the drop check, what a drop edits, lane
// clicks, the edge auto-scroller and the range selection.

#include <vEditorEngine/timeline/DragModels.h>

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace ve {
namespace {

// Checks the decisions behind a drag as plain calls with distances in points, a lane height and a
// scale in points per second, so no view is needed. The clips and lanes built by the first two
// helpers feed the drop check and the drop edit, which find a clip by its id and a lane by its
// index. The auto-scroller and the range selection keep state between calls, so there the order of
// calls is what is tested. Zero, negative, infinite or NaN scales and heights run through several
// tests and must end in no edit or an unchanged row.
TrackClip dragClip(double start, double duration)
{
    return TrackClip(QUuid::createUuid(), "clip", {}, {}, start, 0, duration);
}

// The index gives each track its name and its order. Clips keep their ids when moved in, so a test
// can look up the clip it passed, while track ids are new and must be read from the result.
std::vector<Track> dragLanes(std::vector<std::vector<TrackClip>> lanes)
{
    std::vector<Track> tracks;
    for (std::size_t i = 0; i < lanes.size(); ++i) {
        tracks.emplace_back(QUuid::createUuid(), "T" + std::to_string(i), std::move(lanes[i]),
                            static_cast<std::int64_t>(i), TrackCategory{"Drums", 0xFF0000});
    }
    return tracks;
}

TEST(DragModelsTests, TheBodyDragModeIsChosenPastSixPoints)
{
    using ClipBodyDrag::Mode;
    // Each axis is measured by itself: (5.9, -5.9) is about 8.3 long and still undecided, while
    // exactly 6 on one axis decides. The control flag forces a selection; otherwise the larger
    // axis must be one the clip may move along, given by the last two flags. With (20, 5) and only
    // lanes allowed, the drag selects.
    const struct {
        double dx, dy;
        bool control, horizontal, lane;
        std::optional<Mode> mode;
    } cases[] = {
        {5, 0, false, true, true, std::nullopt}, {5.9, -5.9, false, true, true, std::nullopt},
        {6, 0, false, true, true, Mode::move},   {20, 0, true, true, true, Mode::select},
        {20, 5, false, false, true, Mode::select}, {5, 20, false, true, false, Mode::select},
        {20, 5, false, true, false, Mode::move},  {10, 10, false, true, false, Mode::select}, // a tie is vertical
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClipBodyDrag::modeFor(c.dx, c.dy, c.control, c.horizontal, c.lane), c.mode) << c.dx << "," << c.dy;
    }
}

TEST(DragModelsTests, TheTargetRowIsTheNearestWholeRowWithinTheList)
{
    // The row is the source plus dy / height rounded to the nearest whole, then held within 0 to 3
    // for the 4 rows. Halves round away from zero: 48 / 96 = 0.5 moves one row down and -48 one
    // row up, while 47 stays. A height of 0 or a NaN distance keeps the source row.
    const struct {
        std::int64_t source;
        double dy, height;
        std::int64_t expected;
    } cases[] = {{1, 47, 96, 1},  {1, 48, 96, 2},      {1, -48, 96, 0}, {1, 5000, 96, 3},
                 {1, -5000, 96, 0}, {2, 48, 0, 2},      {2, 0.49 * 96, 96, 2},
                 {2, std::numeric_limits<double>::quiet_NaN(), 96, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(targetRow(c.source, c.dy, c.height, 4), c.expected) << c.dy;
    }
}

TEST(DragModelsTests, ADropIsAllowedWhereTheClipWouldOverlapNothing)
{
    // The clip covers 5 to 10. Touching ends do not overlap, so 0 to 5 and 10 to 12 leave room,
    // but 9.5 to 10.5 does not.
    const TrackClip moving = dragClip(5, 5);
    const std::vector<Track> tracks =
        dragLanes({{moving}, {dragClip(0, 5)}, {dragClip(9.5, 1)}, {dragClip(10, 2), dragClip(20, 1)}});
    EXPECT_TRUE(canDrop(tracks, 1, moving.id)); // ends where the dragged one starts
    EXPECT_FALSE(canDrop(tracks, 2, moving.id));
    EXPECT_TRUE(canDrop(tracks, 3, moving.id));
    EXPECT_TRUE(canDrop(tracks, 0, moving.id)); // its own lane: itself does not count
    // Four lanes have the indexes 0 to 3, so 4 and -1 are both outside. An id found in no lane is
    // refused as well.
    EXPECT_FALSE(canDrop(tracks, 4, moving.id));
    EXPECT_FALSE(canDrop(tracks, -1, moving.id));
    EXPECT_FALSE(canDrop(tracks, 1, QUuid::createUuid()));
}

TEST(DragModelsTests, ADropMovesToAnotherLaneOrInTime)
{
    const TrackClip moving = dragClip(5, 5);
    const std::vector<Track> tracks = dragLanes({{moving}, {}, {}});
    using Kind = ClipDragEdit::Kind;

    // 100 / 96 rounds to one row down. A change of lane wins over a change of time, so the 300
    // points sideways are dropped and the time field stays 0.
    EXPECT_EQ(clipDragEdit(tracks, 0, moving, 300, 100, 96, 100, true, true),
              (ClipDragEdit{Kind::moveToLane, tracks[1].id, 0})); // the horizontal part is ignored
    // With lane moves off, the same drag becomes a move in time: 5 + 300 / 100 = 8. The next case
    // gets there with lane moves on, as 10 points down round to no row.
    EXPECT_EQ(clipDragEdit(tracks, 0, moving, 300, 100, 96, 100, true, false), (ClipDragEdit{Kind::moveInTime, {}, 8}));
    EXPECT_EQ(clipDragEdit(tracks, 0, moving, 300, 10, 96, 100, true, true), (ClipDragEdit{Kind::moveInTime, {}, 8}));
    EXPECT_EQ(clipDragEdit(tracks, 0, moving, 300, 10, 96, 100, false, true).kind, Kind::none);
    // An infinite scale has to be caught too: 300 / infinity is 0, which would otherwise pass for
    // a valid move to the same start.
    for (const double broken : {0.0, -1.0, std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(clipDragEdit(tracks, 0, moving, 300, 10, 96, broken, true, true).kind, Kind::none) << broken;
    }
}

TEST(DragModelsTests, ALaneClickSelectsAndSeeksOrChangesTheSelection)
{
    using Kind = LaneClick::Kind;
    // A press that moved less than 3 points on both axes is a click, and 250 / 100 gives the time
    // 2.5. Positions left of the start seek to 0.
    EXPECT_EQ(laneClick(2.9, 0, 250, 100, false, false, false, false), (LaneClick{Kind::select, 2.5}));
    EXPECT_EQ(laneClick(0, 3, 250, 100, false, false, false, false).kind, Kind::none);
    EXPECT_EQ(laneClick(0, 0, -10, 100, false, false, false, false), (LaneClick{Kind::select, 0.0}));
    // With both modifier flags set, toggling wins over extending.
    EXPECT_EQ(laneClick(0, 0, 250, 100, true, true, false, false).kind, Kind::toggle);
    EXPECT_EQ(laneClick(0, 0, 250, 100, false, true, false, false).kind, Kind::extend);
    EXPECT_EQ(laneClick(0, 0, 250, 100, false, false, true, false).kind, Kind::none);
    EXPECT_EQ(laneClick(0, 0, 250, 100, false, false, false, true).kind, Kind::none);
    // Without a usable scale the lane is still selected, but there is no time to seek to.
    EXPECT_EQ(laneClick(0, 0, 250, 0, false, false, false, false), (LaneClick{Kind::select, std::nullopt}));
}

TEST(DragModelsTests, TheEdgeScrollerSwitchesOncePerTransition)
{
    EdgeAutoScroller scroller;
    int begins = 0;
    int ends = 0;
    scroller.onBegin = [&] { ++begins; };
    scroller.onEnd = [&] { ++ends; };
    // Ending before any begin must stay silent; otherwise the count of ends would be 2.
    scroller.end();
    scroller.begin();
    scroller.begin();
    scroller.end();
    scroller.end();
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(scroller.isActive());
}

TEST(DragModelsTests, TheRangeSelectionPreviewsCommitsAndClears)
{
    RangeSelectionController range;
    std::vector<std::string> calls;
    range.onPreview = [&](double a, double b) { calls.push_back("preview " + std::to_string(a) + " " + std::to_string(b)); };
    range.onCommit = [&](double a, double b) { calls.push_back("commit " + std::to_string(a) + " " + std::to_string(b)); };
    range.onClear = [&] { calls.push_back("clear"); };

    range.commit(100, 200, 0); // a broken scale without a preview: nothing
    // A preview keeps the order of its arguments, so dragging left gives 3 then 1, and a position
    // before the start is held at 0.
    range.preview(300, 100, 100);
    range.preview(300, -50, 100);
    EXPECT_TRUE(range.isPreviewing());
    // Unlike the first commit, this one has a preview to take back, so it reports a clear and ends
    // it.
    range.commit(300, -50, 0); // a broken scale clears
    range.preview(300, 100, std::numeric_limits<double>::quiet_NaN());
    range.commit(100, 400, 100); // also without a preview before
    // With no preview active this reports nothing, which is why the expected calls hold a single
    // "clear".
    range.clear();
    EXPECT_EQ(calls, (std::vector<std::string>{"preview 3.000000 1.000000", "preview 3.000000 0.000000", "clear",
                                               "commit 1.000000 4.000000"}));
}

} // namespace
} // namespace ve

// The row and column windows the lanes and the gutter materialise from: which rows and points they
// cover for a viewport, when they move, and how often they publish.

#include <vEditorEngine/timeline/WindowComputation.h>

#include <SystemKit/time/VirtualTime.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace ve {
namespace {

using Backend = WaveformRenderingBackendResolved;

// Drives the row and column windows with made-up viewports and checks the ranges they publish. An
// update call takes the viewport and computes a range, but publication waits for a turn of the
// event loop, so tests call turn() before they read a range. Rows, gutter and columns each have a
// window object of their own, and the last test exercises two such objects directly. Scroll
// timestamps are passed in by hand, while the wait after a fast scroll runs on virtual time that a
// test advances itself.
class WindowComputationTests : public ::testing::Test {
protected:
    // Delivers what the updates have queued. Without it the windows still show their former
    // ranges.
    void turn() { QCoreApplication::processEvents(); }

    // Declared before the windows because they are constructed from it, and members are built in
    // this order.
    sk::VirtualTime time;
    WindowComputation windows{time};
};

// The expected range includes both of its ends.
struct RowCase {
    double minY;
    double maxY;
    Backend backend;
    RowRange expected;
};

TEST_F(WindowComputationTests, RowsCoverTheViewportWithTheBackendsOverscan)
{
    // At 96 points a row, 960 to 1460 shows rows 10 to 15. Metal adds 5 rows above and 6 below,
    // giving 5 to 21. For 0 to 500 the shape layers add only 4 below row 5, and the start is held
    // at 0.
    const RowCase cases[] = {
        {0, 500, Backend::metal, {0, 11}},
        {0, 500, Backend::shapeLayers, {0, 9}},
        {960, 1460, Backend::metal, {5, 21}},
    };
    for (const RowCase& c : cases) {
        // A new object for each case, so that no range or scroll speed carries over from the one
        // before.
        WindowComputation fresh{time};
        fresh.updateRowWindow(96, {0, c.minY, 800, c.maxY - c.minY}, 1.0, c.backend);
        turn();
        ASSERT_TRUE(fresh.rowWindow().visibleRows().has_value());
        EXPECT_EQ(*fresh.rowWindow().visibleRows(), c.expected) << c.minY << " " << int(c.backend);
        EXPECT_EQ(fresh.gutterRowWindow().visibleRows(), fresh.rowWindow().visibleRows());
    }
}

TEST_F(WindowComputationTests, ColumnsKeepAViewportOfMarginAndMoveOnlyNearAnEnd)
{
    // The steps build on each other through the shared windows. At 1000 the view spans 1000 to
    // 1800, and one width of 800 on each side gives 200 to 2600. At 1700 the right edge is 100
    // points from that end, so the range is computed anew as 900 to 3300.
    const struct {
        double minX;
        PointRange expected;
    } steps[] = {
        {1000, {200, 2600}},
        {1100, {200, 2600}}, // within the hysteresis
        {1700, {900, 3300}},
        {0, {0, 1600}},
    };
    for (const auto& step : steps) {
        windows.updateColumnWindow({step.minX, 0, 800, 600});
        turn();
        ASSERT_TRUE(windows.columnWindow().visiblePoints().has_value());
        EXPECT_EQ(*windows.columnWindow().visiblePoints(), step.expected) << step.minX;
    }
}

TEST_F(WindowComputationTests, ACollapsedPaneLeavesTheWindowsAsTheyAre)
{
    windows.updateRowWindow(96, {0, 0, 800, 500}, 1.0, Backend::metal);
    windows.updateColumnWindow({0, 0, 800, 500});
    turn();
    const auto rows = windows.rowWindow().visibleRows();
    const auto points = windows.columnWindow().visiblePoints();

    // Each of these three calls has one unusable size: half a point of height, half a point of
    // width, or a row height of 0. With usable sizes the jump to 4000 would move the ranges.
    windows.updateRowWindow(96, {0, 4000, 800, 0.5}, 2.0, Backend::metal);
    windows.updateColumnWindow({4000, 0, 0.5, 500});
    windows.updateRowWindow(0, {0, 4000, 800, 500}, 3.0, Backend::metal);
    turn();
    EXPECT_EQ(windows.rowWindow().visibleRows(), rows);
    EXPECT_EQ(windows.columnWindow().visiblePoints(), points);
}

TEST_F(WindowComputationTests, RecomputationsWithinOneTurnPublishOnceWithTheLatestRange)
{
    QSignalSpy rows(&windows.rowWindow(), &RowVirtualizationWindow::visibleRowsChanged);
    QSignalSpy gutter(&windows.gutterRowWindow(), &RowVirtualizationWindow::visibleRowsChanged);
    QSignalSpy columns(&windows.columnWindow(), &ColumnVirtualizationWindow::visiblePointsChanged);
    // Only the last round counts: y 2000 to 2500 shows rows 20 to 26, widened to 15 to 32, and x
    // 4000 to 4800 widens to 3200 to 5600.
    for (int i = 0; i < 3; ++i) {
        windows.updateRowWindow(96, {i * 2000.0, i * 1000.0, 800, 500}, 1.0 + i, Backend::metal);
        windows.updateColumnWindow({i * 2000.0, i * 1000.0, 800, 500});
    }
    EXPECT_EQ(rows.count(), 0); // never inside the scroll handling
    turn();
    EXPECT_EQ(rows.count(), 1);
    EXPECT_EQ(gutter.count(), 1);
    EXPECT_EQ(columns.count(), 1);
    EXPECT_EQ(*windows.rowWindow().visibleRows(), (RowRange{15, 32}));
    EXPECT_EQ(*windows.columnWindow().visiblePoints(), (PointRange{3200, 5600}));
}

TEST_F(WindowComputationTests, FastShapeLayerScrollsKeepTheRowsUntilTheScrollSlowsOrStops)
{
    // The windows call this back once the wait is over. It repeats the last viewport with a
    // timestamp 0.12 s later, so the distance covered, and with it the speed, is 0.
    windows.rerunRows = [&] { windows.updateRowWindow(96, {0, 3000, 800, 500}, 5.0 + 0.12, Backend::shapeLayers); };
    windows.updateRowWindow(96, {0, 0, 800, 500}, 5.0 - 0.5, Backend::shapeLayers);
    turn();
    const RowRange before = *windows.rowWindow().visibleRows();

    // 3000 pt in 0.5 s is far above max(1.2 × 500, 6 × 96) pt/s.
    windows.updateRowWindow(96, {0, 3000, 800, 500}, 5.0, Backend::shapeLayers);
    turn();
    // The speed is 3000 / 0.5 = 6000 points per second against a limit of 600, so the old rows
    // stay and a later run is scheduled.
    EXPECT_EQ(*windows.rowWindow().visibleRows(), before);
    EXPECT_TRUE(windows.isIdleStampPending());

    // The deferred run comes 0.12 s after the last scroll event: an unblended speed of 0.
    time.advance(std::chrono::milliseconds(120));
    turn();
    EXPECT_FALSE(windows.isIdleStampPending());
    EXPECT_EQ(windows.scrollVelocityY(), 0);
    // 3000 to 3500 shows rows 31 to 36, and the shape layers add 3 above and 4 below.
    EXPECT_EQ(*windows.rowWindow().visibleRows(), (RowRange{28, 40}));
}

TEST_F(WindowComputationTests, MetalRowsFollowAtAnySpeed)
{
    windows.updateRowWindow(96, {0, 0, 800, 500}, 1.0, Backend::metal);
    // 3000 points in a sixtieth of a second is far faster than the scroll that holds back shape
    // layers, yet here the rows move at once and no later run is left waiting.
    windows.updateRowWindow(96, {0, 3000, 800, 500}, 1.0 + 1.0 / 60, Backend::metal);
    turn();
    EXPECT_EQ(*windows.rowWindow().visibleRows(), (RowRange{26, 42}));
    EXPECT_FALSE(windows.isIdleStampPending());
}

TEST(VirtualizationWindowTests, WhatAWindowMaterializes)
{
    RowVirtualizationWindow rows;
    ColumnVirtualizationWindow columns;
    // Before a first range is set, a window materializes nothing.
    EXPECT_FALSE(rows.materializes(0));
    EXPECT_FALSE(columns.materializes(0, 100));

    QSignalSpy published(&rows, &RowVirtualizationWindow::visibleRowsChanged);
    // Set directly on the window, a range notifies at once, with no turn of the event loop.
    rows.setVisibleRows(RowRange{2, 5});
    rows.setVisibleRows(RowRange{2, 5});
    EXPECT_EQ(published.count(), 2); // an equal range notifies too
    EXPECT_TRUE(rows.materializes(5));
    EXPECT_FALSE(rows.materializes(6));
    EXPECT_FALSE(rows.materializes(1));

    columns.setVisiblePoints(PointRange{200, 2600});
    // Touching an end is enough: a span that stops at 200 or starts at 2600 counts, one that
    // starts at 2601 does not.
    EXPECT_TRUE(columns.materializes(100, 200)); // ends at the lower bound
    EXPECT_TRUE(columns.materializes(2600, 2700));
    EXPECT_FALSE(columns.materializes(2601, 2700));
}

} // namespace
} // namespace ve

// The rolling readout on virtual time with a hand-driven ticker: which cells roll, the refresh
// cap, rebuilds when a digit count changes, recolouring, idle refreshes and dismantling.

#include "ManualTicker.h"

#include <vEditorEngine/controls/TimecodeLayerView.h>

#include <gtest/gtest.h>

#include <QQuickWindow>

#include <memory>
#include <set>
#include <vector>

namespace ve {
namespace {

// Runs one view on hand-fed time: ticks come from ticker, the media clock reads mediaTime and the
// shown position reads position. advance() moves both times equally and ticks last, so the refresh
// sees the new values. Rolls are judged through serials(), where a counter that grew means the
// cell rolled and an equal one means its digit stood still or changed in place. The hooks are
// installed before any setPlaying(true), the call that starts a driver in a window.
class TimecodeLayerViewTests : public ::testing::Test {
protected:
    TimecodeLayerViewTests()
    {
        view = new TimecodeLayerView(window.contentItem());
        view->setDriverFactory(ticker.factory());
        view->setMediaClock([this] { return mediaTime; });
        view->setTimeSource([this] { return position; });
        view->setMinMinutesDigits(2);
        window.show();
    }

    // The roll serials of every digit cell, left to right.
    std::vector<quint64> serials() const
    {
        std::vector<quint64> result;
        for (const ReadoutCells::Cell& cell : view->cells().cells()) {
            if (!cell.isSeparator) {
                result.push_back(cell.rollSerial);
            }
        }
        return result;
    }

    void advance(double seconds)
    {
        mediaTime += seconds;
        position += seconds;
        ticker.tick();
    }

    // Declared before window, so it is destroyed after the window and the view parented to it,
    // whose driver comes from this ticker.
    ManualTicker ticker;
    QQuickWindow window;
    TimecodeLayerView* view = nullptr;
    double mediaTime = 100;
    double position = 0;
};

TEST_F(TimecodeLayerViewTests, WhileFollowingTheChangedSecondsRollAndTheFractionChangesInPlace)
{
    position = 9.5;
    view->setPlaying(true);
    EXPECT_EQ(ticker.preferredFPS, 120.0F);
    EXPECT_EQ(view->text(), "00:09.50");
    const std::vector<quint64> before = serials();

    advance(0.51); // 09 → 10
    EXPECT_EQ(view->text(), "00:10.01");
    const std::vector<quint64> after = serials();
    ASSERT_EQ(after.size(), 6U);
    EXPECT_EQ(after[0], before[0]); // minutes still
    EXPECT_EQ(after[1], before[1]);
    EXPECT_EQ(after[2], before[2] + 1); // both second cells roll
    EXPECT_EQ(after[3], before[3] + 1);
    EXPECT_EQ(after[4], before[4]); // the fraction never rolls
    EXPECT_EQ(after[5], before[5]);
}

TEST_F(TimecodeLayerViewTests, TicksWithinTheRefreshCapAreSkipped)
{
    view->setPlaying(true);
    advance(0.1);
    EXPECT_EQ(view->text(), "00:00.10");
    // 0.108 s would round to .11, so the unchanged .10 shows the tick was skipped; 8 ms is less
    // than 1/120 s, about 8.33 ms.
    advance(0.008); // under 1/120 s after the last refresh
    EXPECT_EQ(view->text(), "00:00.10");
    advance(0.001); // 9 ms after it
    EXPECT_EQ(view->text(), "00:00.11");
}

TEST_F(TimecodeLayerViewTests, MinutesFromNineToTenRebuildAndRollEveryMinuteAndSecondCell)
{
    view->setMinMinutesDigits(1);
    position = 599.9;
    view->setPlaying(true);
    const int rebuilds = view->rebuildCount();
    // 599.9 s reads 9:59.90 with five digits and 600.1 s needs six, which forces the new layout.
    // The counters are compared with absolute values because the old and new cells do not pair up.
    advance(0.2);
    EXPECT_EQ(view->text(), "10:00.10");
    EXPECT_EQ(view->rebuildCount(), rebuilds + 1);
    const std::vector<quint64> rolled = serials();
    ASSERT_EQ(rolled.size(), 6U);
    EXPECT_EQ(rolled, (std::vector<quint64>{1, 1, 1, 1, 0, 0}));
}

TEST_F(TimecodeLayerViewTests, RecolouringKeepsTheCells)
{
    const int rebuilds = view->rebuildCount();
    view->setTextColor(Qt::red);
    EXPECT_EQ(view->rebuildCount(), rebuilds);
    EXPECT_EQ(view->textColor(), QColor(Qt::red));
}

TEST_F(TimecodeLayerViewTests, SwitchingToBarsAndBeatsLaysTheCellsOutAnewWithoutRolling)
{
    position = 2;
    // At 120 BPM a beat lasts 0.5 s, so 2 s is four beats: one full 4/4 bar, which puts the
    // position at bar 2, beat 1.
    view->setMusicalTempo(Tempo(120, TimeSignature(4, 4)));
    EXPECT_EQ(view->text(), "2|1|000");
    for (const quint64 serial : serials()) {
        EXPECT_EQ(serial, 0U);
    }
    view->setFormat(TimecodeFormat::milliseconds);
    view->setMusicalTempo(std::nullopt);
    EXPECT_EQ(view->text(), "00:02.000");
}

TEST_F(TimecodeLayerViewTests, StoppingShowsTheFinalPositionWithoutRolling)
{
    view->setPlaying(true);
    advance(1);
    const std::vector<quint64> rolled = serials();
    // No tick follows this change, so setPlaying(false) itself has to read the time source once
    // more.
    position = 4.25;
    view->setPlaying(false);
    EXPECT_EQ(view->text(), "00:04.25");
    EXPECT_EQ(serials(), rolled);
}

TEST_F(TimecodeLayerViewTests, DismantlingWhilePlayingStopsTheTicks)
{
    view->setPlaying(true);
    EXPECT_EQ(ticker.driverCount(), 1U);
    delete view;
    view = nullptr;
    EXPECT_EQ(ticker.driverCount(), 0U);
    ticker.tick(); // nothing left to tick
}

TEST_F(TimecodeLayerViewTests, AViewOutOfAWindowDoesNotStartFollowing)
{
    TimecodeLayerView loose;
    loose.setDriverFactory(ticker.factory());
    loose.setPlaying(true);
    EXPECT_FALSE(loose.hasDriver());
    // The earlier setPlaying(true) is remembered, so no second call is needed here.
    loose.setParentItem(window.contentItem()); // entering the window starts it
    EXPECT_TRUE(loose.hasDriver());
    loose.setParentItem(nullptr);
}

} // namespace
} // namespace ve

// The playhead's motion on a manual driver and virtual time: smoothed ticks, the catch-up glide,
// the loop wrap, the stop at the end, the stall cap, the paused seek and the scrub.

#include <vEditorEngine/timeline/PlayheadMotion.h>

#include <SystemKit/time/VirtualTime.h>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace ve {
namespace {

struct Placement {
    double x;
    double duration;
};

// The canvas around the playhead: a player whose time the test sets, a body scrolled to scrollX,
// and a record of what was asked.
class ManualPlayheadHost final : public PlayheadHost {
public:
    explicit ManualPlayheadHost(sk::VirtualTime& time) : time_(time) {}

    bool hasEngine() const override { return engine; }
    double playerTime() const override { return player; }
    void seekPlayer(double t) override
    {
        player = t;
        seeks.push_back(t);
    }
    void stopPlayer() override { ++stops; }
    bool hasRangeSelection() const override { return selection; }
    void clearRangeSelection() override
    {
        selection = false;
        ++selectionClears;
    }
    double scrollX() const override { return scroll; }
    double mediaNow() const override
    {
        return std::chrono::duration<double>(time_.monotonicNow().time_since_epoch()).count();
    }
    void startTicks() override { ticking = true; }
    void stopTicks() override { ticking = false; }
    void followIfNeeded(double) override {}
    std::optional<double> followScroll(double) override { return pageTo; }
    void animateScroll(double x) override { scrolledTo.push_back(x); }
    void placeView(double x, double duration) override { placements.push_back({x, duration}); }

    bool engine = true;
    double player = 0;
    bool selection = false;
    double scroll = 0;
    bool ticking = false;
    std::optional<double> pageTo;
    std::vector<double> seeks;
    std::vector<double> scrolledTo;
    std::vector<Placement> placements;
    int stops = 0;
    int selectionClears = 0;

private:
    sk::VirtualTime& time_;
};

class PlayheadMotionTests : public ::testing::Test {
protected:
    PlayheadMotionTests() { motion.pointsPerSecond = 100; }

    // One display frame later, the player having advanced by the same time.
    void frame(double seconds = 1.0 / 60, bool playerAdvances = true)
    {
        time.advance(std::chrono::nanoseconds(static_cast<std::int64_t>(seconds * 1e9)));
        if (playerAdvances) {
            host.player += seconds;
        }
        motion.tick();
    }
    void settle(double seconds)
    {
        time.advance(std::chrono::nanoseconds(static_cast<std::int64_t>(seconds * 1e9)));
        QCoreApplication::processEvents();
    }

    sk::VirtualTime time;
    ManualPlayheadHost host{time};
    PlayheadMotion motion{host, time};
};

TEST_F(PlayheadMotionTests, TicksFollowThePlayersTimeWithoutAGlideWhenTheDriftIsSmall)
{
    host.player = 2;
    motion.setPlaying(true);
    EXPECT_TRUE(host.ticking);
    frame();
    ASSERT_EQ(host.placements.size(), 1U);
    EXPECT_EQ(host.placements.back().duration, 0);
    EXPECT_NEAR(motion.smoothedTime(), 2 + 1.0 / 60, 1e-9);
    EXPECT_NEAR(host.placements.back().x, (2 + 1.0 / 60) * 100 - 6, 1e-6);
}

TEST_F(PlayheadMotionTests, ADriftAboveAQuarterSecondGlidesAheadOnce)
{
    host.player = 1;
    motion.setPlaying(true);
    frame();
    host.player += 2; // a jump from the keyboard
    frame();
    ASSERT_EQ(host.placements.back().duration, PlayheadMotion::glideDuration);
    EXPECT_NEAR(motion.smoothedTime(), host.player + 0.18, 1e-9);
    const std::size_t placed = host.placements.size();
    frame(); // the glide is in flight: ticks leave it alone
    EXPECT_EQ(host.placements.size(), placed);
    settle(0.18);
    frame();
    EXPECT_EQ(host.placements.size(), placed + 1);
    EXPECT_EQ(host.placements.back().duration, 0);
}

TEST_F(PlayheadMotionTests, TheCatchUpGlidePagesTheBodyWhenTheTargetLeavesTheFollowBand)
{
    host.player = 1;
    motion.setPlaying(true);
    host.pageTo = 900;
    host.player = 12;
    frame(1.0 / 60, false);
    ASSERT_EQ(host.scrolledTo, std::vector<double>{900});
    EXPECT_NEAR(host.placements.back().x, 12.18 * 100 - 900 - 6, 1e-6);
}

TEST_F(PlayheadMotionTests, ALoopFrom4To8WrapsOnceUntilThePlayerIsSeenBeforeItsEnd)
{
    motion.loopRange = TimeRange(4, 8);
    motion.duration = 8; // the loop takes precedence over the end of the timeline
    host.player = 7.99;
    motion.setPlaying(true);
    host.player = 8;
    frame(1.0 / 60, false);
    ASSERT_EQ(host.seeks, std::vector<double>{4});
    EXPECT_EQ(host.placements.back().duration, PlayheadMotion::loopBackDuration);
    EXPECT_NEAR(host.placements.back().x, 4.2 * 100 - 6, 1e-9);
    EXPECT_EQ(host.stops, 0);

    // The seek has not landed yet: ticks during the loop-back glide leave it alone.
    host.player = 8;
    frame(1.0 / 60, false);
    EXPECT_EQ(host.seeks.size(), 1U);

    // Once round the loop, the next arrival at 8 s wraps again.
    settle(0.2);
    host.player = 7.9;
    frame(1.0 / 60, false); // seen before the loop end
    settle(0.18);
    host.player = 8;
    frame(1.0 / 60, false);
    EXPECT_EQ(host.seeks, (std::vector<double>{4, 4}));
}

TEST_F(PlayheadMotionTests, AnEmptyLoopIsIgnoredAndTheEndStopsThePlayerOncePerArrival)
{
    motion.loopRange = TimeRange(6, 6);
    motion.duration = 10;
    host.player = 9.99;
    motion.setPlaying(true);
    frame();
    frame();
    frame();
    EXPECT_EQ(host.stops, 1);
    EXPECT_TRUE(host.seeks.empty());
    host.player = 9.9;
    frame(1.0 / 60, false);
    host.player = 10;
    frame(1.0 / 60, false);
    EXPECT_EQ(host.stops, 2);
}

TEST_F(PlayheadMotionTests, AOneSecondStallAdvancesTheSmoothedClockByATenthThenGlides)
{
    host.player = 3;
    motion.setPlaying(true);
    frame(1.0, false);
    // 0.1 s of the stall counted, then the correction towards the player.
    EXPECT_NEAR(motion.smoothedTime(), 3.1 + (3 - 3.1) * 0.15, 1e-9);
    EXPECT_EQ(host.placements.back().duration, 0);

    host.player = 4; // the player went on during the stall
    frame(1.0, false);
    EXPECT_EQ(host.placements.back().duration, PlayheadMotion::glideDuration);
}

TEST_F(PlayheadMotionTests, ARulerClickWhilePausedGlidesAndLayoutsDoNotSnapIt)
{
    motion.requestSeek(true, 2.5);
    EXPECT_EQ(host.seeks, std::vector<double>{2.5});
    ASSERT_EQ(host.placements.size(), 1U);
    EXPECT_EQ(host.placements.back().duration, PlayheadMotion::glideDuration);
    motion.refreshFromPlayer();
    motion.syncPlayhead();
    EXPECT_EQ(host.placements.size(), 1U);
    settle(0.18);
    motion.refreshFromPlayer();
    EXPECT_EQ(host.placements.size(), 2U);
}

TEST_F(PlayheadMotionTests, ARulerClickWithASelectionOnlyRemovesTheSelection)
{
    host.selection = true;
    host.player = 1;
    motion.requestSeek(true, 5);
    EXPECT_EQ(host.selectionClears, 1);
    EXPECT_TRUE(host.seeks.empty());
    EXPECT_TRUE(host.placements.empty());
}

TEST_F(PlayheadMotionTests, TheScrubSeeksWhileDraggingAndOnRelease)
{
    host.scroll = 200;
    motion.scrubBegan();
    motion.placePlayhead(false, 9); // ticks and refreshes leave the dragged head alone
    EXPECT_TRUE(host.placements.empty());
    motion.scrubMoved(100);
    motion.scrubMoved(-500); // never before 0
    motion.scrubEnded(50);
    EXPECT_EQ(host.seeks, (std::vector<double>{3, 0, 2.5}));
    ASSERT_EQ(host.placements.size(), 1U);
    EXPECT_EQ(host.placements.back().x, 50 - 6);
}

TEST_F(PlayheadMotionTests, ABrokenScaleNeitherSeeksNorGlides)
{
    for (const double scale : {0.0, -10.0, std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity()}) {
        ManualPlayheadHost quiet{time};
        PlayheadMotion broken{quiet, time};
        broken.pointsPerSecond = scale;
        broken.scrubBegan();
        broken.scrubMoved(100);
        broken.scrubEnded(100);
        EXPECT_TRUE(quiet.seeks.empty()) << scale;
        broken.setPlaying(true);
        quiet.player = 5;
        broken.tick(); // drift, but no glide: the clock adopts the time
        broken.placePlayhead(false, 3);
        EXPECT_EQ(broken.smoothedTime(), 5) << scale;
        EXPECT_FALSE(broken.isGliding());
        for (const Placement& placement : quiet.placements) {
            EXPECT_TRUE(std::isfinite(placement.x)) << scale;
        }
    }
}

TEST_F(PlayheadMotionTests, StoppingPlacesThePlayheadAtThePlayersTime)
{
    host.player = 1;
    motion.setPlaying(true);
    host.player = 4.5;
    motion.setPlaying(false);
    EXPECT_FALSE(host.ticking);
    EXPECT_EQ(host.placements.back().x, 450 - 6);
    EXPECT_EQ(motion.lastTime(), 4.5);
}

} // namespace
} // namespace ve

// The presenter's clip player over real clips: a generated 2 s clip and a damaged one.

#include <Quenda2/onboarding/PresenterPlaceholderBars.h>
#include <Quenda2/onboarding/PresenterVideoPlayer.h>

#include <TestSupport/Fixtures.h>

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

using namespace quenda::onboarding;

namespace {

QUrl fixture(const char* name)
{
    return QUrl::fromLocalFile(QString::fromStdString((quenda::test::fixturesFolder() / name).string()));
}

struct Reports {
    std::vector<double> times;
    std::vector<double> fractions;
    int ends = 0;
    // Time reports after the clip's length became known that came without a fraction.
    int timesWithoutFraction = 0;
    bool awaitingFraction = false;
    explicit Reports(PresenterVideoPlayer& player)
    {
        QObject::connect(&player, &PresenterVideoPlayer::time, [this](double t) {
            if (awaitingFraction && !fractions.empty()) {
                ++timesWithoutFraction;
            }
            times.push_back(t);
            awaitingFraction = true;
        });
        QObject::connect(&player, &PresenterVideoPlayer::progress, [this](double f) {
            fractions.push_back(f);
            awaitingFraction = false;
        });
        QObject::connect(&player, &PresenterVideoPlayer::ended, [this] { ++ends; });
    }
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Waits for the clip's end (the guard only bounds a broken run), then a little longer, to see
// that nothing more is reported.
void waitForEnd(PresenterVideoPlayer& player, QSignalSpy& ended, int count = 1)
{
    while (ended.count() < count) {
        ASSERT_TRUE(ended.wait(10000)) << "the clip never ended";
    }
    QSignalSpy after(&player, &PresenterVideoPlayer::time);
    EXPECT_FALSE(after.wait(600)); // stopped reporting at the end
}

} // namespace

TEST(PresenterVideoPlayer, AClipReportsItsTimeFourTimesASecondThenEndsOnce)
{
    PresenterVideoPlayer player;
    Reports reports(player);
    QSignalSpy ended(&player, &PresenterVideoPlayer::ended);
    player.setSource(fixture("two-seconds.mp4"));
    EXPECT_TRUE(player.playing());
    waitForEnd(player, ended);
    EXPECT_EQ(reports.ends, 1);
    ASSERT_GE(reports.times.size(), 5u);
    // The first reports may come before the clip's length is known (a loaded machine opens the
    // clip late), which gives no fraction; every report after that has one.
    EXPECT_EQ(reports.timesWithoutFraction, 0);
    ASSERT_GE(reports.fractions.size(), 4u);
    // A loaded machine may report the start twice before the picture moves; from the first time
    // past the start on, every report is later than the one before.
    std::size_t moving = 1;
    while (moving < reports.times.size() && reports.times[moving] == 0 && reports.times[moving - 1] == 0) {
        ++moving;
    }
    ASSERT_GE(reports.times.size() - moving, 4u);
    std::vector<double> steps;
    for (std::size_t i = moving; i < reports.times.size(); ++i) {
        EXPECT_GT(reports.times[i], reports.times[i - 1]);
        steps.push_back(reports.times[i] - reports.times[i - 1]);
    }
    std::vector<double> fractionSteps;
    for (std::size_t i = 1; i < reports.fractions.size(); ++i) {
        fractionSteps.push_back(reports.fractions[i] - reports.fractions[i - 1]);
    }
    EXPECT_NEAR(median(steps), 0.25, 0.05);
    EXPECT_NEAR(median(fractionSteps), 0.125, 0.03);
    EXPECT_LE(reports.fractions.back(), 1.0);
    EXPECT_GE(reports.fractions.front(), 0.0);
}

TEST(PresenterVideoPlayer, ANewRestartTokenPlaysTheClipAgainFromTheStart)
{
    PresenterVideoPlayer player;
    player.setRestartToken(3);
    Reports reports(player);
    QSignalSpy ended(&player, &PresenterVideoPlayer::ended);
    player.setSource(fixture("two-seconds.mp4"));
    waitForEnd(player, ended);
    EXPECT_FALSE(player.playing());

    reports.times.clear();
    player.setRestartToken(4);
    EXPECT_TRUE(player.playing());
    player.setRestartToken(4); // the same token again: nothing more
    // Muting on the way does not restart it.
    QSignalSpy times(&player, &PresenterVideoPlayer::time);
    ASSERT_TRUE(times.wait(2000));
    player.setMuted(true);
    EXPECT_TRUE(player.muted());
    waitForEnd(player, ended, 2);
    EXPECT_EQ(reports.ends, 2);
    ASSERT_FALSE(reports.times.empty());
    EXPECT_LT(reports.times.front(), 0.6);
    for (std::size_t i = 1; i < reports.times.size(); ++i) {
        EXPECT_GT(reports.times[i], reports.times[i - 1]);
    }
}

TEST(PresenterVideoPlayer, ARestartAsTheClipEndsOnABusyMachinePlaysItOverAgain)
{
    // The restart comes while the clip plays, or once it has played out but before the main
    // thread, busy with other work, has heard of its end: a replay pressed as the clip ends.
    for (const bool endNotYetHeard : {false, true}) {
        SCOPED_TRACE(endNotYetHeard ? "its end not yet heard" : "while it plays");
        PresenterVideoPlayer player;
        QSignalSpy times(&player, &PresenterVideoPlayer::time);
        player.setSource(fixture("two-seconds.mp4"));
        ASSERT_TRUE(times.wait(3000));
        if (endNotYetHeard) {
            // The main thread held, as other work holds it, until the two-second clip has
            // played out. Held too short on a slow machine, this only restarts a playing clip.
            std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        }
        QSignalSpy ended(&player, &PresenterVideoPlayer::ended);
        const auto restarted = std::chrono::steady_clock::now();
        player.setRestartToken(1);
        waitForEnd(player, ended);
        // It played its two seconds over again before it ended (a busy machine only makes that
        // longer), and told that end once.
        EXPECT_GE(std::chrono::steady_clock::now() - restarted, std::chrono::milliseconds(1500));
        EXPECT_EQ(ended.count(), 1);
    }
}

TEST(PresenterVideoPlayer, AClipThatCannotBePlayedEndsOnce)
{
    for (const char* name : {"broken.mp4", "no-such-clip.mp4"}) {
        SCOPED_TRACE(name);
        PresenterVideoPlayer player;
        Reports reports(player);
        QSignalSpy ended(&player, &PresenterVideoPlayer::ended);
        player.setSource(fixture(name));
        ASSERT_TRUE(ended.wait(10000));
        EXPECT_FALSE(ended.wait(500));
        EXPECT_EQ(reports.ends, 1);
        EXPECT_TRUE(reports.fractions.empty());
    }
}

TEST(PresenterVideoPlayer, LeavingTheWindowDropsThePlayerAndComingBackStartsOver)
{
    PresenterVideoPlayer player;
    Reports reports(player);
    QSignalSpy times(&player, &PresenterVideoPlayer::time);
    player.setSource(fixture("two-seconds.mp4"));
    ASSERT_TRUE(times.wait(3000));
    ASSERT_TRUE(times.wait(3000));
    player.setActive(false);
    EXPECT_FALSE(player.playing());
    EXPECT_FALSE(times.wait(600));
    reports.times.clear();
    QSignalSpy ended(&player, &PresenterVideoPlayer::ended);
    player.setActive(true);
    EXPECT_TRUE(player.playing());
    waitForEnd(player, ended);
    ASSERT_FALSE(reports.times.empty());
    EXPECT_LT(reports.times.front(), 0.6);
    EXPECT_EQ(reports.ends, 1);
}

TEST(PresenterPlaceholder, BarsBreatheBetweenEightAndThirtyTwoPoints)
{
    EXPECT_DOUBLE_EQ(presenterPlaceholderBarHeight(0, 0), 20);
    for (int i = 0; i < PresenterPlaceholderBars::count; ++i) {
        for (double t = 0; t < 5; t += 0.013) {
            const double h = presenterPlaceholderBarHeight(i, t);
            ASSERT_GE(h, 8);
            ASSERT_LE(h, 32);
        }
    }
    PresenterPlaceholderBars bars;
    bars.setClock([] { return 0.0; });
    ASSERT_EQ(bars.heights().size(), PresenterPlaceholderBars::count);
    EXPECT_DOUBLE_EQ(bars.heights().front(), 20);
    EXPECT_DOUBLE_EQ(bars.heights()[3], presenterPlaceholderBarHeight(3, 0));
}

// The demo pointer on virtual time: its move times, the click and the select, zones in turn,
// passes, narration beats and the still pose under reduced motion.

#include <Quenda2/onboarding/OnboardingAppCursorModel.h>

#include <SystemKit/time/VirtualTime.h>
#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

using namespace quenda::onboarding;
using Field = OnboardingAppCursorModel::Field;
using Kind = CursorAnimation::Kind;

namespace {

// Runs the demo pointer on a virtual clock and checks the log of its changes, so timings are exact
// and no test waits for real time. CursorWorld gives the model the clock as its sleeper and an
// observer that appends one Seen per change, stamped with the virtual time and the tip and zone
// the model reports then. A test sets the highlight, gesture and other inputs, calls play, which
// sets the step id and jumps from deadline to deadline, and then filters the log by field. The
// expected times are sums of the pauses and moves before them.
struct Seen {
    double at;
    Field field;
    CursorAnimation animation;
    QPointF tip;
    QString zone;
};

// Member order matters: the clock is declared first because the model keeps a pointer to it and
// `start` is read from it. The observer captures this object's address, so a world has to stay
// where it was built.
struct CursorWorld {
    sk::VirtualTime time;
    OnboardingAppCursorModel cursor;
    std::vector<Seen> seen;
    std::chrono::nanoseconds start = time.monotonicNow().time_since_epoch();

    CursorWorld()
    {
        cursor.setSleeper(&time);
        cursor.setObserver([this](const OnboardingAppCursorModel::Change& change) {
            seen.push_back({now(), change.field, change.animation, cursor.pointerTipOrCutout(), cursor.activeZoneIDValue()});
        });
    }
    ~CursorWorld()
    {
        // The demo is stopped and the events drained in the destructor body, while the clock, the
        // model and the log are still alive; the observer writes to the log, which is destroyed
        // before the model.
        cursor.setRunning(false);
        quenda::test::drainEvents();
    }

    // Seconds since this world was built. Subtracting `start` makes every world begin at 0,
    // whatever the clock's own epoch is.
    double now() const
    {
        return std::chrono::duration<double>(time.monotonicNow().time_since_epoch() - start).count();
    }

    // Starts the demo and plays it to its end (or for `limit` seconds of virtual time).
    void play(const QString& stepID, double limit = 60)
    {
        cursor.setStepID(stepID);
        // Lets the demo start before the loop first asks whether it runs; otherwise the loop could
        // end before anything was played.
        time.runUntilIdle();
        while (cursor.demoRunning() && now() < limit) {
            // With no deadline pending, the loop runs the ready work once more and tries again,
            // and gives up if there is still none, so a demo that waits for something other than
            // time cannot spin here. The limit is checked before each jump, so the clock may end
            // one sleep past it.
            if (!time.advanceToNextDeadline()) {
                time.runUntilIdle();
                if (!time.advanceToNextDeadline()) {
                    break;
                }
            }
            time.runUntilIdle();
        }
    }

    std::vector<Seen> of(Field field) const
    {
        std::vector<Seen> out;
        for (const Seen& s : seen) {
            if (s.field == field) {
                out.push_back(s);
            }
        }
        return out;
    }
};

OnboardingHighlightGeometry cutoutOnly(QRectF rect)
{
    return {{rect, 8}, {}};
}

TEST(OnboardingAppCursor, MoveTimeGrowsWithDistanceWithinItsBounds)
{
    // Without a starting point the time is a fixed 0.32 s. The others fit distance / 900 held
    // between 0.18 and 0.62: 50 gives 0.056 and is raised to 0.18, 300 gives 0.3333, and 1000
    // gives 1.11 and is cut to 0.62.
    EXPECT_DOUBLE_EQ(cursorMoveTime(std::nullopt, QPointF(10, 10)), 0.32);
    EXPECT_DOUBLE_EQ(cursorMoveTime(QPointF(0, 0), QPointF(50, 0)), 0.18);
    EXPECT_NEAR(cursorMoveTime(QPointF(0, 0), QPointF(300, 0)), 0.3333, 1e-4);
    EXPECT_DOUBLE_EQ(cursorMoveTime(QPointF(0, 0), QPointF(0, 1000)), 0.62);
}

TEST(OnboardingAppCursor, TargetsAreTheCutoutThenEachZoneClicked)
{
    const OnboardingHighlightGeometry zoned{{QRectF(0, 0, 200, 50), 8},
                                            {{"a", QRectF(0, 0, 50, 50), 4}, {"b", QRectF(60, 0, 50, 50), 4}}};
    const auto targets = cursorTargets(zoned, OnboardingDemoGesture::click);
    ASSERT_EQ(targets.size(), 3u);
    // With zones present, the cutout comes first, has no id and is selected even though a click
    // was asked for; the click goes to the zones. Without zones, the cutout takes the requested
    // gesture itself.
    EXPECT_FALSE(targets[0].id);
    EXPECT_EQ(targets[0].gesture, OnboardingDemoGesture::select);
    EXPECT_EQ(targets[2].id, QStringLiteral("b"));
    EXPECT_EQ(targets[2].gesture, OnboardingDemoGesture::click);
    EXPECT_EQ(cursorTargets(cutoutOnly(QRectF(0, 0, 1, 1)), OnboardingDemoGesture::click)[0].gesture,
              OnboardingDemoGesture::click);
}

TEST(OnboardingAppCursor, AClickOnTheCutoutPressesRipplesLightsAndParksBelowIt)
{
    CursorWorld w;
    w.cursor.setHighlight(cutoutOnly(QRectF(100, 100, 200, 50)));
    w.cursor.setGesture(OnboardingDemoGesture::click);
    w.play(QStringLiteral("cursor-test"));

    const auto tips = w.of(Field::tip);
    ASSERT_GE(tips.size(), 3u);
    // Placed at the start point without moving, then only the lead-in passes before the click.
    EXPECT_EQ(tips[0].tip, QPointF(93, 93));
    // There is no earlier position to move from, so the pointer is placed at once. The start point
    // lies 7 left of and 7 above the cutout's corner at (100, 100).
    EXPECT_EQ(tips[0].animation.kind, Kind::none);
    EXPECT_DOUBLE_EQ(tips[1].at, 0.35);
    EXPECT_EQ(tips[1].tip, QPointF(200, 125));
    // From (93, 93) to the cutout's centre (200, 125) is about 112, short enough for the minimum
    // move time of 0.18 s.
    EXPECT_EQ(tips[1].animation, (CursorAnimation{Kind::easeInOut, 0.18, 1}));
    const auto presses = w.of(Field::pressing);
    ASSERT_GE(presses.size(), 3u);
    // The press follows the lead-in (0.35), the move (0.18) and a pause (0.22), so it falls at
    // 0.75 s; the release comes 0.14 s later, at 0.89 s.
    EXPECT_NEAR(presses[1].at, 0.35 + 0.18 + 0.22, 1e-9);
    EXPECT_EQ(presses[2].animation, (CursorAnimation{Kind::spring, 0.24, 0.7}));
    EXPECT_NEAR(presses[2].at, 0.75 + 0.14, 1e-9);
    // The last target dwells 0.3 s, then the pointer moves to just below the cutout's corner.
    EXPECT_NEAR(tips.back().at, 0.89 + 0.3, 1e-9);
    // The resting place is 19 left of the right edge (300) and 3 below the bottom edge (150),
    // which gives (281, 153).
    EXPECT_EQ(tips.back().tip, QPointF(300 - 19, 153));
    EXPECT_EQ(tips.back().animation, (CursorAnimation{Kind::easeInOut, 0.45, 1}));
    EXPECT_TRUE(w.cursor.isIlluminated());
    EXPECT_FALSE(w.cursor.clickPoint());
    EXPECT_EQ(w.cursor.passesPlayed(), 1);
}

TEST(OnboardingAppCursor, ASelectDragsTheMarqueeCornerToCornerAndStaysThere)
{
    CursorWorld w;
    w.cursor.setHighlight(cutoutOnly(QRectF(100, 100, 200, 50)));
    w.cursor.setGesture(OnboardingDemoGesture::select);
    w.play(QStringLiteral("cursor-test"));

    const auto fractions = w.of(Field::sweepFraction);
    ASSERT_GE(fractions.size(), 3u);
    EXPECT_EQ(fractions.back().animation, (CursorAnimation{Kind::easeInOut, 0.62, 1}));
    const auto marquee = w.of(Field::marquee);
    EXPECT_EQ(marquee.back().animation, (CursorAnimation{Kind::easeOut, 0.28, 1}));
    // After a select the pointer stays on the bottom right corner, where the drag ended, instead
    // of moving to (281, 153) as it does after a click.
    EXPECT_EQ(w.cursor.pointerTip(), QPointF(300, 150));
    EXPECT_TRUE(w.cursor.isIlluminated());
    EXPECT_FALSE(w.cursor.sweepIndex()) << "the marquee is gone after the hold";
    EXPECT_FALSE(w.cursor.marqueeVisible());
    EXPECT_EQ(w.cursor.passesPlayed(), 1);
    // Press scale of a select.
    EXPECT_DOUBLE_EQ(w.cursor.pressScale(), 1);
}

TEST(OnboardingAppCursor, TwoZonesAreClickedInTurnAfterTheCutoutIsSelected)
{
    CursorWorld w;
    // No gesture is set here: the model's default is a click, as the identity string in a later
    // test also shows.
    w.cursor.setHighlight({{QRectF(0, 0, 300, 60), 8},
                           {{"first", QRectF(10, 10, 100, 40), 6}, {"second", QRectF(150, 10, 100, 40), 6}}});
    w.play(QStringLiteral("cursor-test"));

    const auto sweeps = w.of(Field::sweepIndex);
    ASSERT_FALSE(sweeps.empty());
    EXPECT_LT(sweeps.front().at, w.of(Field::activeZone).back().at) << "the cutout is selected first";
    std::vector<QString> lit;
    for (const Seen& s : w.of(Field::activeZone)) {
        // Changes that clear the zone are logged too, with an empty id. Leaving them out keeps
        // just the zones that were lit, in order.
        if (!s.zone.isEmpty()) {
            lit.push_back(s.zone);
        }
    }
    EXPECT_EQ(lit, (std::vector<QString>{QStringLiteral("first"), QStringLiteral("second")}));
    EXPECT_EQ(w.cursor.activeZoneID(), QStringLiteral("second"));
    // The offsets of 19 and 3 are now taken from the last zone (right edge 250, bottom 50), not
    // from the cutout, whose bottom is at 60.
    EXPECT_EQ(w.cursor.pointerTip(), QPointF(250 - 19, 53)) << "below the second zone";
}

TEST(OnboardingAppCursor, BeatsWithoutNarrationPlayingWaitAFixedTimeAndDropTheHold)
{
    CursorWorld w;
    w.cursor.setHighlight(cutoutOnly(QRectF(100, 100, 200, 50)));
    w.cursor.setGesture(OnboardingDemoGesture::click);
    w.cursor.setNarrationClip(QStringLiteral("import-2b"));
    // An empty answer means that the clip is not playing, so the beat falls back to a fixed wait
    // of 0.72 s and the last move comes at 1.91 s instead of 1.19 s.
    w.cursor.setNarrationClock([](const std::string&) { return std::nullopt; });
    w.play(QStringLiteral("import-2b"));
    const auto tips = w.of(Field::tip);
    // Click at 0.35 + 0.18 + 0.22 + 0.14, dwell 0.3, beat wait 0.72, then the park.
    EXPECT_NEAR(tips.back().at, 0.89 + 0.3 + 0.72, 1e-9);
}

TEST(OnboardingAppCursor, BeatsFollowTheNarrationWhileItsClipPlays)
{
    CursorWorld w;
    w.cursor.setHighlight(cutoutOnly(QRectF(100, 100, 200, 50)));
    w.cursor.setNarrationClip(QStringLiteral("import-2b"));
    double clipStart = 0;
    // Narration time is read from the same virtual clock, so it advances only as the demo sleeps.
    // A question about another clip gets no time.
    w.cursor.setNarrationClock([&](const std::string& clip) -> std::optional<double> {
        if (clip != "import-2b") {
            return std::nullopt;
        }
        return w.now() - clipStart;
    });
    w.play(QStringLiteral("import-2b"));
    const auto tips = w.of(Field::tip);
    // The one beat is at 8.4 s of narration: the last move waits for it, in 50 ms polls.
    EXPECT_GE(tips.back().at, 8.4 - 1e-9);
    // A poll that falls just short of 8.4 s is followed by the next one 0.05 s later, which gives
    // the upper bound.
    EXPECT_LT(tips.back().at, 8.4 + 0.05 + 1e-9);
}

TEST(OnboardingAppCursor, PassesRepeatWithAParkBetweenThemUntilStopped)
{
    CursorWorld w;
    w.cursor.setHighlight(cutoutOnly(QRectF(100, 100, 200, 50)));
    OnboardingTuning::CursorPacing endless;
    // Zero passes means no end, so the demo is still running when the 20 s limit stops the loop.
    endless.passes = 0;
    w.cursor.setPacing(endless);
    w.play(QStringLiteral("cursor-test"), 20);
    EXPECT_TRUE(w.cursor.demoRunning());
    EXPECT_GE(w.cursor.passesPlayed(), 5);
    bool parked = false;
    for (const Seen& s : w.of(Field::tip)) {
        // Between passes the pointer returns to the start point in 0.5 s; this is not the final
        // move below the cutout, which takes 0.45 s.
        parked = parked || (s.animation == CursorAnimation{Kind::easeInOut, 0.5, 1} && s.tip == QPointF(93, 93));
    }
    EXPECT_TRUE(parked);

    OnboardingTuning::CursorPacing twice;
    twice.passes = 2;
    CursorWorld two;
    two.cursor.setHighlight(cutoutOnly(QRectF(100, 100, 200, 50)));
    two.cursor.setPacing(twice);
    two.play(QStringLiteral("cursor-test"));
    EXPECT_FALSE(two.cursor.demoRunning());
    EXPECT_EQ(two.cursor.passesPlayed(), 2);
}

TEST(OnboardingAppCursor, ANewIdentityStartsOverFromWhereThePointerIs)
{
    CursorWorld w;
    w.cursor.setHighlight(cutoutOnly(QRectF(100, 100, 200, 50)));
    w.play(QStringLiteral("cursor-test"));
    // Copied before the restart, because the expected move time depends on where the pointer
    // rested.
    const QPointF parkedAt = *w.cursor.pointerTip();
    w.seen.clear();
    // The budget is part of the identity, so changing it alone restarts the demo. The clock is not
    // advanced after this, so the first move has to come at once, and it is animated because the
    // pointer already has a position.
    w.cursor.setBudget(3.0);
    EXPECT_EQ(w.cursor.identity(), QStringLiteral("cursor-test#click#3.0"));
    w.time.runUntilIdle();
    const auto tips = w.of(Field::tip);
    ASSERT_FALSE(tips.empty());
    EXPECT_EQ(tips[0].tip, QPointF(93, 93));
    EXPECT_EQ(tips[0].animation, (CursorAnimation{Kind::easeInOut, cursorMoveTime(parkedAt, QPointF(93, 93)), 1}));
}

TEST(OnboardingAppCursor, ReducedMotionShowsAStillPose)
{
    CursorWorld w;
    w.cursor.setHighlight({{QRectF(0, 0, 300, 60), 8}, {{"first", QRectF(10, 10, 100, 40), 6}}});
    w.cursor.setReduceMotion(true);
    w.play(QStringLiteral("cursor-test"));
    for (const Seen& s : w.seen) {
        EXPECT_EQ(s.animation.kind, Kind::none);
    }
    EXPECT_TRUE(w.cursor.isIlluminated());
    EXPECT_EQ(w.cursor.activeZoneID(), QStringLiteral("first"));
    // The still pose puts the tip on the cutout's bottom right corner even though the first zone
    // is the one lit.
    EXPECT_EQ(w.cursor.pointerTip(), QPointF(300, 60));
    EXPECT_FALSE(w.cursor.demoRunning());
    // The pose is set without a single sleep, so the clock has not moved.
    EXPECT_DOUBLE_EQ(w.now(), 0);
}

} // namespace

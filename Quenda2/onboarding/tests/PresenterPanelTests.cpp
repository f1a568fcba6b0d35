// The presenter panel's controller over a fake desktop and window, on virtual time.

#include <Quenda2/onboarding/PresenterPanel.h>
#include <Quenda2/onboarding/PresenterPanelWindow.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <limits>
#include <set>
#include <vector>

using namespace quenda::onboarding;

namespace {

// Drives PresenterPanel through a fake desktop and a fake window that record what the panel asks
// for and run nothing by themselves. World ties them together: a test sets the desktop's fields,
// calls the panel, and then plays time forward with frame(), which moves the clock, runs the
// stored tick and lets queued calls through. The end of a missing clip is queued, so a test has to
// call turn() before it counts ends. Two tests need no panel and check the functions that place
// and shape the window.
struct FakeDesktop final : PresenterPanelDesktop {
    QPointF at{500, 400};
    QRectF frame{0, 0, 1440, 900};
    bool active = true;
    bool reduce = false;
    double clock = 100;
    std::set<std::string> clips;
    QPointF pointer() override { return at; }
    QRectF visibleFrame(QPointF) override { return frame; }
    bool applicationActive() override { return active; }
    bool reduceMotion() override { return reduce; }
    double now() override { return clock; }
    QUrl clip(const std::string& name) override
    {
        return clips.contains(name) ? QUrl::fromLocalFile(QString::fromStdString("/clips/" + name + ".mp4")) : QUrl();
    }
    OnboardingVoiceMeter narration() override { return {}; }
};

// Keeps the callbacks for the fade and the ticks instead of running them, so a test decides when a
// fade finishes or a frame comes. Contents are kept in order of arrival; back() is what the window
// shows now.
struct FakeSurface final : PresenterPanelSurface {
    std::vector<PresenterPanelContent> contents;
    bool lens = false;
    QSizeF size;
    QPointF origin;
    bool visible = false;
    double opacity = 1;
    std::function<void()> fadeDone;
    std::function<void()> tick;
    int transforms = 0;
    void setContent(const PresenterPanelContent& content) override { contents.push_back(content); }
    void showLens(bool shown) override { lens = shown; }
    void setLensTransform(const QTransform&) override { ++transforms; }
    // With no renderer nothing is drawn; the tests see the lens only through showLens() and the
    // count of transforms.
    std::unique_ptr<PresenterLensRendering> makeLensRenderer() override { return nullptr; }
    void setSize(QSizeF s) override { size = s; }
    void moveTo(QPointF o) override { origin = o; }
    void orderFront() override { visible = true; }
    void orderOut() override { visible = false; }
    bool isVisible() const override { return visible; }
    void setOpacity(double o) override
    {
        opacity = o;
        fadeDone = {}; // a running fade is superseded
    }
    void fadeOut(double, std::function<void()> done) override { fadeDone = std::move(done); }
    void startTicks(std::function<void()> t) override { tick = std::move(t); }
    void stopTicks() override { tick = {}; }
    double scale() const override { return 2; }
};

// The panel owns the window it gets from the factory, and surface is only a look at it: null until
// the panel first asks for a window. The factory and ended() both hold this, so a World must stay
// where it was made.
struct World {
    std::shared_ptr<FakeDesktop> desktop = std::make_shared<FakeDesktop>();
    FakeSurface* surface = nullptr;
    PresenterPanel panel{desktop, [this] {
                             auto s = std::make_unique<FakeSurface>();
                             surface = s.get();
                             return s;
                         }};
    int ends = 0;
    std::function<void()> ended()
    {
        return [this] { ++ends; };
    }
    // Lets queued calls run, as the next turns of the event loop.
    static void turn() { QCoreApplication::processEvents(QEventLoop::AllEvents); }
    void frame(double seconds)
    {
        // The clock has to move before the tick, or the panel would measure a frame of no time and
        // nothing would move.
        desktop->clock += seconds;
        // This assertion leaves only frame(), not the test that called it; the test goes on with a
        // recorded failure.
        ASSERT_TRUE(surface->tick);
        surface->tick();
        turn();
    }
};

} // namespace

TEST(PresenterPanel, AFullClipShowsTheContentAndEndsOnlyAtItsEnd)
{
    World w;
    w.desktop->clips = {"onb-hub"};
    w.panel.present("onb-hub", "VIDEO", PresenterStyle::full, w.ended());
    EXPECT_EQ(w.surface->size, QSizeF(184, 124));
    EXPECT_FALSE(w.surface->lens);
    EXPECT_TRUE(w.surface->visible);
    EXPECT_EQ(w.surface->contents.back().videoUrl.fileName(), QStringLiteral("onb-hub.mp4"));
    w.turn();
    // With a clip to play, the passing of turns does not end the presentation; only the content's
    // onEnded does, as the player would call it.
    EXPECT_EQ(w.ends, 0);
    w.surface->contents.back().onEnded();
    EXPECT_EQ(w.ends, 1);
}

TEST(PresenterPanel, AMissingClipEndsOnTheNextTurn)
{
    struct Case {
        const char* name;
        PresenterStyle style;
        bool lens;
    };
    // The lens needs a mini style, a name and no clip. The full style and the nameless content go
    // without it, but all three presentations still end.
    for (const Case& c : {Case{"onb-import-3", PresenterStyle::mini, true}, Case{"onb-import-3", PresenterStyle::full, false},
                          Case{"", PresenterStyle::mini, false}}) {
        SCOPED_TRACE(c.name);
        World w;
        w.panel.present(c.name, "GIF", c.style, w.ended());
        EXPECT_EQ(w.panel.showsLens(), c.lens);
        EXPECT_EQ(w.surface->lens, c.lens);
        EXPECT_EQ(w.ends, 0); // not before present returns
        w.turn();
        EXPECT_EQ(w.ends, 1);
    }
    World w;
    w.panel.present("onb-import-3", "GIF", PresenterStyle::mini, w.ended());
    ASSERT_NE(w.panel.lensHost(), nullptr);
    EXPECT_EQ(w.surface->size, QSizeF(124, 76));
    // The lens takes 0.61 of the window's height, 46.36 of 76 points.
    EXPECT_NEAR(w.panel.lensHost()->lensRect().height(), 0.61 * 76, 1e-9);
    w.panel.dismiss(0); // a pending end of a presentation already gone is dropped
    w.turn();
    EXPECT_EQ(w.ends, 0);
}

TEST(PresenterPanel, APresentOvertakesAFadeAndDismissWithoutFadeHidesAtOnce)
{
    World w;
    w.desktop->clips = {"onb-hub"};
    w.panel.present("onb-hub", "VIDEO", PresenterStyle::full, w.ended());
    w.panel.dismiss(0.55);
    EXPECT_TRUE(w.surface->visible); // fading
    // The fade shows the content again with replay turned off, so no replay button appears on a
    // panel that is leaving.
    EXPECT_FALSE(w.surface->contents.back().showsReplay);
    // Copied now because the next present sets the opacity, which clears the stored callback; the
    // test then calls the old one as a late fade would.
    const auto done = w.surface->fadeDone;
    ASSERT_TRUE(done);
    w.panel.present("onb-hub", "VIDEO", PresenterStyle::full, w.ended());
    EXPECT_EQ(w.surface->opacity, 1);
    done(); // the overtaken fade's final hide does nothing
    EXPECT_TRUE(w.surface->visible);
    EXPECT_FALSE(w.surface->contents.back().videoName.isEmpty());

    w.panel.dismiss(0);
    EXPECT_FALSE(w.surface->visible);
    EXPECT_TRUE(w.surface->contents.back().videoName.isEmpty());
    // Hiding must stop the ticks too, or the panel would keep following the pointer unseen.
    EXPECT_FALSE(w.surface->tick);

    // A fade of a window not shown hides at once too.
    w.desktop->active = false;
    // Presented while the application is inactive, the window stays out, so there is nothing to
    // fade although a fade time is given.
    w.panel.present("onb-hub", "VIDEO", PresenterStyle::full, w.ended());
    w.panel.dismiss(0.55);
    EXPECT_FALSE(w.surface->fadeDone);
    EXPECT_TRUE(w.surface->contents.back().videoName.isEmpty());
}

TEST(PresenterPanel, AnInactiveApplicationKeepsThePanelOutUntilItIsActiveAgain)
{
    World w;
    w.desktop->active = false;
    w.desktop->clips = {"onb-hub"};
    w.panel.present("onb-hub", "VIDEO", PresenterStyle::full, w.ended());
    EXPECT_TRUE(w.panel.isPresented());
    EXPECT_FALSE(w.surface->visible);
    EXPECT_FALSE(w.panel.ticking());
    w.desktop->active = true;
    // The pointer moves while the panel is out. On return it is put at 800 + 14, 300 + 14
    // directly, instead of springing across from where it was first presented.
    w.desktop->at = {800, 300};
    w.panel.syncVisibility();
    EXPECT_TRUE(w.surface->visible);
    EXPECT_TRUE(w.panel.ticking());
    // Snapped to the pointer's target on the way back.
    EXPECT_EQ(w.panel.physics().position, (PresenterBubblePhysics::Point{814, 314}));
}

TEST(PresenterPanel, AHeldPanelWaitsUnseenUntilTheQuestionIsAnsweredAndADismissDropsIt)
{
    World w;
    w.desktop->clips = {"onb-hub"};
    std::vector<double> times;
    // Held before the first present, so even the factory has not run and surface is still null.
    w.panel.setHeld(true);
    w.panel.present("onb-hub", "VIDEO", PresenterStyle::full, w.ended(), [&](double t) { times.push_back(t); });
    // Nothing is made, shown or played while the question is up.
    EXPECT_FALSE(w.panel.isPresented());
    EXPECT_EQ(w.surface, nullptr);
    w.turn();
    EXPECT_EQ(w.ends, 0);

    w.panel.setHeld(false);
    ASSERT_NE(w.surface, nullptr);
    EXPECT_TRUE(w.panel.isPresented());
    EXPECT_TRUE(w.surface->visible);
    EXPECT_EQ(w.surface->contents.back().videoName, "onb-hub");
    ASSERT_TRUE(w.surface->contents.back().onTime);
    // The time callback given to present() has to survive the wait along with the name and the end
    // callback.
    w.surface->contents.back().onTime(1.5);
    EXPECT_EQ(times, std::vector<double>{1.5});

    // A hold over a panel shown takes it out until the hold ends.
    w.panel.setHeld(true);
    // The presentation itself is kept during the hold; only the window and its ticks go, and
    // releasing the hold brings both back without a new present.
    EXPECT_FALSE(w.surface->visible);
    EXPECT_FALSE(w.panel.ticking());
    w.panel.setHeld(false);
    EXPECT_TRUE(w.surface->visible);

    // A present dismissed while it waits never comes.
    w.panel.dismiss(0);
    w.panel.setHeld(true);
    // A nameless content would end by itself on the next turn if it were shown, so a count of zero
    // ends proves that the waiting present was dropped.
    w.panel.present("", "GIF", PresenterStyle::mini, w.ended());
    w.panel.dismiss(0);
    w.panel.setHeld(false);
    w.turn();
    EXPECT_FALSE(w.panel.isPresented());
    EXPECT_FALSE(w.surface->visible);
    EXPECT_EQ(w.ends, 0);
}

TEST(PresenterPanel, TargetOriginsStayOnTheVisibleFrame)
{
    // Y grows downward. The full window is 184 by 124 and sits 14 from the pointer, the mini one
    // is 124 by 76 and sits 2 away.
    const QRectF frame(0, 25, 1440, 875); // bottom at 900
    struct Case {
        QPointF pointer;
        PresenterStyle style;
        QPointF origin;
    };
    // In the second case 850 + 14 + 124 = 988 would pass the bottom at 900, so the window flips
    // above the pointer to 712. In the third 1440 + 14 is pulled back to 1440 - 184 = 1256, and in
    // the fifth -28 and 2 are pushed in to the frame's left and top edges.
    const Case cases[] = {
        {{500, 400}, PresenterStyle::full, {514, 414}},
        {{500, 850}, PresenterStyle::full, {514, 850 - 14 - 124}}, // no room below: above the pointer
        {{1440, 400}, PresenterStyle::full, {1440 - 184, 414}},     // right edge
        {{1440, 400}, PresenterStyle::mini, {1440 - 124, 402}},
        {{-30, 0}, PresenterStyle::mini, {0, 25}},
        {{700, 899}, PresenterStyle::mini, {702, 899 - 2 - 76}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(presenterTargetOrigin(c.pointer, frame, c.style), c.origin) << c.pointer.x() << "," << c.pointer.y();
    }
    // A frame smaller than the window: its far edges win.
    EXPECT_EQ(presenterTargetOrigin({10, 10}, QRectF(0, 0, 100, 60), PresenterStyle::full), QPointF(-84, -64));
    // With edges far out of reach neither limit applies and only the mini offset remains: 10 + 2.
    const QRectF unbounded(-1e9, -1e9, 2e9, 2e9);
    EXPECT_EQ(presenterTargetOrigin({10, 10}, unbounded, PresenterStyle::mini), QPointF(12, 12));
}

TEST(PresenterPanel, FramesFollowThePointerOnTheSpringOrSnapUnderReducedMotion)
{
    World w;
    w.desktop->clips = {"onb-hub"};
    w.panel.present("onb-hub", "VIDEO", PresenterStyle::full, w.ended());
    const auto start = w.surface->origin;
    w.desktop->at = {700, 400};
    w.frame(1.0 / 60);
    // The target is 700 + 14 = 714. One frame must land strictly between start and target, which
    // tells the spring from a jump.
    const auto moved = w.surface->origin;
    EXPECT_GT(moved.x(), start.x());
    EXPECT_LT(moved.x(), 714); // on its way, not there
    // Two seconds of frames, enough to come within half a point of the target.
    for (int i = 0; i < 120; ++i) {
        w.frame(1.0 / 60);
    }
    EXPECT_NEAR(w.surface->origin.x(), 714, 0.5);
    // The lift of the full style is positive and so points down: it rests at 415.5 instead of 414.
    EXPECT_NEAR(w.surface->origin.y(), 414 + 1.5, 0.5); // with the lift

    w.desktop->reduce = true;
    w.desktop->at = {300, 200};
    w.frame(1.0 / 60);
    EXPECT_EQ(w.surface->origin, QPointF(314, 214)); // at once, without lift
}

TEST(PresenterPanel, TheLensTurnsWithTheMotionWhileShown)
{
    World w;
    // No clip is registered for this name, so the mini presenter shows the lens, and the pointer's
    // move to the right then has to give a positive horizontal velocity.
    w.panel.present("onb-import-3", "GIF", PresenterStyle::mini, w.ended());
    w.desktop->at = {900, 500};
    w.frame(1.0 / 60);
    w.frame(1.0 / 60);
    EXPECT_GT(w.surface->transforms, 0);
    EXPECT_GT(w.panel.motion().velocity.dx, 0);
    EXPECT_GT(w.panel.motion().flow, 0);
}

TEST(PresenterPanelWindow, OnlyTheDiscOrTheCardIsDrawnAndTakesClicks)
{
    // The mini presenter's window is square; its corners are left to the windows below.
    const QRegion disc = presenterWindowShape(QSize(120, 120), false, 0);
    EXPECT_TRUE(disc.contains(QPoint(60, 60)));
    EXPECT_TRUE(disc.contains(QPoint(60, 2)));
    // This corner lies about 80.6 from the centre at (60, 60), well outside the radius of 60.
    EXPECT_FALSE(disc.contains(QPoint(3, 3)));
    EXPECT_FALSE(disc.contains(QPoint(116, 3)));
    EXPECT_FALSE(disc.contains(QPoint(116, 116)));

    // A window wider than high holds the disc in its middle.
    const QRegion wide = presenterWindowShape(QSize(200, 100), false, 0);
    EXPECT_TRUE(wide.contains(QPoint(100, 50)));
    // The disc's radius is half the shorter side, 50, so it spans x from 50 to 150 and leaves x 10
    // out.
    EXPECT_FALSE(wide.contains(QPoint(10, 50)));

    // True asks for the card, whose corners are rounded by the last argument. The pixel at (1, 1)
    // is about 21 from the corner arc's centre at (16, 16), so it falls outside, while the middles
    // of the sides reach the edge.
    const QRegion card = presenterWindowShape(QSize(320, 180), true, 16);
    EXPECT_TRUE(card.contains(QPoint(160, 90)));
    EXPECT_TRUE(card.contains(QPoint(1, 90)));
    EXPECT_TRUE(card.contains(QPoint(160, 1)));
    EXPECT_FALSE(card.contains(QPoint(1, 1)));
    EXPECT_FALSE(card.contains(QPoint(318, 178)));

    EXPECT_TRUE(presenterWindowShape(QSize(0, 0), false, 0).isEmpty());
}

// The hub's walkthrough on virtual time: the cues the clip's time reports or the simulated clock
// store, what each cue shows on the stage, and its end.

#include "OnboardingTestSupport.h"

#include <Quenda2/onboarding/OnboardingHubWalkthrough.h>

#include <gtest/gtest.h>

#include <chrono>

using namespace quenda::onboarding;
using namespace std::chrono_literals;

namespace {

// Runs the hub's walkthrough with a presenter that records its calls and hands its callbacks to
// the test. Cue changes come from one of two sources: the test calls onTime as a playing clip
// would, or, with no clip, the virtual clock is advanced and the simulated clock stores them. The
// world struct logs each stored time, so the tests can compare the exact sequence. The last test
// passes flow targets in and checks which card and pointer each cue selects.
struct FakeHubPresenter final : OnboardingHubPresenting {
    std::vector<std::string> presented;
    std::function<void()> onEnded;
    std::function<void(double)> onTime;
    std::vector<double> dismissed;
    void presentClip(const std::string& videoName, const std::string& label, PresenterStyle style,
                     std::function<void()> ended, std::function<void(double)> time) override
    {
        // Name, label and style are joined into one string, so a single comparison checks the
        // whole call.
        presented.push_back(videoName + "|" + label + (style == PresenterStyle::full ? "|full" : "|mini"));
        onEnded = std::move(ended);
        onTime = std::move(time);
    }
    void dismiss(double fade) override { dismissed.push_back(fade); }
};

struct HubWorld {
    quenda::onboarding::test::TourHarness tour;
    FakeHubPresenter presenter;
    // The hub asks for this through a lambda, so a test may set it after construction as long as
    // it does so before showing the stage.
    bool clip = true;
    std::vector<double> stored;
    std::unique_ptr<OnboardingHubWalkthrough> hub;
    HubWorld()
    {
        hub = std::make_unique<OnboardingHubWalkthrough>(*tour.state, presenter, tour.time, [this] { return clip; });
        // Logs every change, including the return to 0, which reading introTime() afterwards could
        // not tell apart from never having started.
        QObject::connect(hub.get(), &OnboardingHubWalkthrough::introTimeChanged,
                         [this] { stored.push_back(hub->introTime()); });
    }
    ~HubWorld()
    {
        // Destroyed before the events are drained, while the objects it refers to still exist.
        hub.reset();
        quenda::test::drainEvents();
    }
};

OnboardingHighlightGeometry card(double x, std::vector<OnboardingHighlightZone> zones = {})
{
    return {{QRectF(x, 100, 300, 400), 18}, std::move(zones)};
}

// Organize has two zones and the others one, so a cue that names a zone has to find the right one
// in its card.
std::vector<HubFlowTarget> targets()
{
    return {
        {"import", card(0, {{"workflowDropZone", QRectF(20, 140, 260, 120), 12}})},
        {"organize", card(320, {{"organizePTStatus", QRectF(340, 140, 260, 40), 8},
                                {"organizeOpenSession", QRectF(340, 200, 260, 60), 8}})},
        {"export", card(640, {{"exportFavorites", QRectF(660, 140, 260, 80), 8}})},
    };
}

} // namespace

TEST(OnboardingHubWalkthrough, TimeReportsStoreOnlyTheCueChanges)
{
    HubWorld w;
    w.hub->stageShown();
    EXPECT_TRUE(w.hub->introPlaying());
    EXPECT_EQ(w.hub->headerTitle(), QStringLiteral("Import, organize, and export"));
    EXPECT_FALSE(w.tour.state->introFinished());
    ASSERT_EQ(w.presenter.presented, std::vector<std::string>{"onb-hub|VIDEO|full"});
    ASSERT_TRUE(w.presenter.onTime);
    // 12.9 is before the first cue. 13.0 and 16.0 each start one and are stored, while 13.4, the
    // repeated 16.0 and 17.2 fall within a cue already stored and are ignored.
    for (const double t : {12.9, 13.0, 13.4, 16.0, 16.0, 17.2}) {
        w.presenter.onTime(t);
    }
    EXPECT_EQ(w.stored, (std::vector<double>{13.0, 16.0}));
    EXPECT_FALSE(w.hub->simulatedClockRunning());

    w.presenter.onEnded();
    EXPECT_FALSE(w.hub->introPlaying());
    // The time goes back to 0 at the end, so a later run starts before the first cue.
    EXPECT_EQ(w.hub->introTime(), 0);
    EXPECT_EQ(w.presenter.dismissed, std::vector<double>{0.55});
    EXPECT_TRUE(w.tour.state->introSeen());
    EXPECT_TRUE(w.tour.state->introFinished());
    EXPECT_EQ(w.hub->headerTitle(), QStringLiteral("Choose a workflow"));

    // Seen in this run: showing the stage again plays nothing.
    w.hub->stageShown();
    EXPECT_FALSE(w.hub->introPlaying());
    EXPECT_EQ(w.presenter.presented.size(), 1u);
}

TEST(OnboardingHubWalkthrough, WithoutTheClipTheSimulatedClockWalksTheCuesAndEnds)
{
    HubWorld w;
    w.clip = false;
    w.hub->stageShown();
    // The presenter is called even without a clip, with the same name and label.
    ASSERT_EQ(w.presenter.presented, std::vector<std::string>{"onb-hub|VIDEO|full"});
    EXPECT_FALSE(w.presenter.onTime); // the placeholder, with no time to report
    EXPECT_TRUE(w.hub->simulatedClockRunning());
    // The stored times lie on quarter seconds, so a cue at 18.4 is stored as 18.5 and one at 22.1
    // as 22.25. This stops one quarter second before the end at 39.0.
    w.tour.time.advance(38750ms);
    EXPECT_EQ(w.stored, (std::vector<double>{13.0, 16.0, 18.5, 22.25, 25.0, 28.5}));
    EXPECT_TRUE(w.hub->introPlaying());
    w.tour.time.advance(250ms);
    // The end stores two values in a row: the last time, 39.0, and then the reset to 0.
    EXPECT_EQ(w.stored, (std::vector<double>{13.0, 16.0, 18.5, 22.25, 25.0, 28.5, 39.0, 0.0}));
    EXPECT_FALSE(w.hub->introPlaying());
    EXPECT_TRUE(w.tour.state->introSeen());
    EXPECT_FALSE(w.hub->simulatedClockRunning());
}

TEST(OnboardingHubWalkthrough, AnAbandonedClockStopsUnseenAndARestartRunsOneClock)
{
    HubWorld w;
    w.clip = false;
    w.hub->stageShown();
    w.tour.time.advance(14s);
    w.hub->startWalkthrough(); // again, with the first clock still running
    EXPECT_EQ(w.hub->introTime(), 0);
    // Had the first clock gone on, it would now stand at 27 seconds and would have added its own
    // later cues to the list.
    w.tour.time.advance(13s);
    EXPECT_EQ(w.stored, (std::vector<double>{13.0, 0.0, 13.0})); // one clock: 13.0 once more, not twice
    w.hub->abandon();
    w.tour.time.advance(60s);
    EXPECT_FALSE(w.tour.state->introSeen());
    // Abandoning only stops the clock. It neither marks the intro as seen nor ends it, so the hub
    // still reports it as playing.
    EXPECT_TRUE(w.hub->introPlaying());
}

TEST(OnboardingHubWalkthrough, EachCueShowsItsBlockAndGivesThePointerItsHighlight)
{
    HubWorld w;
    w.hub->stageShown();
    EXPECT_TRUE(w.hub->visibleTargets(targets()).empty()); // the first 13 seconds
    EXPECT_FALSE(w.hub->cuePointer(targets()));

    struct Case {
        double time;
        const char* block;
        const char* stepID;
        OnboardingDemoGesture gesture;
        double budget;
        OnboardingHighlightGeometry highlight;
    };
    const auto all = targets();
    // The budget is the time left until the next cue: 16.0 - 13.0 = 3.0, 22.1 - 18.4 = 3.7, and
    // 39.0 - 28.5 = 10.5 for the last. A step for the whole card drops the zones, a zone step uses
    // the zone's rectangle and radius as the cutout, and the walk step keeps the card's highlight
    // together with its zones.
    const Case cases[] = {
        {13.0, "import", "hub-import-all", OnboardingDemoGesture::select, 3.0, {all[0].highlight.cutout, {}}},
        {16.0, "import", "hub-import-workflowDropZone", OnboardingDemoGesture::click, 2.4,
         {{QRectF(20, 140, 260, 120), 12}, {}}},
        {18.4, "organize", "hub-organize-all", OnboardingDemoGesture::select, 3.7, {all[1].highlight.cutout, {}}},
        {22.1, "organize", "hub-organize-organizePTStatus", OnboardingDemoGesture::click, 2.9,
         {{QRectF(340, 140, 260, 40), 8}, {}}},
        {28.5, "export", "hub-export-walk", OnboardingDemoGesture::click, 10.5, all[2].highlight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stepID);
        w.presenter.onTime(c.time);
        const auto shown = w.hub->visibleTargets(all);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown.front().blockID, c.block);
        const auto pointer = w.hub->cuePointer(all);
        // Checked with ASSERT because the pointer is optional and is dereferenced below.
        ASSERT_TRUE(pointer);
        EXPECT_EQ(pointer->stepID, c.stepID);
        EXPECT_EQ(pointer->gesture, c.gesture);
        EXPECT_NEAR(pointer->budget, c.budget, 1e-9);
        EXPECT_EQ(pointer->highlight, c.highlight);
    }
    // A zone the card does not have: the card's own cutout.
    auto withoutZones = all;
    withoutZones[1].highlight.zones.clear();
    // 25.0 begins another organize cue that names a zone, and the card passed in no longer has
    // any.
    w.presenter.onTime(25.0);
    EXPECT_EQ(w.hub->cuePointer(withoutZones)->highlight, (OnboardingHighlightGeometry{all[1].highlight.cutout, {}}));
    // A missing card shows nothing and no pointer.
    EXPECT_FALSE(w.hub->cuePointer({all[0], all[2]}));
    // Past the last cue the stage is empty although the clip has not ended; only the end brings
    // back all the cards.
    w.presenter.onTime(39.0);
    EXPECT_TRUE(w.hub->visibleTargets(all).empty());
    w.presenter.onEnded();
    EXPECT_EQ(w.hub->visibleTargets(all).size(), 3u);
}

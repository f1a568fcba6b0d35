// The hub on virtual time: the welcome page's pause and its skip, the stage's targets placed from
// the anchor frames, and the workflow cards before and after the walkthrough.

#include "OnboardingTestSupport.h"

#include <Quenda2/onboarding/OnboardingHubModel.h>

#include <gtest/gtest.h>

#include <chrono>

using namespace quenda::onboarding;
using namespace std::chrono_literals;
using HubAnchor = quenda::ui::OnboardingAnchorID;

namespace {

// Drives the hub model through its pages on a virtual clock, with a presenter that shows nothing
// and keeps just the callback for the clip's end. The world struct builds the model over a tour
// harness, gives it a stage and a dashboard of anchor frames, and can take it past the
// walkthrough. The tests follow the model in the user's order: the timed welcome page, the placing
// of targets on the stage, the cards during the walkthrough and the cards after it. Two of them
// call the placing function directly, without a model.
struct SilentHubPresenter final : OnboardingHubPresenting {
    std::function<void()> onEnded;
    void presentClip(const std::string&, const std::string&, PresenterStyle, std::function<void()> ended,
                     std::function<void(double)>) override
    {
        onEnded = std::move(ended);
    }
    void dismiss(double) override {}
};

// Three columns, each 300 wide, with their zones inside. The export column has a status frame but
// no frame for its open-session zone, which the placing test relies on.
OnboardingAnchorFrames hubDashboard()
{
    return {
        {HubAnchor::startImportColumn, QRectF(40, 100, 300, 400)},
        {HubAnchor::workflowDropZone, QRectF(60, 150, 260, 120)},
        {HubAnchor::startOrganizeColumn, QRectF(360, 100, 300, 400)},
        {HubAnchor::organizePTStatus, QRectF(380, 150, 260, 40)},
        {HubAnchor::organizeOpenSession, QRectF(380, 210, 260, 60)},
        {HubAnchor::startExportColumn, QRectF(680, 100, 300, 400)},
        {HubAnchor::exportPTStatus, QRectF(700, 150, 260, 40)},
    };
}

struct HubModelWorld {
    quenda::onboarding::test::TourHarness tour;
    SilentHubPresenter presenter;
    std::unique_ptr<OnboardingHubModel> hub;
    // With a clip, the walkthrough waits for the presenter's callbacks. Without one, the simulated
    // clock walks the cues, so advancing the time is enough to reach them.
    explicit HubModelWorld(bool clip = true)
    {
        hub = std::make_unique<OnboardingHubModel>(*tour.state, presenter, tour.time, [clip] { return clip; });
        hub->setStageFrame(QRectF(0, 0, 1020, 640));
        hub->setAnchors(hubDashboard());
    }
    ~HubModelWorld()
    {
        // The hub goes first, so that events still queued are drained while the state, presenter
        // and clock it referred to are alive.
        hub.reset();
        quenda::test::drainEvents();
    }
    void finishWalkthrough()
    {
        tour.state->setHubPhase(OnboardingState::HubPhase::chooseFlow);
        // The phase must be set before this call, and this call must come before the next line:
        // showing the stage presents the clip, which is what fills onEnded. Calling an empty
        // std::function would throw.
        hub->stageShown();
        presenter.onEnded();
    }
    QStringList cardField(const char* field) const
    {
        QStringList out;
        for (const auto& card : hub->cards()) {
            // Everything is read as text, so a false flag becomes "false", and a missing key looks
            // the same as an empty value.
            out << card.toMap().value(field).toString();
        }
        return out;
    }
};

} // namespace

TEST(OnboardingHubModel, TheWelcomePageFadesOutAfterItsPauseAndThenShowsTheStage)
{
    HubModelWorld w;
    w.hub->welcomeShown();
    EXPECT_TRUE(w.hub->welcomeAppeared());
    // The pause is 1550 ms and the fade after it 280 ms; each is checked one millisecond before
    // its end and then at it.
    w.tour.time.advance(1549ms);
    EXPECT_TRUE(w.hub->welcomeAppeared());
    w.tour.time.advance(1ms);
    EXPECT_FALSE(w.hub->welcomeAppeared());
    // The content starts to fade first; the phase leaves the welcome page only when the fade is
    // over.
    EXPECT_TRUE(w.hub->onWelcome());
    w.tour.time.advance(279ms);
    EXPECT_TRUE(w.hub->onWelcome());
    w.tour.time.advance(1ms);
    EXPECT_FALSE(w.hub->onWelcome());
}

TEST(OnboardingHubModel, WithReduceMotionTheStageFollowsThePauseAtOnce)
{
    HubModelWorld w;
    w.hub->setReduceMotion(true);
    w.hub->welcomeShown();
    w.tour.time.advance(1549ms);
    EXPECT_TRUE(w.hub->onWelcome());
    // Without the fade the phase changes at 1550 ms, not at 1830.
    w.tour.time.advance(1ms);
    EXPECT_FALSE(w.hub->onWelcome());
}

TEST(OnboardingHubModel, APressSkipsThePauseAndASecondPressRestartsTheFade)
{
    HubModelWorld w;
    w.hub->welcomeShown();
    w.hub->advanceFromWelcome();
    w.tour.time.advance(200ms);
    w.hub->advanceFromWelcome();
    // This is 479 ms after the first press. Had the first fade kept running, it would have ended
    // at 280 ms, so the second press must have replaced it.
    w.tour.time.advance(279ms);
    EXPECT_TRUE(w.hub->onWelcome());
    w.tour.time.advance(1ms);
    EXPECT_FALSE(w.hub->onWelcome());
    // The appearance task, ending later, finds the phase changed and does nothing.
    w.tour.time.advance(2s);
    EXPECT_FALSE(w.hub->onWelcome());
}

TEST(OnboardingHubModel, ClosingTheHubDuringTheFadeKeepsTheWelcomePhase)
{
    HubModelWorld w;
    w.hub->welcomeShown();
    w.hub->advanceFromWelcome();
    w.hub->hubHidden();
    // Three seconds is well past both the pause and the fade, so neither was left running to
    // change the phase of a closed hub.
    w.tour.time.advance(3s);
    EXPECT_TRUE(w.hub->onWelcome());
}

TEST(OnboardingHubModel, TargetsArePaddedClampedAndLeftOutWhenTheyCannotBePlaced)
{
    struct Case {
        const char* name;
        QRectF stage;
        std::vector<HubAnchor> missing;
        QStringList blocks;
    };
    // In the last row the stage ends at 650. The export column starts at 680, or 672 once padded,
    // so nothing of it is left. The organize column reaches 660 but is still placed, because only
    // its edge is over the limit.
    const std::vector<Case> cases{
        {"whole dashboard", QRectF(0, 0, 1020, 640), {}, {"import", "organize", "export"}},
        {"too narrow", QRectF(0, 0, 279, 640), {}, {}},
        {"too low", QRectF(0, 0, 1020, 179), {}, {}},
        {"organize unanchored", QRectF(0, 0, 1020, 640), {HubAnchor::startOrganizeColumn}, {"import", "export"}},
        {"export outside the stage", QRectF(0, 0, 650, 640), {}, {"import", "organize"}},
    };
    for (const auto& c : cases) {
        auto anchors = hubDashboard();
        for (const HubAnchor a : c.missing) {
            anchors.erase(a);
        }
        QStringList blocks;
        for (const auto& t : placeHubFlowTargets(anchors, c.stage)) {
            blocks << QString::fromStdString(t.blockID);
        }
        EXPECT_EQ(blocks, c.blocks) << c.name;
    }

    // The stage's origin is taken off first: 40 - 20 = 20 and 100 - 30 = 70. The 8 points of
    // padding on each side then give (12, 62) and 316 x 416. Zones are shifted in the same way but
    // not padded, so the drop zone keeps its 260 x 120.
    const auto targets = placeHubFlowTargets(hubDashboard(), QRectF(20, 30, 1020, 640));
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_EQ(targets[0].highlight.cutout.rect, QRectF(12, 62, 316, 416));
    ASSERT_EQ(targets[0].highlight.zones.size(), 1u);
    EXPECT_EQ(targets[0].highlight.zones[0].id, "workflowDropZone");
    EXPECT_EQ(targets[0].highlight.zones[0].rect, QRectF(40, 120, 260, 120));
    EXPECT_EQ(targets[1].highlight.zones.size(), 2u);
    EXPECT_EQ(targets[2].highlight.zones.size(), 1u); // its open-session zone has no frame
}

TEST(OnboardingHubModel, ZonesTooSmallAfterClippingToTheirColumnAreLeftOut)
{
    auto anchors = hubDashboard();
    anchors[HubAnchor::workflowDropZone] = QRectF(335, 150, 40, 120); // 13 wide inside the padded column
    // Wide enough, but 11 high is under the smallest height that is kept.
    anchors[HubAnchor::organizePTStatus] = QRectF(380, 150, 260, 11);
    const auto targets = placeHubFlowTargets(anchors, QRectF(0, 0, 1020, 640));
    ASSERT_EQ(targets.size(), 3u);
    // A column that loses its zones is still a target, with its own cutout.
    EXPECT_TRUE(targets[0].highlight.zones.empty());
    ASSERT_EQ(targets[1].highlight.zones.size(), 1u);
    EXPECT_EQ(targets[1].highlight.zones[0].id, "organizeOpenSession");
}

TEST(OnboardingHubModel, DuringTheWalkthroughOnlyTheCuedBlockShowsItsDisabledCard)
{
    // This presenter throws the clip's time callback away, so the cues can only come from the
    // simulated clock.
    HubModelWorld w(false);
    w.tour.state->setHubPhase(OnboardingState::HubPhase::chooseFlow);
    w.hub->stageShown();
    EXPECT_TRUE(w.hub->cards().isEmpty());
    EXPECT_TRUE(w.hub->veilPlain());
    EXPECT_EQ(w.hub->headerTitle(), "Import, organize, and export");
    w.tour.time.advance(16s); // cue 2, the drop zone
    EXPECT_EQ(w.cardField("blockID"), QStringList{"import"});
    EXPECT_EQ(w.cardField("enabled"), QStringList{"false"});
    EXPECT_EQ(w.cardField("badge"), QStringList{""});
    EXPECT_EQ(w.hub->veilCutouts().size(), 1);
    EXPECT_EQ(w.hub->pointer().value("stepID").toString(), "hub-import-workflowDropZone");
    w.hub->setHovered("import", true);
    // Hovering and clicking are both ignored until the walkthrough is over, so a card cannot start
    // its block early.
    EXPECT_TRUE(w.hub->hoveredBlockID().isEmpty());
    w.hub->selectFlow("import");
    EXPECT_TRUE(w.tour.state->activeBlockID().isEmpty());
}

TEST(OnboardingHubModel, AfterTheWalkthroughEveryCardCarriesItsBadgeAndAClickStartsTheBlock)
{
    HubModelWorld w;
    // Stored before the walkthrough ends, so that the cards shown after it already count the block
    // as done. Its badge then says "Review" and drops the minutes.
    w.tour.defaults->setString(completedBlocksKey, "organize");
    w.finishWalkthrough();
    EXPECT_EQ(w.hub->headerTitle(), "Choose a workflow");
    EXPECT_EQ(w.cardField("badge"),
              (QStringList{"Import audio · 3 min", "Review Organize a session", "Export deliverables · 4 min"}))
        << w.cardField("badge").join(" | ").toStdString();
    // Index 1 is the organize card, as cards come in the order import, organize, export.
    EXPECT_EQ(w.cardField("accessibleName")[1].left(7), "Review ");
    EXPECT_EQ(w.hub->veilCutouts().size(), 3);
    EXPECT_TRUE(w.hub->pointer().isEmpty());

    w.hub->setHovered("export", true);
    EXPECT_EQ(w.hub->hoveredBlockID(), "export");
    w.hub->setHovered("import", false); // leaving another card keeps the tint
    EXPECT_EQ(w.hub->hoveredBlockID(), "export");
    w.hub->setHovered("export", false);
    EXPECT_TRUE(w.hub->hoveredBlockID().isEmpty());

    w.hub->setHovered("import", true);
    w.hub->selectFlow("import");
    // Starting a block also clears the hover, so no tint is left on the card that was clicked.
    EXPECT_TRUE(w.hub->hoveredBlockID().isEmpty());
    EXPECT_EQ(w.tour.state->activeBlockID(), "import");
}

TEST(OnboardingHubModel, WithEveryTargetMissingTheChoosingVeilHasNoHoles)
{
    HubModelWorld w;
    w.finishWalkthrough();
    // Too narrow and too low for any target. The cards are placed again at once for the new frame,
    // even after the walkthrough has ended.
    w.hub->setStageFrame(QRectF(0, 0, 200, 150));
    EXPECT_TRUE(w.hub->cards().isEmpty());
    EXPECT_TRUE(w.hub->veilCutouts().isEmpty());
    // Having no holes is not enough to make the veil plain: it was plain at the start of the
    // walkthrough, and it is not while choosing.
    EXPECT_FALSE(w.hub->veilPlain());
}

// The step card over a tour state: when Continue may be pressed, its labels, Back and Skip, and a
// clip that cannot be played letting the step go on.

#include "OnboardingTestSupport.h"

#include <Quenda2/onboarding/OnboardingStepCardModel.h>

#include <gtest/gtest.h>

using namespace quenda::onboarding;
using quenda::onboarding::test::TourHarness;
using Snapshot = OnboardingStepProgress::Snapshot;

namespace {

// Checks the step card first as a rule, with a table of steps and progress snapshots given to
// onboardingContinueEnabled, and then as a model over a running tour. CardWorld connects a tour
// harness, the Pro Tools section and the card, so a press on the card moves the real state and the
// tests read the step it reached. Continue needs the clip to have ended and enough clicks or
// interactions, and on Pro Tools steps an open session too.
TEST(OnboardingStepCard, ContinueWaitsForTheClipTheInteractionsAndOnProToolsStepsASession)
{
    OnboardingStep plain;
    OnboardingStep routing;
    routing.appEvent = OnboardingInteraction::routingPick;
    routing.interactionsRequired = 1;
    // Asks for three, yet the table expects two clicks to be enough, so clicks need not reach the
    // full number.
    OnboardingStep twice;
    twice.interactionsRequired = 3;
    OnboardingStep proTools;
    proTools.showsPTStatus = true;
    struct Case {
        const char* name;
        const OnboardingStep* step;
        Snapshot progress;
        bool session;
        bool enabled;
    };
    // A snapshot lists whether the clip ended, the interactions, the clicks and the interaction
    // limit. {true, 0, 1, 1} is an ended clip with one click, which is enough on a plain step but
    // not on a routing step, where a pick or a second click is needed.
    const Case cases[] = {
        {"clip still playing", &plain, {false, 0, 5, 1}, false, false},
        {"no click yet", &plain, {true, 0, 0, 1}, false, false},
        {"one click and the clip", &plain, {true, 0, 1, 1}, false, true},
        {"routing without a pick", &routing, {true, 0, 1, 1}, false, false},
        {"routing with the pick", &routing, {true, 1, 0, 1}, false, true},
        {"routing with two clicks", &routing, {true, 0, 2, 1}, false, true},
        {"three needed, one click", &twice, {true, 0, 1, 3}, false, false},
        {"three needed, two clicks", &twice, {true, 0, 2, 3}, false, true},
        {"Pro Tools without a session", &proTools, {true, 0, 1, 1}, false, false},
        {"Pro Tools with a session", &proTools, {true, 0, 1, 1}, true, true},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, since the rows share one expectation.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(onboardingContinueEnabled(*c.step, c.progress, c.session), c.enabled);
    }
}

// The card takes a pointer to the section and both take one to the tour's state, so the order of
// the members matters: the card is destroyed first and the tour last. The card's callback captures
// `this`, so the object must stay where it was built.
struct CardWorld {
    TourHarness tour;
    OnboardingProToolsSection section{OnboardingProToolsServices{}};
    std::vector<std::vector<std::filesystem::path>> revealed;
    OnboardingStepCardModel card{&section, [this](const auto& files) { revealed.push_back(files); }};

    CardWorld()
    {
        section.setState(tour.state.get());
        card.setState(tour.state.get());
    }
};

TEST(OnboardingStepCard, TheFirstStepGoesBackToAllFlowsAndTheLastFinishes)
{
    CardWorld w;
    // Index 1 is iset-3, the second of three steps, which gives the spoken label "step 2 of 3".
    w.tour.start("import-settings", 1);
    EXPECT_EQ(w.card.backLabel(), QStringLiteral("Back"));
    EXPECT_EQ(w.card.backTooltip(), QStringLiteral("Back one step"));
    EXPECT_EQ(w.card.dotCount(), 3);
    EXPECT_EQ(w.card.accessibleLabel(), QStringLiteral("Onboarding step 2 of 3"));
    EXPECT_EQ(w.card.continueLabel(), QStringLiteral("Continue"));
    w.card.goBack();
    EXPECT_EQ(w.tour.currentID(), "iset-1");
    EXPECT_EQ(w.card.backLabel(), QStringLiteral("All flows"));
    EXPECT_EQ(w.card.backTooltip(), QStringLiteral("Back to all flows"));
    EXPECT_TRUE(w.card.showsSkip()) << "the Settings gate can be skipped";
    EXPECT_FALSE(w.card.showsContinue());
    // Skip moves past the gate without a click or an ended clip, which Continue would have
    // required.
    w.card.skip();
    EXPECT_EQ(w.tour.currentID(), "iset-3");
    EXPECT_FALSE(w.card.showsSkip());

    w.tour.start("import-settings", 2);
    EXPECT_EQ(w.card.continueLabel(), QStringLiteral("Finish"));
    // Neither the clip nor a click is recorded yet, so this press must leave the tour on iset-4.
    w.card.pressContinue();
    EXPECT_EQ(w.tour.currentID(), "iset-4") << "Return does nothing while Continue is disabled";
    // Both conditions are met by hand here. One of them alone would keep Continue disabled.
    w.tour.state->stepProgress().markVideoDone();
    w.tour.state->stepProgress().recordClick();
    ASSERT_TRUE(w.card.continueEnabled());
    w.card.pressContinue();
    EXPECT_FALSE(w.tour.state->hasActiveBlock()) << "the block is completed";
    EXPECT_TRUE(w.tour.state->completedBlockIDs().count("import-settings"));

    w.tour.start("import-settings", 0);
    // On the first step Back carries the "All flows" label, and pressing it opens the hub.
    w.card.goBack();
    EXPECT_TRUE(w.tour.state->hubVisible());
}

TEST(OnboardingStepCard, AClipThatCannotBePlayedCountsAsEndedSoTheStepCanGoOn)
{
    CardWorld w;
    w.tour.start("import-settings", 1);
    // With the click already counted, the clip is the one condition still missing.
    w.tour.state->stepProgress().recordClick();
    EXPECT_FALSE(w.card.continueEnabled());
    // The presenter could not play the step's clip: it reports the clip as ended.
    ASSERT_TRUE(w.tour.presenter.lastClipEnded);
    w.tour.presenter.lastClipEnded();
    EXPECT_TRUE(w.card.continueEnabled());
    w.card.pressContinue();
    EXPECT_EQ(w.tour.currentID(), "iset-4");
}

TEST(OnboardingStepCard, OnTheRoutingStepOneClickThatOpensARoutePickerLetsTheStepGoOn)
{
    CardWorld w;
    w.tour.start("organize", 8);
    ASSERT_EQ(w.tour.currentID(), "organize-4");
    w.tour.presenter.lastClipEnded();
    // The click on the picker's button is counted, and so is the picker it opens.
    w.tour.state->stepProgress().recordClick();
    // One click would be enough on a plain step, but this step waits for the picker as well.
    EXPECT_FALSE(w.card.continueEnabled());
    w.tour.state->noteRoutingInteraction();
    EXPECT_TRUE(w.card.continueEnabled());
    w.card.pressContinue();
    EXPECT_EQ(w.tour.currentID(), "organize-5");
}

TEST(OnboardingStepCard, DemoAudioIsOfferedOnlyOnItsStepOnceThePacksAreReady)
{
    TourHarness tour;
    DemoMaterials::State demo;
    OnboardingProToolsServices services;
    // Reads `demo` by reference, so assigning to it later changes what the card sees without
    // telling the card.
    services.demoState = [&] { return demo; };
    services.demoAudio = [] { return std::vector<std::filesystem::path>{"/demo/a.wav", "/demo/b.wav"}; };
    OnboardingProToolsSection section(services);
    std::vector<std::filesystem::path> shown;
    OnboardingStepCardModel card(&section, [&](const auto& files) { shown = files; });
    section.setState(tour.state.get());
    card.setState(tour.state.get());
    tour.start("import", 0);
    EXPECT_FALSE(card.showsDemoAudio()) << "the packs are not ready";
    // Ready is what counts: the flag is false here, and the materials are offered all the same.
    demo = DemoMaterials::State::readyWith(false);
    EXPECT_TRUE(card.showsDemoAudio());
    card.showDemoAudio();
    EXPECT_EQ(shown.size(), 2u);
    // The packs are still ready, so it is the step that now withholds the offer.
    tour.start("import-settings", 1);
    EXPECT_FALSE(card.showsDemoAudio());
}

} // namespace

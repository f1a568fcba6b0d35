// The tour's state: starting, moving, skipping, completing, prompts, replay, finish, Escape and
// the screen views it sends.

#include "OnboardingTestSupport.h"

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

using namespace quenda;
using namespace quenda::onboarding;
using namespace quenda::onboarding::test;
using namespace std::chrono_literals;

// Drives the tour state through TourHarness and checks which step, prompt or hub phase it lands
// on. Starting a block installs the Escape and click monitors and shows a step; advancing past the
// last step records the block in the defaults and leads to a prompt, the hub or the finale.
// Handlers called by the monitors take effect on later event turns, so those tests drain events
// before they look. The two-second Escape window runs on virtual time, which moves when a test
// advances it.
TEST(OnboardingState, StartClampsTheIndexIntoTheBlock)
{
    struct Row {
        long long index;
        const char* expected;
    };
    // The block has twelve steps, so 99 is pulled down to index 11 and -3 up to 0, while 2 is in
    // range and kept.
    for (const Row& row : {Row{99, "import-6"}, Row{-3, "import-1"}, Row{2, "import-2b"}}) {
        TourHarness tour;
        tour.start("import", row.index);
        EXPECT_EQ(tour.currentID(), row.expected) << row.index;
        EXPECT_FALSE(tour.state->hubVisible());
        EXPECT_TRUE(tour.state->escapeMonitorInstalled());
        EXPECT_TRUE(tour.state->clickMonitorInstalled());
    }
}

TEST(OnboardingState, ShowingAStepRequestsItsScreenAndPresentsItsClip)
{
    TourHarness tour;
    tour.start("import", 1);
    EXPECT_EQ(tour.requested, (std::vector<std::string>{"import-2a"}));
    EXPECT_EQ(tour.presenter.presented, (std::vector<std::string>{"onb-import-2a"}));
    // Plays the presenter's part by calling the end handler it was given with the clip.
    tour.presenter.lastClipEnded();
    EXPECT_TRUE(tour.state->stepProgress().videoDone());
    tour.state->advance();
    EXPECT_FALSE(tour.state->stepProgress().videoDone());
    // The id no longer matches the current step, so the call is ignored. Otherwise an old clip
    // would unlock the new step.
    tour.state->videoDidFinish("import-2a"); // a clip that ends after the tour moved on
    EXPECT_FALSE(tour.state->stepProgress().videoDone());
}

TEST(OnboardingState, ProToolsStatusStepsAreSkippedWhileASessionIsOpen)
{
    TourHarness tour;
    tour.sessionOpen = true;
    tour.startAt("import", "import-2d");
    // The status step that follows import-2d is passed over, because an open session already meets
    // what it asks for.
    tour.state->advance();
    EXPECT_EQ(tour.currentID(), "import-3");

    tour.start("organize");
    // Index 0 is organize-pt, as the last lines of this test show. With a session open the start
    // moves on to index 1.
    EXPECT_EQ(tour.currentID(), "organize-1") << "the status step comes first in the organize block";

    // Going back onto the status step at index 0 leaves for the hub's choice of flows.
    tour.state->goBack();
    EXPECT_EQ(tour.state->activeBlock(), nullptr);
    EXPECT_TRUE(tour.state->hubVisible());
    EXPECT_EQ(tour.state->hubPhase(), OnboardingState::HubPhase::chooseFlow);

    // The state asks for the session through a callback, so changing the flag is enough for the
    // next start to stop on the status step.
    tour.sessionOpen = false;
    tour.start("organize");
    EXPECT_EQ(tour.currentID(), "organize-pt");
}

TEST(OnboardingState, GoingBackJumpsOverThePrintEditorOnlyFromOutsideIt)
{
    TourHarness tour;
    tour.startAt("export", "export-2h");
    // export-2h lies after the print editor steps, so going back lands on export-2b, the step that
    // opens the editor, and not on a step whose editor is closed.
    tour.state->goBack();
    EXPECT_EQ(tour.currentID(), "export-2b");
    EXPECT_EQ(tour.state->navigationDirection(), OnboardingState::NavigationDirection::backward);

    tour.startAt("export", "export-2e");
    // From within the editor, going back moves a single step.
    tour.state->goBack();
    EXPECT_EQ(tour.currentID(), "export-2d");

    tour.start("export", 0);
    // There is no step before index 0, so going back leaves the block for the hub.
    tour.state->goBack();
    EXPECT_TRUE(tour.state->hubVisible());
}

TEST(OnboardingState, ReturningToThePrintEditorStepGoesBackToItsOpeningStep)
{
    TourHarness tour;
    tour.startAt("export", "export-2e");
    // The target is export-2b, the same step that going back from export-2h reaches.
    tour.state->returnToPrintEditorStep();
    EXPECT_EQ(tour.currentID(), "export-2b");
    tour.state->returnToPrintEditorStep(); // not below the current one
    EXPECT_EQ(tour.currentID(), "export-2b");
    tour.start("import");
    tour.state->returnToPrintEditorStep(); // no such step
    EXPECT_EQ(tour.currentID(), "import-1");
}

TEST(OnboardingState, CompletingABlockOffersItsNextBlockOrItsFlowDonePrompt)
{
    TourHarness tour;
    // Index 11 is the last step of import, so one advance completes the block.
    tour.start("import", 11);
    tour.state->advance();
    EXPECT_EQ(tour.state->activeBlock(), nullptr);
    ASSERT_NE(tour.state->continuePrompt(), nullptr);
    // No chain was given, so the prompt offers the block that import itself names as its next.
    EXPECT_EQ(tour.state->continuePrompt()->id, "import-settings");
    EXPECT_EQ(tour.narrationStops, 0) << "completion lets the narration finish";

    tour.state->continueWithPrompt();
    // The block starts at index 1 here, past iset-1, the step that waits for the settings window.
    EXPECT_EQ(tour.currentID(), "iset-3") << "the settings window is already open";
    // The first advance moves to iset-4 and the second completes the block. It has nothing to
    // offer next, so the hub returns without a prompt.
    tour.state->advance();
    tour.state->advance();
    EXPECT_EQ(tour.state->flowDonePrompt(), nullptr);
    EXPECT_EQ(tour.state->continuePrompt(), nullptr);
    EXPECT_TRUE(tour.state->hubVisible());
    EXPECT_EQ(tour.state->hubPhase(), OnboardingState::HubPhase::chooseFlow);

    tour.start("import", 11);
    tour.state->advance();
    // The same block now ends differently: its next block is already in the completed list, so the
    // flow-done prompt takes the place of the continue prompt.
    ASSERT_NE(tour.state->flowDonePrompt(), nullptr) << "import-settings is already completed";
    EXPECT_EQ(tour.state->flowDonePrompt()->id, "import");
    EXPECT_EQ(*tour.defaults->string(completedBlocksKey), "import,import-settings");
}

TEST(OnboardingState, TheChainComesBeforeTheNextBlockAndAnUnknownIdIsDropped)
{
    TourHarness tour;
    // The chain wins over import's own next block, so export is offered and not import-settings.
    tour.start("import", 11, {"export", "nowhere"});
    tour.state->advance();
    ASSERT_NE(tour.state->continuePrompt(), nullptr);
    EXPECT_EQ(tour.state->continuePrompt()->id, "export");
    tour.state->continueWithPrompt();
    EXPECT_EQ(tour.currentID(), "export-pt");
    // Continuing takes export off the chain and leaves the rest for when that block ends.
    EXPECT_EQ(tour.state->pendingChain(), (std::vector<std::string>{"nowhere"}));
    tour.start("export", 20, {"nowhere"});
    tour.state->advance();
    // An id that matches no block cannot be offered, so the chain counts as used up and export
    // ends with its flow-done prompt.
    EXPECT_EQ(tour.state->continuePrompt(), nullptr);
    ASSERT_NE(tour.state->flowDonePrompt(), nullptr);
    EXPECT_EQ(tour.state->flowDonePrompt()->id, "export");
}

TEST(OnboardingState, TheCompletedListIsStoredSortedAndKeepsUnknownIds)
{
    TourHarness tour;
    // The empty entries between and after the commas are dropped on the next write, while zeta is
    // kept although no block has that id.
    tour.defaults->setString(completedBlocksKey, "zeta,,");
    tour.start("organize", 10);
    tour.state->advance();
    EXPECT_EQ(*tour.defaults->string(completedBlocksKey), "organize,zeta");
    tour.start("export", 20);
    tour.state->advance();
    // export finishes after organize but is stored before it: the order is alphabetical and not
    // that of completion.
    EXPECT_EQ(*tour.defaults->string(completedBlocksKey), "export,organize,zeta");
    EXPECT_EQ(tour.state->completedBlockIDs(), (std::set<std::string>{"export", "organize", "zeta"}));
}

TEST(OnboardingState, CompletingTheLastBlockShowsTheFinaleAndStoresCompletion)
{
    TourHarness tour;
    // Four of the five blocks are already done, so completing organize is what brings the finale.
    tour.defaults->setString(completedBlocksKey, "export,export-settings,import,import-settings");
    tour.start("organize", 10);
    tour.state->advance();
    EXPECT_TRUE(tour.state->finaleVisible());
    EXPECT_TRUE(tour.state->hasCompletedOnboarding());
    EXPECT_EQ(tour.screens.back(), "tour_finale");
}

TEST(OnboardingState, FirstRunIsOfferedOncePerLaunchUntilCompleted)
{
    TourHarness tour;
    tour.state->offerFirstRun();
    EXPECT_TRUE(tour.state->hubVisible());
    EXPECT_EQ(tour.state->hubPhase(), OnboardingState::HubPhase::welcome);
    EXPECT_TRUE(tour.state->escapeMonitorInstalled());
    // Closing the hub does not store completion, so it is the launch's own record that stops the
    // second offer.
    tour.state->setHubVisible(false);
    tour.state->offerFirstRun();
    EXPECT_FALSE(tour.state->hubVisible());

    TourHarness done;
    // A second harness stands for a new launch, where the stored flag alone prevents the offer.
    done.defaults->setBool(hasCompletedKey, true);
    done.state->offerFirstRun();
    EXPECT_FALSE(done.state->hubVisible());
}

TEST(OnboardingState, ReplayForgetsCompletionAndShowsTheWelcome)
{
    TourHarness tour;
    tour.defaults->setString(completedBlocksKey, "import");
    tour.defaults->setBool(hasCompletedKey, true);
    tour.start("export", 3);
    // Taken just before the replay, so the check below measures that one call: the version rises
    // by exactly one.
    const int version = tour.state->completionVersion();
    tour.state->replayTour();
    EXPECT_EQ(*tour.defaults->string(completedBlocksKey), "");
    EXPECT_FALSE(tour.state->hasCompletedOnboarding());
    EXPECT_EQ(tour.state->activeBlock(), nullptr);
    EXPECT_TRUE(tour.state->hubVisible());
    EXPECT_EQ(tour.state->hubPhase(), OnboardingState::HubPhase::welcome);
    EXPECT_EQ(tour.state->completionVersion(), version + 1);
    // Replay cuts the narration off, unlike completing a block, which lets it finish.
    EXPECT_EQ(tour.narrationStops, 1);
    tour.state->offerFirstRun(); // replay counts as this launch's offer
    EXPECT_EQ(tour.state->stepIndex(), 0);
}

TEST(OnboardingState, FinishClosesEverythingAndStoresCompletion)
{
    TourHarness tour;
    tour.start("export", 4);
    // Puts a pending flow break on the state as well, so the check that nothing is on screen also
    // covers clearing it.
    tour.state->requestFlowBreak({QStringLiteral("Go Home"), [] {}});
    tour.state->finishTour();
    EXPECT_FALSE(tour.state->isOnScreen());
    EXPECT_FALSE(tour.state->escapeMonitorInstalled());
    EXPECT_FALSE(tour.state->clickMonitorInstalled());
    EXPECT_TRUE(tour.state->hasCompletedOnboarding());
    // A lower bound, because closing may hide the presenter more than once.
    EXPECT_GE(tour.presenter.hides, 1);
    EXPECT_EQ(tour.narrationStops, 1);
}

TEST(OnboardingState, OnScreenAndSkipFollowWhatIsShown)
{
    TourHarness tour;
    EXPECT_FALSE(tour.state->isOnScreen());
    EXPECT_FALSE(tour.state->offersSkip());
    tour.state->offerFirstRun();
    EXPECT_TRUE(tour.state->isOnScreen());
    EXPECT_FALSE(tour.state->offersSkip()) << "the hub's intro is not seen yet";
    // While the hub is showing, Skip depends on the intro having been seen.
    tour.state->setIntroSeen(true);
    EXPECT_TRUE(tour.state->offersSkip());
    tour.start("import");
    EXPECT_TRUE(tour.state->offersSkip());
    EXPECT_TRUE(tour.state->offersEndOnboarding());
}

TEST(OnboardingState, TwoEscapesWithinTwoSecondsLeaveTheTour)
{
    TourHarness tour;
    tour.state->offerFirstRun();
    EXPECT_TRUE(tour.monitors.pressEscape());
    // The handler answers at once whether it takes the key, and the arming itself follows on the
    // event loop.
    quenda::test::drainEvents();
    EXPECT_TRUE(tour.state->awaitingSecondEscapeToLeave());
    // The expiry sleep must be registered before time moves. Advancing earlier would leave its
    // deadline counted from the later time.
    ASSERT_TRUE(tour.time.waitForPendingSleeps(1));
    // 1900 ms is still inside the 2000 ms window, so the next Escape counts as the second one.
    tour.time.advance(1900ms);
    EXPECT_TRUE(tour.state->awaitingSecondEscapeToLeave());
    EXPECT_TRUE(tour.monitors.pressEscape());
    quenda::test::drainEvents();
    EXPECT_FALSE(tour.state->isOnScreen());
    // Leaving by Escape stores completion just as finishing the tour does.
    EXPECT_TRUE(tour.state->hasCompletedOnboarding());
}

TEST(OnboardingState, AnEscapeAfterTwoSecondsOnlyArmsAgain)
{
    TourHarness tour;
    tour.start("import");
    tour.monitors.pressEscape();
    quenda::test::drainEvents();
    ASSERT_TRUE(tour.time.waitForPendingSleeps(1));
    // Exactly two seconds is already too late: the expiry runs and disarms the first press.
    tour.time.advance(2s);
    quenda::test::drainEvents();
    EXPECT_FALSE(tour.state->awaitingSecondEscapeToLeave());
    tour.monitors.pressEscape();
    quenda::test::drainEvents();
    EXPECT_TRUE(tour.state->awaitingSecondEscapeToLeave());
    EXPECT_TRUE(tour.state->isOnScreen());
}

TEST(OnboardingState, EscapePassesThroughWhileNothingOfTheTourIsShown)
{
    TourHarness tour;
    tour.state->offerFirstRun();
    tour.state->setHubVisible(false); // the hub closed by its own binding; the monitor stays
    // pressEscape also returns false when the monitor is gone. Checking that it is still installed
    // makes the next result come from the handler's own answer.
    ASSERT_TRUE(tour.state->escapeMonitorInstalled());
    EXPECT_FALSE(tour.monitors.pressEscape());
    quenda::test::drainEvents();
    EXPECT_FALSE(tour.state->awaitingSecondEscapeToLeave());
}

TEST(OnboardingState, ClicksCountWhileABlockIsActive)
{
    TourHarness tour;
    tour.start("import");
    tour.monitors.click();
    tour.monitors.click();
    tour.monitors.click();
    quenda::test::drainEvents();
    // Three clicks arrive but the count ends at 2, because the progress object caps it.
    EXPECT_EQ(tour.state->stepProgress().clicks(), 2);
}

TEST(OnboardingState, RoutingPicksCountOnlyOnTheStepsThatAskForThem)
{
    struct Row {
        const char* block;
        long long index;
        const char* step;
        int interactions;
    };
    // organize-4 and import-4c ask for a routing pick. organize-4a, the step just before
    // organize-4, does not, so its count stays 0.
    for (const Row& row : {Row{"organize", 8, "organize-4", 1}, Row{"import", 9, "import-4c", 1},
                           Row{"organize", 7, "organize-4a", 0}}) {
        TourHarness tour;
        tour.start(row.block, row.index);
        ASSERT_EQ(tour.currentID(), row.step);
        // The picker opened, then an output picked: one required pick, so the count stops there.
        tour.state->noteRoutingInteraction();
        tour.state->noteRoutingInteraction();
        EXPECT_EQ(tour.state->stepProgress().interactions(), row.interactions) << row.step;
        EXPECT_EQ(tour.currentID(), row.step) << "a pick does not move the tour on by itself";
    }
    TourHarness idle;
    idle.state->noteRoutingInteraction();
    EXPECT_EQ(idle.state->stepProgress().interactions(), 0) << "without a block nothing counts";
}

TEST(OnboardingState, ScreenViewsAreSentOncePerDistinctScreen)
{
    TourHarness tour;
    tour.state->offerFirstRun();
    tour.state->setHubPhase(OnboardingState::HubPhase::chooseFlow);
    tour.state->setHubPhase(OnboardingState::HubPhase::chooseFlow);
    tour.start("import");
    tour.state->advance();
    tour.state->finishTour();
    tour.state->showHub();
    // The repeated chooseFlow adds no entry, and step import-2a is sent as tour_import_2, without
    // its letter. The intro appears twice because other screens came between.
    EXPECT_EQ(tour.screens, (std::vector<std::string>{"intro", "onboarding_hub", "tour_import_1", "tour_import_2",
                                                      "intro"}));
}

TEST(OnboardingState, WithoutABlockTheCommandsDoNothing)
{
    TourHarness tour;
    tour.state->advance();
    tour.state->goBack();
    tour.state->returnToPrintEditorStep();
    // These three calls report what the application did. Without a block there is no step for them
    // to complete, so the index stays 0.
    tour.state->noteNavigation(AppState::processing);
    tour.state->noteImportPane(ImportPane::SessionSettings);
    tour.state->noteQueueFinished();
    EXPECT_FALSE(tour.state->isOnScreen());
    EXPECT_EQ(tour.state->stepIndex(), 0);
    EXPECT_FALSE(tour.state->narrationStartOffset().has_value());
}

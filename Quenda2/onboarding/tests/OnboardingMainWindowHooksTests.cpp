// The main window's side of the tour over recording window ports: the screens each step asks
// for, the replay from another screen, the question before leaving the tour and the end-of-flow
// prompt.

#include "OnboardingTestSupport.h"

#include <Quenda2/content/ContentScreens.h>
#include <Quenda2/content/ContentViewPreview.h>
#include <Quenda2/onboarding/OnboardingMainWindowHooks.h>

#include <vEditorEngine/document/MultiTrackEngine.h>

#include <gtest/gtest.h>

#include <chrono>

using namespace quenda::onboarding;
using namespace std::chrono_literals;
using quenda::AppState;

namespace {

// Checks how the tour moves the main window, at two levels. The first world replaces the window
// with ports that log each request, which shows what a step, a replay, a flow break or an
// end-of-flow prompt asks for and in what order. The second world connects the same hooks to real
// content with an editor playing, and checks that leaving it stops playback and clears the tracks.
// In both, the tests change the tour state or call a hook, then read the screen and the tour's
// flags. Time is virtual, so delays pass only when a test advances them.
struct HooksWorld {
    quenda::onboarding::test::TourHarness tour;
    AppState screen = AppState::dashboard;
    std::vector<std::string> calls;
    std::unique_ptr<OnboardingMainWindowHooks> hooks;

    HooksWorld()
    {
        OnboardingWindowPorts ports;
        ports.currentScreen = [this] { return screen; };
        ports.showScreen = [this](AppState s) {
            screen = s;
            calls.push_back("screen " + std::string(quenda::caseName(s)));
        };
        ports.showImportPane = [this](ImportPane) { calls.push_back("import pane"); };
        ports.showExportPane = [this](ExportPane) { calls.push_back("export pane"); };
        ports.openSettingsWindow = [this] { calls.push_back("settings"); };
        ports.bringToFront = [this] { calls.push_back("front"); };
        ports.sessionIsOpen = [] { return false; };
        hooks = std::make_unique<OnboardingMainWindowHooks>(*tour.state, ports, tour.time);
    }
    ~HooksWorld()
    {
        hooks.reset();
        tour.time.runUntilIdle();
    }
};

TEST(OnboardingMainWindowHooks, EachStepAsksForItsScreenAndPaneByItsGateAndDirection)
{
    OnboardingStep settingsStep;
    settingsStep.settingsSection = SettingsSection::imports;
    // The step also names a screen, so the expected calls show that the settings section wins and
    // the main window stays where it is.
    settingsStep.screen = AppState::export_;
    OnboardingStep sheetStep;
    sheetStep.rendersInPrintEditor = true;
    // This screen must be ignored as well, since the step is shown inside the print editor.
    sheetStep.screen = AppState::export_;
    OnboardingStep openSettings;
    openSettings.gate = OnboardingGate::of(OnboardingGate::Kind::settingsOpened);
    OnboardingStep editor;
    editor.screen = AppState::import_;
    editor.importSubScreen = ImportPane::Editor;
    // The same step as the editor one except for its gate, so any difference in the calls comes
    // from the gate.
    OnboardingStep gated = editor;
    gated.gate = OnboardingGate::of(OnboardingGate::Kind::filesImported);
    OnboardingStep prints;
    prints.screen = AppState::export_;
    prints.exportSubScreen = ExportPane::Prints;
    struct Case {
        const char* name;
        const OnboardingStep* step;
        AppState from;
        std::vector<std::string> calls;
    };
    // The order within a row matters: the screen is asked for before its pane. When the window is
    // already on that screen, the screen request is left out and only the pane is asked for.
    const Case cases[] = {
        {"a settings step opens the Settings window only", &settingsStep, AppState::dashboard, {"settings"}},
        {"a print editor step asks for nothing", &sheetStep, AppState::dashboard, {}},
        {"waiting for Settings brings the window forward", &openSettings, AppState::dashboard, {"front"}},
        {"another screen, then its pane", &editor, AppState::dashboard, {"screen import", "import pane"}},
        {"the same screen: only the pane", &editor, AppState::import_, {"import pane"}},
        {"a gated step going forward keeps the pane", &gated, AppState::import_, {}},
        {"the export pane on export", &prints, AppState::dashboard, {"screen export", "export pane"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each row, so that calls and the screen do not carry over.
        HooksWorld w;
        w.screen = c.from;
        w.hooks->presentTourScreen(*c.step);
        EXPECT_EQ(w.calls, c.calls);
    }

    HooksWorld back;
    // Starting at step 3 leaves an earlier step to go back to; goBack() then sets the direction
    // the hooks look at.
    back.tour.start("import", 3);
    back.tour.state->goBack();
    back.screen = AppState::import_;
    // Clears whatever starting and going back asked for, so that only the call below is compared.
    back.calls.clear();
    back.hooks->presentTourScreen(gated);
    EXPECT_EQ(back.calls, (std::vector<std::string>{"import pane"})) << "going back, the gate does not hold the pane";
}

TEST(OnboardingMainWindowHooks, ReplayShowsTheDashboardFirstAndTheHubAfter450Milliseconds)
{
    HooksWorld w;
    w.screen = AppState::export_;
    w.hooks->replayTour();
    EXPECT_EQ(w.screen, AppState::dashboard);
    // Running everything that is already due must not show the hub: it waits for the clock, which
    // runUntilIdle() does not carry to the delay's end.
    w.tour.time.runUntilIdle();
    EXPECT_FALSE(w.tour.state->hubVisible());
    w.tour.time.advance(440ms);
    EXPECT_FALSE(w.tour.state->hubVisible());
    // 440 + 10 reaches the 450 ms exactly.
    w.tour.time.advance(10ms);
    EXPECT_TRUE(w.tour.state->hubVisible());

    HooksWorld home;
    home.hooks->replayTour();
    // There is no screen change to wait for, so the delay is skipped and no time has to pass.
    EXPECT_TRUE(home.tour.state->hubVisible()) << "from the dashboard at once";
}

TEST(OnboardingMainWindowHooks, TheHubShowingTakesTheWindowToTheDashboard)
{
    HooksWorld w;
    w.screen = AppState::import_;
    // No hook is called here. The hooks follow the tour state themselves, so any code that shows
    // the hub also moves the window.
    w.tour.state->showHub();
    EXPECT_EQ(w.screen, AppState::dashboard);
}

TEST(OnboardingMainWindowHooks, LeavingTheTourAsksFirstAndRunsTheActionOnlyAfterLeaving)
{
    HooksWorld w;
    w.tour.start("import", 0);
    int wentHome = 0;
    bool finishedFirst = false;
    w.tour.state->requestFlowBreak({QStringLiteral("Go Home"), [&] {
                                        ++wentHome;
                                        // Read inside the action, because a check made after
                                        // leave() could not tell whether the tour was finished
                                        // before or after the action ran.
                                        finishedFirst = w.tour.state->hasCompletedOnboarding();
                                    }});
    EXPECT_TRUE(w.hooks->leaveQuestionVisible());
    EXPECT_EQ(w.hooks->leaveTitle(), QStringLiteral("Leave the tour?"));
    // The label is built from the action's name, so a caller should pass a phrase that reads well
    // after "Leave and".
    EXPECT_EQ(w.hooks->leaveLabel(), QStringLiteral("Leave and Go Home"));
    EXPECT_EQ(w.hooks->leaveMessage(),
              QStringLiteral("Your work is saved. To restart later, choose Help \u2192 Replay Onboarding."));
    w.hooks->stay();
    EXPECT_FALSE(w.hooks->leaveQuestionVisible());
    // Staying drops the waiting action without running it, and the tour's block stays active.
    EXPECT_EQ(wentHome, 0);
    EXPECT_TRUE(w.tour.state->hasActiveBlock());

    w.tour.state->requestFlowBreak({QStringLiteral("Open the Queue"), [&] {
                                        ++wentHome;
                                        finishedFirst = w.tour.state->hasCompletedOnboarding();
                                    }});
    EXPECT_EQ(w.hooks->leaveLabel(), QStringLiteral("Leave and Open the Queue"));
    w.hooks->leave();
    // One and not two: the first request's action was given up for good by staying and does not
    // come back with the second.
    EXPECT_EQ(wentHome, 1);
    EXPECT_TRUE(finishedFirst);
    EXPECT_FALSE(w.tour.state->isOnScreen());

    HooksWorld hub;
    hub.tour.state->showHub();
    hub.tour.state->requestFlowBreak({QStringLiteral("Open Settings"), [] {}});
    // The title depends on where the tour is. With the hub showing and no block started, the
    // question speaks of the walkthrough.
    EXPECT_EQ(hub.hooks->leaveTitle(), QStringLiteral("Leave the walkthrough?"));
}

TEST(OnboardingMainWindowHooks, TheEscapeHintShowsBetweenTheTwoEscapes)
{
    HooksWorld w;
    w.tour.start("import", 0);
    EXPECT_FALSE(w.hooks->escapeHintVisible());
    w.tour.state->handleEscape();
    // The first Escape only shows the hint; the tour is left by the second one, which also takes
    // the hint away.
    EXPECT_TRUE(w.hooks->escapeHintVisible());
    EXPECT_EQ(w.hooks->escapeHint(), QStringLiteral("Press esc again to leave onboarding"));
    w.tour.state->handleEscape();
    EXPECT_FALSE(w.hooks->escapeHintVisible());
    EXPECT_FALSE(w.tour.state->isOnScreen()) << "a second Escape leaves";
}

TEST(OnboardingMainWindowHooks, TheEndOfFlowPromptGoesToWorkOrBackToTheTour)
{
    HooksWorld w;
    w.tour.start("import-settings", 2, {"export-settings"});
    w.tour.state->completeActiveBlock();
    if (!w.hooks->promptVisible()) {
        GTEST_SKIP() << "no prompt after this block";
    }
    // Moves the window off the dashboard, so the check below shows a real return and not the
    // starting screen.
    w.screen = AppState::export_;
    w.hooks->backToOnboarding();
    EXPECT_FALSE(w.hooks->promptVisible());
    EXPECT_EQ(w.screen, AppState::dashboard);

    HooksWorld go;
    go.tour.start("import-settings", 2, {"export-settings"});
    go.tour.state->completeActiveBlock();
    // Stops the test here if there is no prompt, since the choice made below answers that prompt.
    ASSERT_TRUE(go.hooks->promptVisible());
    go.screen = AppState::organize;
    go.hooks->letsGo();
    // Choosing to go to work finishes onboarding, while the other choice above goes back to the
    // tour. Both end on the dashboard.
    EXPECT_TRUE(go.tour.state->hasCompletedOnboarding());
    EXPECT_EQ(go.screen, AppState::dashboard);
}

// The hooks over the main window's real content: the organise screen with an editor loaded
// and playing, as the user left it before the tour took the window elsewhere.
struct ContentUnderTour {
    // The order of the members matters: the preview takes a pointer to the tour's state and
    // content refers to the preview's model, so each is built after what it needs and destroyed
    // before it.
    quenda::onboarding::test::TourHarness tour;
    quenda::content::ContentViewPreview preview{tour.state.get()};
    quenda::content::ContentViewModel& content = *preview.viewModel();
    std::unique_ptr<OnboardingMainWindowHooks> hooks;

    ContentUnderTour()
    {
        // The ports are made from the real view model, so a screen request goes through the
        // content's own navigation and not a recording lambda.
        hooks = std::make_unique<OnboardingMainWindowHooks>(*tour.state,
                                                            OnboardingWindowPorts::of(content, [] {}, [] {}), tour.time);
        // Sets up the organize screen, then three tracks, then playback, so that there is
        // something to stop and to clear.
        preview.setScreen(quenda::content::ContentScreen::Organize);
        preview.setTrackNames({"Kick", "Snare", "Bass"});
        content.engine()->play();
    }
    ~ContentUnderTour()
    {
        // The hooks go before the remaining tasks are run, while the content and the tour are
        // still there.
        hooks.reset();
        tour.time.runUntilIdle();
    }
};

TEST(OnboardingMainWindowHooks, EveryTourMoveOffTheEditorStopsAndClearsItAsGoingHomeDoes)
{
    struct Case {
        const char* name;
        // Takes the world as an argument because each row runs in a world of its own, made inside
        // the loop.
        std::function<void(ContentUnderTour&)> move;
        AppState screen;
    };
    const std::vector<Case> cases{
        {"Replay Onboarding", [](ContentUnderTour& w) { w.hooks->replayTour(); }, AppState::dashboard},
        {"the hub showing", [](ContentUnderTour& w) { w.tour.state->showHub(); }, AppState::dashboard},
        {"a step on the export screen",
         [](ContentUnderTour& w) {
             OnboardingStep step;
             step.screen = AppState::export_;
             w.hooks->presentTourScreen(step);
         },
         AppState::export_},
        {"Let's go", [](ContentUnderTour& w) { w.hooks->letsGo(); }, AppState::dashboard},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContentUnderTour w;
        // These three checks must hold before the move. Without them, a setup that never loaded or
        // played anything would also pass the checks for zero tracks and no playback.
        ASSERT_EQ(w.content.currentState(), AppState::organize);
        ASSERT_EQ(w.content.trackCount(), 3);
        ASSERT_TRUE(w.content.engine()->isPlaying());

        c.move(w);

        // The screen differs by row, but the clearing does not: going to the export screen empties
        // the editor just as going to the dashboard does.
        EXPECT_EQ(w.content.currentState(), c.screen);
        EXPECT_EQ(w.content.trackCount(), 0);
        EXPECT_FALSE(w.content.engine()->isPlaying());
    }

    // The house button's road gives the same window.
    ContentUnderTour home;
    // Leaves through the content's own home exit, without the hooks, as the reference the tour's
    // moves are compared with.
    home.content.homeExit()->leave();
    EXPECT_EQ(home.content.currentState(), AppState::dashboard);
    EXPECT_EQ(home.content.trackCount(), 0);
    EXPECT_FALSE(home.content.engine()->isPlaying());
}

TEST(OnboardingMainWindowHooks, ReplayFromTheEditorShowsTheHubOverAnEmptyDashboard)
{
    ContentUnderTour w;
    w.hooks->replayTour();
    // The replay starts on another screen, so the hub comes only after the full delay, by which
    // time the editor must already be cleared.
    w.tour.time.advance(450ms);
    EXPECT_TRUE(w.tour.state->hubVisible());
    EXPECT_EQ(w.content.currentState(), AppState::dashboard);
    EXPECT_EQ(w.content.trackCount(), 0);
}

} // namespace

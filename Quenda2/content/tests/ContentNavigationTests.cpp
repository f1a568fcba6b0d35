// The moves between the main window's screens: what each prepares, resets or cancels, the way
// back from the queue, and the tour's say before a move would leave it.
#include "ContentTestSupport.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <functional>

using namespace quenda;
using namespace quenda::content;
using quenda::content::test::ContentHarness;

namespace {

// Walks the content view model between its screens and checks the side effects of each way to
// move. navigate() prepares the screen it enters, setScreen() only cleans up after the one it
// leaves, openQueue() and returnFromQueue() keep the work and remember the way back, and
// writeScreenFromQueue() changes the screen alone. The harness counts resets, entries and tour
// calls, so tests that need setup moves first record the counts and then compare. While the tour
// is on screen, some moves are held as a pending action until it is run. The function here only
// labels the cases in failure traces.
const char* navScreenName(AppState state)
{
    return std::string_view(caseName(state)).data();
}

// Puts the content on `screen` the way a user gets there from the dashboard.
void navReach(ContentHarness& h, AppState screen)
{
    // The queue is reached through its button, which also remembers the screen to return to; the
    // other screens go through navigate(), which prepares them.
    if (screen == AppState::processing) {
        h.content->openQueue();
    } else {
        h.content->navigate(screen);
    }
}

} // namespace

TEST(ContentNavigationTests, AFreshWindowShowsTheDashboardWithNothingRemembered)
{
    ContentHarness h;
    EXPECT_EQ(h.content->currentState(), AppState::dashboard);
    EXPECT_FALSE(h.content->queueReturn());
    EXPECT_EQ(h.content->layoutWidth(), ui::LayoutWidth::Regular);
    EXPECT_FALSE(h.content->miniReturn().frame);
    EXPECT_EQ(h.content->importSubScreen(), ImportScreens::Editor);
    EXPECT_EQ(h.content->exportSubScreen(), ExportScreens::Prints);
    EXPECT_FALSE(h.content->homeExit()->isOffered());
}

TEST(ContentNavigationTests, TheDashboardPreparesEachScreenItEnters)
{
    struct Case {
        AppState to;
        // Stands for the whole editor preparation: tracks emptied, import model reset, editor page
        // shown and the stored grid and snap settings applied.
        bool engineReset;
        bool exportEntered;
    };
    const Case cases[] = {
        {AppState::organize, true, false},
        {AppState::import_, true, false},
        {AppState::export_, false, true},
        {AppState::processing, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(navScreenName(c.to));
        ContentHarness h;
        // Tracks and the settings page are put in place first, so that a reset shows as a change
        // and a missing reset shows as both surviving.
        h.giveTracks(2);
        h.content->setImportSubScreen(ImportScreens::SessionSettings);
        // The defaults are written after the harness was built and before the move, so the engine
        // has to pick them up on entry, not keep values from construction.
        h.defaults->setString("Quenda2.settings.defaultGridMode", "seconds");
        h.defaults->setReal("Quenda2.settings.defaultSecondsGrid", 2);
        h.defaults->setBool("Quenda2.settings.snapEnabled", false);

        h.content->navigate(c.to);

        EXPECT_EQ(h.content->currentState(), c.to);
        EXPECT_TRUE(h.content->screenChangeAnimated());
        EXPECT_EQ(h.engine().tracks().empty(), c.engineReset);
        EXPECT_EQ(h.importModel->resetCount(), c.engineReset ? 1 : 0);
        // Export and the queue must leave the import page alone, so it is still on the settings
        // chosen above.
        EXPECT_EQ(h.content->importSubScreen(), c.engineReset ? ImportScreens::Editor : ImportScreens::SessionSettings);
        if (c.engineReset) {
            EXPECT_EQ(h.engine().gridMode(), ve::MultiTrackEngine::GridMode::seconds);
            EXPECT_EQ(h.engine().snapInterval(), 2);
            EXPECT_FALSE(h.engine().isSnapEnabled());
        }
        EXPECT_EQ(h.exportModel->enterCount(), c.exportEntered ? 1 : 0);
        EXPECT_EQ(h.exportModel->syncCount(), c.exportEntered ? 1 : 0);
        // The dashboard is no session screen: nothing is left, no queue return is kept.
        EXPECT_EQ(h.analysisResets, 0);
        EXPECT_FALSE(h.content->queueReturn());
    }
}

TEST(ContentNavigationTests, TheScreensOwnMovesResetOnlyWhenLeavingTheSessionScreens)
{
    const AppState sources[] = {AppState::organize, AppState::import_, AppState::export_};
    for (AppState from : sources) {
        for (AppState to : allAppStates) {
            if (to == from) {
                continue;
            }
            SCOPED_TRACE(std::string(navScreenName(from)) + " -> " + navScreenName(to));
            ContentHarness h;
            // navigate() comes before giveTracks() because entering the organise or import screen
            // empties the engine; the other order would lose the tracks.
            h.content->navigate(from);
            h.giveTracks(3);
            // Back from the queue through its own binding: the queue return stays set.
            h.content->openQueue();
            h.content->writeScreenFromQueue(ContentScreen::of(from));
            ASSERT_EQ(h.content->currentState(), from);
            // The counts are taken after the setup, which has itself entered and reset screens.
            // Only what setScreen() adds is then judged.
            const int exportEntries = h.exportModel->enterCount();
            const int importResets = h.importModel->resetCount();
            const int stopsBefore = h.player->stops;
            // Cleared so that the first entry seen below belongs to setScreen() and not to the
            // trip to the queue and back.
            h.tour.navigations.clear();

            h.content->setScreen(to);

            // Moving from organise to import stays within the session screens and keeps the
            // tracks; organise to dashboard leaves them and clears. The queue counts as leaving
            // here, although openQueue() to the same screen resets nothing.
            const bool leaves = isSessionScreen(from) && !isSessionScreen(to);
            EXPECT_EQ(h.content->currentState(), to);
            EXPECT_EQ(h.engine().tracks().empty(), leaves);
            // Only an increase is required: the player may be stopped more than once on the way
            // out.
            EXPECT_EQ(h.player->stops > stopsBefore, leaves);
            EXPECT_EQ(h.analysisResets, leaves ? 1 : 0);
            // No preparation of the new screen.
            EXPECT_EQ(h.exportModel->enterCount(), exportEntries);
            EXPECT_EQ(h.importModel->resetCount(), importResets);
            // The return set up above survives a move to any other screen, but reaching the queue
            // through setScreen() offers no way back.
            EXPECT_EQ(h.content->hasQueueReturn(), to != AppState::processing);
            if (to == AppState::processing) {
                ASSERT_GE(h.tour.navigations.size(), 1u);
                EXPECT_EQ(h.tour.navigations.front(), AppState::processing);
            }
        }
    }
}

TEST(ContentNavigationTests, LeavingASessionScreenCancelsTheLoadUnderWay)
{
    struct Case {
        AppState from;
        AppState to;
        bool cancels;
    };
    // A load survives only the switch between organise and import, in either direction. This is
    // narrower than the reset rule: import to export stays within the session screens, yet
    // cancels. Leaving export cancels nothing.
    const Case cases[] = {
        {AppState::organize, AppState::dashboard, true},  {AppState::import_, AppState::export_, true},
        {AppState::organize, AppState::processing, true}, {AppState::organize, AppState::import_, false},
        {AppState::import_, AppState::organize, false},   {AppState::export_, AppState::dashboard, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(navScreenName(c.from)) + " -> " + navScreenName(c.to));
        ContentHarness h;
        h.content->navigate(c.from);
        auto gate = std::make_shared<sk::AsyncLatch>();
        bool stopped = false;
        // The load waits at the gate and reads its stop token only once released, so the flag
        // records what a load would see on resuming after the screen has changed.
        h.content->sessionLoader().runLoad([gate, &stopped](std::stop_token stop) -> QCoro::Task<void> {
            co_await gate->wait();
            stopped = stop.stop_requested();
        });
        // The handle is taken before the move, because a cancelled load is also dropped from the
        // loader and could no longer be asked for there.
        const sk::TaskHandle<void> load = h.content->sessionLoader().loadTask();
        ContentHarness::settle();

        h.content->setScreen(c.to);

        EXPECT_EQ(load.isCancelled(), c.cancels);
        EXPECT_EQ(h.content->sessionLoader().loadTask().isEmpty(), c.cancels);
        // Opened in every case, so the coroutine ends within this iteration; it writes to a local
        // flag through a reference.
        gate->open();
        ContentHarness::settle();
        EXPECT_EQ(stopped, c.cancels);
    }
}

TEST(ContentNavigationTests, TheQueueButtonRemembersTheSessionScreensAndResetsNothing)
{
    struct Case {
        AppState from;
        std::optional<AppState> remembered;
    };
    const Case cases[] = {
        {AppState::dashboard, std::nullopt},
        {AppState::organize, AppState::organize},
        {AppState::import_, AppState::import_},
        {AppState::export_, AppState::export_},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(navScreenName(c.from));
        ContentHarness h;
        navReach(h, c.from);
        // Given after the screen is reached, since entering an editor screen would empty the
        // engine again.
        h.giveTracks(2);
        const int exportEntries = h.exportModel->enterCount();

        h.content->openQueue();

        EXPECT_EQ(h.content->currentState(), AppState::processing);
        EXPECT_EQ(h.content->queueReturn(), c.remembered);
        EXPECT_EQ(h.content->hasQueueReturn(), c.remembered.has_value());
        // Unlike setScreen(AppState::processing), the button keeps the tracks and leaves the
        // analysis alone, as the user is expected to come back.
        EXPECT_EQ(h.engine().tracks().size(), 2u);
        EXPECT_EQ(h.analysisResets, 0);

        h.content->returnFromQueue();
        // Back exactly where the user was, nothing entered again; without a remembered screen
        // the back action is not offered and does nothing.
        EXPECT_EQ(h.content->currentState(), c.remembered.value_or(AppState::processing));
        EXPECT_FALSE(h.content->queueReturn());
        EXPECT_EQ(h.engine().tracks().size(), 2u);
        // Coming back to export must not enter it a second time, which would prepare the screen
        // anew.
        EXPECT_EQ(h.exportModel->enterCount(), exportEntries);
    }
}

TEST(ContentNavigationTests, TheQueueButtonDoesNothingOnTheQueue)
{
    ContentHarness h;
    h.content->navigate(AppState::export_);
    h.content->openQueue();
    // The second press must not record the queue itself as the place to return to, nor forget the
    // export screen.
    h.content->openQueue();
    EXPECT_EQ(h.content->currentState(), AppState::processing);
    EXPECT_EQ(h.content->queueReturn(), AppState::export_);
}

TEST(ContentNavigationTests, TheQueuesOwnBindingChangesTheScreenWithoutPreparations)
{
    ContentHarness h;
    h.content->navigate(AppState::organize);
    h.giveTracks(1);
    h.content->openQueue();

    h.content->writeScreenFromQueue(ContentScreen::Export);

    EXPECT_EQ(h.content->currentState(), AppState::export_);
    EXPECT_FALSE(h.content->screenChangeAnimated());
    // Export was never entered in this test, so zero shows that the binding switched the screen
    // without the preparation navigate() would have done.
    EXPECT_EQ(h.exportModel->enterCount(), 0);
    EXPECT_EQ(h.engine().tracks().size(), 1u);
    // The queue return stays as the button left it.
    EXPECT_EQ(h.content->queueReturn(), AppState::organize);
}

TEST(ContentNavigationTests, EnteringExportShowsThePrintsPageEmptiedAndClearsFinishedJobs)
{
    ContentHarness h;
    h.content->navigate(AppState::export_);
    // Moved off the prints page first, so that landing on it again is a visible change.
    h.content->setExportSubScreen(ExportScreens::PrintSettings);
    h.content->openQueue();
    // Counted after the first entry, which may clear too; coming back must add exactly one of
    // each.
    const int clears = h.queue.clearFinishedCount;
    const int selectionClears = h.exportModel->selectionClears();

    // Going back does not run the export model's entry again, but the page, the selection and the
    // finished jobs are still tidied whenever the export screen shows.
    h.content->returnFromQueue();

    EXPECT_EQ(h.content->exportSubScreen(), ExportScreens::Prints);
    EXPECT_EQ(h.exportModel->selectionClears(), selectionClears + 1);
    EXPECT_EQ(h.queue.clearFinishedCount, clears + 1);
}

TEST(ContentNavigationTests, EveryScreenChangeIsNotedByTheTourAndRecorded)
{
    ContentHarness h;
    // Records the dashboard as the first screen without telling the tour, so the screens list has
    // four entries and the tour's has three.
    h.content->appeared();
    h.content->navigate(AppState::organize);
    h.content->setScreen(AppState::import_);
    h.content->openQueue();
    EXPECT_EQ(h.screens, (std::vector<std::string>{"dashboard", "organize", "import", "processing"}));
    EXPECT_EQ(h.tour.navigations, (std::vector<AppState>{AppState::organize, AppState::import_, AppState::processing}));
}

TEST(ContentNavigationTests, ThePagesAreNotedOnlyOnTheirOwnScreens)
{
    ContentHarness h;
    h.content->setImportSubScreen(ImportScreens::SessionSettings); // on the dashboard: not noted
    h.content->navigate(AppState::organize);                       // prepared before it shows: not noted
    // Entering organise has put the page back to the editor, so this is a real change again, and
    // the only one made on a screen where the import pages show.
    h.content->setImportSubScreen(ImportScreens::SessionSettings);
    h.content->setExportSubScreen(ExportScreens::PrintSettings); // not on export: not noted
    EXPECT_EQ(h.tour.notes, (std::vector<std::string>{"importPane 1"}));
}

TEST(ContentNavigationTests, TheEditorPageShowsOnTheOrganiseAndImportScreensEditorPageOnly)
{
    struct Step {
        const char* what;
        std::function<void(ContentHarness&)> act;
        bool shows;
        bool told; // the change was announced
    };
    // The steps build on each other: every one starts from the screen and page its predecessor
    // left. Reordering them changes what is announced, for example "its editor again" is silent
    // only because the import screen has just opened on the editor.
    const Step steps[] = {
        {"organise", [](ContentHarness& h) { h.content->navigate(AppState::organize); }, true, true},
        {"its settings page", [](ContentHarness& h) { h.content->setImportSubScreen(ImportScreens::SessionSettings); },
         false, true},
        {"back to its editor", [](ContentHarness& h) { h.content->setImportSubScreen(ImportScreens::Editor); }, true,
         true},
        {"the queue", [](ContentHarness& h) { h.content->openQueue(); }, false, true},
        {"import", [](ContentHarness& h) { h.content->navigate(AppState::import_); }, true, true},
        {"its editor again", [](ContentHarness& h) { h.content->setImportSubScreen(ImportScreens::Editor); }, true,
         false},
        {"export", [](ContentHarness& h) { h.content->navigate(AppState::export_); }, false, true},
        {"the settings page away from the editor",
         [](ContentHarness& h) { h.content->setImportSubScreen(ImportScreens::SessionSettings); }, false, false},
    };
    // One harness serves all steps, so the state carries over from one to the next.
    ContentHarness h;
    EXPECT_FALSE(h.content->showsEditorPage());
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // A fresh spy per step counts that step's signals alone. The signal must follow the
        // combined answer: changing the page on the export screen leaves it false and must stay
        // silent.
        QSignalSpy told(h.content.get(), &ContentViewModel::editorPageShownChanged);
        step.act(h);
        EXPECT_EQ(h.content->showsEditorPage(), step.shows);
        EXPECT_EQ(told.count(), step.told ? 1 : 0);
    }
}

TEST(ContentNavigationTests, WhileTheTourIsOnScreenItAsksBeforeTheWindowLeavesIt)
{
    struct Case {
        const char* action;
        QString destination;
        std::function<void(ContentViewModel&)> trigger;
        // For settings this is the starting screen, because opening them changes no screen; the
        // counter tells whether they opened.
        AppState after;
    };
    const Case cases[] = {
        {"queue", "Open the Queue", [](ContentViewModel& c) { c.openQueue(); }, AppState::processing},
        {"home", "Go Home", [](ContentViewModel& c) { c.requestGoHome(); }, AppState::dashboard},
        {"settings", "Open Settings", [](ContentViewModel& c) { c.openSettings(); }, AppState::import_},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        ContentHarness h;
        h.content->navigate(AppState::import_);
        h.giveTracks(1);
        // Switched on after the setup move, so that only the trigger meets a tour on screen.
        h.tour.onScreen = true;

        c.trigger(*h.content);

        // The flow break hook holds the action; nothing has moved yet.
        ASSERT_TRUE(h.tour.pending);
        EXPECT_EQ(h.tour.pending->destination, c.destination);
        EXPECT_EQ(h.content->currentState(), AppState::import_);
        EXPECT_EQ(h.settingsOpened, 0);

        // Stands for the user choosing to leave the tour. The held action carries the whole move,
        // so running it is all that is needed.
        h.tour.pending->action();
        EXPECT_EQ(h.content->currentState(), c.after);
        EXPECT_EQ(h.settingsOpened, c.after == AppState::import_ ? 1 : 0);
    }
}

TEST(ContentNavigationTests, TheQueueButtonRemembersTheReturnBeforeTheTourAsks)
{
    ContentHarness h;
    h.content->navigate(AppState::export_);
    h.tour.onScreen = true;
    // The return is stored before the tour is asked, so it is set even though the move never takes
    // place.
    h.content->openQueue();
    // "Stay in tour": the action is dropped; the screen stays, the return is kept.
    h.tour.pending.reset();
    EXPECT_EQ(h.content->currentState(), AppState::export_);
    EXPECT_EQ(h.content->queueReturn(), AppState::export_);
}

TEST(ContentNavigationTests, TheSettingsButtonFollowsTheTourStep)
{
    struct Case {
        bool onScreen;
        bool opensSettings;
        bool namesSection;
        int opened;
        bool advanced;
        bool asks;
    };
    // In order: with no tour the settings simply open; a step that is about opening them advances
    // and opens nothing here; a step that names a section opens them without asking; any other
    // step holds the action and asks.
    const Case cases[] = {
        {false, false, false, 1, false, false},
        {true, true, false, 0, true, false},
        {true, false, true, 1, false, false},
        {true, false, false, 0, false, true},
    };
    for (const Case& c : cases) {
        ContentHarness h;
        h.tour.onScreen = c.onScreen;
        h.tour.stepOpensSettings = c.opensSettings;
        h.tour.stepNamesSection = c.namesSection;
        h.content->openSettings();
        EXPECT_EQ(h.settingsOpened, c.opened);
        // The emptiness check comes first because back() must not be called on an empty list.
        EXPECT_EQ(!h.tour.notes.empty() && h.tour.notes.back() == "advanceStep", c.advanced);
        EXPECT_EQ(h.tour.pending.has_value(), c.asks);
    }
}

TEST(ContentNavigationTests, GoingHomeFromTheEditorClearsItAndConfirmsOnlyWithTracks)
{
    ContentHarness h;
    h.content->navigate(AppState::organize);
    EXPECT_TRUE(h.content->homeExit()->isOffered());
    // Leaving is offered as soon as the editor shows, but with no tracks there is nothing to lose
    // and so nothing to confirm.
    EXPECT_FALSE(h.content->homeExit()->needsConfirmation());
    h.giveTracks(4);
    EXPECT_TRUE(h.content->homeExit()->needsConfirmation());
    EXPECT_EQ(h.content->homeExit()->itemCount(), 4);

    // leave() goes home at once, even with four tracks: needsConfirmation() only reports, and
    // asking is up to the caller.
    h.content->homeExit()->leave();

    EXPECT_EQ(h.content->currentState(), AppState::dashboard);
    EXPECT_TRUE(h.engine().tracks().empty());
    EXPECT_EQ(h.analysisResets, 1);
    EXPECT_FALSE(h.content->homeExit()->isOffered());
}

TEST(ContentNavigationTests, ScreenChangesFadeWithReducedMotionOrAnActiveTourBlock)
{
    ContentHarness h;
    EXPECT_FALSE(h.content->screenTransitionFades());
    h.content->setReduceMotion(true);
    EXPECT_TRUE(h.content->screenTransitionFades());
    // Switched off again so that the next fade can come only from the tour.
    h.content->setReduceMotion(false);
    h.tour.activeBlock = true;
    h.tour.onScreen = true;
    // The fields are set directly on the harness's tour; publish() announces them, and the
    // transition is read only afterwards.
    h.tour.publish();
    EXPECT_TRUE(h.content->screenTransitionFades());
    EXPECT_FALSE(h.content->canPresentPopup());
}

TEST(ContentNavigationTests, WhatADropLeftOutStaysOnTheImportScreenUntilTheNextPassOrGoingHome)
{
    // Each value is one way to go on after the drop. Only the last two end the pass the note
    // belongs to: going home clears it, and a reopened job puts another in its place.
    enum class Then { nothing, queueAndBack, goHome, reopenedJob };
    struct Case {
        const char* name;
        Then then;
        bool stays;
    };
    const Case cases[] = {
        {"left alone", Then::nothing, true},
        {"the queue and back", Then::queueAndBack, true},
        {"going home", Then::goHome, false},
        {"the queue, then a job reopened there", Then::reopenedJob, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN files dropped on the dashboard: its zone moves to the import screen, then its
        // load tells what it left out
        ContentHarness h(false, true);
        // The harness must have captured both callbacks, as the test calls them directly in place
        // of the dashboard.
        ASSERT_TRUE(h.dashboardNavigate && h.dashboardShowLeftOut);
        // The move comes before the report: showing the left-out files first would put the note up
        // ahead of the pass it belongs to.
        h.dashboardNavigate(AppState::import_);
        ImportFilesRowLoad::Outcome outcome;
        outcome.leftOut = {{"Header Only.wav", ImportFilesRowLoad::LeftOutFile::Reason::noAudio}};
        // The summary joins both parts: the count of files, here one, and then this note as it
        // stands.
        outcome.limitNote = "Took the first 2000 audio files; the selection holds more.";
        h.dashboardShowLeftOut(outcome);
        ASSERT_TRUE(h.content->importLeftOut()->isShown());
        EXPECT_EQ(h.content->importLeftOut()->files(), outcome.leftOut);
        EXPECT_EQ(h.content->importLeftOut()->summary(),
                  "Left out 1 file. Took the first 2000 audio files; the selection holds more.");
        // AND nothing goes to the toast: the page says it
        EXPECT_FALSE(h.content->hasCommitMessage());

        // WHEN the user moves on
        switch (c.then) {
        case Then::nothing:
            break;
        case Then::queueAndBack:
            h.content->openQueue();
            h.content->returnFromQueue();
            break;
        case Then::goHome:
            h.content->homeExit()->leave();
            break;
        case Then::reopenedJob: {
            h.content->openQueue();
            ImportJobPayload payload;
            payload.isOrganize = true;
            // A new session has nothing to open, so the job reaches the organise screen within the
            // call. That is why the screen can be asserted below without settling or opening a
            // gate.
            payload.destination = ImportDestination{ImportDestination::NewSession{"New", "/tmp"}};
            payload.sessionPath = "/sessions/Song.ptx";
            Instrument bass;
            bass.name = "Bass";
            bass.filePath = "/audio/bass.wav";
            payload.data.tracks.push_back(bass);
            const QUuid id = QUuid::createUuid();
            h.queue.enqueue(QueueJobKind::importJob(payload), "Job", "", id);
            h.content->resumeJob(h.queue.jobs().back());
            ASSERT_EQ(h.content->currentState(), AppState::organize);
            break;
        }
        }

        // THEN the note stays only while the same pass shows
        EXPECT_EQ(h.content->importLeftOut()->isShown(), c.stays);
    }
}

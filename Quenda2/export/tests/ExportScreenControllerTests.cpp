// The export screen's host without a window: the load at each appearance, the bar's labels and
// enable rules, the selection status, "Run this print?", the hand-over of a run or a queued job to
// the commit sink and the moves after it, the notices, the tour kept in step with the print
// editor, and the frame-map comparison.
#include <Quenda2/export/ExportScreenController.h>

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <limits>
#include <string>
#include <vector>

using namespace quenda;
using namespace quenda::exportscreens;

namespace {

// One call to the commit sink. The closure field holds the name of the sink member that was
// called, which is how the tests tell a run from a queued job.
struct ScreenHandOff {
    std::string closure;
    std::string title;
    std::string subtitle;
    // Taken from the payload itself, independent of the count written in the subtitle.
    std::size_t prints = 0;
};

struct ScreenRecent {
    std::string session;
    AppState operation = AppState::dashboard;
    std::uint64_t tracks = 0;
};

// The export model over no services but a recording sink, the main window's side as plain
// records, and one controller over them.
struct ExportScreenWorld {
    // The host is built in the body, once the members exist, because services() reads
    // providesDependencies and its closures capture this. Those closures also mean that a world
    // must stay at one address.
    explicit ExportScreenWorld(bool withRunAll = true, bool withEnqueue = true)
        : withRunAll(withRunAll)
        , withEnqueue(withEnqueue)
    {
        host = std::make_unique<ExportScreenHost>(model, services());
        // The controller gets a plain pointer; the unique_ptr keeps ownership, so the destructor
        // has to detach the controller before it frees the host.
        controller.setHost(host.get());
    }
    ~ExportScreenWorld()
    {
        // The order matters: the controller lets go of the host, then the host is destroyed, then
        // pending events run while the model and the record vectors that the closures write to are
        // still alive.
        controller.setHost(nullptr);
        host.reset();
        quenda::test::drainEvents();
    }

    ExportCommitSink sink()
    {
        // Makes one recording closure per sink member. The name is copied into the closure, while
        // this points back to the world that collects the records.
        auto recorder = [this](std::string closure) {
            return [this, closure](ExportJobPayload payload, std::string title, std::string subtitle) {
                handOffs.push_back({closure, title, subtitle, payload.exportData.prints.size()});
                // Each hand-over raises the waiting count, also for runNow, so a second
                // requestPrint() in the same world would meet a count of at least 1.
                ++queued;
            };
        };
        ExportCommitSink result;
        result.runNow = recorder("runNow");
        // With the flag off the member is left unset, which lets a test see what the controller
        // does without it.
        if (withRunAll) {
            result.runAll = recorder("runAll");
        }
        if (withEnqueue) {
            result.enqueue = recorder("enqueue");
        }
        return result;
    }
    ProToolsExportSessionViewModel::Dependencies dependencies()
    {
        // Counts each build of the dependencies. ready() builds them too, so a test that checks
        // this count must not call ready() first or must allow for it.
        ++dependencyBuilds;
        ProToolsExportSessionViewModel::Dependencies deps;
        deps.commit = sink();
        deps.runningProToolsVersion = [] { return std::optional<std::string>("2026.12.0"); };
        return deps;
    }
    ExportScreenHost::Services services()
    {
        ExportScreenHost::Services s;
        // The flag is read when services() is called, not later. The constructor's host already
        // has its dependencies closure, so a test that clears the flag must build another host.
        if (providesDependencies) {
            s.dependencies = [this] { return dependencies(); };
        }
        // The closure reads the member at each call, so a test can set queued after the world is
        // built.
        s.queuedCount = [this] { return queued; };
        s.setScreen = [this](AppState screen) { screens.push_back(screen); };
        s.showQueued = [this](const QString& text) { toasts.push_back(text.toStdString()); };
        s.recordRecent = [this](const ptk::SessionInfo& session, AppState operation, std::uint64_t tracks) {
            recents.push_back({session.name, operation, tracks});
        };
        // The tour's state is read live too, while the three actions below just record their
        // names. The gate therefore stays where the test put it, even after "advance".
        s.tour.hasActiveBlock = [this] { return tourActive; };
        s.tour.currentGate = [this] { return gate; };
        s.tour.advanceStep = [this] { tourCalls.push_back("advance"); };
        s.tour.completeBlock = [this] { tourCalls.push_back("complete"); };
        s.tour.returnToPrintEditorStep = [this] { tourCalls.push_back("return"); };
        return s;
    }

    // The model configured, holding `count` prints of which `selected` are selected.
    void ready(std::size_t count, std::size_t selected)
    {
        // Configures the model directly, without the controller's load, so no task has to be run
        // before a test can print.
        model.configure(dependencies());
        std::vector<Print> prints;
        std::set<QUuid> ids;
        for (std::size_t i = 0; i < count; ++i) {
            Print print;
            print.index = static_cast<std::int64_t>(i);
            print.name = "Mix " + std::to_string(i + 1);
            // The first prints are the selected ones: ready(3, 2) selects "Mix 1" and "Mix 2" and
            // leaves "Mix 3". A selected value above count selects them all.
            if (i < selected) {
                // Relies on default-built prints having different ids; equal ids would merge in
                // the set and make the selection smaller than asked.
                ids.insert(print.id);
            }
            prints.push_back(print);
        }
        model.setPrints(prints);
        model.setSelectedPrintIDs(ids);
        // Set last, so the model reports ready once its prints and selection are in place.
        model.setPhase(ExportSessionPhase::ready());
    }
    void openSession(const std::string& name)
    {
        // The same session is set as loaded and as open, so the model sees no switch between the
        // two. Tests that need a switch set the two separately.
        const ptk::SessionInfo info{name, std::filesystem::path("/Sessions/" + name + ".ptx"), 48000, 24};
        model.setLoadedSession(info);
        model.setOpenSession(info);
    }

    bool withRunAll;
    bool withEnqueue;
    bool providesDependencies = true;
    int dependencyBuilds = 0;
    // Stands for the jobs already waiting. Tests set it directly and the recording sink adds to
    // it.
    std::int64_t queued = 0;
    std::vector<ScreenHandOff> handOffs;
    std::vector<AppState> screens;
    std::vector<std::string> toasts;
    std::vector<ScreenRecent> recents;
    bool tourActive = false;
    ExportTourGate gate = ExportTourGate::other;
    std::vector<std::string> tourCalls;
    // The model is declared before the host, which is built on a reference to it, and before the
    // controller, so it is destroyed after both.
    ProToolsExportSessionViewModel model;
    std::unique_ptr<ExportScreenHost> host;
    ExportScreenController controller;
};

} // namespace

// --- The pages and their raw values ---

TEST(ExportScreenControllerTests, ExportScreensHaveRawValuesZeroAndOneInDeclarationOrder)
{
    // The two valid values are checked together with the neighbours on both sides, 2 and -1, which
    // must give no page instead of being clamped.
    EXPECT_EQ(exportScreensFromRawValue(0), ExportScreens::prints);
    EXPECT_EQ(exportScreensFromRawValue(1), ExportScreens::printSettings);
    EXPECT_EQ(exportScreensFromRawValue(2), std::nullopt);
    EXPECT_EQ(exportScreensFromRawValue(-1), std::nullopt);
    EXPECT_EQ(allExportScreens[0], ExportScreens::prints);
    EXPECT_EQ(allExportScreens[1], ExportScreens::printSettings);
}

TEST(ExportScreenControllerTests, TheBarFollowsThePageAndItsForwardButtonLeadsToThePrintSettings)
{
    ExportScreenWorld world;
    world.ready(2, 1);
    // The bar belongs to the controller, and the reference is kept through the page change below:
    // the same bar object must show the new page and labels.
    ui::BottomNavigationBarModel& bar = *world.controller.bottomBar();
    EXPECT_EQ(bar.maxPages(), 2);
    EXPECT_EQ(bar.currentPage(), 0);
    EXPECT_EQ(bar.primaryLabel(), QStringLiteral("Print settings"));
    EXPECT_EQ(bar.secondaryActionLabel(), QStringLiteral("Add to Queue"));
    EXPECT_TRUE(bar.showsPageIndicator());
    EXPECT_TRUE(bar.showsNavigationButton());

    // Connected before forward(), since a spy counts only the signals sent after it is made.
    QSignalSpy pages(&world.controller, &ExportScreenController::subScreenChanged);
    bar.forward();

    // The page number is kept by the host, so it is checked there as well as through the
    // controller and the bar.
    EXPECT_EQ(world.host->subScreen(), 1);
    EXPECT_TRUE(world.controller.showsPrintSettings());
    EXPECT_GE(pages.count(), 1);
    EXPECT_EQ(bar.currentPage(), 1);
    EXPECT_EQ(bar.primaryLabel(), QStringLiteral("Print"));

    // The page pills: any page but 1 is the prints.
    world.controller.showSubScreen(5);
    // An unknown page number falls back to page 0 instead of being refused. The page was 1 before
    // this call, so the 0 shows a real move.
    EXPECT_EQ(world.host->subScreen(), 0);
    world.controller.showSubScreen(1);
    EXPECT_EQ(world.host->subScreen(), 1);
}

TEST(ExportScreenControllerTests, TheSelectionStatusCountsPrintsByPage)
{
    struct Case {
        std::size_t selected;
        int page;
        std::optional<QString> status;
    };
    // The wording changes with the page ("selected" on 0, "to print" on 1) and with the count, as
    // 1 takes the singular. With nothing selected there is no status on either page.
    const Case cases[] = {
        {0, 0, std::nullopt},
        {0, 1, std::nullopt},
        {1, 0, QStringLiteral("1 print selected")},
        {2, 0, QStringLiteral("2 prints selected")},
        {2, 1, QStringLiteral("2 prints to print")},
        {3, 1, QStringLiteral("3 prints to print")},
    };
    for (const Case& c : cases) {
        // Packs the case into one number: 2 selected on page 1 is traced as 21.
        SCOPED_TRACE(c.selected * 10 + c.page);
        // A new world for each case keeps the page and selection of the previous one out of the
        // result.
        ExportScreenWorld world;
        world.ready(3, c.selected);
        world.controller.showSubScreen(c.page);
        EXPECT_EQ(world.controller.selectionStatus(), c.status);
        EXPECT_EQ(world.controller.bottomBar()->showsStatusText(), c.status.has_value());
        // Without a status the bar's text must be empty as well as hidden, so no old text stays
        // behind.
        EXPECT_EQ(world.controller.bottomBar()->statusText(), c.status.value_or(QString()));
    }
}

TEST(ExportScreenControllerTests, PrintAndAddToQueueAreDisabledWhileTheModelHasACommitProblem)
{
    ExportScreenWorld world;
    // Two prints and none selected, which is the commit problem in the first half of this test.
    world.ready(2, 0);
    world.controller.showSubScreen(1);
    EXPECT_TRUE(world.controller.bottomBar()->isFinalActionDisabled());
    EXPECT_TRUE(world.controller.bottomBar()->isSecondaryDisabled());
    EXPECT_TRUE(world.controller.bottomBar()->isPrimaryDisabled());

    // Nothing but the model is touched here. The bar must follow the selection without a call on
    // the controller.
    world.model.setSelectedPrintIDs({world.model.prints().front().id});

    EXPECT_FALSE(world.controller.bottomBar()->isFinalActionDisabled());
    EXPECT_FALSE(world.controller.bottomBar()->isSecondaryDisabled());

    // No audio format in the run.
    ExportSettingsDraft settings = world.model.settings();
    // The settings are taken as a copy, changed and set back. The print stays selected, so the
    // missing format is the one thing that can disable the action now.
    settings.formats.clear();
    world.model.setSettings(settings);
    EXPECT_TRUE(world.controller.bottomBar()->isFinalActionDisabled());
}

// --- Print ---

TEST(ExportScreenControllerTests, WithNoJobWaitingPrintRunsAtOnceAndMovesToTheProcessingScreen)
{
    ExportScreenWorld world;
    // The waiting count is 0 at this point, which is what lets requestPrint() skip the question.
    world.ready(2, 2);
    world.openSession("Song");

    world.controller.requestPrint();

    EXPECT_FALSE(world.controller.isConfirmingPrint());
    ASSERT_EQ(world.handOffs.size(), 1u);
    EXPECT_EQ(world.handOffs[0].closure, "runNow");
    // The title comes from the open session's name and the subtitle from the number of selected
    // prints.
    EXPECT_EQ(world.handOffs[0].title, "Song");
    EXPECT_EQ(world.handOffs[0].subtitle, "2 prints");
    EXPECT_EQ(world.screens, std::vector<AppState>{AppState::processing});
    // The recent entry needs an open session, which openSession() supplied; without one nothing is
    // recorded.
    ASSERT_EQ(world.recents.size(), 1u);
    EXPECT_EQ(world.recents[0].session, "Song");
    EXPECT_EQ(world.recents[0].operation, AppState::export_);
    EXPECT_TRUE(world.controller.handOffProblem().isEmpty());
}

TEST(ExportScreenControllerTests, WithJobsWaitingPrintAsksFirstAndCountsThem)
{
    struct Case {
        std::int64_t queued;
        QString message;
        QString processAll;
    };
    // The message counts the jobs already waiting, while the button counts this print too: with 1
    // waiting it says 1 job and "Process all (2)".
    const Case cases[] = {
        {1, QStringLiteral("1 job already in the queue."), QStringLiteral("Process all (2)")},
        {2, QStringLiteral("2 jobs already in the queue."), QStringLiteral("Process all (3)")},
        {3, QStringLiteral("3 jobs already in the queue."), QStringLiteral("Process all (4)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queued);
        ExportScreenWorld world;
        world.ready(1, 1);
        world.queued = c.queued;
        QSignalSpy confirmation(&world.controller, &ExportScreenController::confirmationChanged);

        world.controller.requestPrint();

        EXPECT_TRUE(world.controller.isConfirmingPrint());
        // One signal for one question; a second would mean the confirmation was opened or
        // rewritten twice.
        EXPECT_EQ(confirmation.count(), 1);
        EXPECT_EQ(world.controller.confirmationTitle(), QStringLiteral("Run this print?"));
        EXPECT_EQ(world.controller.confirmationMessage(), c.message);
        EXPECT_EQ(world.controller.processAllLabel(), c.processAll);
        EXPECT_EQ(world.controller.printThisOnlyLabel(), QStringLiteral("Print this only"));
        // While the question is open nothing may reach the sink and the screen may not change.
        EXPECT_TRUE(world.handOffs.empty());
        EXPECT_TRUE(world.screens.empty());
    }
}

TEST(ExportScreenControllerTests, TheConfirmationsActionsRunThisOnlyEverythingOrNothing)
{
    // The action is a string that the loop turns into a controller call; any other word than the
    // first two is treated as cancel.
    struct Case {
        const char* action;
        bool withRunAll;
        std::vector<std::string> closures;
        std::vector<AppState> screens;
    };
    const Case cases[] = {
        {"thisOnly", true, {"runNow"}, {AppState::processing}},
        {"processAll", true, {"runAll"}, {AppState::processing}},
        // Without runAll, "Process all" still queues and starts the job through runNow.
        {"processAll", false, {"runNow"}, {AppState::processing}},
        {"cancel", true, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + (c.withRunAll ? "" : " without runAll"));
        ExportScreenWorld world(c.withRunAll);
        world.ready(1, 1);
        // At least one job must be waiting. With 0 the print would run at once and the assertion
        // below would stop the test.
        world.queued = 1;
        world.controller.requestPrint();
        ASSERT_TRUE(world.controller.isConfirmingPrint());

        const std::string action = c.action;
        if (action == "thisOnly") {
            world.controller.confirmPrintThisOnly();
        } else if (action == "processAll") {
            world.controller.confirmProcessAll();
        } else {
            world.controller.cancelConfirmation();
        }

        // Each answer closes the question, cancel included.
        EXPECT_FALSE(world.controller.isConfirmingPrint());
        std::vector<std::string> closures;
        for (const ScreenHandOff& handOff : world.handOffs) {
            closures.push_back(handOff.closure);
        }
        // Compares the whole list, so a print handed over twice, or to both closures, fails as
        // well.
        EXPECT_EQ(closures, c.closures);
        EXPECT_EQ(world.screens, c.screens);
    }
}

TEST(ExportScreenControllerTests, PrintThatHandsNothingOverStaysAndSaysWhy)
{
    struct Case {
        const char* name;
        std::function<void(ExportScreenWorld&)> arrange;
        QString problem;
    };
    // Two reasons for having no job: an empty selection, and a session in Pro Tools that isn't the
    // one the prints came from. In the second case one print is selected, so the selection can't
    // be the cause.
    const Case cases[] = {
        {"nothing selected", [](ExportScreenWorld& w) { w.ready(2, 0); }, QStringLiteral("Select at least one print.")},
        {"another session open",
         [](ExportScreenWorld& w) {
             w.ready(1, 1);
             w.model.setLoadedSession(ptk::SessionInfo{"Song", std::nullopt, 48000, 24});
             w.model.setOpenSession(ptk::SessionInfo{"Other", std::nullopt, 48000, 24});
         },
         QStringLiteral("Pro Tools now has \u201COther\u201D open, but these prints were read from \u201CSong\u201D. "
                        "Reload to print from \u201COther\u201D.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExportScreenWorld world;
        c.arrange(world);
        // Connected after the arrangement, so the count covers just the two attempts below.
        QSignalSpy problems(&world.controller, &ExportScreenController::handOffProblemChanged);

        // Both values of the argument are tried, since either kind of run must be refused for the
        // same reason.
        world.controller.startPrint(false);
        world.controller.startPrint(true);

        EXPECT_TRUE(world.handOffs.empty());
        EXPECT_TRUE(world.screens.empty()) << "no move without a job";
        EXPECT_TRUE(world.recents.empty());
        EXPECT_EQ(world.controller.handOffProblem(), c.problem);
        // Two refused attempts give one signal: the second sets the same text, which is no change.
        EXPECT_EQ(problems.count(), 1);

        world.controller.dismissHandOffProblem();
        EXPECT_TRUE(world.controller.handOffProblem().isEmpty());
    }
}

TEST(ExportScreenControllerTests, PrintOnAModelWithoutServicesStaysAndSaysSo)
{
    ExportScreenWorld world;
    // This model is given prints but configure() is not called on it, so it has no sink to hand a
    // job to.
    ProToolsExportSessionViewModel unconfigured;
    Print print;
    unconfigured.setPrints({print});
    // A print is selected so that the message can't be the one about an empty selection.
    unconfigured.setSelectedPrintIDs({print.id});
    // This host is declared after the world and so is destroyed before it. The controller must be
    // given back its first host at the end of the test, or the world's destructor would run with a
    // controller that points to a dead host.
    ExportScreenHost bare(unconfigured, world.services());
    world.controller.setHost(&bare);

    world.controller.startPrint(false);

    EXPECT_TRUE(world.screens.empty());
    EXPECT_EQ(world.controller.handOffProblem(),
              QStringLiteral("Nothing was printed: export isn\u2019t set up yet. Leave and reopen Export to read the "
                             "session again."));
    world.controller.setHost(world.host.get());
}

TEST(ExportScreenControllerTests, ARunAfterAFailedOneClearsTheProblem)
{
    ExportScreenWorld world;
    world.ready(1, 0);
    // Fails because no print is selected, which leaves a problem text for the next run to clear.
    world.controller.startPrint(false);
    ASSERT_FALSE(world.controller.handOffProblem().isEmpty());

    world.model.setSelectedPrintIDs({world.model.prints().front().id});
    world.controller.startPrint(false);

    EXPECT_TRUE(world.controller.handOffProblem().isEmpty());
    // One hand-over in total: the first attempt added none.
    EXPECT_EQ(world.handOffs.size(), 1u);
}

// --- Add to Queue ---

TEST(ExportScreenControllerTests, AddToQueueQueuesWithoutStartingTellsTheToastAndGoesHome)
{
    ExportScreenWorld world;
    world.ready(2, 1);
    world.openSession("Song");

    // openSession() has given a name, which both the toast and the recent entry need.
    world.controller.addToQueue();

    ASSERT_EQ(world.handOffs.size(), 1u);
    // The job goes to enqueue and to neither of the run closures, so nothing starts.
    EXPECT_EQ(world.handOffs[0].closure, "enqueue");
    EXPECT_EQ(world.handOffs[0].subtitle, "1 print");
    EXPECT_EQ(world.toasts, std::vector<std::string>{"Added \u201CSong\u201D to the queue"});
    // Home is the dashboard; a run would have moved to the processing screen instead.
    EXPECT_EQ(world.screens, std::vector<AppState>{AppState::dashboard});
    EXPECT_EQ(world.recents.size(), 1u);
}

TEST(ExportScreenControllerTests, AddToQueueWithNoOpenSessionNamesThePlaceholderSession)
{
    ExportScreenWorld world;
    // There is no call to openSession(), so the toast has to do without a session name.
    world.ready(1, 1);

    world.controller.addToQueue();

    EXPECT_EQ(world.toasts, std::vector<std::string>{"Added \u201CSession\u201D to the queue"});
    EXPECT_TRUE(world.recents.empty()) << "no current session, nothing recorded";
}

TEST(ExportScreenControllerTests, AddToQueueWithoutAnEnqueueClosureOrAJobDoesNothingVisible)
{
    // Two separate ways to end with nothing queued. Without the closure a print is selected, so
    // the closure alone is missing; with it the selection is empty.
    for (const bool hasEnqueue : {false, true}) {
        SCOPED_TRACE(hasEnqueue);
        ExportScreenWorld world(true, hasEnqueue);
        world.ready(1, hasEnqueue ? 0 : 1); // with enqueue: no print selected, so no job

        world.controller.addToQueue();

        EXPECT_TRUE(world.handOffs.empty());
        EXPECT_TRUE(world.toasts.empty());
        EXPECT_TRUE(world.screens.empty());
    }
}

TEST(ExportScreenControllerTests, AddToQueueCompletesATourBlockThatWaitsForTheQueue)
{
    struct Case {
        bool active;
        ExportTourGate gate;
        std::vector<std::string> calls;
    };
    // Both conditions are needed: an active block and the gate that waits for the processing
    // screen. The second case drops the gate and the third drops the block.
    const Case cases[] = {
        {true, ExportTourGate::navigatedToProcessing, {"complete"}},
        {true, ExportTourGate::printCreated, {}},
        {false, ExportTourGate::navigatedToProcessing, {}},
    };
    for (const Case& c : cases) {
        ExportScreenWorld world;
        world.ready(1, 1);
        world.tourActive = c.active;
        world.gate = c.gate;
        world.controller.addToQueue();
        // The sink accepts the job in all three cases, so the difference in tour calls comes from
        // the tour's state alone.
        EXPECT_EQ(world.tourCalls, c.calls);
    }
}

// --- The load ---

TEST(ExportScreenControllerTests, EachAppearanceConfiguresTheModelAnewAndReadsTheSession)
{
    ExportScreenWorld world;
    // Checked before appear(), when no load has been started.
    EXPECT_TRUE(world.controller.isLoading()) << "idle counts as loading";
    QSignalSpy phases(&world.controller, &ExportScreenController::phaseChanged);

    world.controller.appear();
    // appear() only starts the load. The task has to be run to its end before the model's phase
    // and the build count mean anything.
    quenda::test::runTask(world.controller.loadTask().value());

    // The count starts at 0 here, because this test doesn't call ready().
    EXPECT_EQ(world.dependencyBuilds, 1);
    EXPECT_TRUE(world.model.deps().has_value());
    EXPECT_TRUE(world.controller.isReady());
    EXPECT_FALSE(world.controller.isLoading());
    EXPECT_GE(phases.count(), 2); // loading, then ready

    // A second appearance (a new controller over the same host) builds a new sink.
    ExportScreenController again;
    // The host and the model are shared and the model is already configured, yet the count must go
    // from 1 to 2: a load may not reuse the earlier sink.
    again.setHost(world.host.get());
    again.appear();
    quenda::test::runTask(again.loadTask().value());
    EXPECT_EQ(world.dependencyBuilds, 2);
    again.setHost(nullptr);
}

TEST(ExportScreenControllerTests, WithoutServicesTheLoadFailsWithTheModelsMessageAndTryAgainLoadsAgain)
{
    ExportScreenWorld world;
    // Must be cleared before services() is called for the new host, since the flag is read at that
    // moment.
    world.providesDependencies = false;
    ExportScreenHost bare(world.model, world.services());
    // Replaces the world's host, which still has a dependencies closure and would let the load
    // succeed.
    world.controller.setHost(&bare);

    world.controller.appear();
    quenda::test::runTask(world.controller.loadTask().value());

    EXPECT_TRUE(world.controller.isFailed());
    EXPECT_EQ(world.controller.failureMessage(), QStringLiteral("Export isn\u2019t configured."));
    EXPECT_FALSE(world.controller.isReady());

    // Configures the model from outside, as the bare host still can't. The retry then succeeds
    // with what the model already holds.
    world.model.configure(world.dependencies());
    world.controller.retryLoad();
    quenda::test::runTask(world.controller.loadTask().value());
    EXPECT_TRUE(world.controller.isReady());
    // The bare host goes out of scope before the world, so the controller must not keep pointing
    // to it.
    world.controller.setHost(world.host.get());
}

TEST(ExportScreenControllerTests, TheLoadingLineNamesTheOpenSession)
{
    ExportScreenWorld world;
    EXPECT_EQ(world.controller.loadingText(), QStringLiteral("Reading the session from Pro Tools\u2026"));
    // Just the open session is set; the loading line doesn't need a loaded one, which suits a
    // moment when nothing has been read yet.
    world.model.setOpenSession(ptk::SessionInfo{"Song", std::nullopt, 48000, 24});
    EXPECT_EQ(world.controller.loadingText(), QStringLiteral("Reading \u201CSong\u201D from Pro Tools\u2026"));
}

TEST(ExportScreenControllerTests, ALoadOfAnEarlierAppearanceDoesNotOutliveItsController)
{
    ExportScreenWorld world;
    // Held by a unique_ptr so that the test can destroy the controller while its load is pending.
    auto controller = std::make_unique<ExportScreenController>();
    controller->setHost(world.host.get());
    controller->appear();
    // A copy of the handle is kept, because the controller that gave it is gone when the task is
    // asked for its state.
    const sk::TaskHandle<void> task = controller->loadTask();
    // Destroyed before any events are drained, so the load has not reached the point where it
    // configures the model.
    controller.reset();

    // Gives the pending work its chance to run; without this the count of 0 below would prove
    // nothing.
    quenda::test::drainEvents();
    EXPECT_TRUE(task.isCancelled());
    EXPECT_EQ(world.dependencyBuilds, 0) << "the body saw its owner gone before configuring";
}

// --- Notices ---

TEST(ExportScreenControllerTests, NoticesShowTheReadProblemAndOnThePrintSettingsTheSessionSwitch)
{
    ExportScreenWorld world;
    world.ready(1, 1);
    EXPECT_TRUE(world.controller.notices().isEmpty());
    // Connected after the first check and before the three changes below, each of which must be
    // announced.
    QSignalSpy notices(&world.controller, &ExportScreenController::noticesChanged);

    world.model.setProToolsReadNotice(std::string("Quenda couldn\u2019t read this session from Pro Tools."));
    world.model.setLoadedSession(ptk::SessionInfo{"Song", std::nullopt, 48000, 24});
    world.model.setOpenSession(ptk::SessionInfo{"Other", std::nullopt, 48000, 24});

    // At least one signal for each change: the read notice, the loaded session and the open
    // session.
    EXPECT_GE(notices.count(), 3);
    const QString switched = QStringLiteral("Pro Tools switched to \u201COther\u201D. These prints were read from "
                                            "\u201CSong\u201D.");
    // The prints list shows the switch itself, with its Reload.
    EXPECT_EQ(world.controller.notices(),
              QStringList{QStringLiteral("Quenda couldn\u2019t read this session from Pro Tools.")});
    // Moving to the print settings adds the switch after the read problem, so the order of the two
    // is checked too.
    world.controller.showSubScreen(1);
    EXPECT_EQ(world.controller.notices(),
              (QStringList{QStringLiteral("Quenda couldn\u2019t read this session from Pro Tools."), switched}));

    // Not while loading.
    world.model.setPhase(ExportSessionPhase::loadingSession());
    EXPECT_TRUE(world.controller.notices().isEmpty());
}

// --- Motion and inset ---

TEST(ExportScreenControllerTests, PagesFadeWithReducedMotionOrDuringATourBlock)
{
    struct Case {
        bool reduceMotion;
        bool tour;
        bool fades;
    };
    // All four combinations: either setting is enough for a fade, and the pages do something else
    // only when both are off.
    for (const Case& c :
         {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}, Case{true, true, true}}) {
        ExportScreenWorld world;
        world.tourActive = c.tour;
        // The tour is asked through the host's service, while reduced motion is set on the
        // controller itself.
        world.controller.setReduceMotion(c.reduceMotion);
        EXPECT_EQ(world.controller.subScreenTransitionFades(), c.fades);
    }
}

TEST(ExportScreenControllerTests, ThePagesKeepTheBarsHeightClearNeverLessThanZero)
{
    // No host is set, so the inset must work on a controller that stands alone.
    ExportScreenController controller;
    EXPECT_EQ(controller.bottomInset(), 0);
    // 10 and 60 pass through unchanged, -4 becomes 0, and a height that is not a number becomes 0
    // instead of spreading into the layout. The valid heights come first, so the 0 replaces an
    // earlier 60.
    for (const double height : {10.0, 60.0, -4.0, std::numeric_limits<double>::quiet_NaN()}) {
        controller.setBottomBarHeight(height);
        EXPECT_EQ(controller.bottomInset(), std::isfinite(height) ? std::max(0.0, height) : 0.0);
    }
}

// --- The print editor and the tour ---

TEST(ExportScreenControllerTests, TheTourFollowsTheEditorOpeningClosingAndCreating)
{
    struct Case {
        const char* name;
        ExportTourGate gate;
        bool active;
        // Acts on the model, not on the controller, to show that the tour follows the editor
        // however it was opened or closed.
        std::function<void(ProToolsExportSessionViewModel&)> act;
        std::vector<std::string> calls;
    };
    // Opening counts only at the gate that waits for it. At printCreated the opening is silent and
    // the closing decides: "advance" if a print was made, "return" if not.
    const Case cases[] = {
        {"opened at the step that waits for it",
         ExportTourGate::printEditorOpened,
         true,
         [](ProToolsExportSessionViewModel& m) { m.setIsEditorPresented(true); },
         {"advance"}},
        {"opened at another step",
         ExportTourGate::printCreated,
         true,
         [](ProToolsExportSessionViewModel& m) { m.setIsEditorPresented(true); },
         {}},
        {"closed without a print",
         ExportTourGate::printCreated,
         true,
         [](ProToolsExportSessionViewModel& m) {
             m.setIsEditorPresented(true);
             m.setIsEditorPresented(false);
         },
         {"return"}},
        {"created a print",
         ExportTourGate::printCreated,
         true,
         [](ProToolsExportSessionViewModel& m) {
             m.setIsEditorPresented(true);
             // Set between opening and closing, because the created id is what tells a finished
             // editor from a cancelled one when it closes.
             m.setLastCreatedPrintID(QUuid::createUuid());
             m.setIsEditorPresented(false);
         },
         {"advance"}},
        {"no tour",
         ExportTourGate::printEditorOpened,
         false,
         [](ProToolsExportSessionViewModel& m) {
             m.setIsEditorPresented(true);
             m.setIsEditorPresented(false);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The controller is attached to the host in the constructor, so it is already listening
        // when the model changes below.
        ExportScreenWorld world;
        world.gate = c.gate;
        world.tourActive = c.active;
        c.act(world.model);
        // The full list is compared, so an extra call is as wrong as a missing one.
        EXPECT_EQ(world.tourCalls, c.calls);
    }
}

TEST(ExportScreenControllerTests, ClosingTheSheetClosesTheModelsEditor)
{
    ExportScreenWorld world;
    // Opens the editor from the model's side; the controller must report it without being told.
    world.model.beginCreatePrint();
    EXPECT_TRUE(world.controller.isEditorPresented());
    // The close goes the other way, from the controller to the model, which holds the state.
    world.controller.setEditorPresented(false);
    EXPECT_FALSE(world.model.isEditorPresented());
}

TEST(ExportScreenControllerTests, EditorAnchorsAreReplacedOnlyBeyondTheTolerance)
{
    ExportScreenController controller;
    QSignalSpy changes(&controller, &ExportScreenController::editorAnchorsChanged);
    const QRectF base(10, 20, 100, 40);
    // The key that names no known anchor is dropped, while the valid one beside it is still taken.
    controller.reportEditorAnchors(QVariantMap{{"printEditorGeneral", base}, {"notAnAnchor", base}});
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(controller.editorAnchorMap().keys(), QStringList{"printEditorGeneral"});

    // The shift equals the tolerance exactly, and 10.25 has an exact binary form, so rounding
    // can't tip the comparison.
    controller.reportEditorAnchors(QVariantMap{{"printEditorGeneral", base.translated(0.25, 0)}});
    EXPECT_EQ(changes.count(), 1) << "0.25 points is within the tolerance";
    // The shift is measured from the frames last stored, which are still the base because the 0.25
    // report was not taken. Had it been stored, this move would be 0.05 and the count would stay
    // at 1.
    controller.reportEditorAnchors(QVariantMap{{"printEditorGeneral", base.translated(0.3, 0)}});
    EXPECT_EQ(changes.count(), 2);
    // The first frame is the same as in the last report, so the added anchor alone causes the
    // change.
    controller.reportEditorAnchors(
        QVariantMap{{"printEditorGeneral", base.translated(0.3, 0)}, {"printEditorRange", base}});
    EXPECT_EQ(changes.count(), 3);
    // A report replaces the whole map: leaving out an anchor removes it and counts as a change.
    controller.reportEditorAnchors(QVariantMap{{"printEditorRange", base}});
    EXPECT_EQ(changes.count(), 4);
}

TEST(ExportScreenControllerTests, FrameMapsDifferWhenAnEntryIsAddedRemovedOrMovedBeyondTheTolerance)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QRectF a(0, 0, 50, 20);
    using Map = std::map<QString, QRectF>;
    struct Case {
        const char* name;
        Map current;
        Map updated;
        bool differ;
    };
    // Equality with the tolerance is still the same: 0.25 doesn't differ, 0.3 does, in either
    // direction. Size counts as well as position. For a frame with negative width the tolerance
    // doesn't apply, so a shift of just 0.1 differs while an identical one doesn't. "renamed" has
    // equal sizes and equal frames, so comparing counts alone would miss it.
    const Case cases[] = {
        {"both empty", {}, {}, false},
        {"same", {{"x", a}}, {{"x", a}}, false},
        {"moved by exactly the tolerance", {{"x", a}}, {{"x", a.translated(0, 0.25)}}, false},
        {"grown within the tolerance", {{"x", a}}, {{"x", a.adjusted(0, 0, 0.2, 0.1)}}, false},
        {"moved beyond", {{"x", a}}, {{"x", a.translated(-0.3, 0)}}, true},
        {"taller beyond", {{"x", a}}, {{"x", a.adjusted(0, 0, 0, 1)}}, true},
        {"added", {{"x", a}}, {{"x", a}, {"y", a}}, true},
        {"removed", {{"x", a}, {"y", a}}, {{"x", a}}, true},
        {"renamed", {{"x", a}}, {{"y", a}}, true},
        {"unusable, identical", {{"x", QRectF(0, 0, -1, 5)}}, {{"x", QRectF(0, 0, -1, 5)}}, false},
        {"unusable, not identical", {{"x", QRectF(0, 0, -1, 5)}}, {{"x", QRectF(0, 0.1, -1, 5)}}, true},
        {"not finite", {{"x", a}}, {{"x", QRectF(nan, 0, 50, 20)}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The arguments are the current map first, then the updated one; "added" and "removed"
        // cover both directions of a size difference.
        EXPECT_EQ(namedFramesDiffer(c.current, c.updated, 0.25), c.differ);
    }
    using AnchorMap = std::map<ui::OnboardingAnchorID, QRectF>;
    // The same comparison for maps keyed by anchor id: an equal entry is no change, and the same
    // frame under another id is one.
    EXPECT_FALSE(onboardingAnchorFramesDiffer(AnchorMap{{ui::OnboardingAnchorID::printEditorAudio, a}},
                                              AnchorMap{{ui::OnboardingAnchorID::printEditorAudio, a}}, 0.25));
    EXPECT_TRUE(onboardingAnchorFramesDiffer(AnchorMap{{ui::OnboardingAnchorID::printEditorAudio, a}},
                                             AnchorMap{{ui::OnboardingAnchorID::printEditorRange, a}}, 0.25));
}

// The dashboard's texts, its connection check and its actions, over fake services.
#include <Quenda2/dashboard/DashboardViewModel.h>
#include <Quenda2/ui/RememberedFileDialogDirectory.h>
#include <uikit-helpers/symbols/SymbolTable.h>

#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/logging/Logger.h>
#include <SystemKit/time/VirtualTime.h>

#include "support/ScriptedFilePicker.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <set>
#include <stdexcept>

using namespace quenda;
using namespace quenda::dashboard;

namespace {

// A fake Pro Tools and session loader the test drives.
struct DashboardWorld {
    // The services reach back into this world through raw pointers, so a test declares it before
    // the view model and must not move it. Time comes first among the members and is destroyed
    // last, after the load task that may be sleeping on it.
    sk::VirtualTime time;
    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
    ui::test::ScriptedFilePicker picker;
    // Separate from running on purpose: several tests set a session while running stays false, and
    // the view model then treats that session as open.
    std::optional<ptk::SessionInfo> session;
    bool running = false;
    int refreshes = 0;
    std::vector<AppState> screens;
    std::vector<std::pair<std::filesystem::path, AppState>> loads;
    std::vector<std::filesystem::path> opens;
    std::function<void()> openFailure; // throws when set
    std::vector<DropZoneLoad> audioLoads;
    // One handle for all loads. runLoad cancels what it holds before storing the next, so at most
    // one load is current.
    sk::TaskHandle<void> loadTask;
    std::vector<RecentSession> removed;
    std::vector<RecentSession> recents;
    std::optional<std::set<std::filesystem::path>> files; // the session files there; none: all are
    std::optional<std::string> opening;                   // the session Pro Tools is opening

    DashboardServices services()
    {
        DashboardServices s;
        s.currentSession = [this] { return session; };
        s.isProToolsRunning = [this] { return running; };
        // Counts the check and finishes without suspending; a test sees its effect by changing
        // session or running beforehand.
        s.refreshSession = [this]() -> QCoro::Task<void> {
            ++refreshes;
            co_return;
        };
        // The open lasts one virtual second, which gives a test time to look at the screen or
        // start something else meanwhile. The path is recorded before the wait, so even an open
        // that is cancelled later appears in opens.
        s.openSession = [this](std::filesystem::path url, std::stop_token stop) -> QCoro::Task<void> {
            opens.push_back(url);
            co_await time.sleep(std::chrono::seconds(1), stop);
            // Cancellation is looked at before openFailure, so a superseded open ends as cancelled
            // and not as a failure the user would be told about.
            if (stop.stop_requested()) {
                throw sk::CancellationError();
            }
            // Read after the sleep, so the value that counts is the one set when the second is
            // over.
            if (openFailure) {
                openFailure();
            }
        };
        s.recents = [this] { return recents; };
        s.openingSession = [this] { return opening; };
        // Without a set every file exists, which lets most tests use made-up paths. With one, only
        // its members do, and erasing a path stands for deleting the file.
        s.sessionFileExists = [this](const std::filesystem::path& file) { return !files || files->contains(file); };
        s.removeRecent = [this](const RecentSession& r) { removed.push_back(r); };
        // The newest load wins: the previous task is asked to stop before the new one starts. The
        // operation is moved into the task's lambda, because the parameter is gone once this call
        // returns.
        s.runLoad = [this](DashboardServices::LoadOperation operation) {
            loadTask.cancel();
            loadTask = sk::TaskHandle<void>::start(
                [operation = std::move(operation)](std::stop_token stop) -> QCoro::Task<void> {
                    co_await operation(stop);
                });
        };
        // Records the path together with the operation and ends at once, so a test can tell for
        // which screen a session was loaded.
        s.loadSession = [this](std::filesystem::path url, AppState operation, std::stop_token) -> QCoro::Task<void> {
            loads.emplace_back(url, operation);
            co_return;
        };
        s.loadAudio = [this](DropZoneLoad load, std::stop_token) -> QCoro::Task<void> {
            audioLoads.push_back(load);
            co_return;
        };
        s.navigate = [this](AppState state) { screens.push_back(state); };
        s.defaults = defaults.get();
        // Sleeps and the current time come from one virtual clock, so time passes in these tests
        // when they call advance(), and the five-second label needs no real waiting.
        s.sleeper = &time;
        s.clock = &time;
        s.picker = &picker;
        return s;
    }
};

// Without withPath the session has a name but no path, which is how a session that was never saved
// appears here. The defaults of 48000 and 24 give the "48 kHz · 24-bit" text.
ptk::SessionInfo dashboardSession(std::string name, bool withPath, std::int64_t rate = 48000, std::int64_t bits = 24)
{
    ptk::SessionInfo info;
    info.name = name;
    if (withPath) {
        info.path = "/Sessions/" + name + ".ptx";
    }
    info.sampleRate = rate;
    info.bitDepth = bits;
    return info;
}

// Leaves the date and track count at their defaults; the tests using it look at the name, path and
// operation.
RecentSession dashboardRecent(std::string name, AppState operation)
{
    RecentSession recent;
    recent.name = name;
    recent.path = "/Sessions/" + name + ".ptx";
    recent.operation = operation;
    return recent;
}

} // namespace

TEST(DashboardViewModelTests, FormatSummaryRoundsToWholeKilohertzWithinAHalfTenth)
{
    // 47960 Hz is 47.96 kHz, 0.04 away from 48, so it is written as 48. 44.1 is 0.1 away from 44
    // and keeps its decimal. 22.05 lies exactly half a tenth above 22 and becomes 22.1, so the
    // limit itself no longer counts as whole.
    struct Case {
        std::int64_t rate, bits;
        const char* text;
    } cases[] = {
        {48000, 24, "48 kHz \u00B7 24-bit"},   {44100, 24, "44.1 kHz \u00B7 24-bit"},
        {47960, 24, "48 kHz \u00B7 24-bit"},   {88200, 32, "88.2 kHz \u00B7 32-bit"},
        {96000, 16, "96 kHz \u00B7 16-bit"},   {22050, 16, "22.1 kHz \u00B7 16-bit"},
        {192000, 32, "192 kHz \u00B7 32-bit"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DashboardViewModel::formatSummary(c.rate, c.bits), QString::fromUtf8(c.text)) << c.rate;
    }
}

TEST(DashboardViewModelTests, CurrentSessionCardsFollowTheConnection)
{
    using Kind = ProToolsConnection::Kind;
    const auto saved = dashboardSession("Mix", true, 44100);
    const auto unsaved = dashboardSession("Untitled", false);
    // The two "Untitled" rows differ just in their column. Organizing loads the session from its
    // file, so without a path that card isn't live and asks for a save, while exporting works on
    // the session that is open and stays live. The help text is the same in both.
    struct Case {
        ProToolsConnection connection;
        std::optional<ptk::SessionInfo> session;
        DashboardColumn column;
        CurrentSessionCard card;
    } cases[] = {
        {{Kind::noSession, {}},
         std::nullopt,
         DashboardColumn::organize,
         {"No Session Open", "Open a session in Pro Tools", false,
          "Pro Tools is running. Open a session in it to organize or export it."}},
        {{Kind::notConnected, {}},
         std::nullopt,
         DashboardColumn::export_,
         {"Pro Tools Not Connected", "Launch Pro Tools to connect", false,
          "Pro Tools isn't running. Launch it and open a session to organize or export it."}},
        {{Kind::session, "Mix"},
         saved,
         DashboardColumn::organize,
         {"Mix", "44.1 kHz \u00B7 24-bit", true, "Quenda is reading the session currently open in Pro Tools."}},
        {{Kind::session, "Untitled"},
         unsaved,
         DashboardColumn::organize,
         {"Untitled", "Save the session in Pro Tools first", false,
          "Quenda is reading the session currently open in Pro Tools."}},
        {{Kind::session, "Untitled"},
         unsaved,
         DashboardColumn::export_,
         {"Untitled", "48 kHz \u00B7 24-bit", true, "Quenda is reading the session currently open in Pro Tools."}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DashboardViewModel::currentSessionCard(c.connection, c.session, c.column), c.card)
            << c.card.title.toStdString();
    }
}

TEST(DashboardViewModelTests, ConnectionAndRowsFollowWhatProToolsHasOpen)
{
    DashboardWorld world;
    DashboardViewModel dashboard(world.services());
    EXPECT_EQ(dashboard.connection().kind, ProToolsConnection::Kind::notConnected);
    EXPECT_EQ(dashboard.organizeCard()->title(), QStringLiteral("Pro Tools Not Connected"));
    world.running = true;
    // The view model doesn't watch the world. A change to running or session shows after
    // invalidate(), so each step of this test changes first and invalidates second.
    dashboard.invalidate();
    EXPECT_EQ(dashboard.exportCard()->title(), QStringLiteral("No Session Open"));
    // Pro Tools running isn't enough for the refresh button to look live; it takes an open
    // session, as the last check shows.
    EXPECT_FALSE(dashboard.refreshButton()->isLive());
    EXPECT_EQ(dashboard.organizeRow()->subtitle(), QStringLiteral("Browse for a .ptx on disk"));
    // A session without a path separates the two columns: the organize card stays off while the
    // export card turns on.
    world.session = dashboardSession("Mix", false);
    dashboard.invalidate();
    EXPECT_EQ(dashboard.connection(), (ProToolsConnection{ProToolsConnection::Kind::session, "Mix"}));
    EXPECT_FALSE(dashboard.organizeCard()->isLive());
    EXPECT_TRUE(dashboard.exportCard()->isLive());
    EXPECT_TRUE(dashboard.refreshButton()->isLive());
}

TEST(DashboardViewModelTests, LayoutFollowsTheWidthClass)
{
    DashboardWorld world;
    DashboardViewModel dashboard(world.services());
    // The widths sit on both sides of each limit: 1180 is regular and 1179 isn't, 700 isn't narrow
    // and 699 is. Between regular and not regular no measure here changes; narrow shrinks them
    // all.
    struct Case {
        double width;
        bool regular, narrow;
        double margin, spacing, dropZone, minHeight;
    } cases[] = {
        {1180, true, false, 30, 20, 150, 128},
        {1179, false, false, 30, 20, 150, 128},
        {700, false, false, 30, 20, 150, 128},
        {699, false, true, 16, 14, 120, 120},
    };
    for (const Case& c : cases) {
        // One view model goes through all widths, so each call has to replace what the previous
        // one set, including the values handed on to the drop zone and the cards.
        dashboard.setWindowWidth(c.width);
        EXPECT_EQ(dashboard.isRegular(), c.regular) << c.width;
        EXPECT_EQ(dashboard.isNarrow(), c.narrow) << c.width;
        EXPECT_EQ(dashboard.margin(), c.margin) << c.width;
        EXPECT_EQ(dashboard.columnSpacing(), c.spacing) << c.width;
        EXPECT_EQ(dashboard.dropZoneHeight(), c.dropZone) << c.width;
        EXPECT_EQ(dashboard.dropZone()->minHeight(), c.minHeight) << c.width;
        EXPECT_EQ(dashboard.organizeCard()->isMini(), c.narrow) << c.width;
    }
}

// The first check is at 0 s and the second at 3 s. At 6 s the first label's five seconds are over
// but the second's aren't, so it must still show; at 8 s, which is 3 + 5, it is gone. An old timer
// that wasn't replaced would hide the label at 5 s.
TEST(DashboardViewModelTests, ACheckLabelLastsFiveSecondsAfterTheLastCheck)
{
    DashboardWorld world;
    // Held by pointer so the test can destroy the view model while the virtual clock is still
    // alive.
    auto dashboard = std::make_unique<DashboardViewModel>(world.services());
    dashboard->appeared();
    for (const auto& symbol : {"info.circle", "exclamationmark.circle", "checkmark.circle"}) {
        EXPECT_TRUE(ui::SymbolTable::contains(QString::fromUtf8(symbol)));
    }
    // Holds the returned task while the queued work runs to its end. The clock doesn't move here,
    // so the label's five seconds count from the moment of the check.
    const auto check = [&] {
        auto task = dashboard->refreshConnection();
        world.time.runUntilIdle();
    };
    check();
    EXPECT_EQ(world.refreshes, 1);
    EXPECT_EQ(dashboard->checkText(), QStringLiteral("Pro Tools isn\u2019t open. Launch it, then check again."));
    EXPECT_EQ(dashboard->checkSymbol(), QStringLiteral("exclamationmark.circle"));
    world.time.advance(std::chrono::seconds(3));
    world.session = dashboardSession("Mix", true);
    check();
    // running is still false; the open session alone decides the text.
    EXPECT_EQ(dashboard->checkText(), QStringLiteral("Reading \u201CMix\u201D."));
    world.time.advance(std::chrono::seconds(3));
    EXPECT_TRUE(dashboard->showsCheckLabel()) << "the second check keeps the label";
    world.time.advance(std::chrono::seconds(2));
    EXPECT_FALSE(dashboard->showsCheckLabel());
    EXPECT_EQ(dashboard->checkText(), QStringLiteral("Reading \u201CMix\u201D."))
        << "the label fades out with its words";
    EXPECT_EQ(dashboard->checkSymbol(), QStringLiteral("checkmark.circle"));
    EXPECT_EQ(dashboard->connectionProbe(), 2);
    dashboard.reset();
    // Lets work that was waiting on the clock wind down after the view model is gone, before the
    // world is destroyed.
    world.time.runUntilIdle();
}

TEST(DashboardViewModelTests, CurrentSessionCardsLoadOrNavigate)
{
    sk::log::ScopedCapture log;
    DashboardWorld world;
    DashboardViewModel dashboard(world.services());
    // With no session open both calls stay on Home, and the log is the one trace they leave. The
    // captured lines are compared whole and in order, so each call must write exactly one.
    dashboard.useCurrentSessionForOrganize();
    dashboard.useCurrentSessionForExport();
    EXPECT_TRUE(world.screens.empty());
    EXPECT_EQ(log.lines("com.velto.Quenda2", "general"),
              (std::vector<std::string>{"Organize: no open session to load \u2014 staying on Home.",
                                        "Export: no open session \u2014 staying on Home."}));

    world.session = dashboardSession("Mix", true);
    dashboard.useCurrentSessionForOrganize();
    EXPECT_EQ(world.screens, std::vector<AppState>{AppState::organize}) << "at once, before the load";
    world.time.runUntilIdle();
    ASSERT_EQ(world.loads.size(), 1u);
    EXPECT_EQ(world.loads[0], (std::pair<std::filesystem::path, AppState>{"/Sessions/Mix.ptx", AppState::organize}));
    // In contrast to organizing, this switches the screen without asking for the session to be
    // opened.
    dashboard.useCurrentSessionForExport();
    EXPECT_EQ(world.screens.back(), AppState::export_);
    EXPECT_TRUE(world.opens.empty()) << "the export screen reads the open session itself";
    // Stops and drains whatever load is left, so no task runs on while the world is being
    // destroyed.
    world.loadTask.cancel();
    world.time.runUntilIdle();
}

TEST(DashboardViewModelTests, PickersRememberTheirFoldersApartAndLoad)
{
    QTemporaryDir organizeFolder;
    QTemporaryDir exportFolder;
    DashboardWorld world;
    DashboardViewModel dashboard(world.services());
    dashboard.showOrganizeSessionPicker();
    ASSERT_EQ(world.picker.requests.size(), 1u);
    EXPECT_EQ(world.picker.requests[0].nameFilters, QStringList{QStringLiteral("Pro Tools Session (*.ptx)")});
    EXPECT_FALSE(world.picker.requests[0].allowsMultipleSelection);
    EXPECT_TRUE(dashboard.isOrganizeSessionPickerVisible());
    // A cancelled panel has to clear the visible flag as well, not just skip the load.
    world.picker.answer(std::nullopt);
    EXPECT_FALSE(dashboard.isOrganizeSessionPickerVisible());
    EXPECT_TRUE(world.screens.empty());

    const QString organizeFile = organizeFolder.filePath("Mix.ptx");
    dashboard.showOrganizeSessionPicker();
    // Mix.ptx is only a path in the folder, no file is written: the fake loader records it without
    // reading, and with no file set every file exists.
    world.picker.answer(QList<QUrl>{QUrl::fromLocalFile(organizeFile)});
    EXPECT_EQ(world.screens, std::vector<AppState>{AppState::organize});
    world.time.runUntilIdle();
    ASSERT_EQ(world.loads.size(), 1u);

    // By now the organize picker has remembered a folder. An empty starting folder here therefore
    // shows that the two are stored under separate locations.
    dashboard.showExportSessionPicker();
    EXPECT_FALSE(world.picker.requests.back().startingFolder) << "the export picker remembers apart";
    world.picker.answer(QList<QUrl>{QUrl::fromLocalFile(exportFolder.filePath("Film.ptx"))});
    // Back to organize after an export pick: its folder must still be the first one, not the one
    // the export just stored.
    dashboard.showOrganizeSessionPicker();
    ASSERT_TRUE(world.picker.requests.back().startingFolder);
    // Both sides are resolved first, since a temporary folder may be reached through a symbolic
    // link and then be spelled in two ways.
    EXPECT_EQ(std::filesystem::weakly_canonical(*world.picker.requests.back().startingFolder),
              std::filesystem::weakly_canonical(organizeFolder.path().toStdString()));
    // Each panel is answered before the next one is requested, so the following call finds none
    // open.
    world.picker.answer(std::nullopt);
    dashboard.showExportSessionPicker();
    ASSERT_TRUE(world.picker.requests.back().startingFolder);
    EXPECT_EQ(std::filesystem::weakly_canonical(*world.picker.requests.back().startingFolder),
              std::filesystem::weakly_canonical(exportFolder.path().toStdString()));
    world.picker.answer(std::nullopt);
    // The export pick hasn't finished opening, as this test never advances the clock. It is
    // cancelled and drained here instead of being left to the destructors.
    world.loadTask.cancel();
    world.time.runUntilIdle();
}

TEST(DashboardViewModelTests, ExportOpensFirstAndAlertsOnFailure)
{
    sk::log::ScopedCapture log;
    DashboardWorld world;
    DashboardViewModel dashboard(world.services());
    world.openFailure = [] { throw std::runtime_error("The session file is damaged."); };
    dashboard.handleExportSessionPick(std::filesystem::path("/Sessions/Film.ptx"));
    // Waits until the open has reached its sleep. Advancing earlier would move the clock with
    // nobody waiting, and the open would then need another full second.
    ASSERT_TRUE(world.time.waitForPendingSleeps(1));
    EXPECT_TRUE(world.screens.empty()) << "the screen stays until the session is open";
    world.time.advance(std::chrono::seconds(1));
    world.time.runUntilIdle();
    EXPECT_TRUE(world.screens.empty());
    ASSERT_TRUE(dashboard.showsError());
    EXPECT_EQ(dashboard.errorTitle(), QStringLiteral("Couldn't open that session"));
    // The wording isn't pinned, just that the user is told something.
    EXPECT_FALSE(dashboard.errorMessage().isEmpty());
    // An ASSERT, because calling back() on an empty list below would be undefined behaviour.
    ASSERT_FALSE(log.lines("com.velto.Quenda2", "general").empty());
    // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
    // rest of the line, the error's own text, open.
    EXPECT_EQ(log.lines("com.velto.Quenda2", "general").back().rfind("Export: openSession failed: ", 0), 0u);
    dashboard.dismissError();
    EXPECT_FALSE(dashboard.showsError());

    // An empty function means the open succeeds. Repeating the same pick shows that a dismissed
    // failure doesn't block the next try, and screens then holds one entry, so the failed try
    // added none.
    world.openFailure = nullptr;
    dashboard.handleExportSessionPick(std::filesystem::path("/Sessions/Film.ptx"));
    ASSERT_TRUE(world.time.waitForPendingSleeps(1));
    world.time.advance(std::chrono::seconds(1));
    world.time.runUntilIdle();
    EXPECT_EQ(world.screens, std::vector<AppState>{AppState::export_});
}

TEST(DashboardViewModelTests, ASupersededExportNeverSwitchesScreensNorAlerts)
{
    DashboardWorld world;
    DashboardViewModel dashboard(world.services());
    dashboard.handleExportSessionPick(std::filesystem::path("/Sessions/Film.ptx"));
    // The export must be in the middle of its open before the next action, or there would be
    // nothing to supersede.
    ASSERT_TRUE(world.time.waitForPendingSleeps(1));
    world.session = dashboardSession("Mix", true);
    dashboard.useCurrentSessionForOrganize();
    // Two seconds are more than the one the open takes, so an export that hadn't been stopped
    // would have switched the screen by now.
    world.time.advance(std::chrono::seconds(2));
    world.time.runUntilIdle();
    EXPECT_EQ(world.screens, std::vector<AppState>{AppState::organize});
    // The cancelled open ends with an exception too; it must not be shown to the user as an error.
    EXPECT_FALSE(dashboard.showsError());
    EXPECT_EQ(world.loads.size(), 1u);
}

TEST(DashboardViewModelTests, RecentsAskFirstWhenProToolsIsNotRunning)
{
    DashboardWorld world;
    DashboardViewModel dashboard(world.services());
    // running is false and no session is set, so organizing and exporting both have to ask before
    // Pro Tools is launched.
    dashboard.requestOpenRecent(dashboardRecent("Mix", AppState::organize));
    ASSERT_TRUE(dashboard.showsProToolsPrompt());
    EXPECT_EQ(dashboard.promptTitle(), QStringLiteral("Pro Tools isn't running"));
    EXPECT_EQ(dashboard.promptMessage(),
              QStringLiteral("Organize works on the session Pro Tools has open. Quenda will launch Pro Tools and "
                             "open \u201CMix\u201D to continue."));
    dashboard.cancelProToolsPrompt();
    EXPECT_FALSE(dashboard.showsProToolsPrompt());
    // Cancelling drops the request completely: later, opens holds Film alone and Mix never appears
    // in it.
    EXPECT_TRUE(world.screens.empty());

    dashboard.requestOpenRecent(dashboardRecent("Film", AppState::export_));
    EXPECT_TRUE(dashboard.promptMessage().startsWith(QStringLiteral("Export works")));
    // Confirming goes on with the entry the prompt was about. The export screen follows after the
    // one-second open, hence the wait and the advance.
    dashboard.confirmProToolsPrompt();
    EXPECT_FALSE(dashboard.showsProToolsPrompt());
    ASSERT_TRUE(world.time.waitForPendingSleeps(1));
    world.time.advance(std::chrono::seconds(1));
    world.time.runUntilIdle();
    EXPECT_EQ(world.opens, std::vector<std::filesystem::path>{"/Sessions/Film.ptx"});
    EXPECT_EQ(world.screens, std::vector<AppState>{AppState::export_});

    dashboard.requestOpenRecent(dashboardRecent("Drums", AppState::import_));
    EXPECT_FALSE(dashboard.showsProToolsPrompt()) << "an import opens without asking";
    EXPECT_EQ(world.screens.back(), AppState::import_);
    world.time.runUntilIdle();
    EXPECT_EQ(world.loads.back().second, AppState::import_);

    // Calls the hook directly to check that it leads to the removeRecent service; "Old" needn't be
    // in the list, as no row is looked up on this path.
    dashboard.recentsModel()->onRemove(dashboardRecent("Old", AppState::organize));
    ASSERT_EQ(world.removed.size(), 1u);
}

TEST(DashboardViewModelTests, ARecentWhoseFileIsGoneFailsAtOnceAndIsMarked)
{
    // Each operation gets a fresh world, so the empty lists below can't be affected by an earlier
    // round. All three must stop at the missing file, although import normally skips the Pro Tools
    // question.
    for (const AppState operation : {AppState::organize, AppState::export_, AppState::import_}) {
        SCOPED_TRACE(static_cast<int>(operation));
        // GIVEN Pro Tools running and two recents, the file of "Gone" deleted since
        DashboardWorld world;
        // With Pro Tools running there is no prompt in the way, so the click goes straight to
        // opening.
        world.running = true;
        world.recents = {dashboardRecent("Gone", operation), dashboardRecent("Here", operation)};
        world.files = std::set<std::filesystem::path>{"/Sessions/Gone.ptx", "/Sessions/Here.ptx"};
        DashboardViewModel dashboard(world.services());
        dashboard.invalidate();
        RecentSessionsShelfModel& shelf = *dashboard.recentsModel();
        ASSERT_EQ(shelf.count(), 2);
        EXPECT_FALSE(shelf.isMissing(0));
        // Deleted after the list was set. The shelf asks about files when it receives its entries,
        // so at the click it still takes this one for present.
        world.files->erase("/Sessions/Gone.ptx");

        // WHEN its card is clicked
        shelf.open(0);
        world.time.runUntilIdle();

        // THEN it fails at once, before Pro Tools is asked anything, and the card says the file is gone
        EXPECT_TRUE(dashboard.showsError());
        EXPECT_EQ(dashboard.errorMessage(), QStringLiteral("The session file \u201cGone.ptx\u201d no longer exists."));
        EXPECT_TRUE(world.opens.empty());
        EXPECT_TRUE(world.loads.empty());
        EXPECT_TRUE(world.screens.empty());
        // The test didn't call invalidate() again, so the failed open itself has to bring the
        // marks up to date. The other entry must keep its state.
        EXPECT_TRUE(shelf.isMissing(0));
        EXPECT_FALSE(shelf.isMissing(1));
        // The notice replaces the whole line: no day and no track count are left beside it.
        EXPECT_EQ(shelf.data(shelf.index(0), RecentSessionsShelfModel::DetailRole).toString(),
                  QStringLiteral("File no longer exists"));
    }
}

TEST(DashboardViewModelTests, AnOpenUnderWaySaysWhichSessionIsOpening)
{
    DashboardWorld world;
    DashboardViewModel dashboard(world.services());
    EXPECT_FALSE(dashboard.showsOpening());
    // The name comes from the openingSession service, not from a click in this view model, so an
    // open started elsewhere is shown as well.
    world.opening = "Drum Overdubs";
    dashboard.invalidate();
    EXPECT_TRUE(dashboard.showsOpening());
    EXPECT_EQ(dashboard.openingText(), QStringLiteral("Opening \u201cDrum Overdubs\u201d in Pro Tools\u2026"));
    world.opening.reset();
    dashboard.invalidate();
    EXPECT_FALSE(dashboard.showsOpening());
    // The text goes back to empty with the flag, so no old session name is left behind.
    EXPECT_EQ(dashboard.openingText(), QString());
}

TEST(DashboardViewModelTests, TheDropZoneSwitchesToImportAndHandsItsLoadToTheLoader)
{
    DashboardWorld world;
    DashboardViewModel dashboard(world.services());
    // No dragEntered comes first: a drop is accepted by itself. The import screen is recorded
    // before any queued work has run, and the files reach loadAudio once the queue is worked off.
    ASSERT_TRUE(dashboard.dropZone()->drop({QUrl::fromLocalFile("/tmp/a.wav")}));
    EXPECT_EQ(world.screens, std::vector<AppState>{AppState::import_});
    world.time.runUntilIdle();
    ASSERT_EQ(world.audioLoads.size(), 1u);
    EXPECT_EQ(world.audioLoads[0].source, DropZoneLoad::Source::dropped);
}

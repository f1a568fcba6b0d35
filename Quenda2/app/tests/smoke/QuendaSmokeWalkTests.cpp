// A walk through the real window over the things users trip on: the program's own chooser taking
// several files and a folder at once from the Music folder; a track header dragged in the editor,
// undone by name from the Edit menu's shortcut, and a track deleted with the Delete key; the
// queue's one count in its status line and banner, a failed job kept when reopened, and the ways
// back from the queue; the tour replayed from the organise screen leaving the editor as the way
// home does; and a time field typed part by part with Tab. The window stays wholly on its screen.

#include "SmokeRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;
using quenda::smoke::DriverConnection;
using quenda::smoke::SmokeRun;
using Names = std::vector<std::string>;

const std::string content = "mainContent/contentView";
const std::string importScreen = "mainContent/importSessionView";
const std::string organizeScreen = "mainContent/organizeSessionView";
const std::string exportScreen = "mainContent/exportSessionView";
const std::string queue = "mainContent/processingView";
const std::string panel = "filePickerList";

// The window no longer resizing and the screen slid into place: what is clicked next stays put.
void settled(SmokeRun& run, const std::string& screen)
{
    run.waitUntil("windowSizing", "resizing", false);
    run.waitUntil(screen, "parent.x", 0);
}

void expectWindowOnItsScreen(SmokeRun& run)
{
    run.waitUntil("windowSizing", "resizing", false);
    const QRectF frame = run.frameOf("main");
    EXPECT_TRUE(quenda::smoke::desktopScreen().contains(frame))
        << frame.x() << ", " << frame.y() << " " << frame.width() << " x " << frame.height();
}

// The names of an editor canvas's track headers, top to bottom.
Names headerNames(DriverConnection& driver, const std::string& canvas, int count)
{
    Names names;
    for (int row = 0; row < count; ++row) {
        names.push_back(driver.read(canvas + "/trackHeader" + std::to_string(row) + "/trackName"));
    }
    return names;
}

std::string pickerRow(const std::string& name)
{
    return panel + "/[fileName=" + name + "]";
}

// Fails the case with what quenda said; a screenshot of where it stood first.
void failWith(SmokeRun& run, const std::exception& failure)
{
    try {
        run.shot("failed");
    } catch (const std::exception&) {
    }
    ADD_FAILURE() << failure.what() << "\n--- quenda's output:\n" << run.app.standardError();
    try {
        run.driver().trigger("quitAction");
    } catch (const std::exception&) {
    }
}

void quitCleanly(SmokeRun& run)
{
    EXPECT_EQ(run.app.awaitExit(30s), 0) << run.app.standardError();
    EXPECT_EQ(quenda::smoke::qmlWarnings(run.app.standardError()), Names{});
}

TEST(QuendaSmokeWalk, TheChooserTakesSeveralFilesAndAFolderTheEditorUndoesByNameAndTheQueueKeepsOneCount)
{
    // GIVEN takes in the run's Music folder: three loose files and a folder of two; quenda started
    // in another folder
    SmokeRun run("walk-chooser", true);
    const fs::path music = run.home.home / "Music";
    fs::create_directories(music / "Drum Takes");
    quenda::smoke::writeTake(music / "Drum Takes" / "Snare Top.wav", 200, 1);
    quenda::smoke::writeTake(music / "Drum Takes" / "Kick In.wav", 60, 1);
    quenda::smoke::writeTake(music / "Bass DI.wav", 90, 1);
    quenda::smoke::writeTake(music / "Lead Vox.wav", 262, 1);
    quenda::smoke::writeTake(music / "Rhodes.wav", 523, 1);
    DriverConnection& driver = run.driver();
    try {
        quenda::smoke::signUpToDashboard(driver, run.backend, [&](const std::string& name) { run.shot(name); });
        expectWindowOnItsScreen(run);

        // WHEN "or choose files…" opens the program's chooser THEN it shows the Music folder
        driver.click("mainContent/workflowDropZone");
        driver.waitFor(pickerRow("Drum Takes"));
        // AND a click, a Shift-click, and two Ctrl-clicks choose three files and a folder at once
        driver.click(pickerRow("Lead Vox.wav"));
        driver.click(pickerRow("Rhodes.wav"), {"Shift"});
        driver.click(pickerRow("Bass DI.wav"), {"Ctrl"});
        driver.click(pickerRow("Drum Takes"), {"Ctrl"});
        for (const char* chosen : {"Lead Vox.wav", "Rhodes.wav", "Bass DI.wav", "Drum Takes"}) {
            EXPECT_EQ(driver.read(pickerRow(chosen), "isSelected"), "true") << chosen;
        }
        run.shot("1-chosen");
        driver.click("filePickerOpenButton");
        driver.call({{"op", "wait"}, {"object", panel}, {"absent", true}});

        // THEN the import screen lists the five takes, the folder's two among them
        run.waitUntil(content, "viewModel.currentScreen", 3);
        run.waitUntil(content, "viewModel.trackCount", 5, 90s);
        settled(run, importScreen);
        const std::string canvas = importScreen + "/multiTrackCanvas";
        const Names listed = headerNames(driver, canvas, 5);
        EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()),
                  (std::set<std::string>{"Snare Top", "Kick In", "Bass Di", "Rhodes", "Lead Vox"}));
        run.shot("2-imported");

        // WHEN the last header is dragged a row up THEN the Edit menu offers its undo by name
        const double rowHeight = std::stod(driver.read(canvas + "/trackHeader4", "rowHeight"));
        driver.call({{"op", "drag"}, {"object", canvas + "/trackHeader4"}, {"dy", -rowHeight}});
        run.waitUntil(canvas + "/trackHeader3/trackName", "text", listed[4]);
        run.waitUntil("undoAction", "text", "Undo Edit Timeline");
        run.shot("3-moved");
        // AND Ctrl+Z puts it back
        driver.call({{"op", "key"}, {"object", "main"}, {"key", "Z"}, {"modifiers", {"Ctrl"}}});
        run.waitUntil(canvas + "/trackHeader4/trackName", "text", listed[4]);
        EXPECT_EQ(headerNames(driver, canvas, 5), listed);
        EXPECT_EQ(driver.read("redoAction"), "Redo Edit Timeline");

        // WHEN a clicked header's track is deleted with Delete THEN it is gone
        driver.click(canvas + "/trackHeader4");
        driver.call({{"op", "key"}, {"object", "main"}, {"key", "Delete"}});
        run.waitUntil(content, "viewModel.trackCount", 4);
        run.shot("4-deleted");
        const std::string gone = listed[4];
        const std::string last = listed[3];

        // WHEN the import runs and the last take's file goes while Pro Tools works on the first call
        const std::string bar = importScreen + "/bottomNavigationBar/bottomBarPrimaryButton";
        driver.click(bar);
        run.waitUntil(content, "viewModel.importSubScreen", 1);
        run.waitUntil(bar, "text", "Import");
        run.waitUntil(importScreen, "pass.commit.canCommit", true, 60s);
        driver.click(bar);
        driver.waitFor("organizeConfirmButton");
        EXPECT_EQ(driver.read("organizeConfirmButton"), "Import 4 Tracks");
        EXPECT_EQ(run.proTools.command("hold Import"), "ptsim: Import calls wait from now on, until \"release\"");
        driver.click("organizeConfirmButton");
        ASSERT_EQ(run.proTools.command("held", 70s), "ptsim: 1 call waiting") << run.app.standardError();
        const fs::path lastFile = last == "Snare Top" || last == "Kick In" ? music / "Drum Takes" / (last + ".wav")
                                  : last == "Bass Di"                      ? music / "Bass DI.wav"
                                                                           : music / (last + ".wav");
        ASSERT_TRUE(fs::remove(lastFile)) << lastFile;
        EXPECT_EQ(run.proTools.command("release"), "ptsim: answered 1 call; calls are answered at once again");

        // THEN the queue's status line and its banner give one count
        run.waitUntil(queue, "viewModel.statusLine", "0 of 1 complete \u00B7 1 failed.", 110s);
        run.waitUntil(queue, "viewModel.isProcessing", false);
        settled(run, queue);
        run.waitUntil(queue + "/summaryBanner/summaryText", "text", "0 of 1 complete \u00B7 1 failed");
        const std::string failedRow = queue + "/queueJobRow-0";
        EXPECT_EQ(driver.read(failedRow + "/statusBadge"), "Failed");
        run.shot("5-failed");

        // WHEN the failed job is reopened (its file back) THEN the import screen shows it again
        quenda::smoke::writeTake(lastFile, 300, 1);
        driver.click(failedRow + "/jobReopenButton");
        run.waitUntil(content, "viewModel.currentScreen", 3, 60s);
        // The import screen opens on its editor page at once and turns to its settings page once
        // the reopened job is loaded again; a screen left before then drops that load, and with it
        // the job's "Reopened" mark.
        run.waitUntil(content, "viewModel.importSubScreen", 1, 60s);
        settled(run, importScreen);

        // WHEN the Queue button opens the queue THEN the failed job is still listed, marked "Reopened"
        driver.click("mainContent/contentToolbar/queueButton");
        run.waitUntil(content, "viewModel.currentScreen", 4);
        settled(run, queue);
        EXPECT_EQ(driver.read(failedRow + "/statusBadge"), "Failed");
        EXPECT_EQ(driver.read(failedRow + "/reopenedBadge"), "Reopened");
        EXPECT_EQ(driver.read(queue + "/processingStatusLine"), "0 of 1 complete \u00B7 1 failed.");
        run.shot("6-reopened-kept");
        // AND the Queue button again keeps the queue, Escape goes back to the import screen
        driver.click("mainContent/contentToolbar/queueButton");
        EXPECT_EQ(driver.read(content, "viewModel.currentScreen"), "4");
        driver.call({{"op", "key"}, {"object", "main"}, {"key", "Escape"}});
        run.waitUntil(content, "viewModel.currentScreen", 3);
        settled(run, importScreen);
        // AND from the queue opened again, its bar's back button goes back too
        driver.click("mainContent/contentToolbar/queueButton");
        settled(run, queue);
        driver.click(queue + "/processingBottomBar/bottomBarBackButton");
        run.waitUntil(content, "viewModel.currentScreen", 3);
        settled(run, importScreen);
        run.shot("7-back");
        expectWindowOnItsScreen(run);

        driver.trigger("quitAction");
    } catch (const std::exception& failure) {
        failWith(run, failure);
    }
    quitCleanly(run);
}

TEST(QuendaSmokeWalk, ReplayingTheTourFromThePlayingEditorLeavesItAndATimeFieldTakesItsPartsByTab)
{
    SmokeRun run("walk-replay");
    DriverConnection& driver = run.driver();
    try {
        quenda::smoke::signUpToDashboard(driver, run.backend, [&](const std::string& name) { run.shot(name); });

        // GIVEN the demo session organised in the editor, playing
        driver.click("mainContent/organizePTStatus");
        run.waitUntil(content, "viewModel.trackCount", 4, 90s);
        settled(run, organizeScreen);
        driver.click(organizeScreen + "/playPauseButton");
        run.waitUntil(content, "viewModel.engine.isPlaying", true);
        run.shot("1-playing");

        // WHEN Help ▸ Replay Onboarding is chosen THEN the editor is left as the way home leaves
        // it, nothing loaded and nothing playing, and the tour's hub shows over the dashboard
        driver.trigger("replayOnboardingAction");
        run.waitUntil(content, "viewModel.tour.hubVisible", true);
        run.waitUntil(content, "viewModel.currentScreen", 0);
        run.waitUntil(content, "viewModel.trackCount", 0);
        run.waitUntil(content, "viewModel.engine.isPlaying", false);
        run.shot("2-replayed");
        expectWindowOnItsScreen(run);
        quenda::smoke::leaveOnboardingHub(driver, [&](const std::string& name) { run.shot("3-" + name); });

        // GIVEN a new print of the demo session in the print editor, its range by time
        driver.click("mainContent/exportPTStatus");
        run.waitUntil(exportScreen, "controller.isReady", true, 120s);
        settled(run, exportScreen);
        driver.click(exportScreen + "/createButton");
        driver.waitFor("printEditorSheet/saveButton");
        const std::string range = "printEditorSheet/rangeSection";
        if (driver.read(range, "expanded") != "true") {
            driver.click(range + "/rangeDisclosure");
        }
        driver.waitFor(range + "/rangeKindControl");
        // (the section opened to its full height, so that what is clicked in it stays put)
        run.waitUntil(range + "/rangeContent", "height",
                      std::stod(driver.read(range, "content.implicitHeight"))
                          + std::stod(driver.read(range, "editor.state.rowSpacing")));
        driver.call({{"op", "scrollTo"}, {"object", range + "/rangeKindControl"}});
        driver.click(range + "/rangeKindControl/segment0");
        const std::string start = range + "/renderRangeEditor/startField";
        driver.waitFor(start + "/cell0");
        driver.call({{"op", "scrollTo"}, {"object", start + "/cell0"}});

        // WHEN "00 Tab 00 Tab 02 Tab 00" is typed into its start THEN each Tab after a part's
        // jump stays, and the field reads 00:00:02:00
        // (the first part typed into the hours, focused as the keyboard reaches it; the rest
        // where the focus goes)
        std::string into = start + "/cell0";
        for (const char* part : {"00", "00", "02", "00"}) {
            driver.call({{"op", "type"}, {"object", into}, {"text", part}});
            driver.call({{"op", "key"}, {"object", "main"}, {"key", "Tab"}});
            into = "main";
        }
        run.waitUntil(start, "text", "00:00:02:00");
        run.shot("4-time-field");
        expectWindowOnItsScreen(run);

        driver.trigger("quitAction");
    } catch (const std::exception& failure) {
        failWith(run, failure);
    }
    quitCleanly(run);
}

} // namespace

// The import-and-organise road of the whole application, walked through its window as a person
// walks it, against the two stand-ins: six takes dropped on the dashboard's import card (one a
// stereo take whose channels carry the same signal, which the import folds to a mono file in its
// temporary folder) and imported into the demo session open in Pro Tools. While Pro Tools works on
// the job's first Import call, the folded file goes, as another program's clean-up of the
// temporary folder would take it, and the job fails part-way; reopened from the queue, it holds
// only the takes it had not imported, the folded file made again, and runs again. The organise
// screen then drags a take across the demo's Drums folder to the top. quenda quits, the simulated
// Pro Tools stops (saving its open session, as a person quitting it answers Save), both start
// again, and the session file on disk holds every track, name, order and clip as the jobs'
// outcomes said, each take exactly once.

#include "QuendaProcess.h"
#include "SmokeFirstStart.h"
#include "SmokeProToolsReads.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;
using quenda::smoke::builtProgram;
using quenda::smoke::DriverConnection;
using Names = std::vector<std::string>;

// A take: its file, its tone, and the track the import screen makes of it.
struct Take {
    std::string file;
    double frequency;
    int channels;
    std::string track;
};

// In the order the import screen lists them (by category); the guitar's channels are one signal.
const std::vector<Take> takes = {
    {"Snare Top.wav", 200, 1, "Snare Top"}, {"Kick In.wav", 60, 1, "Kick In"}, {"Bass DI.wav", 90, 1, "Bass Di"},
    {"Gtr DI.wav", 330, 2, "Gtr Di"},       {"Rhodes.wav", 523, 1, "Rhodes"},  {"Lead Vox.wav", 262, 1, "Lead Vox"},
};

const std::string content = "mainContent/contentView";
const std::string importScreen = "mainContent/importSessionView";
const std::string organizeScreen = "mainContent/organizeSessionView";
const std::string queue = "mainContent/processingView";

void waitUntil(DriverConnection& driver, const std::string& object, const std::string& property, const json& value,
               std::chrono::milliseconds timeout = 10s)
{
    driver.call(
        {{"op", "wait"}, {"object", object}, {"property", property}, {"equals", value}, {"timeout", timeout.count()}},
        timeout + 10s);
}

// The window no longer resizing and the screen slid into place: what is clicked next stays put.
void settled(DriverConnection& driver, const std::string& screen)
{
    waitUntil(driver, "windowSizing", "resizing", false);
    waitUntil(driver, screen, "parent.x", 0);
}

// The queue at rest with this status line, after a run that may take its time on a loaded machine.
void queueSays(DriverConnection& driver, const std::string& statusLine)
{
    waitUntil(driver, queue, "viewModel.statusLine", statusLine, 110s);
    waitUntil(driver, queue, "viewModel.isProcessing", false);
    settled(driver, queue);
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

// The files of this name anywhere in `folder`.
std::vector<fs::path> filesNamed(const fs::path& folder, const std::string& name)
{
    std::vector<fs::path> found;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().filename() == name) {
            found.push_back(entry.path());
        }
    }
    return found;
}

// The lines of a program's output in which its QML engine warned ("qrc:/…/X.qml:12:5: …").
Names qmlWarnings(const std::string& output)
{
    Names warnings;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.find(".qml:") != std::string::npos) {
            warnings.push_back(line);
        }
    }
    return warnings;
}

Names namesOf(const std::vector<ptk::Track>& tracks)
{
    Names names;
    for (const ptk::Track& track : tracks) {
        names.push_back(track.name);
    }
    return names;
}

// The session as the simulated Pro Tools' file keeps it: the tracks in order with the folder
// holding each, and for each track the files its clips play (relative to the session's folder)
// with their channel counts.
struct SavedSession {
    Names tracks;
    std::map<std::string, std::string> folders;
    std::map<std::string, Names> clipFiles;
    std::map<std::string, int> channels;
};

SavedSession readSessionFile(const fs::path& file)
{
    const json document = json::parse(quenda::smoke::readText(file));
    SavedSession saved;
    std::map<std::string, std::string> trackNames;
    for (const json& track : document.at("tracks")) {
        trackNames[track.at("id")] = track.at("name");
    }
    for (const json& track : document.at("tracks")) {
        saved.tracks.push_back(track.at("name"));
        const std::string parent = track.at("parent_id");
        if (!parent.empty()) {
            saved.folders[track.at("name")] = trackNames.at(parent);
        }
    }
    std::map<std::string, std::string> filePaths;
    for (const json& entry : document.at("files")) {
        filePaths[entry.at("id")] = entry.at("path");
        saved.channels[entry.at("path")] = entry.at("channels");
    }
    for (const json& clip : document.at("clips")) {
        const std::string track = clip.at("track_id");
        saved.clipFiles[trackNames.count(track) ? trackNames.at(track) : "(no track)"].push_back(
            filePaths.at(clip.at("file_id")));
    }
    return saved;
}

TEST(QuendaSmokeImportRoad, DroppedTakesFailPartWayAreReopenedOrganisedAndStayInTheSessionFileAfterARestart)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const fs::path root = scratch.path().toStdString();
    const fs::path runtime = quenda::smoke::makePrivateFolder(root, "runtime");
    const fs::path sessions = root / "sessions";
    const fs::path sessionFile = sessions / "Demo" / "Demo.ptx";
    // The takes, in a folder of their own, as a person drags them from the file manager.
    const fs::path takesFolder = root / "takes";
    fs::create_directories(takesFolder);
    std::vector<std::string> dropped;
    Names takeTracks;
    for (const Take& take : takes) {
        quenda::smoke::writeTake(takesFolder / take.file, take.frequency, take.channels);
        dropped.push_back((takesFolder / take.file).string());
        takeTracks.push_back(take.track);
    }
    const Names demoTracks{"Kick", "Snare", "Bass", "Keys"};
    backendsim::test::BackendSimProcess backend;
    auto proTools =
        std::make_unique<quenda::smoke::PtsimProcess>(builtProgram(QUENDA_SMOKE_PTSIM_RELATIVE), runtime, sessions);
    auto configuration = quenda::smoke::standInConfiguration(backend, proTools->port());
    // The second start shows the stand-in's notification page, in the web engine.
    const std::pair<QString, QString> leakSuppressions = quenda::smoke::webEngineLeakSuppressions(root);
    configuration.push_back(leakSuppressions);
    const quenda::smoke::PrivateHome home = quenda::smoke::firstStart(root, configuration);
    auto app = std::make_unique<quenda::smoke::QuendaProcess>(builtProgram(QUENDA_SMOKE_QUENDA_RELATIVE), runtime,
                                                              configuration);
    DriverConnection* driver = &app->driver();
    const auto step = [&](const std::string& name) {
        driver->grab(quenda::smoke::smokeOutputFolder() / ("import-road-" + name + ".png"));
    };
    Names arranged;
    try {
        quenda::smoke::signUpToDashboard(*driver, backend, step);

        // The six takes dropped on the import card: the import screen lists their tracks, the
        // guitar's as mono, folded from its two identical channels.
        const json drop =
            driver->call({{"op", "drop"}, {"object", "mainContent/workflowDropZone"}, {"files", dropped}});
        EXPECT_EQ(drop.value("accepted", false), true) << drop.dump();
        waitUntil(*driver, content, "viewModel.currentScreen", 3);
        waitUntil(*driver, content, "viewModel.trackCount", 6, 90s);
        settled(*driver, importScreen);
        const std::string importCanvas = importScreen + "/multiTrackCanvas";
        EXPECT_EQ(headerNames(*driver, importCanvas, 6), takeTracks);
        EXPECT_EQ(driver->read(importCanvas + "/trackHeader3", "channelBadge"), "Mono");
        const std::vector<fs::path> folded = filesNamed(home.cache, "Gtr DI.wav");
        ASSERT_EQ(folded.size(), 1U);
        EXPECT_EQ(quenda::smoke::audioFileFacts(folded.front()).channels, 1);
        step("1-dropped");

        // Next, to the session-settings page, which imports into the session open in Pro Tools;
        // "Import" and its confirmation start the job on the processing screen.
        const std::string importBar = importScreen + "/bottomNavigationBar/bottomBarPrimaryButton";
        EXPECT_EQ(driver->read(importBar), "Next");
        driver->click(importBar);
        waitUntil(*driver, content, "viewModel.importSubScreen", 1);
        waitUntil(*driver, importBar, "text", "Import");
        waitUntil(*driver, importScreen, "pass.commit.canCommit", true, 60s);
        step("2-session-settings");
        driver->click(importBar);
        driver->waitFor("organizeConfirmButton");
        EXPECT_EQ(driver->read("organizeConfirmButton"), "Import 6 Tracks");
        EXPECT_EQ(driver->read("organizeConfirmationPlan"),
                  "Into the session open in Pro Tools at Session Start, placed In Routing Folder. 6 without routing.");

        // While Pro Tools works on the first Import call, the folded file goes from the temporary
        // folder: the calls before the guitar's import their takes, the guitar's fails.
        EXPECT_EQ(proTools->command("hold Import"), "ptsim: Import calls wait from now on, until \"release\"");
        driver->click("organizeConfirmButton");
        ASSERT_EQ(proTools->command("held", 70s), "ptsim: 1 call waiting");
        step("3-first-import-call");
        fs::remove(folded.front());
        EXPECT_EQ(proTools->command("release"), "ptsim: answered 1 call; calls are answered at once again");
        queueSays(*driver, "0 of 1 complete \u00B7 1 failed.");
        step("4-import-failed");
        const std::string failedRow = queue + "/queueJobRow-0";
        EXPECT_EQ(driver->read(failedRow + "/statusBadge"), "Failed");
        EXPECT_EQ(
            driver->read(failedRow + "/failureMessage"),
            "import failed: \u201CGtr DI.wav\u201D could not be found. Check that the file still exists, then try "
            "again. Already imported into the session: Snare Top, Kick In, Bass Di. Not imported: Gtr DI.wav, "
            "Rhodes.wav, Lead Vox.wav.");
        Names partWay{"Drums"};
        partWay.insert(partWay.end(), demoTracks.begin(), demoTracks.end());
        partWay.insert(partWay.end(), takeTracks.begin(), takeTracks.begin() + 3);
        EXPECT_EQ(namesOf(quenda::smoke::readTracks(proTools->port())), partWay);

        // Reopen: the import's session settings again, with only the three takes not imported
        // (the others named as in the session already) and the guitar's folded file made again.
        driver->click(failedRow + "/jobReopenButton");
        waitUntil(*driver, content, "viewModel.commitMessage",
                  "Already in the session, left out of this import: Snare Top, Kick In, Bass Di.", 60s);
        waitUntil(*driver, content, "viewModel.currentScreen", 3);
        waitUntil(*driver, content, "viewModel.importSubScreen", 1);
        waitUntil(*driver, content, "viewModel.trackCount", 3, 90s);
        settled(*driver, importScreen);
        for (int card = 0; card < 3; ++card) {
            EXPECT_EQ(driver->read(importScreen + "/routingCard_" + std::to_string(card) + "/trackName"),
                      takeTracks[3 + card]);
        }
        const std::vector<fs::path> madeAgain = filesNamed(home.cache, "Gtr DI.wav");
        ASSERT_EQ(madeAgain.size(), 1U);
        EXPECT_NE(madeAgain.front(), folded.front());
        EXPECT_EQ(quenda::smoke::audioFileFacts(madeAgain.front()).channels, 1);
        step("5-reopened");

        // Imported again, into the same session: the reopened job completes, the failed one stays.
        waitUntil(*driver, importBar, "text", "Import");
        waitUntil(*driver, importScreen, "pass.commit.canCommit", true, 60s);
        driver->click(importBar);
        driver->waitFor("organizeConfirmButton");
        EXPECT_EQ(driver->read("organizeConfirmButton"), "Import 3 Tracks");
        driver->click("organizeConfirmButton");
        queueSays(*driver, "1 of 2 complete \u00B7 1 failed.");
        step("6-imported-again");
        EXPECT_EQ(driver->read(failedRow + "/statusBadge"), "Failed");
        const std::string importedRow = queue + "/queueJobRow-1";
        EXPECT_EQ(driver->read(importedRow + "/statusBadge"), "Completed");
        EXPECT_EQ(driver->read(importedRow, "outcomeSummary"), "3 of 3 tracks \u00B7 3 routed");
        Names imported = partWay;
        imported.insert(imported.end(), takeTracks.begin() + 3, takeTracks.end());
        EXPECT_EQ(namesOf(quenda::smoke::readTracks(proTools->port())), imported);

        // Clear finished empties the queue, which goes home; Organise on the session open in Pro
        // Tools lists its ten audio tracks by category, the drum takes among the Drums folder's.
        driver->click(queue + "/processingBottomBar/bottomBarSecondaryButton");
        waitUntil(*driver, content, "viewModel.currentScreen", 0);
        driver->call({{"op", "wait"}, {"object", queue}, {"absent", true}});
        waitUntil(*driver, "windowSizing", "resizing", false);
        driver->click("mainContent/organizePTStatus");
        driver->waitFor(organizeScreen);
        waitUntil(*driver, content, "viewModel.trackCount", 10, 90s);
        settled(*driver, organizeScreen);
        const std::string organizeCanvas = organizeScreen + "/multiTrackCanvas";
        driver->waitFor(organizeCanvas + "/trackHeader3");
        EXPECT_EQ(headerNames(*driver, organizeCanvas, 10), (Names{"Snare", "Snare Top", "Kick", "Kick In", "Bass",
                                                                   "Bass Di", "Gtr Di", "Keys", "Rhodes", "Lead Vox"}));
        step("7-organise");

        // Kick In dragged three rows up, above the folder's tracks, to the top.
        const double rowHeight = std::stod(driver->read(organizeCanvas + "/trackHeader3", "rowHeight"));
        driver->call({{"op", "drag"}, {"object", organizeCanvas + "/trackHeader3"}, {"dy", -3 * rowHeight}});
        waitUntil(*driver, organizeCanvas + "/trackHeader0/trackName", "text", "Kick In");
        arranged = headerNames(*driver, organizeCanvas, 10);
        EXPECT_EQ(arranged, (Names{"Kick In", "Snare", "Snare Top", "Kick", "Bass", "Bass Di", "Gtr Di", "Keys",
                                   "Rhodes", "Lead Vox"}));
        step("8-reordered");

        // Next, Organize and its confirmation run the pass.
        const std::string organizeBar = organizeScreen + "/bottomNavigationBar/bottomBarPrimaryButton";
        driver->click(organizeBar);
        waitUntil(*driver, content, "viewModel.importSubScreen", 1);
        waitUntil(*driver, organizeBar, "text", "Organize");
        waitUntil(*driver, organizeScreen, "pass.commit.canCommit", true, 60s);
        driver->click(organizeBar);
        driver->waitFor("organizeConfirmButton");
        EXPECT_EQ(driver->read("organizeConfirmButton"), "Organize 10 Tracks");
        driver->click("organizeConfirmButton");
        queueSays(*driver, "All 1 session complete.");
        step("9-organised");
        EXPECT_EQ(driver->read(queue + "/queueJobRow-0", "outcomeSummary"), "10 of 10 tracks \u00B7 10 routed");

        driver->trigger("quitAction");
    } catch (const std::exception& failure) {
        try {
            step("failed");
        } catch (const std::exception&) {
        }
        FAIL() << failure.what() << "\n--- quenda's output:\n" << app->standardError();
    }
    EXPECT_EQ(app->awaitExit(30s), 0) << app->standardError();
    EXPECT_EQ(qmlWarnings(app->standardError()), Names{});

    // Pro Tools stopped as a person quits it: it saves the open session.
    const quenda::smoke::PtsimProcess::Stopped stopped = proTools->stop();
    EXPECT_EQ(stopped.exitCode, 0) << stopped.said;
    EXPECT_NE(stopped.said.find("ptsim: saved the session Demo (" + sessionFile.string() + ")"), std::string::npos)
        << stopped.said;

    // Both start again: Pro Tools opens the demo session from its file, and quenda, still signed in,
    // shows it on the dashboard and its ten tracks in the organise editor.
    proTools =
        std::make_unique<quenda::smoke::PtsimProcess>(builtProgram(QUENDA_SMOKE_PTSIM_RELATIVE), runtime, sessions);
    auto again = quenda::smoke::standInConfiguration(backend, proTools->port());
    again.push_back(leakSuppressions);
    for (auto& variable : home.environment()) {
        again.push_back(std::move(variable));
    }
    app = std::make_unique<quenda::smoke::QuendaProcess>(builtProgram(QUENDA_SMOKE_QUENDA_RELATIVE), runtime, again);
    driver = &app->driver();
    try {
        driver->awaitEvent("firstFrame");
        waitUntil(*driver, "mainContent/organizePTStatus/cardTitle", "text", "Demo", 60s);
        waitUntil(*driver, "windowSizing", "resizing", false);
        // This start, with no onboarding, pops up the stand-in's due notification: "Not now".
        driver->waitFor("popupNotNowButton", 60s);
        step("10-started-again");
        driver->click("popupNotNowButton");
        driver->call({{"op", "wait"}, {"object", "popupNotNowButton"}, {"absent", true}});
        driver->click("mainContent/organizePTStatus");
        driver->waitFor(organizeScreen);
        waitUntil(*driver, content, "viewModel.trackCount", 10, 90s);
        settled(*driver, organizeScreen);
        driver->waitFor(organizeScreen + "/multiTrackCanvas/trackHeader9");
        // (The editor lists a session's tracks by category, as on every load.)
        const Names listed = headerNames(*driver, organizeScreen + "/multiTrackCanvas", 10);
        EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()),
                  std::set<std::string>(arranged.begin(), arranged.end()));
        step("11-organise-again");
        driver->trigger("quitAction");
    } catch (const std::exception& failure) {
        try {
            step("failed-again");
        } catch (const std::exception&) {
        }
        FAIL() << failure.what() << "\n--- quenda's output:\n" << app->standardError();
    }
    EXPECT_EQ(app->awaitExit(30s), 0) << app->standardError();
    EXPECT_EQ(qmlWarnings(app->standardError()), Names{});

    // The session file: the demo's tracks and the six takes, named as the import screen named them,
    // in the organised order, Kick In above the Drums folder and Snare Top in it beside Snare and
    // Kick; each audio track plays one clip, of its own file, and each take's file is played once,
    // the guitar's as the mono file it was folded to.
    const SavedSession saved = readSessionFile(sessionFile);
    Names order = arranged;
    order.insert(order.begin() + 1, "Drums");
    EXPECT_EQ(saved.tracks, order);
    EXPECT_EQ(saved.folders,
              (std::map<std::string, std::string>{{"Snare", "Drums"}, {"Snare Top", "Drums"}, {"Kick", "Drums"}}));
    std::map<std::string, Names> clips;
    for (const std::string& track : demoTracks) {
        clips[track] = {"Audio Files/" + track + ".wav"};
    }
    for (const Take& take : takes) {
        clips[take.track] = {"Audio Files/" + take.file};
    }
    EXPECT_EQ(saved.clipFiles, clips);
    for (const Take& take : takes) {
        EXPECT_EQ(saved.channels.at("Audio Files/" + take.file), 1) << take.file;
    }
    EXPECT_EQ(namesOf(quenda::smoke::readTracks(proTools->port())), order);
}

} // namespace

// The import road of the whole application against the two stand-ins: a file chosen on the
// dashboard's import card through the desktop's own dialog and a second added with the editor's
// "+", Next to the import screen's session-settings page, a new session "Smoke Import" made in Pro
// Tools in the case's own (temporary) home folder, its done line, the route the tracks were given
// before and after, then "Import" with its confirmation, "Add to Queue" and its toast, the stored job
// against a golden payload, and the queue's Start: the job runs on the processing screen and the new
// session holds both tracks.

#include "SmokeProToolsReads.h"
#include "SmokeRun.h"

#include <Quenda2/queue/QueueStore.h>

#include <SystemKit/coding/Codec.h>
#include <SystemKit/coding/Json.h>

#include <TestSupport/Fixtures.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;
using quenda::smoke::builtProgram;
using quenda::smoke::DriverConnection;
using quenda::smoke::makePrivateFolder;
using quenda::smoke::readTrackNames;
using quenda::smoke::smokeOutputFolder;

void importWait(DriverConnection& driver, const std::string& object, const std::string& property, const json& value,
                int timeoutMs = 10000)
{
    driver.call({{"op", "wait"}, {"object", object}, {"property", property}, {"equals", value}, {"timeout", timeoutMs}},
                std::chrono::milliseconds(timeoutMs) + 10s);
}

// The one job the queue has stored, as JSON with its keys sorted and the run's own folders (quenda's
// home and the scratch folder, which differ from run to run) put as "$HOME" and "$SCRATCH", is the
// golden file whole. QUENDA_UPDATE_GOLDEN=1 writes the file afresh.
// The queue writes its store on a worker of its own after the toast has said the job is queued:
// the store is looked at until it holds the job (each write replaces the file whole), the
// deadline only a watchdog.
std::vector<quenda::QueueJob> storedJobsOnceWritten(const fs::path& home)
{
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    std::vector<quenda::QueueJob> jobs;
    while (jobs.empty() && std::chrono::steady_clock::now() < deadline) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(home)) {
            if (entry.path().filename() == "queue.vbin") {
                jobs = quenda::QueueStore(entry.path()).load();
            }
        }
        if (jobs.empty()) {
            std::this_thread::sleep_for(20ms);
        }
    }
    return jobs;
}

void expectStoredPayloadIsGolden(const fs::path& home, const fs::path& scratch)
{
    const std::vector<quenda::QueueJob> jobs = storedJobsOnceWritten(home);
    ASSERT_EQ(jobs.size(), 1U) << "the queue store under " << home;
    const auto* payload = std::get_if<quenda::ImportJobPayload>(&jobs.front().kind.value);
    ASSERT_NE(payload, nullptr);
    std::string actual =
        sk::coding::writeJson(sk::coding::encode(*payload), {.pretty = true, .sortedKeys = true}) + "\n";
    const auto replaceAll = [&](std::string from, const std::string& to) {
        // The JSON writer escapes each slash.
        for (std::size_t at = 0; (at = from.find('/', at)) != std::string::npos; at += 2) {
            from.replace(at, 1, "\\/");
        }
        for (std::size_t at = 0; (at = actual.find(from, at)) != std::string::npos; at += to.size()) {
            actual.replace(at, from.size(), to);
        }
    };
    // The home is in the scratch folder: its paths are put as the home's first.
    replaceAll(fs::weakly_canonical(home).string(), "$HOME");
    replaceAll(home.string(), "$HOME");
    replaceAll(fs::weakly_canonical(scratch).string(), "$SCRATCH");
    replaceAll(scratch.string(), "$SCRATCH");
    const fs::path golden = quenda::test::besideExecutable(QUENDA_SMOKE_GOLDEN_RELATIVE) / "import-payload.json";
    if (std::getenv("QUENDA_UPDATE_GOLDEN")) {
        std::ofstream(golden, std::ios::binary) << actual;
    }
    std::ifstream in(golden, std::ios::binary);
    ASSERT_TRUE(in) << "missing golden file " << golden;
    const std::string expected(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(actual, expected);
}

TEST(QuendaSmokeImport, TwoChosenFilesGoToANewSessionMadeInProToolsWithTheirRoutesFilledIn)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const fs::path runtime = makePrivateFolder(scratch.path().toStdString(), "runtime");
    const fs::path sessions = fs::path(scratch.path().toStdString()) / "sessions";
    backendsim::test::BackendSimProcess backend;
    quenda::smoke::PtsimProcess proTools(builtProgram(QUENDA_SMOKE_PTSIM_RELATIVE), runtime, sessions);
    // New sessions go to the Documents folder of quenda's home: the case's own, in its scratch
    // folder on the desktop the wrapper made for this run alone, where no earlier case's is.
    auto configuration = quenda::smoke::standInConfiguration(backend, proTools.port());
    configuration.push_back(quenda::smoke::wholeAllocationStacks());
    const fs::path home = quenda::smoke::firstStart(scratch.path().toStdString(), configuration).home;
    ASSERT_EQ(home.parent_path(), fs::path(scratch.path().toStdString())) << home;
    const fs::path documents = home / "Documents";
    ASSERT_FALSE(fs::exists(documents)) << documents;
    fs::create_directories(documents);
    // The files to import: the demo's kick and snare, in the Music folder of quenda's home, where
    // the open panel opens while nothing has been picked yet.
    const fs::path drop = home / "Music";
    fs::create_directories(drop);
    for (const char* file : {"Kick.wav", "Snare.wav"}) {
        fs::copy_file(sessions / "Demo" / "Audio Files" / file, drop / file);
    }
    const fs::path made = documents / "Smoke Import" / "Smoke Import.ptx";
    quenda::smoke::QuendaProcess app(builtProgram(QUENDA_SMOKE_QUENDA_RELATIVE), runtime, configuration, drop);
    auto& driver = app.driver();
    const auto step = [&](const std::string& name) { driver.grab(smokeOutputFolder() / ("import-" + name + ".png")); };
    try {
        quenda::smoke::signUpToDashboard(driver, backend, step);

        // "or choose files…" on the import card: the program's open panel, the file, Open. The
        // import screen comes with the file's track in its editor.
        driver.click("mainContent/workflowDropZone");
        const std::string files = "filePickerList";
        driver.waitFor(files + "/[fileName=Kick.wav]");
        driver.click(files + "/[fileName=Kick.wav]");
        step("1-file-chosen");
        driver.click("filePickerOpenButton");
        driver.call({{"op", "wait"}, {"object", files}, {"absent", true}});
        importWait(driver, "mainContent/contentView", "viewModel.currentScreen", 3);
        importWait(driver, "mainContent/contentView", "viewModel.trackCount", 1, 90000);
        importWait(driver, "windowSizing", "resizing", false);

        // The editor page's "+": the same panel, where the kick was picked; the snare, Open; its
        // track joins the kick's.
        const std::string screen = "mainContent/importSessionView";
        driver.click(screen + "/trackListAdd");
        driver.waitFor(files + "/[fileName=Snare.wav]");
        driver.click(files + "/[fileName=Snare.wav]");
        driver.click("filePickerOpenButton");
        driver.call({{"op", "wait"}, {"object", files}, {"absent", true}});
        importWait(driver, "mainContent/contentView", "viewModel.trackCount", 2, 90000);
        step("2-import-editor");

        // Next: the session-settings page, its destination card seeded with the session open in
        // Pro Tools, and "Import" held back until the destination is ready.
        const std::string primary = screen + "/bottomNavigationBar/bottomBarPrimaryButton";
        EXPECT_EQ(driver.read(primary), "Next");
        driver.click(primary);
        importWait(driver, "mainContent/contentView", "viewModel.importSubScreen", 1);
        importWait(driver, primary, "text", "Import");
        const std::string card = screen + "/destinationCard";
        driver.waitFor(card + "/destinationTypes/segment1");
        step("3-session-settings");

        // New Session "Smoke Import" in the default folder; Create in Pro Tools, then the done line
        // once the simulated Pro Tools has made and opened it and its I/O has been read.
        driver.click(card + "/destinationTypes/segment1");
        driver.waitFor(card + "/sessionName");
        driver.type(card + "/sessionName", "Smoke Import");
        importWait(driver, card + "/folderLabel", "text", "Documents");
        importWait(driver, card + "/createButton", "enabled", true);
        // Planned and not open yet, the new session offers its main output alone: the track has it.
        importWait(driver, screen, "pass.commit.statusText", "Create the session in Pro Tools (step 3).");
        const std::string route = screen + "/routingCard_0/routePickerButton";
        importWait(driver, route, "label", "Out 1-2");
        // The settings column scrolls: the button is brought into view before it is clicked.
        driver.call({{"op", "scrollTo"}, {"object", card + "/createButton"}});
        step("4-new-session-planned");
        driver.click(card + "/createButton");
        importWait(driver, card + "/creationStatus/statusText", "text",
                   "Created and open in Pro Tools \u2014 its I/O has been read.", 90000);
        step("5-session-created");
        EXPECT_TRUE(fs::exists(made)) << made;

        // The kick's route, filled in while the session was planned, is kept once its I/O was read:
        // the drums' bus of the settings is not in the new session, which the routing step says.
        importWait(driver, route, "label", "Out 1-2");
        importWait(driver, screen + "/routeFallbackWarning", "message",
                   "\u201cDrums Bus\u201d isn\u2019t available in this session. Those tracks are routed to "
                   "\u201cOut 1-2\u201d instead.");
        EXPECT_EQ(driver.read(screen + "/routingCard_0/trackName"), "Kick");
        EXPECT_EQ(driver.read(screen + "/routingCard_1/trackName"), "Snare");
        step("6-routes");

        // "Import": the confirmation with the plan; Keep Editing goes back to the page, whose "Add
        // to Queue" queues the job: the toast says so, and the job as the queue stored it is the
        // golden payload, whole.
        importWait(driver, screen, "pass.commit.canCommit", true);
        driver.click(primary);
        driver.waitFor("organizeConfirmButton");
        EXPECT_EQ(driver.read("organizeConfirmationTitle"), "Import into Pro Tools?");
        EXPECT_EQ(driver.read("organizeConfirmButton"), "Import 2 Tracks");
        EXPECT_EQ(driver.read("organizeConfirmationPlan"),
                  "Into \u201cSmoke Import\u201d, already created and open in Pro Tools at Session Start, placed In "
                  "Routing Folder.");
        step("7-import-confirmation");
        driver.click("organizeKeepEditingButton");
        driver.call({{"op", "wait"}, {"object", "organizeConfirmButton"}, {"absent", true}});
        driver.click(screen + "/bottomNavigationBar/bottomBarSecondaryButton");
        importWait(driver, "commitToastText", "text", "Added \u201cSmoke Import\u201d to the queue");
        step("8-import-queued");
        expectStoredPayloadIsGolden(home, scratch.path().toStdString());

        // The queue's Start runs the job on the processing screen; the new session then holds both
        // tracks.
        driver.click("mainContent/contentToolbar/queueButton");
        const std::string queue = "mainContent/processingView";
        driver.waitFor(queue + "/processingBottomBar/bottomBarPrimaryButton");
        // A click on a screen still sliding in lands beside its button: the screen comes to rest first.
        importWait(driver, "windowSizing", "resizing", false);
        importWait(driver, queue, "parent.x", 0);
        importWait(driver, queue + "/processingBottomBar/bottomBarPrimaryButton", "text", "Start");
        // The click waits for the bar's button to rest where the settled bar puts it.
        driver.click(queue + "/processingBottomBar/bottomBarPrimaryButton");
        importWait(driver, queue, "viewModel.isProcessing", true);
        driver.call({{"op", "wait"},
                     {"object", queue},
                     {"property", "viewModel.statusLine"},
                     {"equals", "All 1 session complete."},
                     {"timeout", 110000}},
                    120s);
        step("9-import-completed");
        const std::vector<std::string> names = readTrackNames(proTools.port());
        for (const char* name : {"Kick", "Snare"}) {
            EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
        }

        driver.trigger("quitAction");
    } catch (const std::exception& failure) {
        try {
            step("failed");
        } catch (const std::exception&) {
        }
        FAIL() << failure.what() << "\n--- quenda's output:\n" << app.standardError();
    }
    EXPECT_EQ(app.awaitExit(30s), 0) << app.standardError();
    // The road logged each step as the import screen does it.
    const std::string log = app.standardError();
    EXPECT_NE(log.find("prepareDestination: "), std::string::npos) << log;
    EXPECT_NE(log.find("route rescan: "), std::string::npos) << log;
}

} // namespace

// The import road of the whole application against the two stand-ins: a file chosen on the
// dashboard's import card through the desktop's own dialog, the import screen's session-settings
// page, a new session "Smoke Import" made in Pro Tools in the run's own (temporary) home folder,
// its done line, and the route the track was given before and after.

#include "QuendaProcess.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;
using quenda::smoke::builtProgram;
using quenda::smoke::DriverConnection;
using quenda::smoke::makePrivateFolder;
using quenda::smoke::smokeOutputFolder;

void importWait(DriverConnection& driver, const std::string& object, const std::string& property, const json& value,
                int timeoutMs = 10000)
{
    driver.call({{"op", "wait"}, {"object", object}, {"property", property}, {"equals", value}, {"timeout", timeoutMs}},
                std::chrono::milliseconds(timeoutMs) + 10s);
}

// The stand-ins' configuration, with whole allocation stacks for the sanitizer (Qt's dialogs leak
// their icons' images at exit, which the suppressions know by frames deep in those stacks).
std::vector<std::pair<QString, QString>> importConfiguration(const backendsim::test::BackendSimProcess& backend,
                                                             int port)
{
    auto configuration = quenda::smoke::standInConfiguration(backend, port);
    const QString sanitizer = qEnvironmentVariable("ASAN_OPTIONS");
    configuration.emplace_back("ASAN_OPTIONS",
                               (sanitizer.isEmpty() ? QString() : sanitizer + u':') + "fast_unwind_on_malloc=0");
    return configuration;
}

TEST(QuendaSmokeImport, AChosenFileGoesToANewSessionMadeInProToolsWithItsRouteFilledIn)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const fs::path runtime = makePrivateFolder(scratch.path().toStdString(), "runtime");
    const fs::path sessions = fs::path(scratch.path().toStdString()) / "sessions";
    backendsim::test::BackendSimProcess backend;
    quenda::smoke::PtsimProcess proTools(builtProgram(QUENDA_SMOKE_PTSIM_RELATIVE), runtime, sessions);
    // The file to import: the demo's kick, in a folder of its own where the dialog opens.
    const fs::path drop = fs::path(scratch.path().toStdString()) / "drop";
    fs::create_directories(drop);
    fs::copy_file(sessions / "Demo" / "Audio Files" / "Kick.wav", drop / "Kick.wav");
    // New sessions go to the Documents folder of the home the desktop's wrapper made for this run
    // alone.
    const fs::path home = qEnvironmentVariable("HOME").toStdString();
    ASSERT_TRUE(home.string().find("quenda-desktop.") != std::string::npos) << home;
    const fs::path documents = home / "Documents";
    fs::create_directories(documents);
    const fs::path made = documents / "Smoke Import" / "Smoke Import.ptx";
    quenda::smoke::QuendaProcess app(builtProgram(QUENDA_SMOKE_QUENDA_RELATIVE), runtime,
                                     importConfiguration(backend, proTools.port()), drop);
    auto& driver = app.driver();
    const auto step = [&](const std::string& name) { driver.grab(smokeOutputFolder() / ("import-" + name + ".png")); };
    try {
        quenda::smoke::signUpToDashboard(driver, backend, step);

        // "or choose files…" on the import card: the desktop's dialog, the file, Open. The import
        // screen comes with the file's track in its editor.
        driver.click("mainContent/workflowDropZone");
        const std::string files = "fileDialogListView";
        driver.waitFor(files + "/[fileName=Kick.wav]");
        driver.click(files + "/[fileName=Kick.wav]");
        step("1-file-chosen");
        driver.click("[text=Open]");
        driver.call({{"op", "wait"}, {"object", files}, {"absent", true}});
        importWait(driver, "mainContent/contentView", "viewModel.currentScreen", 3);
        importWait(driver, "mainContent/contentView", "viewModel.trackCount", 1, 90000);
        importWait(driver, "windowSizing", "resizing", false);
        step("2-import-editor");

        // Session Settings: the destination card, seeded with the session open in Pro Tools.
        driver.click("mainContent/sessionPlaceholder/pageButton");
        const std::string card = "mainContent/importPageSlot/destinationCard";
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
        const std::string route = "mainContent/importPageSlot/routingCard_0/routePickerButton";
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
        importWait(driver, "mainContent/importPageSlot/routeFallbackWarning", "message",
                   "\u201cDrums Bus\u201d isn\u2019t available in this session. Those tracks are routed to "
                   "\u201cOut 1-2\u201d instead.");
        EXPECT_EQ(driver.read("mainContent/importPageSlot/routingCard_0/trackName"), "Kick");
        step("6-routes");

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

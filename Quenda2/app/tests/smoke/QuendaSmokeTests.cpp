// The whole application against the two stand-ins, as a person would meet it the first time:
// quenda, the simulated Pro Tools with its demo session and the backend stand-in, each a process
// of its own, on a desktop of their own (with-desktop.sh). A screenshot of each step goes to
// QuendaSmokeTests-output/ beside the test executable.

#include "QuendaProcess.h"
#include "SmokeFirstStart.h"
#include "SmokeProToolsReads.h"

#include <TestSupport/Async.h>

#include <Quenda2/platform/AppIdentity.h>
#include <Quenda2/settings/SettingsManager.h>

#include <SystemKit/defaults/UserDefaults.h>

#include <VeltoProToolsKit/client/GRPCPTSLClient.h>
#include <VeltoProToolsKit/transport/GRPCChannelPTSLTransport.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// What a preview changes in the simulated Pro Tools, read over its scripting service as any
// client would: the transport, each track's solo and mute, and the timeline selection.
struct ProToolsPlayState {
    std::string transport;
    std::vector<std::string> soloedOrMuted;
    std::optional<ptk::SelectionRange> selection;
};

ProToolsPlayState readPlayState(int port)
{
    auto transport = std::make_shared<ptk::GRPCChannelPTSLTransport>("127.0.0.1", port);
    ptk::GRPCPTSLClient client("127.0.0.1", port, transport, "smoke", ptk::PTSLHeaderVersion::v2025_10,
                               ptk::RegistrationIdentity{"Velto", "Quenda Smoke"});
    quenda::test::runTask(client.connect("Velto", "Quenda Smoke"));
    ProToolsPlayState state;
    const ptk::PTSLTransportState now = quenda::test::runTask(client.transportState());
    state.transport = now.kind() == ptk::PTSLTransportState::Case::stopped ? "stopped" : "rolling";
    for (const ptk::TrackIsolationState& track : quenda::test::runTask(client.isolationSnapshot())) {
        if (track.isSoloed || track.isMuted) {
            state.soloedOrMuted.push_back(track.name + (track.isSoloed ? " solo" : "") + (track.isMuted ? " mute" : ""));
        }
    }
    state.selection = quenda::test::runTask(client.timelineSelection());
    return state;
}
// The application's settings folder in its config folder `config` (where its identity puts it
// under the XDG config folder).
QString settingsFolder(const fs::path& config)
{
    const QString ownConfig = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString relative =
        QDir(ownConfig).relativeFilePath(sk::UserDefaults::defaultFolder(quenda::applicationIdentity()));
    return QDir(QString::fromStdString(config.string())).filePath(relative);
}

// The permissions of the settings file as the application left it (opening it here would tighten them).
fs::perms settingsFilePermissions(const fs::path& config)
{
    const fs::path file = fs::path(settingsFolder(config).toStdString())
                          / (quenda::applicationIdentity().defaultsDomain + ".plist");
    return fs::status(file).permissions();
}

// The import categories as the application keeps them in its settings file.
nlohmann::json storedImportCategories(const fs::path& config)
{
    const QString folder = settingsFolder(config);
    const auto defaults = sk::UserDefaults::open(quenda::applicationIdentity().defaultsDomain, folder);
    const std::optional<sk::Data> stored = defaults->data(quenda::SettingsManager::importDefaultsKey);
    if (!stored) {
        return nullptr;
    }
    const nlohmann::json record = nlohmann::json::parse(stored->begin(), stored->end(), nullptr, false);
    return record.is_object() ? record.value("categories", nlohmann::json()) : nullptr;
}

using quenda::smoke::builtProgram;
using quenda::smoke::readTracks;
using quenda::smoke::makePrivateFolder;
using quenda::smoke::smokeOutputFolder;

TEST(QuendaSmoke, SignsUpOrganisesPreviewsAndExportsTheDemoSessionThroughTheQueueAndQuitsLeavingNothingRunning)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const fs::path runtime = makePrivateFolder(scratch.path().toStdString(), "runtime");
    const fs::path shots = smokeOutputFolder();

    // The demo session where the test can read what Pro Tools bounced into it.
    const fs::path sessions = fs::path(scratch.path().toStdString()) / "sessions";
    const fs::path bounced = sessions / "Demo" / "Bounced Files";
    // The desktop's opener, as quenda finds it on its path: it writes down what it was asked to show.
    const fs::path revealLog = fs::path(scratch.path().toStdString()) / "opened.txt";
    const fs::path bin = quenda::smoke::writeRecordingOpener(fs::path(scratch.path().toStdString()) / "bin");

    backendsim::test::BackendSimProcess backend;
    quenda::smoke::PtsimProcess proTools(builtProgram(QUENDA_SMOKE_PTSIM_RELATIVE), runtime, sessions);
    auto configuration = quenda::smoke::standInConfiguration(backend, proTools.port());
    configuration.emplace_back("PATH", QString::fromStdString(bin.string()) + ":" + qEnvironmentVariable("PATH"));
    configuration.emplace_back("QUENDA_SMOKE_OPENED_LOG", QString::fromStdString(revealLog.string()));
    // quenda opens the web engine of the notification pages, whose libraries leave allocations at
    // exit: the leak check of quenda also leaves those aside (through complete stacks, since the
    // engine is built without frame pointers), beside the tree's own suppressions.
    configuration.push_back(quenda::smoke::webEngineLeakSuppressions(scratch.path().toStdString()));
    configuration.emplace_back("ASAN_OPTIONS", qEnvironmentVariable("ASAN_OPTIONS") + ":fast_unwind_on_malloc=0");
    const quenda::smoke::PrivateHome home = quenda::smoke::firstStart(scratch.path().toStdString(), configuration);
    quenda::smoke::QuendaProcess app(builtProgram(QUENDA_SMOKE_QUENDA_RELATIVE), runtime, configuration);
    auto& driver = app.driver();
    const auto step = [&](const std::string& name) { driver.grab(shots / (name + ".png")); };
    const auto settingsStep = [&](const std::string& name) {
        driver.call({{"op", "grab"}, {"object", "preferences"}, {"path", (shots / (name + ".png")).string()}});
    };
    const auto waitUntil = [&](const std::string& object, const std::string& property, const nlohmann::json& value) {
        driver.call({{"op", "wait"}, {"object", object}, {"property", property}, {"equals", value}});
    };
    // The window no longer resizing: what is clicked next stays where it is.
    const auto windowSettled = [&] { waitUntil("windowSizing", "resizing", false); };
    // A screen slides in from the trailing edge: clicks wait until it is in place.
    const auto inPlace = [&](const std::string& screen) { waitUntil(screen, "parent.x", 0); };
    const auto onScreen = [&](int screen) { waitUntil("mainContent/contentView", "viewModel.currentScreen", screen); };
    // The export screen, read and in place.
    const auto exportReady = [&] {
        waitUntil("mainContent/exportSessionView", "controller.isReady", true);
        inPlace("mainContent/exportSessionView");
    };

    std::optional<ProToolsPlayState> beforePreview;
    try {
        driver.awaitEvent("firstFrame");
        // A first start has no stored sign-in: the gates pass (the simulated Pro Tools runs and
        // its desktop trusts us) and the sign-up screen is shown.
        driver.waitFor("signUpView/submitButton");
        step("1-sign-up");

        const std::string email = "smoke@example.com";
        driver.type("signUpView/firstNameField", "Ada");
        driver.type("signUpView/lastNameField", "Lovelace");
        driver.type("signUpView/emailField", email);
        driver.type("signUpView/passwordField", "correct horse");
        driver.type("signUpView/confirmPasswordField", "correct horse");
        step("2-sign-up-filled");
        driver.click("signUpView/submitButton");

        driver.waitFor("verifyCodeView/codeInput");
        step("3-verification-code");
        // The sixth digit verifies at once.
        driver.type("verifyCodeView/codeInput", backend.latestCode(email));
        step("4-verification-code-entered");

        // Signed in, the main window grows to its size; the first time, it asks whether to open
        // Pro Tools by itself.
        driver.waitFor("autoLaunchPrompt/autoLaunchNotNowButton");
        windowSettled();
        step("5-auto-launch-prompt");
        driver.click("autoLaunchPrompt/autoLaunchNotNowButton");
        // The first start offers the guided tour's hub: its welcome page, then its stage at the
        // walkthrough's second cue; two Escapes leave onboarding.
        quenda::smoke::leaveOnboardingHub(driver, [&](const std::string& name) { step("5-" + name); }, true);

        // A run in which onboarding showed pops nothing up: once the window has settled, the
        // stand-in's due notification waits in the bell and nothing dims the dashboard.
        waitUntil("mainContent/notificationPresenterLayer", "presenter.hasSettled", true);
        EXPECT_EQ(driver.read("mainContent/popupOverlayLoader", "active"), "false");
        EXPECT_EQ(driver.read("mainContent/contentView", "viewModel.notifications.lastPoppedID"), "0");

        // Settings opens on Import & Organize. Drums, the first category, goes to the reverb bus
        // that both the default session template and the demo session have, and takes a colour
        // of the palette, both through their pickers' pop-overs.
        driver.trigger("settingsAction");
        const std::string drums = "preferences/importCategoryRow_0";
        const std::string drumsRoute = drums + "/importRoutePicker/routePickerButton";
        driver.waitFor(drumsRoute);
        driver.click(drumsRoute);
        driver.waitFor("preferences/routePickerOption_Reverb Bus");
        settingsStep("5a-settings-import-route");
        driver.click("preferences/routePickerOption_Reverb Bus");
        driver.call({{"op", "wait"}, {"object", "preferences/routePickerPopover"}, {"absent", true}});
        waitUntil(drumsRoute, "label", "Reverb Bus");
        driver.click(drums + "/importCategorySwatch/swatchButton");
        driver.waitFor("preferences/swatch_3_10");
        settingsStep("5a-settings-import-colour");
        driver.click("preferences/swatch_3_10");
        driver.call({{"op", "wait"}, {"object", "preferences/swatchPopover"}, {"absent", true}});
        const auto drumsColour =
            static_cast<std::uint32_t>(std::stod(driver.read(drums + "/importCategorySwatch", "argb")));

        // Settings: an export category renamedCategory, the window closed, the name there on reopening.
        const std::string categoryNameField = "preferences/exportCategoryRow_0/categoryNameField";
        // The window opens on Import & Organize; the click waits for the row to be on the screen
        // and at rest, as a person's would.
        driver.click("preferences/sidebarRow_export");
        driver.waitFor(categoryNameField);
        const std::string shippedName = driver.read(categoryNameField);
        driver.type(categoryNameField, "Stem ");
        const std::string renamedCategory = driver.read(categoryNameField);
        EXPECT_NE(renamedCategory, shippedName);
        step("5a-settings-export");
        driver.call({{"op", "close"}, {"object", "preferences"}});
        driver.call({{"op", "wait"}, {"object", "preferences"}, {"absent", true}});
        // What the pickers chose is in the settings file, which may name the account too: only the
        // user may read it.
        EXPECT_EQ(settingsFilePermissions(home.config), fs::perms::owner_read | fs::perms::owner_write);
        const nlohmann::json categories = storedImportCategories(home.config);
        if (!categories.is_array() || categories.empty()) {
            throw std::runtime_error("no import categories in the settings file: " + categories.dump());
        }
        EXPECT_EQ(categories[0].value("name", ""), "Drums") << categories[0].dump();
        EXPECT_EQ(categories[0].value("route", ""), "Reverb Bus") << categories[0].dump();
        EXPECT_EQ(categories[0].value("colorArgb", 0u), drumsColour) << categories[0].dump();
        driver.trigger("settingsAction");
        driver.waitFor(categoryNameField);
        EXPECT_EQ(driver.read(categoryNameField), renamedCategory);
        // Log Out in Account closes the window and brings the main window back to the account
        // screens, where the account signs in again.
        driver.click("preferences/sidebarRow_account");
        driver.waitFor("preferences/logOutButton");
        step("5a-settings-account");
        driver.click("preferences/logOutButton");
        driver.call({{"op", "wait"}, {"object", "preferences"}, {"absent", true}});
        driver.waitFor("signUpView/signInButton");
        // The window shrinks back to the account screens' size: the click waits for it.
        windowSettled();
        driver.click("signUpView/signInButton");
        driver.waitFor("signInView/submitButton");
        step("5a-signed-out");
        driver.type("signInView/emailField", email);
        driver.type("signInView/passwordField", "correct horse");
        driver.click("signInView/submitButton");
        driver.call({{"op", "wait"}, {"object", "signInView"}, {"absent", true}});
        windowSettled();
        // Signed in again, the main content is new and no tour ran while it was shown: once it has
        // settled it pops the due notification up (the bell not having been opened, it is unseen).
        // The popup is waited for, not raced: a click on the bell before the settle would hold it.
        waitUntil("mainContent/notificationPresenterLayer", "presenter.hasSettled", true);
        driver.waitFor("popupNotNowButton");
        EXPECT_EQ(driver.read("mainContent/contentView", "viewModel.notifications.lastPoppedID"), "9014");
        step("5a-notification-popup");
        driver.click("popupNotNowButton");
        driver.call({{"op", "wait"}, {"object", "popupCard"}, {"absent", true}});

        // The bell: its dot goes when it opens; a custom row opens its page in the sheet; a row
        // can be removed. Nothing in them opens a link by itself.
        const std::string bell = "mainContent/contentToolbar/notificationBellButton";
        EXPECT_EQ(driver.read(bell, "model.hasUnread"), "true");
        driver.click(bell + "/bellButton");
        driver.waitFor("notificationRow-0");
        EXPECT_EQ(driver.read(bell, "model.hasUnread"), "false");
        step("5b-notification-bell");
        driver.click("notificationRow-0/rowOpenButton");
        driver.waitFor("pageSheetCloseButton");
        step("5c-notification-page");
        driver.click("pageSheetCloseButton");
        waitUntil(bell, "model.showsBigPage", false);
        driver.click(bell + "/bellButton");
        driver.waitFor("notificationRow-0");
        const auto shownBefore = driver.read("mainContent/contentView", "viewModel.notifications.visibleCount");
        driver.click("notificationRow-0/rowRemoveButton");
        EXPECT_EQ(driver.read("mainContent/contentView", "viewModel.notifications.visibleCount"),
                  std::to_string(std::stoi(shownBefore) - 1));
        driver.click(bell + "/bellButton");
        waitUntil(bell, "model.isShowingPopover", false);
        // The reading state the next start begins from: the newest seen, none popped yet.
        EXPECT_EQ(driver.read("mainContent/contentView", "viewModel.notifications.lastSeenID"), "9022");
        EXPECT_EQ(driver.read("mainContent/contentView", "viewModel.notifications.lastPoppedID"), "9014");
        EXPECT_FALSE(fs::exists(revealLog)) << "a notification opened " << quenda::smoke::readText(revealLog);

        // The dashboard, with the simulated Pro Tools' demo session open.
        driver.call({{"op", "wait"},
                     {"object", "mainContent/organizePTStatus/cardTitle"},
                     {"property", "text"},
                     {"equals", "Demo"}});
        EXPECT_EQ(driver.read("mainContent/organizePTStatus/cardSubtitle"), "48 kHz · 24-bit");
        EXPECT_EQ(driver.read("mainContent/exportPTStatus/cardTitle"), "Demo");
        windowSettled();
        step("6-dashboard");

        // Organise on the open session: the session loads into the editor (the demo's four
        // audio tracks) on the organise screen's editor page.
        driver.click("mainContent/organizePTStatus");
        driver.waitFor("mainContent/organizeSessionView");
        // The four files are decoded before their lanes arrive, which a loaded machine takes its
        // time over.
        driver.call({{"op", "wait"},
                     {"object", "mainContent/contentView"},
                     {"property", "viewModel.trackCount"},
                     {"equals", 4},
                     {"timeout", 90000}},
                    120s);
        step("7-organise");
        // The editor's control bar above the organise editor page, as the edit screen sets it up:
        // a fresh preference counts bars and beats; its badge switches the LCD to seconds.
        const std::string controlBar = "mainContent/organizeSessionView/multiTrackControlBar";
        const std::string lcd = controlBar + "/lcdReadout";
        driver.waitFor(lcd);
        EXPECT_EQ(driver.read(lcd), "1|1|000");
        EXPECT_EQ(driver.read(controlBar + "/gridMenu"), "Grid 1/4");
        EXPECT_EQ(driver.read(controlBar + "/signatureMenu"), "4/4");
        step("7a-organise-bars-and-beats");
        driver.click(controlBar + "/lcdUnitBadge");
        waitUntil(lcd, "text", "00:00.00");
        // A half-second grid.
        driver.click(controlBar + "/gridMenu");
        waitUntil(controlBar + "/gridMenu/gridMenuMenu", "opened", true);
        driver.click("row:0.5 s");
        waitUntil(controlBar + "/gridMenu", "text", "Grid 0.5 s");
        step("7b-organise-half-second-grid");
        // A second of playback on the desktop's sound server: the LCD's seconds advance.
        driver.click(controlBar + "/playPauseButton");
        waitUntil(controlBar, "model.isPlaying", true);
        const auto playedUntil = std::chrono::steady_clock::now() + 15s;
        std::string reading = driver.read(lcd);
        while (reading < "00:01.00" && std::chrono::steady_clock::now() < playedUntil) {
            reading = driver.read(lcd);
        }
        EXPECT_GE(reading, "00:01.00");
        step("7c-organise-playing");
        driver.click(controlBar + "/playPauseButton");
        waitUntil(controlBar, "model.isPlaying", false);
        // The canvas below the bar: the demo's four tracks in its headers; a click on the second
        // lane selects that track and moves the playhead; the first track renamed and muted.
        const std::string canvas = "mainContent/organizeSessionView/multiTrackCanvas";
        driver.waitFor(canvas + "/trackHeader3");
        std::set<std::string> shownNames;
        for (int i = 0; i < 4; ++i) {
            shownNames.insert(driver.read(canvas + "/trackHeader" + std::to_string(i) + "/trackName"));
        }
        EXPECT_EQ(shownNames, (std::set<std::string>{"Kick", "Snare", "Bass", "Keys"}));
        // The lanes draw the clips' waveforms with the backend resolved for the canvas: the GPU
        // overlay under the lanes, or a shape canvas in each card; once the peaks are in, the
        // visible channels have their lanes.
        const auto drawnUntil = std::chrono::steady_clock::now() + 15s;
        std::string backend = driver.read(canvas, "waveformBackend");
        while (backend.empty() && std::chrono::steady_clock::now() < drawnUntil) {
            backend = driver.read(canvas, "waveformBackend");
        }
        EXPECT_TRUE(backend == "metal" || backend == "shape") << backend;
        const std::string waveforms = canvas + (backend == "metal" ? "/waveformOverlay" : "/clipWaveform");
        driver.waitFor(waveforms);
        std::string lanes = driver.read(waveforms, "laneCount");
        while (lanes == "0" && std::chrono::steady_clock::now() < drawnUntil) {
            lanes = driver.read(waveforms, "laneCount");
        }
        EXPECT_NE(lanes, "0");
        step("7d-organise-canvas");
        const std::string playheadBefore = driver.read(canvas, "playheadX");
        driver.click(canvas + "/laneClickCatcher1");
        waitUntil(canvas + "/trackHeader1", "isSelected", true);
        EXPECT_NE(driver.read(canvas, "playheadX"), playheadBefore);
        step("7e-organise-lane-selected");
        const std::string firstName = canvas + "/trackHeader0/trackName";
        const std::string renamed = driver.read(firstName) + " In";
        driver.call({{"op", "doubleClick"}, {"object", firstName}});
        const std::string nameField = canvas + "/trackHeader0/trackNameField";
        driver.waitFor(nameField);
        driver.type(nameField, " In");
        driver.call({{"op", "key"}, {"object", nameField}, {"key", "Return"}});
        waitUntil(firstName, "text", renamed);
        driver.click(canvas + "/trackHeader0/trackMuteSolo/muteCell");
        waitUntil(canvas + "/trackHeader0", "isMuted", true);
        step("7f-organise-renamed-and-muted");
        // The third and fourth tracks renamed at once: a click on the first's header and a
        // Ctrl-click on the second's select both, the header's menu offers "Rename Tracks…", and
        // Batch Rename's Format mode names them "Gtr 1" and "Gtr 2" in the editor's order.
        const std::string thirdHeader = canvas + "/trackHeader2";
        const std::string fourthHeader = canvas + "/trackHeader3";
        const std::map<std::string, std::string> batchRenamed{
            {driver.read(thirdHeader + "/trackName"), "Gtr 1"}, {driver.read(fourthHeader + "/trackName"), "Gtr 2"}};
        driver.click(thirdHeader + "/trackHeaderPress2");
        waitUntil(thirdHeader, "isSelected", true);
        driver.click(fourthHeader + "/trackHeaderPress3", {"Ctrl"});
        waitUntil(fourthHeader, "isSelected", true);
        EXPECT_EQ(driver.read(thirdHeader, "isSelected"), "true");
        driver.rightClick(fourthHeader + "/trackHeaderPress3");
        waitUntil(fourthHeader + "/trackHeaderMenu3", "opened", true);
        driver.waitFor("[text=Rename Tracks\u2026]");
        driver.click("[text=Rename Tracks\u2026]");
        driver.waitFor("batchRenameSheet");
        driver.click("batchRenameSheet/modePicker/segment2");
        driver.waitFor("batchRenameSheet/baseNameFieldInput");
        driver.type("batchRenameSheet/baseNameFieldInput", "Gtr ");
        waitUntil("batchRenameSheet/renameButton", "enabled", true);
        step("7f2-organise-batch-rename");
        driver.click("batchRenameSheet/renameButton");
        driver.call({{"op", "wait"}, {"object", "batchRenameSheet"}, {"absent", true}});
        waitUntil(thirdHeader + "/trackName", "text", "Gtr 1");
        waitUntil(fourthHeader + "/trackName", "text", "Gtr 2");
        const auto renamedTo = [&](const std::string& name) {
            const auto found = batchRenamed.find(name);
            return found == batchRenamed.end() ? name : found->second;
        };
        // Next leads to the session-settings page, where the session's routes are read; Organize
        // opens the confirmation with the pass's plan, and its confirm button runs the pass on the
        // processing screen.
        const std::string organize = "mainContent/organizeSessionView";
        const std::string organizeNext = organize + "/bottomNavigationBar/bottomBarPrimaryButton";
        EXPECT_EQ(driver.read(organizeNext), "Next");
        driver.click(organizeNext);
        waitUntil("mainContent/contentView", "viewModel.importSubScreen", 1);
        waitUntil(organizeNext, "text", "Organize");
        waitUntil(organize, "pass.commit.canCommit", true);
        // Once the session's routes are read from Pro Tools, the first track (a Drums one) is
        // routed by its category, to the bus the settings gave Drums.
        driver.call({{"op", "wait"},
                     {"object", organize + "/routingCard_0/routePickerButton"},
                     {"property", "label"},
                     {"equals", "Reverb Bus"},
                     {"timeout", 60000}},
                    70s);
        step("7g-organise-settings-page");
        driver.click(organizeNext);
        driver.waitFor("organizeConfirmButton");
        EXPECT_EQ(driver.read("organizeConfirmationTitle"), "Organize a Pro Tools session?");
        EXPECT_EQ(driver.read("organizeConfirmButton"), "Organize 4 Tracks");
        step("7h-organise-confirmation");
        driver.click("organizeConfirmButton");
        const std::string organizeQueue = "mainContent/processingView";
        driver.call({{"op", "wait"},
                     {"object", organizeQueue},
                     {"property", "viewModel.statusLine"},
                     {"equals", "All 1 session complete."},
                     {"timeout", 110000}},
                    120s);
        step("7i-organise-completed");
        // Pro Tools now holds the renamed track, as its scripting service tells any client, and
        // both Drums tracks (the renamed first one and the other) carry the colour and the output
        // the settings gave Drums; Bass, of another category, keeps the main output. (The
        // scripting service tells no output: the Edit window's I/O view does, read at ptsim's
        // terminal.)
        const std::string otherDrums = renamed == "Kick In" ? "Snare" : "Kick";
        std::map<std::string, std::uint32_t> organisedColours;
        for (const ptk::Track& track : readTracks(proTools.port())) {
            organisedColours[track.name] = track.color;
        }
        EXPECT_TRUE(organisedColours.contains(renamed)) << renamed;
        EXPECT_TRUE(organisedColours.contains("Gtr 1") && organisedColours.contains("Gtr 2"));
        EXPECT_EQ(organisedColours[renamed], drumsColour) << renamed;
        EXPECT_EQ(organisedColours[otherDrums], drumsColour) << otherDrums;
        const std::string outputs = proTools.command("outputs");
        for (const std::string& routed : {renamed + " \u2192 Reverb Bus", otherDrums + " \u2192 Reverb Bus",
                                          renamedTo("Bass") + " \u2192 Out 1-2"}) {
            EXPECT_NE(outputs.find(routed), std::string::npos) << outputs;
        }
        // Clearing the finished job empties the queue, which goes home by itself.
        inPlace(organizeQueue);
        driver.click(organizeQueue + "/processingBottomBar/bottomBarSecondaryButton");
        onScreen(0);
        driver.call({{"op", "wait"}, {"object", organizeQueue}, {"absent", true}});
        windowSettled();
        // The queue, from there: nothing queued.
        driver.click("mainContent/contentToolbar/queueButton");
        driver.waitFor("mainContent/processingView/processingEmptyState");
        step("8-queue");

        // Export on the open session: the session is read, a full-mix print is made in the print
        // editor, previewed in Pro Tools, and Print hands it to the queue.
        windowSettled();
        inPlace("mainContent/processingView");
        driver.click("mainContent/processingView/backToHomeButton");
        onScreen(0);
        windowSettled();
        driver.click("mainContent/exportPTStatus");
        windowSettled();
        exportReady();
        step("9-export");
        driver.click("mainContent/exportSessionView/createButton");
        driver.waitFor("printEditorSheet/saveButton");
        driver.click("printEditorSheet/modeControl/segment2");
        step("10-print-editor");
        driver.click("printEditorSheet/saveButton");
        driver.call({{"op", "wait"},
                     {"object", "mainContent/exportSessionView"},
                     {"property", "controller.isEditorPresented"},
                     {"equals", false}});

        // The preview: the simulated Pro Tools plays the whole mix, the bar under the row shows its
        // envelope and clock; stopping it puts the session's solos, mutes and selection back.
        const std::string printsList = "mainContent/exportSessionView/printsListView";
        // The new print has no name of its own: the list numbers it, and its file is named so.
        const std::string listedName = driver.read(printsList + "/customSection/printName");
        EXPECT_TRUE(listedName.starts_with("Print ")) << listedName;
        driver.click("mainContent/exportSessionView/previewButton");
        driver.call({{"op", "wait"},
                     {"object", "mainContent/exportSessionView/previewBar"},
                     {"property", "viewModel.isPlaying"},
                     {"equals", true}});
        driver.call({{"op", "wait"},
                     {"object", "mainContent/exportSessionView/previewBar"},
                     {"property", "viewModel.showsEnvelope"},
                     {"equals", true}});
        EXPECT_EQ(driver.read("mainContent/exportSessionView/previewButton", "help"), "Pause preview");
        // The bar unfolds under its row: the stop button is clicked where it comes to rest.
        driver.call({{"op", "wait"},
                     {"object", "mainContent/exportSessionView/previewFold"},
                     {"property", "folding"},
                     {"equals", false}});
        step("11-preview");
        driver.click("mainContent/exportSessionView/previewStopButton");
        driver.call(
            {{"op", "wait"}, {"object", printsList}, {"property", "viewModel.preview.phase"}, {"equals", "idle"}});
        EXPECT_EQ(driver.read("mainContent/exportSessionView/previewButton", "help"), "Preview this print");

        // The new print is selected: the bar's forward button leads to the print settings, and
        // there it reads Print.
        driver.click("mainContent/exportSessionView/exportBottomBar/bottomBarPrimaryButton");
        driver.call({{"op", "wait"},
                     {"object", "mainContent/exportSessionView/exportBottomBar/bottomBarPrimaryButton"},
                     {"property", "enabled"},
                     {"equals", true}});
        // The print settings slide and fade in: the picture waits for them to come to rest.
        waitUntil("mainContent/exportSessionView/exportSettingsSlot/pageLoader", "x", 0);
        waitUntil("mainContent/exportSessionView/exportSettingsSlot/pageLoader", "opacity", 1);
        step("12-print-settings");
        driver.click("mainContent/exportSessionView/exportBottomBar/bottomBarPrimaryButton");

        // The processing screen: Print has started the job, and each print's step completes.
        const std::string queue = "mainContent/processingView";
        driver.waitFor(queue + "/queueJobRow-0");
        inPlace(queue);
        step("13-export-processing");
        driver.call({{"op", "wait"},
                     {"object", queue},
                     {"property", "viewModel.statusLine"},
                     {"equals", "All 1 session complete."}},
                    120s);
        EXPECT_EQ(driver.read(queue + "/queueJobRow-0/statusBadge"), "Completed");
        EXPECT_EQ(driver.read(queue + "/processingBottomBar/bottomBarPrimaryButton"), "Start");
        step("14-export-completed");

        // Reveal hands the session's bounce folder to the desktop (here a stand-in opener that
        // writes down what it was given).
        driver.click(queue + "/queueJobRow-0/jobRevealButton");
        const auto revealDeadline = std::chrono::steady_clock::now() + 10s;
        while (!fs::exists(revealLog) && std::chrono::steady_clock::now() < revealDeadline) {
            std::this_thread::sleep_for(20ms);
        }
        // xdg-open is given the folder's own path.
        const QString opened = QString::fromStdString(quenda::smoke::readText(revealLog)).trimmed();
        EXPECT_EQ(opened.toStdString(), bounced.string());

        // What Pro Tools bounced: the full mix of the demo's 4 s, as the export settings ask for
        // it (a 48 kHz, 24-bit stereo WAV), named as the list showed the print.
        std::vector<quenda::smoke::AudioFileFacts> files;
        for (const auto& entry : fs::directory_iterator(bounced)) {
            files.push_back(quenda::smoke::audioFileFacts(entry.path()));
        }
        ASSERT_EQ(files.size(), 1u) << quenda::smoke::describe(files);
        EXPECT_EQ(files[0].name, listedName + ".wav") << quenda::smoke::describe(files);
        EXPECT_EQ(files[0].format, "WAV 24-bit PCM") << quenda::smoke::describe(files);
        EXPECT_EQ(files[0].sampleRate, 48000);
        EXPECT_EQ(files[0].channels, 2);
        EXPECT_EQ(files[0].frames, 4 * 48000) << quenda::smoke::describe(files);

        // Clearing the finished job empties the queue, which goes home by itself.
        driver.click(queue + "/processingBottomBar/bottomBarSecondaryButton");
        onScreen(0);

        // A job added to the queue and reopened: Add to Queue leaves it waiting; Reopen brings its
        // prints back into the export screen and takes it off the queue. The queue slides away over
        // the dashboard first.
        driver.call({{"op", "wait"}, {"object", "mainContent/processingView"}, {"absent", true}});
        windowSettled();
        driver.click("mainContent/exportPTStatus");
        exportReady();
        if (driver.read(printsList, "viewModel.selectedCount") == "0") {
            driver.click(printsList + "/rowClickArea");
        }
        driver.click("mainContent/exportSessionView/exportBottomBar/bottomBarPrimaryButton");
        // Add to Queue comes into the bar with the print settings: it is clicked once in place.
        driver.call({{"op", "wait"},
                     {"object", "mainContent/exportSessionView/exportBottomBar/bottomBarSecondaryButton"},
                     {"property", "parent.opacity"},
                     {"equals", 1}});
        EXPECT_EQ(driver.read("mainContent/exportSessionView/exportBottomBar/bottomBarSecondaryButton"),
                  "Add to Queue");
        driver.click("mainContent/exportSessionView/exportBottomBar/bottomBarSecondaryButton");
        onScreen(0);
        driver.call({{"op", "wait"}, {"object", "mainContent/exportSessionView"}, {"absent", true}});
        windowSettled();
        driver.click("mainContent/contentToolbar/queueButton");
        driver.waitFor(queue + "/queueJobRow-0/jobReopenButton");
        inPlace(queue);
        EXPECT_EQ(driver.read(queue + "/queueJobRow-0/statusBadge"), "Queued");
        step("15-queued-job");
        driver.click(queue + "/queueJobRow-0/jobReopenButton");
        exportReady();
        EXPECT_EQ(driver.read("mainContent/contentView", "viewModel.currentScreen"), "2");
        step("16-job-reopened");
        driver.click("mainContent/contentToolbar/queueButton");
        driver.waitFor(queue + "/processingEmptyState");

        // Quitting during a preview: quenda puts Pro Tools back as it was before it goes.
        inPlace(queue);
        driver.click(queue + "/backToHomeButton");
        onScreen(0);
        windowSettled();
        driver.click("mainContent/exportPTStatus");
        exportReady();
        beforePreview = readPlayState(proTools.port());
        driver.click("mainContent/exportSessionView/previewButton");
        driver.call({{"op", "wait"},
                     {"object", "mainContent/exportSessionView/previewBar"},
                     {"property", "viewModel.isPlaying"},
                     {"equals", true}});
        step("17-quit-mid-preview");
        driver.trigger("quitAction");
    } catch (const std::exception& failure) {
        try {
            driver.grab(shots / "failed.png");
            // The settings window too, when it is open.
            settingsStep("failed-settings");
        } catch (const std::exception&) {
        }
        FAIL() << failure.what() << "\n--- quenda's output:\n" << app.standardError();
    }
    EXPECT_EQ(app.awaitExit(30s), 0) << app.standardError();
    // The preview rolled Pro Tools and, once stopped, put its selection back.
    const std::string log = app.standardError();
    EXPECT_NE(log.find("PrintPreview: 'Full Mix' rolling"), std::string::npos) << log;
    EXPECT_NE(log.find("PrintPreview: playhead back to zero, selection restored to"), std::string::npos) << log;
    EXPECT_EQ(log.find("solo/mute may be left set"), std::string::npos) << log;
    // The preview playing at quit was stopped and its solos, mutes and selection put back.
    ASSERT_TRUE(beforePreview.has_value());
    EXPECT_EQ(beforePreview->transport, "stopped");
    const ProToolsPlayState afterQuit = readPlayState(proTools.port());
    EXPECT_EQ(afterQuit.transport, "stopped");
    EXPECT_EQ(afterQuit.soloedOrMuted, beforePreview->soloedOrMuted);
    EXPECT_EQ(afterQuit.selection, beforePreview->selection);
    EXPECT_EQ(log.find("quit before the preview's solos"), std::string::npos) << log;
    EXPECT_FALSE(app.groupHasProcesses()) << "a process quenda started is still running";
    EXPECT_TRUE(proTools.isRunning());
}

TEST(QuendaSmokeSupport, OnlyTheLeakCheckersOwnFailureAtExitCountsAsACleanExit)
{
    const std::string checker = "==7==LeakSanitizer has encountered a fatal error.\n"
                                "==7==HINT: LeakSanitizer does not work under ptrace (strace, gdb, etc)\n";
    const struct {
        std::string log;
        bool clean;
    } cases[] = {
        {checker, true},
        {"notice [general] quit\n" + checker, true},
        {"", false},
        {"==7==ERROR: LeakSanitizer: detected memory leaks\n" + checker, false},
        {"==7==ERROR: AddressSanitizer: heap-use-after-free\n" + checker, false},
        {"Foo.cpp:12:3: runtime error: signed integer overflow\n" + checker, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quenda::smoke::onlyTheLeakCheckerFailed(c.log), c.clean) << c.log;
    }
}

} // namespace

// The whole application against the two stand-ins, as a person would meet it the first time:
// quenda, the simulated Pro Tools with its demo session and the backend stand-in, each a process
// of its own, on a desktop of their own (with-desktop.sh). A screenshot of each step goes to
// QuendaSmokeTests-output/ beside the test executable.

#include "QuendaProcess.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using quenda::smoke::builtProgram;
using quenda::smoke::makePrivateFolder;

fs::path smokeOutputFolder()
{
    const fs::path folder = fs::path(QCoreApplication::applicationDirPath().toStdString()) / "QuendaSmokeTests-output";
    fs::create_directories(folder);
    return folder;
}

TEST(QuendaSmoke, SignsUpWithTheMailedCodeReachesTheDashboardWithTheDemoSessionAndQuitsLeavingNothingRunning)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const fs::path runtime = makePrivateFolder(scratch.path().toStdString(), "runtime");
    const fs::path shots = smokeOutputFolder();

    backendsim::test::BackendSimProcess backend;
    quenda::smoke::PtsimProcess proTools(builtProgram(QUENDA_SMOKE_PTSIM_RELATIVE), runtime);
    quenda::smoke::QuendaProcess app(builtProgram(QUENDA_SMOKE_QUENDA_RELATIVE), runtime,
                                     quenda::smoke::standInConfiguration(backend, proTools.port()));
    auto& driver = app.driver();
    const auto step = [&](const std::string& name) { driver.grab(shots / (name + ".png")); };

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
        driver.call({{"op", "wait"}, {"object", "windowSizing"}, {"property", "resizing"}, {"equals", false}});
        step("5-auto-launch-prompt");
        driver.click("autoLaunchPrompt/autoLaunchNotNowButton");

        // The dashboard, with the simulated Pro Tools' demo session open.
        driver.call({{"op", "wait"},
                     {"object", "mainContent/organizePTStatus/cardTitle"},
                     {"property", "text"},
                     {"equals", "Demo"}});
        EXPECT_EQ(driver.read("mainContent/organizePTStatus/cardSubtitle"), "48 kHz · 24-bit");
        EXPECT_EQ(driver.read("mainContent/exportPTStatus/cardTitle"), "Demo");
        driver.call({{"op", "wait"}, {"object", "windowSizing"}, {"property", "resizing"}, {"equals", false}});
        step("6-dashboard");

        // Organise on the open session: the session loads into the editor (the demo's four
        // audio tracks), and the organise screen shows what exists of it.
        driver.click("mainContent/organizePTStatus");
        driver.waitFor("mainContent/sessionPlaceholder");
        driver.call({{"op", "wait"},
                     {"object", "mainContent/contentView"},
                     {"property", "viewModel.trackCount"},
                     {"equals", 4}});
        step("7-organise");
        // The queue, from there.
        driver.click("mainContent/contentToolbar/queueButton");
        driver.waitFor("mainContent/processingPlaceholder");
        step("8-queue");

        // Export on the open session: the session is read, a full-mix print is made in the print
        // editor, and Print hands it to the queue, which the processing screen then shows.
        // A screen slides in from the trailing edge: clicks wait until it is in place.
        driver.call({{"op", "wait"}, {"object", "windowSizing"}, {"property", "resizing"}, {"equals", false}});
        driver.call(
            {{"op", "wait"}, {"object", "mainContent/processingPlaceholder"}, {"property", "parent.x"}, {"equals", 0}});
        driver.click("mainContent/processingPlaceholder/queueHomeButton");
        driver.call({{"op", "wait"},
                     {"object", "mainContent/contentView"},
                     {"property", "viewModel.currentScreen"},
                     {"equals", 0}});
        driver.call({{"op", "wait"}, {"object", "windowSizing"}, {"property", "resizing"}, {"equals", false}});
        driver.click("mainContent/exportPTStatus");
        driver.call({{"op", "wait"}, {"object", "windowSizing"}, {"property", "resizing"}, {"equals", false}});
        driver.call({{"op", "wait"},
                     {"object", "mainContent/exportSessionView"},
                     {"property", "controller.isReady"},
                     {"equals", true}});
        driver.call(
            {{"op", "wait"}, {"object", "mainContent/exportSessionView"}, {"property", "parent.x"}, {"equals", 0}});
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
        // The new print is selected: the bar's forward button leads to the print settings, and
        // there it reads Print.
        driver.click("mainContent/exportSessionView/exportBottomBar/bottomBarPrimaryButton");
        driver.call({{"op", "wait"},
                     {"object", "mainContent/exportSessionView/exportBottomBar/bottomBarPrimaryButton"},
                     {"property", "enabled"},
                     {"equals", true}});
        step("11-print-settings");
        driver.click("mainContent/exportSessionView/exportBottomBar/bottomBarPrimaryButton");
        driver.waitFor("mainContent/processingPlaceholder/reopenJob");
        driver.call(
            {{"op", "wait"}, {"object", "mainContent/processingPlaceholder"}, {"property", "parent.x"}, {"equals", 0}});
        EXPECT_EQ(driver.read("mainContent/processingPlaceholder", "detail"), "");
        step("12-export-queued");

        driver.trigger("quitAction");
    } catch (const std::exception& failure) {
        try {
            driver.grab(shots / "failed.png");
        } catch (const std::exception&) {
        }
        FAIL() << failure.what() << "\n--- quenda's output:\n" << app.standardError();
    }
    EXPECT_EQ(app.awaitExit(30s), 0) << app.standardError();
    EXPECT_FALSE(app.groupHasProcesses()) << "a process quenda started is still running";
    EXPECT_TRUE(proTools.isRunning());
}

} // namespace

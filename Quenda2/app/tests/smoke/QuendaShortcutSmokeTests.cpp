// The global print shortcuts of the whole application: ptsim's selection, a combination pressed
// through XTest while the test's own client stands for the application in front, the name
// prompt answered through the driver, and the desktop notice read by a fake notification
// server on the desktop's session bus; then the hand-over to another process of the session.

#include "QuendaProcess.h"
#include "SmokeFirstStart.h"

#include <Quenda2/tests/desktop/DesktopTestSupport.h>
#include <Quenda2/tests/desktop/FakeNotificationServer.h>
#include <Quenda2/tests/desktop/RelayPeer.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using quenda::smoke::builtProgram;

// quenda signed up and on the dashboard with the demo session; its print shortcuts registered.
class ShortcutSmoke : public ::testing::Test {
protected:
    // The order matters: the runtime folder must exist before either process starts, and ptsim
    // must be up before its port can go into quenda's configuration. A failed ASSERT leaves this
    // method at once, so the test body is skipped and app may still be empty when TearDown runs.
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        ASSERT_TRUE(keyboard.isConnected());
        ASSERT_TRUE(notices.isRegistered());
        // Both processes get this same folder, since ptsim is listed there as the running Pro
        // Tools.
        runtime = quenda::smoke::makePrivateFolder(scratch.path().toStdString(), "runtime");
        proTools.emplace(builtProgram(QUENDA_SMOKE_PTSIM_RELATIVE), runtime);
        auto configuration = quenda::smoke::standInConfiguration(backend, proTools->port());
        quenda::smoke::firstStart(scratch.path().toStdString(), configuration);
        app.emplace(builtProgram(QUENDA_SMOKE_QUENDA_RELATIVE), runtime, configuration);
        // The driver's calls throw when an answer is not ok or comes too late. Catching that here
        // adds quenda's own output to the failure.
        try {
            signUpToDashboard();
        } catch (const std::exception& failure) {
            FAIL() << failure.what() << "\n--- quenda's output:\n" << app->standardError();
        }
    }
    void signUpToDashboard()
    {
        auto& driver = app->driver();
        driver.awaitEvent("firstFrame");
        const std::string email = "shortcuts@example.com";
        driver.waitFor("signUpView/submitButton");
        driver.type("signUpView/firstNameField", "Ada");
        driver.type("signUpView/lastNameField", "Lovelace");
        driver.type("signUpView/emailField", email);
        driver.type("signUpView/passwordField", "correct horse");
        driver.type("signUpView/confirmPasswordField", "correct horse");
        driver.click("signUpView/submitButton");
        driver.waitFor("verifyCodeView/codeInput");
        // The code is read only once the code screen shows, after the sign-up it belongs to has
        // been submitted.
        driver.type("verifyCodeView/codeInput", backend.latestCode(email));
        driver.waitFor("autoLaunchPrompt/autoLaunchNotNowButton");
        driver.click("autoLaunchPrompt/autoLaunchNotNowButton");
        quenda::smoke::leaveOnboardingHub(driver, [](const std::string&) {});
        // The card's title turning to "Demo" shows that quenda has the simulated session, so a
        // test can select tracks and press the shortcut straight away.
        driver.call({{"op", "wait"},
                     {"object", "mainContent/organizePTStatus/cardTitle"},
                     {"property", "text"},
                     {"equals", "Demo"}});
    }
    // Runs after a failed SetUp too, hence the check. Each test that started quenda also checks
    // that it quits with status 0.
    void TearDown() override
    {
        if (app) {
            app->driver().trigger("quitAction");
            EXPECT_EQ(app->awaitExit(30s), 0) << app->standardError();
        }
    }
    // Ctrl+Alt+C.
    void pressPrintSelection()
    {
        // The press goes through the X server and not the driver, so it reaches quenda only as a
        // global shortcut.
        keyboard.type({quenda::test::keysym::controlL, quenda::test::keysym::altL}, quenda::test::keysym::c);
    }

    // Members are destroyed in reverse order: quenda goes first, then ptsim and the backend, and
    // the scratch folder they use last.
    QTemporaryDir scratch;
    quenda::test::XTestKeyboard keyboard;
    quenda::test::FakeNotificationServer notices;
    fs::path runtime;
    backendsim::test::BackendSimProcess backend;
    // Optional because both processes need values that exist only once SetUp is under way.
    std::optional<quenda::smoke::PtsimProcess> proTools;
    std::optional<quenda::smoke::QuendaProcess> app;
};

TEST_F(ShortcutSmoke, TheDefaultCombinationPrintsTheProToolsSelectionUnderTheTypedNameAndSaysSoInANotice)
{
    auto& driver = app->driver();
    try {
        // The answer line confirms the selection is in place before the combination is pressed.
        EXPECT_EQ(proTools->command("select Kick, Snare"), "ptsim: selected 2 tracks: Kick, Snare");

        pressPrintSelection();
        driver.waitFor("shortcutNamePrompt/promptNameField");
        driver.type("shortcutNamePrompt/promptNameField", "Drums");
        driver.call({{"op", "key"}, {"object", "shortcutNamePrompt/promptNameField"}, {"key", "Return"}});

        // Asserted, not expected, because the next lines index the first notice.
        ASSERT_TRUE(quenda::test::waitUntil([&] { return !notices.notices.empty(); }, 30s));
        EXPECT_EQ(notices.notices[0].title, QStringLiteral("Grouped tracks print created"));
        EXPECT_EQ(notices.notices[0].body, QStringLiteral("Drums: 2 tracks"));
        driver.call({{"op", "wait"}, {"object", "shortcutNamePrompt"}, {"absent", true}});
    } catch (const std::exception& failure) {
        FAIL() << failure.what() << "\n--- quenda's output:\n" << app->standardError();
    }
    // The log gives what the notice leaves out: the options the print ran with.
    const std::string log = app->standardError();
    EXPECT_NE(log.find("Shortcut print 'Drums': 2 tracks, solo=true, individual=false"), std::string::npos) << log;
}

TEST_F(ShortcutSmoke, AProcessOfTheSessionThatAnswersTakesThePrintAndNothingIsMadeHere)
{
    // The peer has to exist before the press, or nothing in the session would answer and quenda
    // would go on to print by itself.
    quenda::test::RelayPeer peer(QStringLiteral("panel"));
    try {
        EXPECT_EQ(proTools->command("select Kick, Snare"), "ptsim: selected 2 tracks: Kick, Snare");

        pressPrintSelection();

        ASSERT_TRUE(quenda::test::waitUntil([&] { return !peer.commits.isEmpty(); }, 30s));
        // One press must send exactly one query. The check also guards the indexing below.
        ASSERT_EQ(peer.queries.size(), 1);
        // A query's first word identifies the print: for "X soloSelection" the commits must be
        // exactly the list "X", so a second commit or another print's would fail.
        EXPECT_EQ(peer.commits, QStringList{peer.queries[0].section(u' ', 0, 0)});
        EXPECT_TRUE(peer.queries[0].endsWith(QStringLiteral(" soloSelection")));
        // The hand-over is logged before the press ends: nothing is printed here after it.
        const std::string taken = "print relay: " + peer.queries[0].section(u' ', 0, 0).toStdString() + " taken by";
        // Waits on the log as well, because the peer can see the commit before quenda's line about
        // it is readable.
        ASSERT_TRUE(
            quenda::test::waitUntil([&] { return app->standardError().find(taken) != std::string::npos; }, 30s));
        EXPECT_TRUE(notices.notices.empty());
    } catch (const std::exception& failure) {
        FAIL() << failure.what() << "\n--- quenda's output:\n" << app->standardError();
    }
    // Read afresh after the hand-over. The prefix looked for is the one the other test finds when
    // quenda prints by itself.
    const std::string log = app->standardError();
    EXPECT_EQ(log.find("Shortcut print '"), std::string::npos) << log;
}

} // namespace

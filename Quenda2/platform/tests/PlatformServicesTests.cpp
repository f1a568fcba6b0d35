#include <Quenda2/platform/LaunchAtLogin.h>
#include <Quenda2/platform/PermissionsService.h>
#include <Quenda2/platform/SparkleUpdater.h>
#include <Quenda2/platform/SystemInfo.h>

#include "platform/tests/DiagnosticsTestSupport.h"
#include "tests/support/FixtureSupport.h"
#include "tests/support/WorkspaceWorld.h"

#include <SystemKit/accessibility/SystemWide.h>
#include <SystemKit/accessibility/TreeBackend.h>
#include <SystemKit/logging/Logger.h>
#include <SystemKit/workspace/ApplicationCatalogue.h>
#include <SystemKit/workspace/Desktop.h>

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using namespace quenda::diagnosticstest;

// A desktop whose front application the test chooses.
class ChosenFrontDesktop final : public sk::DesktopBackend {
public:
    std::vector<sk::DesktopApplication> applications() override { return {}; }
    std::optional<sk::ProcessId> frontmostApplication() override { return front; }
    bool activate(sk::ProcessId) override { return false; }
    bool hide(sk::ProcessId) override { return false; }
    std::optional<sk::ProcessId> front;
};

TEST(PlatformServices, TheRunningProToolsPrefersTheFrontmostThenTheReleaseEdition)
{
    quenda::test::WorkspaceWorld world;
    auto desktop = std::make_shared<ChosenFrontDesktop>();
    const sk::ScopedDesktop installed(desktop);

    EXPECT_EQ(quenda::SystemInfo::runningProTools(world.workspace), std::nullopt);

    const auto developer = world.launch("com.avid.ProToolsDeveloper", "2025.10");
    EXPECT_EQ(quenda::SystemInfo::runningProTools(world.workspace)->pid, developer);
    // The release edition wins although it was launched later and has the lower version, 2025.6
    // against 2025.10, because no application is in front yet.
    const auto release = world.launch("com.avid.ProTools", "2025.6");
    EXPECT_EQ(quenda::SystemInfo::runningProTools(world.workspace)->pid, release);
    // Front position outranks edition. It also decides the version asked for under the release
    // identifier at the end: the answer is the developer copy's 2025.10, not 2025.6.
    desktop->front = developer;
    EXPECT_EQ(quenda::SystemInfo::runningProTools(world.workspace)->pid, developer);

    // the running build's version first
    EXPECT_EQ(quenda::SystemInfo::bundleShortVersion(world.workspace, "com.avid.ProTools"), "2025.10");
}

TEST(PlatformServices, WithoutARunningProToolsTheInstalledBundleGivesTheVersion)
{
    quenda::test::WorkspaceWorld world;
    const quenda::testsupport::TemporaryFolder root;
    const fs::path bundle = root.path() / "Pro Tools.app";
    fs::create_directories(bundle / "Contents");
    writeBytes(bundle / "Contents" / "Info.plist",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>CFBundleShortVersionString</key><string>2024.10.2</string></dict></plist>");
    // A bundle whose property list cannot be parsed gives no version, the same answer as an
    // identifier missing from the catalogue.
    const fs::path broken = root.path() / "Broken.app";
    fs::create_directories(broken / "Contents");
    writeBytes(broken / "Contents" / "Info.plist", "not a plist");
    auto catalogue = std::make_shared<sk::ApplicationCatalogue>();
    catalogue->add({"com.avid.ProTools", bundle, {}});
    catalogue->add({"com.avid.ProToolsDeveloper", broken, {}});
    world.workspace.setCatalogue(catalogue);

    EXPECT_EQ(quenda::SystemInfo::bundleShortVersion(world.workspace, "com.avid.ProTools"), "2024.10.2");
    EXPECT_EQ(quenda::SystemInfo::bundleShortVersion(world.workspace, "com.avid.ProToolsDeveloper"), std::nullopt);
    EXPECT_EQ(quenda::SystemInfo::bundleShortVersion(world.workspace, "com.example.None"), std::nullopt);
}

TEST(PlatformServices, ASliderTicksOnlyWhenItArrivesAtABound)
{
    int ticks = 0;
    // This performer holds a reference to the local counter. The previous one is put back at the
    // end, because a later tap would otherwise write to a variable that no longer exists.
    const auto previous = quenda::SystemInfo::installHapticPerformer([&] { ++ticks; });
    // The range is 0 to 10. Going from 9.5 to 10 ticks because the slider was not at the bound
    // before; 10 to 10 does not. Starting beyond the bound, 11 to 10, gives no tick either, and 2
    // to 3 reaches neither end.
    const struct {
        double from;
        double to;
        bool ticks;
    } moves[] = {{9.5, 10, true}, {10, 10, false}, {10, 9.5, false}, {0.5, 0, true}, {11, 10, false}, {2, 3, false}};
    for (const auto& move : moves) {
        const int before = ticks;
        quenda::SystemInfo::hapticTap(0, 10, move.from, move.to);
        EXPECT_EQ(ticks - before, move.ticks ? 1 : 0) << move.from << " -> " << move.to;
    }
    quenda::SystemInfo::installHapticPerformer(previous);
}

TEST(PlatformServices, LaunchAtLoginWritesOneAutostartEntryAndRemovesIt)
{
    const quenda::testsupport::TemporaryFolder root;
    const quenda::LaunchAtLogin::Location location{root.path() / "autostart", "/opt/Quenda 2/bin/quenda"};
    const fs::path entry = location.autostartFolder / "com.velto-ai.quenda2.desktop";

    quenda::LaunchAtLogin::setEnabled(true, location);
    const std::string first = fileBytes(entry);
    // The added line works as a tracer: if enabling a second time rewrote the entry, the line
    // would be gone.
    writeBytes(entry, first + "X-Touched=true\n");
    quenda::LaunchAtLogin::setEnabled(true, location); // already there: left alone
    EXPECT_EQ(fileBytes(entry), first + "X-Touched=true\n");
    EXPECT_NE(first.find("\nExec=\"/opt/Quenda 2/bin/quenda\"\n"), std::string::npos) << first;

    quenda::LaunchAtLogin::setEnabled(false, location);
    EXPECT_FALSE(fs::exists(entry));
    sk::log::ScopedCapture capture;
    quenda::LaunchAtLogin::setEnabled(false, location); // nothing to remove: nothing said
    EXPECT_TRUE(capture.lines().empty());
}

TEST(PlatformServices, TheAutostartCommandCannotBeSplitOrExpanded)
{
    EXPECT_EQ(quenda::LaunchAtLogin::execQuoted("/a b/q"), "\"/a b/q\"");
    // A quote mark gets two backslashes because the entry is unescaped twice: reading the value
    // turns two into one, and splitting the command then takes that one as the escape of the
    // quote.
    EXPECT_EQ(quenda::LaunchAtLogin::execQuoted("/x\"; rm -rf ~ \"/q"), "\"/x\\\\\"; rm -rf ~ \\\\\"/q\"");
    // By the same two passes a single backslash becomes four. The percent sign is doubled instead,
    // so that %f stays text and is not replaced by a file name.
    EXPECT_EQ(quenda::LaunchAtLogin::execQuoted("/$HOME/`id`/%f\\q"), "\"/\\\\$HOME/\\\\`id\\\\`/%%f\\\\\\\\q\"");
    // A line break becomes a blank; kept, it would end the value and let the rest of the path
    // stand as a second Exec key.
    EXPECT_EQ(quenda::LaunchAtLogin::execQuoted("/a\nExec=evil"), "\"/a Exec=evil\"");
}

TEST(PlatformServices, AFailedRegistrationIsLogged)
{
    const quenda::testsupport::TemporaryFolder root;
    // A regular file where the parent folder should be makes creating the autostart folder fail.
    writeBytes(root.path() / "file", "x");
    sk::log::ScopedCapture capture;
    quenda::LaunchAtLogin::setEnabled(true, {root.path() / "file" / "autostart", "/bin/quenda"});
    const auto lines = capture.lines("com.velto.Quenda2", "general");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("LaunchAtLogin: register failed: ")) << lines[0];
}

TEST(PlatformServices, TrustFollowsTheAccessibilityLayerAndNothingOpens)
{
    auto tree = std::make_shared<sk::ax::TreeBackend>();
    const sk::ax::ScopedBackend installed(tree);
    quenda::AXPermissions permissions;
    // The tree is changed after the permissions object was made, so the answers show that trust is
    // looked up anew rather than remembered from construction.
    tree->setTrusted(false);
    permissions.requestAccess();
    EXPECT_FALSE(permissions.isTrusted());
    tree->setTrusted(true);
    EXPECT_TRUE(permissions.isTrusted());
    permissions.requestAccess(); // already trusted: nothing changes
    EXPECT_TRUE(permissions.isTrusted());
    EXPECT_FALSE(permissions.openSystemSettings());
}

// Counts the checks the updater asks of its framework.
class CountingFramework final : public quenda::UpdateFramework {
public:
    bool automaticallyChecksForUpdates() const override { return automatic; }
    void setAutomaticallyChecksForUpdates(bool enabled) override { automatic = enabled; }
    void checkForUpdates() override { ++userChecks; }
    void checkForUpdatesInBackground() override { ++backgroundChecks; }
    bool automatic = false;
    int userChecks = 0;
    int backgroundChecks = 0;
};

// The updater is a local of the test body and is destroyed before these members, so the
// interruptions it works on and the window list its callback reads outlive it.
class Updater : public ::testing::Test {
protected:
    std::unique_ptr<quenda::SparkleUpdater> makeUpdater()
    {
        auto owned = std::make_unique<CountingFramework>();
        // The raw pointer is taken before ownership moves to the updater and is valid only while
        // the updater lives. The callback reads the window list when called, so a test may fill it
        // afterwards.
        framework = owned.get();
        return std::make_unique<quenda::SparkleUpdater>(std::move(owned), interruptions, [this] { return windows; });
    }
    quenda::LaunchInterruptions interruptions;
    std::vector<quenda::SparkleWindowFocuser::Window> windows;
    CountingFramework* framework = nullptr;
};

TEST_F(Updater, AScheduledCheckDuringTheTourWaitsUntilTheTourCloses)
{
    auto updater = makeUpdater();
    interruptions.isOnboardingUp = true;
    sk::log::ScopedCapture capture;

    quenda::UpdaterError error;
    EXPECT_FALSE(updater->mayPerformUpdateCheck(quenda::UpdateCheckKind::scheduledBackground, &error));
    EXPECT_EQ(error.localizedDescription, "another interruption has this session");
    EXPECT_EQ(std::string(quenda::UpdaterError::domain) + " " + std::to_string(quenda::UpdaterError::code),
              "Quenda2.updater 1");
    // The refusal leaves this note behind; it tells the presenter later that a check is owed.
    EXPECT_TRUE(interruptions.hasDeferredBackgroundUpdateCheck);
    // user checks and probes are never held back
    EXPECT_TRUE(updater->mayPerformUpdateCheck(quenda::UpdateCheckKind::userInitiated));
    EXPECT_TRUE(updater->mayPerformUpdateCheck(quenda::UpdateCheckKind::informationProbe));

    // WHEN the tour closes and the presenter runs the deferred check
    interruptions.isOnboardingUp = false;
    // The test plays the presenter: it clears the tour and the note first, then calls the callback
    // that the updater had installed.
    interruptions.hasDeferredBackgroundUpdateCheck = false;
    ASSERT_TRUE(interruptions.onBackgroundUpdateCheckAllowed);
    interruptions.onBackgroundUpdateCheckAllowed();

    EXPECT_EQ(framework->backgroundChecks, 1);
    EXPECT_EQ(capture.lines("com.velto.Quenda2", "general"),
              (std::vector<std::string>{"updater: not checking for updates — another interruption has this session",
                                        "updater: running the background check deferred by onboarding"}));
    EXPECT_EQ(updater->feedURLString(), std::nullopt);
}

TEST_F(Updater, AfterANotificationPopupScheduledChecksAreRefusedEvenWithoutATour)
{
    auto updater = makeUpdater();
    interruptions.hasShownNotificationPopup = true;
    EXPECT_FALSE(updater->mayPerformUpdateCheck(quenda::UpdateCheckKind::scheduledBackground));
    updater->checkNow();
    EXPECT_EQ(framework->userChecks, 1);
    updater->setAutomaticChecks(true);
    EXPECT_TRUE(updater->automaticChecks());
}

TEST_F(Updater, TheSettingsWindowComesForwardForUpdateWindowsAndTheShownUpdateIsRecorded)
{
    auto updater = makeUpdater();
    int broughtForward = 0;
    // Raising either of the first two entries fails the test: one is visible but has another
    // identifier, the other is not visible. Only the third adds to the count.
    windows = {{"main", true, [] { FAIL() << "not the settings window"; }},
               {"preferences-hidden", false, [] { FAIL() << "not visible"; }},
               {"preferences", true, [&] { ++broughtForward; }}};
    auto& focuser = updater->windowFocuser();
    EXPECT_FALSE(focuser.supportsGentleScheduledUpdateReminders());

    focuser.standardUserDriverWillHandleShowingUpdate();
    EXPECT_TRUE(interruptions.hasShownUpdatePrompt);
    EXPECT_EQ(broughtForward, 1);
    focuser.standardUserDriverWillShowModalAlert();
    EXPECT_EQ(broughtForward, 2);
    // the steps after a call run once it has returned
    focuser.standardUserDriverDidShowModalAlert();
    focuser.standardUserDriverWillFinishUpdateSession();
    // Both calls only queue their step, so the count stays at 2 until the event loop turns, then
    // rises by one for each, to 4.
    EXPECT_EQ(broughtForward, 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(broughtForward, 4);

    // with no Settings window open nothing moves, and the prompt is still recorded
    windows = {};
    interruptions.hasShownUpdatePrompt = false;
    focuser.standardUserDriverWillHandleShowingUpdate();
    EXPECT_TRUE(interruptions.hasShownUpdatePrompt);
}

} // namespace

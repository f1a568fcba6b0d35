// The registry of running applications: in-process registrations and registration files of
// other processes, with their launch and termination notifications.

#include <SystemKit/workspace/Workspace.h>

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using sk::RunningApplication;
using sk::Workspace;

constexpr int watchdogMs = 10000; // only against hangs: every wait ends on the signal

// Keeps the registry's order and any duplicates, so comparing with a one-element vector also shows
// that an application is not listed twice.
std::vector<std::string> bundles(Workspace& workspace)
{
    std::vector<std::string> ids;
    for (const auto& app : workspace.runningApplications()) {
        ids.push_back(app.bundleIdentifier);
    }
    return ids;
}

// The spy stores each emission as a list of arguments: `index` picks the emission, and the inner 0
// its first argument. The emission must exist, so callers check the size or wait first.
RunningApplication argument(const QSignalSpy& spy, qsizetype index = 0)
{
    return spy.at(index).at(0).value<RunningApplication>();
}

TEST(Workspace, InProcessRegistrationLaunchesAndItsEndTerminates)
{
    QTemporaryDir temp;
    Workspace workspace(fs::path(temp.path().toStdString()));
    // Both spies attach before registering, because a spy records only what is emitted after its
    // creation.
    QSignalSpy launched(&workspace, &Workspace::applicationLaunched);
    QSignalSpy terminated(&workspace, &Workspace::applicationTerminated);

    // WHEN the simulator registers in-process
    auto registration = workspace.registerApplication("com.avid.ProTools", "2025.10.0");

    // THEN it is launched and listed with this process's pid
    ASSERT_EQ(launched.size(), 1);
    EXPECT_EQ(argument(launched).bundleIdentifier, "com.avid.ProTools");
    EXPECT_EQ(argument(launched).version, "2025.10.0");
    EXPECT_EQ(argument(launched).pid, static_cast<qint64>(::getpid()));
    EXPECT_TRUE(workspace.isRunning("com.avid.ProTools"));

    // WHEN the registration ends THEN it terminates and is no longer listed
    registration.reset();
    // Nothing runs the event loop here, so the signal has to be emitted while the handle is being
    // destroyed.
    ASSERT_EQ(terminated.size(), 1);
    EXPECT_EQ(argument(terminated).bundleIdentifier, "com.avid.ProTools");
    EXPECT_TRUE(argument(terminated).terminated);
    EXPECT_TRUE(bundles(workspace).empty());
}

TEST(Workspace, RegistrationFileOfAnotherProcessIsSeenAppearingAndDisappearing)
{
    QTemporaryDir temp;
    // Nothing in the test creates this subfolder, so the registry is started on a path that does
    // not exist yet.
    const fs::path folder = fs::path(temp.path().toStdString()) / "running-apps";
    Workspace workspace(folder);
    QSignalSpy launched(&workspace, &Workspace::applicationLaunched);
    QSignalSpy terminated(&workspace, &Workspace::applicationTerminated);

    // Held by pointer so that the test decides when the registration ends. Although made in this
    // process, it reaches the workspace only through the folder, hence the waits.
    auto file = std::make_unique<sk::ApplicationRegistrationFile>("com.avid.ProTools", "2025.6.0", folder);
    ASSERT_TRUE(launched.wait(watchdogMs));
    EXPECT_EQ(argument(launched).bundleIdentifier, "com.avid.ProTools");
    EXPECT_EQ(argument(launched).version, "2025.6.0");
    EXPECT_EQ(bundles(workspace), std::vector<std::string>{"com.avid.ProTools"});

    file.reset();
    ASSERT_TRUE(terminated.wait(watchdogMs));
    EXPECT_EQ(argument(terminated).bundleIdentifier, "com.avid.ProTools");
    // Removing the file must not announce the application a second time.
    EXPECT_EQ(launched.size(), 1);
    EXPECT_TRUE(bundles(workspace).empty());
}

TEST(Workspace, TheDefaultFolderIsOneForEveryProgramOfTheUser)
{
    // The simulator registers there and the application reads it: no program's name in it.
    const fs::path runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation).toStdString();
    EXPECT_EQ(Workspace::defaultRegistrationFolder(), runtime / "systemkit" / "running-apps");
}

TEST(Workspace, EntriesOfEndedProcessesAreDropped)
{
    QTemporaryDir temp;
    const fs::path folder = fs::path(temp.path().toStdString());
    QProcess child;
    child.start("sleep", {"30"});
    // The process id is 0 until the child has started, and the entries below need the real one.
    ASSERT_TRUE(child.waitForStarted());
    // The file name becomes part of the identifier: "child.json" gives "com.example.child.json".
    // The temporary stream closes at the end of the statement, so each file is complete before the
    // workspace looks.
    const auto write = [&](const char* name, qint64 pid) {
        std::ofstream(folder / name) << R"({"bundleIdentifier":"com.example.)" << name << R"(","pid":)" << pid
                                     << R"(,"version":"1"})";
    };
    write("child.json", child.processId());
    // Well-formed JSON, but 0 names no single process.
    write("never.json", 0);
    // Valid content with a live pid, so only the leading dot can keep this entry out.
    write(".partial.json", child.processId());
    std::ofstream(folder / "garbage.json") << "{not json";

    Workspace workspace(folder);
    EXPECT_EQ(bundles(workspace), std::vector<std::string>{"com.example.child.json"});

    // Created after the first listing, so it counts the child's end alone.
    QSignalSpy terminated(&workspace, &Workspace::applicationTerminated);
    child.kill();
    // Waiting also reaps the child; until then a killed process still holds its pid and can pass
    // for running.
    ASSERT_TRUE(child.waitForFinished());
    // The child's file is still in the folder, so the entry can go only because its process ended.
    EXPECT_TRUE(bundles(workspace).empty());
    ASSERT_EQ(terminated.size(), 1);
    EXPECT_EQ(argument(terminated).bundleIdentifier, "com.example.child.json");
}

TEST(Workspace, ThePublishedBundleTravelsWithTheRegistration)
{
    // GIVEN applications registered by file and in process, with and without a bundle
    QTemporaryDir temp;
    const fs::path folder = fs::path(temp.path().toStdString());
    const fs::path bundle = "/tmp/ptsim-bundle-1/Pro Tools.app";
    const sk::ApplicationRegistrationFile withBundle("com.avid.ProTools", "2025.10.0", folder,
                                                     sk::RegistrationDetails{.bundleURL = bundle});
    // The parent's pid belongs to another live process, so the entry is not dropped as ended.
    const sk::ApplicationRegistrationFile withoutBundle("com.avid.link", "1", folder,
                                                        sk::RegistrationDetails{.pid = ::getppid()});
    Workspace workspace(folder);
    const auto inProcess = workspace.registerApplication("com.example.Local", "1", 700003, "/opt/Local.app");
    // WHEN the workspace lists them
    std::map<std::string, fs::path> bundles;
    for (const RunningApplication& app : workspace.runningApplications()) {
        // Keyed by identifier, so the comparison does not depend on listing order.
        bundles[app.bundleIdentifier] = app.bundleURL;
    }
    // THEN each carries the bundle it published, or none; the file holds it under "bundleURL"
    EXPECT_EQ(bundles, (std::map<std::string, fs::path>{{"com.avid.ProTools", bundle},
                                                        {"com.avid.link", fs::path()},
                                                        {"com.example.Local", "/opt/Local.app"}}));
    std::ifstream file(withBundle.path());
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // Matches the exact text, so spacing after the colon or escaped slashes would fail here.
    EXPECT_NE(text.find(R"("bundleURL":"/tmp/ptsim-bundle-1/Pro Tools.app")"), std::string::npos) << text;
    std::ifstream other(withoutBundle.path());
    const std::string otherText{std::istreambuf_iterator<char>(other), std::istreambuf_iterator<char>()};
    // Without a bundle the key itself must be absent, not merely empty.
    EXPECT_EQ(otherText.find("bundleURL"), std::string::npos) << otherText;
}

} // namespace

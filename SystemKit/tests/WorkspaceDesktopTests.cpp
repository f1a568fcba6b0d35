// The workspace's second half: the frontmost application through the installed desktop, activation
// and hiding, registration extras (a pid of the desktop, its host process, its desktop socket), the
// version by pid, installed applications and their launch, the file probe, our bundle information.

#include <SystemKit/workspace/ApplicationCatalogue.h>
#include <SystemKit/workspace/BundleInfo.h>
#include <SystemKit/workspace/Desktop.h>
#include <SystemKit/workspace/Workspace.h>

#include <SystemKit/platform/AppIdentity.h>

#include <TestSupport/Async.h>
#include <TestSupport/RecordingLauncher.h>

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <mutex>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using quenda::test::runTask;
using sk::RunningApplication;
using sk::Workspace;

// The test process's own pid. It stays alive for the whole run, so a registration that names it as
// its process or its host counts as running without a helper program.
const qint64 self = ::getpid();

// A desktop whose front the test sets, recording requests.
class FixedDesktop final : public sk::DesktopBackend {
public:
    // Consulted for a front pid that no registration covers; the tests fill it by hand, and it has
    // no link to `front`, so a front pid may be missing from it.
    std::vector<sk::DesktopApplication> apps;
    std::optional<sk::ProcessId> front;
    // Kept in call order across both kinds of request, so one comparison checks the targets, the
    // verbs and their sequence.
    std::vector<std::pair<sk::ProcessId, std::string>> requests;

    std::vector<sk::DesktopApplication> applications() override { return apps; }
    std::optional<sk::ProcessId> frontmostApplication() override { return front; }
    // Pid 13 stands for an application that refuses. The request is recorded before the answer is
    // given, so a refused call still shows up in `requests`.
    bool activate(sk::ProcessId pid) override
    {
        requests.emplace_back(pid, "activate");
        return pid != 13;
    }
    bool hide(sk::ProcessId pid) override
    {
        requests.emplace_back(pid, "hide");
        return pid != 13;
    }
};

// Member order matters. The temporary directory must exist before the workspace takes its path,
// and the desktop before it is installed. Destruction runs in reverse, so the installation ends
// first and the directory is removed last.
struct DesktopWorld {
    QTemporaryDir temp;
    Workspace workspace{fs::path(temp.path().toStdString())};
    std::shared_ptr<FixedDesktop> desktop = std::make_shared<FixedDesktop>();
    // The workspace is never handed the desktop; it reaches it through this installation, which
    // lasts as long as the world does.
    sk::ScopedDesktop installed{desktop};
};

TEST(WorkspaceDesktop, AloneTheProgramIsInFront)
{
    // GIVEN no desktop installed
    QTemporaryDir temp;
    Workspace workspace(fs::path(temp.path().toStdString()));

    const auto front = workspace.frontmostApplication();

    ASSERT_TRUE(front.has_value());
    // With no desktop to ask, the workspace answers with this process itself.
    EXPECT_EQ(front->pid, self);
    EXPECT_EQ(front->bundleIdentifier, sk::appIdentity().bundleIdentifier);
    EXPECT_TRUE(workspace.activate(workspace.currentApplication()));
    EXPECT_TRUE(workspace.hide(workspace.currentApplication()));
    // Without a desktop only the program's own requests succeed; another pid gives false, as there
    // is nothing to pass the request to.
    EXPECT_FALSE(workspace.activate(RunningApplication{.bundleIdentifier = "com.example.Other", .pid = 99999}));
}

TEST(WorkspaceDesktop, TheFrontPidMapsToItsRegistrationToUsOrToTheDesktopsRecord)
{
    struct Row {
        const char* name;
        std::optional<sk::ProcessId> front;
        // Three outcomes are told apart: no value when nothing is in front, an empty string when a
        // pid is in front but unknown, and otherwise the identifier found.
        std::optional<std::string> bundleIdentifier; // none: nothing in front
        std::string version;
    };
    // The rows fix the precedence for a front pid: our own identity comes before a registration
    // under the same pid, then a registration, then the desktop's record. Only a registration
    // supplies a version, so 501 yields "2025.10.0" while the other rows expect an empty one.
    const Row rows[] = {
        {"a registered application", 501, "com.avid.ProTools", "2025.10.0"},
        {"this program, though the simulator registered under its pid", static_cast<sk::ProcessId>(self),
         sk::appIdentity().bundleIdentifier, ""},
        {"an application only the desktop knows", 502, "com.avid.link", ""},
        {"a pid nobody knows", 503, "", ""},
        {"nothing in front", std::nullopt, std::nullopt, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new world for each row keeps registrations and the installed desktop from leaking into
        // the next one.
        DesktopWorld world;
        const auto proTools = world.workspace.registerApplication("com.avid.ProTools", "2025.10.0", 501);
        // No pid is given, so this registration takes the test's own pid. That creates the clash
        // of the second row, where neither "com.avid.ProToolsDeveloper" nor "2025.6.0" may appear.
        const auto inProcess = world.workspace.registerApplication("com.avid.ProToolsDeveloper", "2025.6.0");
        // 501 is known here and through its registration, whereas 502 is known only here; 503 is
        // left out of both on purpose.
        world.desktop->apps = {{501, "com.avid.ProTools", "Pro Tools", false},
                               {502, "com.avid.link", "Avid Link", false}};
        world.desktop->front = row.front;

        const auto front = world.workspace.frontmostApplication();

        // Compares presence first, so the dereferences below are reached only when both sides hold
        // a value. A failure here ends the whole test, not just the row.
        ASSERT_EQ(front.has_value(), row.bundleIdentifier.has_value());
        if (front) {
            EXPECT_EQ(front->pid, *row.front);
            EXPECT_EQ(front->bundleIdentifier, *row.bundleIdentifier);
            EXPECT_EQ(front->version, row.version);
        }
    }
}

TEST(WorkspaceDesktop, ActivateAndHideGoToTheDesktopByPid)
{
    DesktopWorld world;
    const auto registration = world.workspace.registerApplication("com.avid.ProTools", "2025.10.0", 501);
    const RunningApplication proTools = world.workspace.runningApplications("com.avid.ProTools").at(0);
    // Built by hand with no registration behind it: the workspace needs only the pid to pass the
    // request on, and the false comes from the desktop.
    const RunningApplication refusing{.bundleIdentifier = "com.example.Refusing", .pid = 13};

    EXPECT_TRUE(world.workspace.activate(proTools));
    EXPECT_TRUE(world.workspace.hide(world.workspace.currentApplication()));
    EXPECT_FALSE(world.workspace.hide(refusing));

    using Request = std::pair<sk::ProcessId, std::string>;
    // Our own pid is in the list too: once a desktop is installed, even a request about this
    // program goes through it. The refused hide for 13 is listed last.
    EXPECT_EQ(world.desktop->requests,
              (std::vector<Request>{{501, "activate"}, {static_cast<sk::ProcessId>(self), "hide"}, {13, "hide"}}));
}

TEST(WorkspaceDesktop, AnInProcessRegistrationTakesTheDesktopsPid)
{
    QTemporaryDir temp;
    Workspace workspace(fs::path(temp.path().toStdString()));
    const auto defaulted = workspace.registerApplication("com.example.A", "1");
    const auto given = workspace.registerApplication("com.example.B", "2", 4242);

    EXPECT_EQ(workspace.runningApplications("com.example.A").at(0).pid, self);
    EXPECT_EQ(workspace.runningApplications("com.example.B").at(0).pid, 4242);
    EXPECT_TRUE(workspace.runningApplications("com.example.C").empty());
}

TEST(WorkspaceDesktop, RegistrationFilesCarryThePidHostAndSocketAndOldFilesStillRead)
{
    QTemporaryDir temp;
    const fs::path folder = fs::path(temp.path().toStdString());
    // GIVEN the companion served by this process, with the desktop's socket
    const sk::ApplicationRegistrationFile companion(
        "com.avid.link", "3.0", folder,
        sk::RegistrationDetails{.pid = 700001, .hostPid = self, .desktopSocket = "/run/user/1/ptsim/desktop.sock"});
    // Registered without details, to show what the file looks like when no host or socket is
    // given.
    const sk::ApplicationRegistrationFile plain("com.example.Plain", "1", folder);
    // AND a file written before the extras existed
    std::ofstream(folder / "old.json") << R"({"bundleIdentifier":"com.example.Old","pid":)" << self
                                       << R"(,"version":"0.9"})";

    // THEN the file holds the keys, the plain one none of them
    EXPECT_EQ(companion.path(), folder / "com.avid.link.700001.json");
    // The file name joins the identifier and the registered pid, 700001, not the pid of the
    // process that wrote it.
    const auto json = nlohmann::json::parse(std::ifstream(companion.path()));
    EXPECT_EQ(json.at("pid"), 700001);
    EXPECT_EQ(json.at("hostPid"), self);
    EXPECT_EQ(json.at("desktopSocket"), "/run/user/1/ptsim/desktop.sock");
    // Unset extras are left out of the file rather than written as 0 or an empty string.
    const auto plainJson = nlohmann::json::parse(std::ifstream(plain.path()));
    EXPECT_FALSE(plainJson.contains("hostPid"));
    EXPECT_FALSE(plainJson.contains("desktopSocket"));

    // AND the workspace lists all three: the companion alive through its host
    Workspace workspace(folder);
    const auto link = workspace.runningApplications("com.avid.link");
    ASSERT_EQ(link.size(), 1u);
    EXPECT_EQ(link[0].pid, 700001);
    EXPECT_EQ(link[0].hostPid, self);
    EXPECT_EQ(link[0].desktopSocket, "/run/user/1/ptsim/desktop.sock");
    const auto old = workspace.runningApplications("com.example.Old");
    ASSERT_EQ(old.size(), 1u);
    // Keys absent from the file read back as zero and an empty string, so an older file is listed
    // instead of being rejected.
    EXPECT_EQ(old[0].hostPid, 0);
    EXPECT_EQ(old[0].desktopSocket, "");
    EXPECT_TRUE(workspace.isRunning("com.example.Plain"));
}

TEST(WorkspaceDesktop, AnApplicationLivesAsLongAsItsHost)
{
    QTemporaryDir temp;
    const fs::path folder = fs::path(temp.path().toStdString());
    QProcess host;
    host.start("sleep", {"30"});
    // The host's pid is read just below, and `processId()` is 0 until the process has started.
    ASSERT_TRUE(host.waitForStarted());
    const sk::ApplicationRegistrationFile bystander(
        "com.example.Bystander", "1", folder, sk::RegistrationDetails{.pid = 700002, .hostPid = host.processId()});
    Workspace workspace(folder);
    EXPECT_TRUE(workspace.isRunning("com.example.Bystander"));

    host.kill();
    // Waiting also reaps the child. A killed process that has not been reaped keeps its pid, so a
    // liveness check could still find it.
    ASSERT_TRUE(host.waitForFinished());

    // The registration object is still in scope, so the answer changes because the host died, not
    // because the registration was withdrawn.
    EXPECT_FALSE(workspace.isRunning("com.example.Bystander"));
}

TEST(WorkspaceDesktop, TheVersionOfAProcessComesFromItsRegistration)
{
    QTemporaryDir temp;
    Workspace workspace(fs::path(temp.path().toStdString()));
    const auto proTools = workspace.registerApplication("com.avid.ProTools", "2024.10.2", 501);
    const auto unversioned = workspace.registerApplication("com.example.NoVersion", "", 502);

    EXPECT_EQ(workspace.versionOfProcess(501), "2024.10.2");
    // A registration with an empty version gives the same answer as an unknown pid, so callers
    // cannot tell the two apart.
    EXPECT_EQ(workspace.versionOfProcess(502), std::nullopt);
    EXPECT_EQ(workspace.versionOfProcess(503), std::nullopt);
}

using Launches = quenda::test::RecordingLauncher;

TEST(WorkspaceDesktop, InstalledApplicationsAreFoundAndOpenedByLocationOrIdentifier)
{
    QTemporaryDir temp;
    Workspace workspace(fs::path(temp.path().toStdString()));
    Launches proTools;
    Launches other;
    // The text this launcher reports as its failure; `proTools` keeps the default answer, which
    // means success.
    other.answer = "The application is damaged.";
    auto catalogue = std::make_shared<sk::ApplicationCatalogue>();
    catalogue->add({"com.avid.ProTools", "/opt/avid/Pro Tools.app", proTools.launcher()});
    catalogue->add({"com.example.Other", "/opt/other/Other.app", other.launcher()});

    // Before a catalogue is set, nothing is installed
    EXPECT_EQ(workspace.urlForApplication("com.avid.ProTools"), std::nullopt);
    // The catalogue is shared, not handed over: the removal at the end of the test is seen by the
    // workspace without setting it again.
    workspace.setCatalogue(catalogue);
    EXPECT_EQ(workspace.urlForApplication("com.avid.ProTools"), fs::path("/opt/avid/Pro Tools.app"));
    // Identifiers must match in full; the installed "com.avid.ProTools" is a prefix of this one
    // and still does not answer for it.
    EXPECT_EQ(workspace.urlForApplication("com.avid.ProToolsDeveloper"), std::nullopt);

    // By location, not activating, with a document
    sk::OpenConfiguration background;
    background.activates = false;
    background.document = "/tmp/session.ptx";
    // No value means the launch succeeded; a string is the reason it failed.
    EXPECT_EQ(runTask(workspace.openApplication("/opt/avid/Pro Tools.app", background)), std::nullopt);
    // By bundle identifier, with the defaults
    EXPECT_EQ(runTask(workspace.openApplication("com.avid.ProTools", sk::OpenConfiguration{})), std::nullopt);
    // Both ways of naming the application reached the same launcher. Asserted, because the lines
    // below index into the calls.
    ASSERT_EQ(proTools.calls.size(), 2u);
    EXPECT_FALSE(proTools.calls[0].activates);
    EXPECT_EQ(proTools.calls[0].document, fs::path("/tmp/session.ptx"));
    EXPECT_TRUE(proTools.calls[1].activates);
    EXPECT_EQ(proTools.calls[1].document, std::nullopt);

    // A launcher's failure, and an application that is not installed
    EXPECT_EQ(runTask(workspace.openApplication("com.example.Other", sk::OpenConfiguration{})),
              "The application is damaged.");
    const auto missing = runTask(workspace.openApplication("/opt/none/None.app", sk::OpenConfiguration{}));
    ASSERT_TRUE(missing.has_value());
    // Only the requested location is required in the message, which leaves its wording free to
    // change.
    EXPECT_NE(missing->find("/opt/none/None.app"), std::string::npos);

    // Removed: not installed any more
    catalogue->remove("com.avid.ProTools");
    EXPECT_EQ(workspace.urlForApplication("com.avid.ProTools"), std::nullopt);
}

TEST(WorkspaceDesktop, ADetachedProgramLauncherReportsAProgramThatCannotStart)
{
    const auto launch = sk::detachedProgramLauncher("/nonexistent/ptsim", {"--port", "0"});
    const auto error = runTask(launch(sk::OpenConfiguration{}));
    ASSERT_TRUE(error.has_value());
    // A start that fails comes back as the task's text, and that text has to name the program.
    EXPECT_NE(error->find("/nonexistent/ptsim"), std::string::npos);
}

TEST(WorkspaceDesktop, TheFileProbeIsTheFileSystemUntilOneIsSet)
{
    QTemporaryDir temp;
    const fs::path folder = fs::path(temp.path().toStdString());
    std::ofstream(folder / "Pro Tools.app") << "x";
    Workspace workspace(folder / "registry");

    EXPECT_TRUE(workspace.fileExists(folder / "Pro Tools.app"));
    EXPECT_FALSE(workspace.fileExists(folder / "Pro Tools Developer.app"));

    // A set probe replaces the file system rather than adding to it: the path it accepts need not
    // exist, and the real file created above is now reported missing.
    workspace.setFileProbe([](const fs::path& path) { return path == "/Applications/Pro Tools Developer.app"; });
    EXPECT_TRUE(workspace.fileExists("/Applications/Pro Tools Developer.app"));
    EXPECT_FALSE(workspace.fileExists(folder / "Pro Tools.app"));

    // An empty function brings the file system back.
    workspace.setFileProbe({});
    EXPECT_TRUE(workspace.fileExists(folder / "Pro Tools.app"));
}

TEST(BundleInfo, FlagsReadAsThePlatformReadsThemAndAnInstallIsScoped)
{
    struct Row {
        sk::InfoValue value;
        bool flag;
    };
    // A missing value is false. Strings count only as "true" in any letter case or as "1", so
    // "yes" is false. Numbers count when they are not zero, and 0.5 shows that they are not cut
    // down to an integer first.
    const Row rows[] = {
        {sk::InfoValue{}, false},
        {true, true},
        {false, false},
        {std::string("TRUE"), true},
        {std::string("tRuE"), true},
        {std::string("1"), true},
        {std::string("yes"), false},
        {std::string(""), false},
        {1.0, true},
        {0.5, true},
        {0.0, false},
    };
    for (const Row& row : rows) {
        sk::BundleInfo info;
        info.entries["LSUIElement"] = row.value;
        // The entry is stored under the literal key and read through the constant, so the two must
        // stay equal. The index printed on failure tells which kind of value was held, not the
        // value itself.
        EXPECT_EQ(info.flag(sk::BundleInfo::uiElementKey), row.flag) << row.value.index();
    }

    EXPECT_TRUE(sk::mainBundleInfo().entries.empty()) << "an ordinary application declares nothing";
    {
        sk::BundleInfo agent;
        agent.entries["LSUIElement"] = true;
        // Needs a name: an unnamed temporary would be destroyed at the end of its own statement,
        // before the check below.
        const sk::ScopedBundleInfo installed(agent);
        EXPECT_TRUE(sk::mainBundleInfo().flag("LSUIElement"));
    }
    // Leaving the block takes the installed information away, and the main bundle is empty again
    // for later tests.
    EXPECT_TRUE(sk::mainBundleInfo().entries.empty());
}

} // namespace

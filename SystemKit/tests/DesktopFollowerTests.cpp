// This process kept on the desktop of the running application that serves one: joined as the
// application's launch is noticed, let go when it quits or its connection is found lost, and
// joined anew, over a connection of its own, when the application starts again.

#include <SystemKit/accessibility/DesktopFollower.h>
#include <SystemKit/accessibility/DesktopServer.h>
#include <SystemKit/accessibility/ElementAccess.h>
#include <SystemKit/accessibility/Names.h>
#include <SystemKit/accessibility/SystemWide.h>
#include <SystemKit/accessibility/TreeBackend.h>
#include <SystemKit/time/VirtualTime.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

namespace sk::ax::test {
namespace {

namespace fs = std::filesystem;

// One process of the application as the follower meets it: its window tree served on a socket
// of its own, and its registration, as the registration file of another process says it.
class ServedProcess {
public:
    ServedProcess(const fs::path& registry, qint64 pid, const std::string& windowTitle)
    {
        tree->addApplication(static_cast<Pid>(pid), "Pro Tools");
        tree->addChild(static_cast<Pid>(pid), Element::applicationId, std::string(role::window), windowTitle);
        server = std::make_unique<DesktopServer>(tree, nullptr, nullptr, DesktopServer::ClientCallbacks{},
                                                 fs::path(folder.path().toStdString()));
        registration.emplace(
            "com.avid.ProTools", "2025.10.0", registry,
            RegistrationDetails{.pid = pid, .hostPid = ::getpid(), .desktopSocket = server->socketPath().string()});
    }

    // Quits: stops serving and takes its registration away.
    void quit()
    {
        server.reset();
        registration.reset();
    }
    // Stops serving and leaves its registration behind, as a process that crashed would.
    void crash() { server.reset(); }

private:
    VirtualTime time;
    std::shared_ptr<TreeBackend> tree = std::make_shared<TreeBackend>(time);
    QTemporaryDir folder; // 0700, as the server wants it
    std::unique_ptr<DesktopServer> server;
    std::optional<ApplicationRegistrationFile> registration;
};

class DesktopFollowing : public testing::Test {
protected:
    // The title of the first window of `pid`, read through the backend application elements use now.
    std::optional<std::string> firstWindowTitle(qint64 pid)
    {
        const auto windows = elementListAttribute(Element::application(static_cast<Pid>(pid)), attribute::windows);
        if (!windows || windows->empty()) {
            return std::nullopt;
        }
        return textAttribute(windows->front(), attribute::title);
    }
    std::optional<qint64> attachedPid() const
    {
        const auto& attached = follower.attachedApplication();
        return attached ? std::optional<qint64>(attached->pid) : std::nullopt;
    }

    QTemporaryDir registryFolder;
    const fs::path registry = fs::path(registryFolder.path().toStdString());
    // Whatever the process had installed before the follower: put back when it is on no desktop.
    ScopedBackend before{nullptr};
    std::shared_ptr<Backend> untrusted = installedBackend();
    Workspace workspace{registry};
    DesktopFollower follower{workspace};
    QSignalSpy changes{&follower, &DesktopFollower::attachmentChanged};
};

TEST_F(DesktopFollowing, JoinsTheDesktopOfAnApplicationStartedLaterAsItsLaunchIsNoticed)
{
    // GIVEN a follower started while nothing serves a desktop
    follower.start();
    EXPECT_EQ(follower.attachment(), nullptr);
    EXPECT_EQ(installedBackend(), untrusted);

    // WHEN Pro Tools starts and the workspace notices its launch
    ServedProcess proTools(registry, 4242, "Edit: First");
    workspace.refresh();

    // THEN this process is on its desktop, and its windows are read there
    EXPECT_EQ(attachedPid(), 4242);
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(firstWindowTitle(4242), "Edit: First");
}

TEST_F(DesktopFollowing, AnApplicationStartedAgainIsReadOverANewConnectionNotTheDeadOne)
{
    // GIVEN this process on the desktop of a running Pro Tools
    std::optional<ServedProcess> first;
    first.emplace(registry, 4242, "Edit: First");
    follower.start();
    ASSERT_EQ(attachedPid(), 4242);
    const std::shared_ptr<DesktopConnection> firstConnection = follower.attachment()->connection();
    changes.clear();

    // WHEN it quits THEN this process is on no desktop and nothing is trusted
    first->quit();
    workspace.refresh();
    EXPECT_EQ(follower.attachment(), nullptr);
    EXPECT_EQ(installedBackend(), untrusted);
    EXPECT_FALSE(isProcessTrusted());

    // WHEN it starts again, a new process
    ServedProcess second(registry, 4343, "Edit: Second");
    workspace.refresh();

    // THEN its desktop is joined over a connection of its own, and its windows answer at once
    EXPECT_EQ(attachedPid(), 4343);
    EXPECT_NE(follower.attachment()->connection(), firstConnection);
    EXPECT_EQ(installedBackend(), follower.attachment()->connection());
    EXPECT_EQ(firstWindowTitle(4343), "Edit: Second");
    EXPECT_EQ(changes.size(), 2);
}

TEST_F(DesktopFollowing, AConnectionFoundLostIsLetGoAndTheApplicationStartedNextIsJoined)
{
    // GIVEN this process on the desktop of a Pro Tools that then crashes, its registration left behind
    ServedProcess crashed(registry, 4242, "Edit: First");
    follower.start();
    ASSERT_EQ(attachedPid(), 4242);
    crashed.crash();

    // WHEN a read finds the connection lost
    EXPECT_EQ(firstWindowTitle(4242), std::nullopt);
    // THEN, once the main thread hears of it, the dead connection is let go
    QCoreApplication::sendPostedEvents(&follower);
    EXPECT_EQ(follower.attachment(), nullptr);
    EXPECT_EQ(installedBackend(), untrusted);

    // WHEN Pro Tools starts again beside the stale registration
    ServedProcess restarted(registry, 4343, "Edit: Second");
    workspace.refresh();

    // THEN its desktop is the one joined
    EXPECT_EQ(attachedPid(), 4343);
    EXPECT_EQ(firstWindowTitle(4343), "Edit: Second");
}

TEST_F(DesktopFollowing, KeepsItsConnectionWhileItsApplicationRunsWhateverElseStartsOrQuits)
{
    // GIVEN this process on the desktop of a running Pro Tools
    ServedProcess proTools(registry, 4242, "Edit: First");
    follower.start();
    const std::shared_ptr<DesktopConnection> connection = follower.attachment()->connection();
    changes.clear();

    // WHEN another application starts and quits, and the follower is started again
    {
        const ApplicationRegistrationFile other("com.example.other", "1.0", registry,
                                                RegistrationDetails{.pid = 5000, .hostPid = ::getpid()});
        workspace.refresh();
    }
    workspace.refresh();
    follower.start();

    // THEN the same connection serves, and nothing changed
    EXPECT_EQ(follower.attachment()->connection(), connection);
    EXPECT_EQ(changes.size(), 0);
    EXPECT_EQ(firstWindowTitle(4242), "Edit: First");
}

TEST_F(DesktopFollowing, GoingPutsBackWhatWasInstalledBefore)
{
    ServedProcess proTools(registry, 4242, "Edit: First");
    {
        DesktopFollower another(workspace);
        another.start();
        ASSERT_NE(another.attachment(), nullptr);
        EXPECT_EQ(installedBackend(), another.attachment()->connection());
    }
    EXPECT_EQ(installedBackend(), untrusted);
}

} // namespace
} // namespace sk::ax::test

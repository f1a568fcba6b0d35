// The simulated Pro Tools quit and started again on the same port under a running program: the
// program's window connection and its PTSL client are made anew for the new process, as the
// application makes them, and the reads of its windows answer at the first look.

#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/accessibility/ProToolsAX.h>
#include <Quenda2/automation/accessibility/ProToolsHostTracker.h>
#include <Quenda2/automation/routing/ProToolsRouteDiscovery.h>
#include <Quenda2/automation/windows/ProToolsWindowOps.h>

#include "tests/sim/RunToCompletion.h"

#include <ProToolsSimulator/tests/support/TempFolder.h>

#include <VeltoProToolsKit/client/GRPCPTSLClient.h>
#include <VeltoProToolsKit/transport/GRPCChannelPTSLTransport.h>

#include <SystemKit/accessibility/DesktopFollower.h>
#include <SystemKit/time/VirtualTime.h>

#include <TestSupport/Async.h>
#include <TestSupport/Fixtures.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quenda {
namespace {

using namespace std::chrono_literals;

constexpr int relaunchProcessTimeoutMs = 20'000;
const std::vector<std::string> demoTracks{"Drums", "Kick", "Snare", "Bass", "Keys"};

// Runs the main loop until `condition` holds: the workspace hears of registrations through its
// folder's watcher. The watchdog only turns a hang into a failure.
bool eventuallyHolds(const std::function<bool()>& condition)
{
    const QDeadlineTimer watchdog{std::chrono::milliseconds(relaunchProcessTimeoutMs)};
    while (!condition()) {
        if (watchdog.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

// One ptsim process with its demo session, in the test's runtime folder.
class PtsimRun {
public:
    PtsimRun(const std::filesystem::path& runtime, int port)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.string()));
        process_.setProcessEnvironment(environment);
        process_.start(QString::fromStdString(test::besideExecutable(PTSIM_EXECUTABLE_RELATIVE).string()),
                       {"--port", QString::number(port), "--demo", "--sessions",
                        QString::fromStdString((runtime / "sessions").string())});
        if (process_.waitForStarted(relaunchProcessTimeoutMs)) {
            port_ = awaitLine(R"(listening on 127\.0\.0\.1:(\d+)\n)").toInt();
            served_ = !awaitLine(R"(desktop served on (.*)\n)").isEmpty();
        }
    }
    ~PtsimRun() { quit(); }
    PtsimRun(const PtsimRun&) = delete;
    PtsimRun& operator=(const PtsimRun&) = delete;

    // Listening and serving its desktop, registered for the other processes.
    bool isServing() const { return port_ > 0 && served_; }
    int port() const { return port_; }
    qint64 pid() const { return process_.processId(); }
    // As a person quits Pro Tools: it saves, takes its registration away and ends.
    void quit()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            process_.waitForFinished(relaunchProcessTimeoutMs);
        }
    }

private:
    QString awaitLine(const char* pattern)
    {
        const QRegularExpression expression(QString::fromUtf8(pattern));
        while (true) {
            if (const auto match = expression.match(seen_); match.hasMatch()) {
                return match.captured(1);
            }
            if (!process_.waitForReadyRead(relaunchProcessTimeoutMs)) {
                return {};
            }
            seen_ += QString::fromUtf8(process_.readAllStandardOutput());
        }
    }

    QProcess process_;
    QString seen_;
    int port_ = 0;
    bool served_ = false;
};

// What a read of Pro Tools' windows found, and how much of the test's virtual time it took.
template <class T> struct TimedRead {
    T found{};
    std::chrono::nanoseconds took{};
};

class ProToolsRelaunch : public ::testing::Test {
protected:
    void SetUp() override
    {
        first.emplace(runtime.path(), 0);
        ASSERT_TRUE(first->isServing());
        workspace = std::make_unique<sk::Workspace>(runtime.path() / "systemkit" / "running-apps");
        previousLookup =
            AXUIAutomator::setRunningApplicationsLookup([this] { return workspace->runningApplications(); });
        ProToolsAX::forgetProToolsBundleIdentifier();
        follower = std::make_unique<sk::DesktopFollower>(*workspace);
        follower->start();
        transport = std::make_shared<ptk::GRPCChannelPTSLTransport>("127.0.0.1", first->port());
        client = std::make_unique<ptk::GRPCPTSLClient>("127.0.0.1", first->port(), transport, "relaunch",
                                                       ptk::PTSLHeaderVersion::v2025_10,
                                                       ptk::RegistrationIdentity{"Velto!", "Quenda 2"});
        tracker = std::make_unique<ProToolsHostTracker>(std::vector<ptk::GRPCPTSLClient*>{client.get()}, *workspace);
        tracker->start();
        windowOps = std::make_unique<ProToolsWindowOps>(time, *workspace);
        discovery = std::make_unique<ProToolsRouteDiscovery>(*windowOps, time, time, *workspace);
    }

    void TearDown() override
    {
        discovery.reset();
        windowOps.reset();
        tracker.reset();
        client.reset();
        transport.reset();
        follower.reset();
        AXUIAutomator::setRunningApplicationsLookup(previousLookup);
        ProToolsAX::forgetProToolsBundleIdentifier();
        second.reset();
        first.reset();
        test::drainEvents();
    }

    std::optional<qint64> joinedPid() const
    {
        const auto& attached = follower->attachedApplication();
        return attached ? std::optional<qint64>(attached->pid) : std::nullopt;
    }

    template <class T> TimedRead<T> timed(QCoro::Task<T> reading)
    {
        const sk::MonotonicInstant started = time.monotonicNow();
        auto completion = test::runToCompletion(std::move(reading), time, 60s);
        EXPECT_TRUE(completion.finished);
        return {completion.take(), completion.endedAt - started};
    }
    // The first Pro Tools menu bar the window operations find, with the Edit window's poll.
    TimedRead<bool> menuBar() { return timed(hasMenuBar()); }
    QCoro::Task<bool> hasMenuBar()
    {
        const std::optional<sk::ax::Element> application = co_await windowOps->waitForMenuBarPoll(15000, 500);
        co_return application.has_value();
    }
    std::vector<std::string> trackNames()
    {
        test::runTask(client->connect("Velto!", "Quenda 2"));
        std::vector<std::string> names;
        for (const ptk::Track& track : test::runTask(client->trackList())) {
            names.push_back(track.name);
        }
        return names;
    }

    ptsim::test::TempFolder runtime;
    std::optional<PtsimRun> first;
    std::optional<PtsimRun> second;
    sk::VirtualTime time;
    std::unique_ptr<sk::Workspace> workspace;
    AXUIAutomator::RunningApplicationsLookup previousLookup;
    std::unique_ptr<sk::DesktopFollower> follower;
    std::shared_ptr<ptk::GRPCChannelPTSLTransport> transport;
    std::unique_ptr<ptk::GRPCPTSLClient> client;
    std::unique_ptr<ProToolsHostTracker> tracker;
    std::unique_ptr<ProToolsWindowOps> windowOps;
    std::unique_ptr<ProToolsRouteDiscovery> discovery;
};

TEST_F(ProToolsRelaunch, TheNewProcessIsReadOverConnectionsMadeForItAndItsWindowsAnswerAtTheFirstLook)
{
    // GIVEN the program on the desktop of the running Pro Tools, its windows and its session read
    ASSERT_EQ(joinedPid(), first->pid());
    const TimedRead<bool> freshMenuBar = menuBar();
    ASSERT_TRUE(freshMenuBar.found);
    EXPECT_EQ(freshMenuBar.took, 0ns);
    const TimedRead<TrackIOReading> freshStrips = timed(discovery->trackIO());
    ASSERT_TRUE(freshStrips.found.missing.empty()) << freshStrips.found.missing.front();
    ASSERT_FALSE(freshStrips.found.tracks.empty());
    ASSERT_EQ(trackNames(), demoTracks);
    const std::string firstRegistration = client->sessionId();

    // WHEN Pro Tools quits THEN the program is on no desktop once the quit is noticed
    const int port = first->port();
    first->quit();
    ASSERT_TRUE(eventuallyHolds([&] { return !joinedPid(); }));

    // WHEN it is started again on the same port, a new process
    second.emplace(runtime.path(), port);
    ASSERT_TRUE(second->isServing());
    ASSERT_EQ(second->port(), port);
    // THEN the program joins the new process's desktop as its launch is noticed
    ASSERT_TRUE(eventuallyHolds([&] { return joinedPid() == second->pid(); }));

    // AND its menu bar is found at the first look, as with the Pro Tools met first
    const TimedRead<bool> relaunchedMenuBar = menuBar();
    EXPECT_TRUE(relaunchedMenuBar.found);
    EXPECT_EQ(relaunchedMenuBar.took, freshMenuBar.took);
    // AND the Edit window's strips read as they did, with nothing missing, nowhere near the
    // menu bar's 15-second wait
    const TimedRead<TrackIOReading> relaunchedStrips = timed(discovery->trackIO());
    EXPECT_EQ(relaunchedStrips.found, freshStrips.found);
    EXPECT_LT(relaunchedStrips.took, 15s);
    // AND the PTSL client registers anew with the new process and reads its session
    EXPECT_TRUE(client->sessionId().empty());
    EXPECT_EQ(trackNames(), demoTracks);
    EXPECT_FALSE(client->sessionId().empty());
    EXPECT_NE(client->sessionId(), firstRegistration);
}

} // namespace
} // namespace quenda

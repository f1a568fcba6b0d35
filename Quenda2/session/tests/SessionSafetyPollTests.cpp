// The session manager's safety poll (its streaks and its pace) and the three default probes it
// and the readiness wait ask.

#include "SessionFakes.h"
#include "SessionTestSupport.h"

#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/session/SessionManager.h>

#include <TestSupport/Async.h>

#include <SystemKit/logging/Logger.h>
#include <SystemKit/workspace/Workspace.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace quenda;
using namespace quenda::test;
using namespace std::chrono_literals;

// One tick: whether a Pro Tools process runs, what a reading finds, and what is shown and
// logged after it.
struct Tick {
    bool processAlive;
    SessionReading reading;
    std::optional<std::string> shownAfter;
    std::vector<std::string> lines;
};

struct StreakCase {
    std::string name;
    std::optional<ptk::SessionInfo> shownBefore;
    std::vector<Tick> ticks;
};

const std::string goneA = "notice SessionManager: safety poll \u2014 Pro Tools is gone, clearing 'A'";
const std::string emptyA = "notice SessionManager: safety poll \u2014 Pro Tools has no session open, clearing 'A'";
const SessionReading noSession = SessionReading::noSession();
const SessionReading openA = SessionReading::open(sessionNamed("A"));

TEST(SessionSafetyPollTests, ticksClearOnlyAfterTwoMissesInARowAndAdoptWhatTheyFind)
{
    const std::vector<StreakCase> cases{
        {"process gone twice",
         sessionNamed("A"),
         {{false, noSession, "A", {}},
          {false, noSession, std::nullopt, {goneA}},
          {false, noSession, std::nullopt, {}}}},
        {"process gone with nothing shown",
         std::nullopt,
         {{false, noSession, std::nullopt, {}}, {false, noSession, std::nullopt, {}}}},
        {"no session twice",
         sessionNamed("A"),
         {{true, noSession, "A", {}}, {true, noSession, std::nullopt, {emptyA}}, {true, noSession, std::nullopt, {}}}},
        {"unreadable and unreachable keep the streak",
         sessionNamed("A"),
         {{true, noSession, "A", {}},
          {true, SessionReading::unreadable(), "A", {}},
          {true, SessionReading::proToolsUnreachable(), "A", {}},
          {true, noSession, std::nullopt, {emptyA}}}},
        {"a found session resets the streak",
         sessionNamed("A"),
         {{true, noSession, "A", {}},
          {true, openA, "A", {}},
          {true, noSession, "A", {}},
          {true, noSession, std::nullopt, {emptyA}}}},
        {"a missing process resets the no-session streak, and a running one the process streak",
         sessionNamed("A"),
         {{true, noSession, "A", {}},
          {false, noSession, "A", {}},
          {true, noSession, "A", {}},
          {false, noSession, "A", {}},
          {false, noSession, std::nullopt, {goneA}}}},
        {"the session already shown", sessionNamed("A"), {{true, openA, "A", {}}, {true, openA, "A", {}}}},
        {"another session without a path",
         sessionNamed("A"),
         {{true,
           SessionReading::open(sessionNamed("B")),
           "B",
           {"notice SessionManager: safety poll found 'B' [no path] \u2014 on screen was 'A'"}}}},
        {"a session with a path when none was shown",
         std::nullopt,
         {{true,
           SessionReading::open(sessionNamed("B", "/S/B/B.ptx")),
           "B",
           {"notice SessionManager: safety poll found 'B' [/S/B/B.ptx] \u2014 on screen was 'no session'"}}}},
    };
    for (const StreakCase& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the shown session
        SessionManagerFixture f;
        if (c.shownBefore) {
            f.manager.setCurrentSession(*c.shownBefore);
        }
        QSignalSpy changed(&f.manager, &SessionManager::currentSessionChanged);
        int expectedReads = 0;
        int expectedChanges = 0;
        for (std::size_t i = 0; i < c.ticks.size(); ++i) {
            const Tick& tick = c.ticks[i];
            SCOPED_TRACE("tick " + std::to_string(i + 1));
            // WHEN one tick runs against Pro Tools as the step says
            f.processAlive = tick.processAlive;
            f.probe->fallback = tick.reading;
            f.probe->script.clear();
            sk::log::ScopedCapture capture;
            runTask(f.manager.safetyPollTick());

            // THEN Pro Tools was read only while it ran, and the shown session and lines are as expected
            expectedReads += tick.processAlive ? 1 : 0;
            expectedChanges += tick.lines.empty() ? 0 : 1;
            EXPECT_EQ(f.probe->reads, expectedReads);
            ASSERT_EQ(f.manager.currentSession().has_value(), tick.shownAfter.has_value());
            if (tick.shownAfter) {
                EXPECT_EQ(f.manager.currentSession()->name, *tick.shownAfter);
            }
            EXPECT_EQ(categoryLines(capture.sink(), "ptsl"), tick.lines);
            EXPECT_EQ(changed.count(), expectedChanges);
        }
    }
}

TEST(SessionSafetyPollTests, theFirstTickComesOneIntervalAfterTheStartAndEachNextOneIntervalLater)
{
    // GIVEN a poll every 5 s against Pro Tools without a session
    SessionManagerFixture f;
    f.manager.safetyPollInterval = 5.0;

    // WHEN it starts, twice
    f.manager.startSafetyPoll();
    f.manager.startSafetyPoll();
    ASSERT_TRUE(f.time.waitForPendingSleeps(1));

    // THEN one poll runs, ticking at 5 s and 10 s
    EXPECT_TRUE(f.manager.isSafetyPolling());
    EXPECT_EQ(f.time.pendingSleepCount(), 1u);
    f.time.advance(4999ms);
    EXPECT_EQ(f.probe->reads, 0);
    f.time.advance(1ms);
    EXPECT_EQ(f.probe->reads, 1);
    f.time.advance(4999ms);
    EXPECT_EQ(f.probe->reads, 1);
    f.time.advance(1ms);
    EXPECT_EQ(f.probe->reads, 2);
    EXPECT_EQ(f.manager.noSessionMissStreak(), 2);
}

TEST(SessionSafetyPollTests, noIntervalOrANonPositiveOneMeansNoPoll)
{
    const std::vector<std::optional<double>> intervals{std::nullopt, 0.0, -1.0,
                                                       std::numeric_limits<double>::quiet_NaN()};
    for (const std::optional<double>& interval : intervals) {
        SCOPED_TRACE(interval ? std::to_string(*interval) : "none");
        // GIVEN the interval and Pro Tools showing A
        SessionManagerFixture f;
        f.manager.safetyPollInterval = interval;
        f.probe->fallback = openA;

        // WHEN watching starts and a minute passes
        f.manager.startWatching();
        f.time.runUntilIdle();
        f.time.advance(60s);

        // THEN only the initial read asked Pro Tools
        EXPECT_FALSE(f.manager.isSafetyPolling());
        EXPECT_EQ(f.probe->reads, 1);
    }
}

TEST(SessionSafetyPollTests, aHugeIntervalNeverTicksInsteadOfSpinning)
{
    // GIVEN an interval past the longest sleep there is
    SessionManagerFixture f;
    f.manager.safetyPollInterval = 1e30;

    // WHEN the poll starts and a day passes
    f.manager.startSafetyPoll();
    ASSERT_TRUE(f.time.waitForPendingSleeps(1));
    f.time.advance(24h);

    // THEN it is still waiting for its first tick
    EXPECT_TRUE(f.manager.isSafetyPolling());
    EXPECT_EQ(f.probe->reads, 0);
}

// A manager over the fixture's fakes with the real default probes, a private workspace and
// the PTSL endpoint given.
struct DefaultProbes {
    explicit DefaultProbes(std::uint16_t port, std::string host = "127.0.0.1")
        : manager(SessionManager::Services{.automation = f.automation,
                                           .sessionInfoRepository = f.repository,
                                           .watcher = f.watcher,
                                           .templateStaging = f.staging,
                                           .probe = f.probe,
                                           .clock = f.time,
                                           .sleeper = f.time,
                                           .workspace = workspace,
                                           .ptslHost = std::move(host),
                                           .ptslPort = port})
    {
    }
    SessionManagerFixture f;
    QTemporaryDir registrations;
    sk::Workspace workspace{std::filesystem::path(registrations.path().toStdString())};
    SessionManager manager;
};

// A local IPv4 TCP socket bound to an ephemeral port; listening when asked.
struct LocalSocket {
    explicit LocalSocket(bool listening)
    {
        descriptor = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        ::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        if (listening) {
            ::listen(descriptor, 4);
        }
    }
    ~LocalSocket() { close(); }
    void close()
    {
        if (descriptor >= 0) {
            ::close(descriptor);
            descriptor = -1;
        }
    }
    int descriptor = -1;
    std::uint16_t port = 0;
};

TEST(SessionDefaultProbeTests, ptslListensExactlyWhenTheConnectSucceeds)
{
    // GIVEN a listening port, a port nobody listens on, and a host that is no IPv4 address
    LocalSocket listening(true);
    LocalSocket closed(false);
    const std::uint16_t closedPort = closed.port;
    closed.close();

    // WHEN the default PTSL probe asks each
    // THEN only the listening port answers true
    EXPECT_TRUE(DefaultProbes(listening.port).manager.ptslIsListening());
    EXPECT_FALSE(DefaultProbes(closedPort).manager.ptslIsListening());
    EXPECT_FALSE(DefaultProbes(listening.port, "localhost").manager.ptslIsListening());
}

TEST(SessionDefaultProbeTests, aProcessRunsExactlyWhenAKnownProToolsIsRegistered)
{
    struct Case {
        std::string bundleIdentifier;
        bool alive;
    };
    const std::vector<Case> cases{
        {"", false}, {"com.example.Other", false}, {"com.avid.ProTools", true}, {"com.avid.ProToolsDeveloper", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bundleIdentifier);
        // GIVEN a workspace with that application running (or none)
        DefaultProbes probes(31416);
        std::unique_ptr<sk::Workspace::Registration> registration;
        if (!c.bundleIdentifier.empty()) {
            registration = probes.workspace.registerApplication(c.bundleIdentifier, "2025.6.0");
        }

        // WHEN the default process probe asks
        // THEN it answers whether a Pro Tools runs
        EXPECT_EQ(probes.manager.processIsAlive(), c.alive);
    }
}

TEST(SessionDefaultProbeTests, noRunningProToolsMeansNoDialog)
{
    // GIVEN no application running at all
    DefaultProbes probes(31416);
    const auto previous =
        AXUIAutomator::setRunningApplicationsLookup([] { return std::vector<sk::RunningApplication>{}; });

    // WHEN the default dialog probe asks
    const std::optional<std::string> dialog = probes.manager.blockingModalDescription();
    AXUIAutomator::setRunningApplicationsLookup(previous);

    // THEN there is none
    EXPECT_FALSE(dialog.has_value());
}

} // namespace

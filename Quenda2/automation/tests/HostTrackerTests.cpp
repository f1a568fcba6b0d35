// The host tracker re-arms four real PTSL clients (that never connect) whenever a Pro Tools
// starts, with the version that Pro Tools registered.

#include "tests/support/ContainerClients.h"
#include "tests/support/WorkspaceWorld.h"

#include <Quenda2/automation/accessibility/ProToolsHostTracker.h>

#include <VeltoProToolsKit/client/GRPCPTSLClient.h>

#include <SystemKit/logging/Logger.h>

#include <gtest/gtest.h>

namespace {

using ptk::GRPCPTSLClient;
using ptk::PTSLHeaderVersion;
using quenda::ProToolsHostTracker;
using quenda::test::WorkspaceWorld;

using Clients = quenda::test::ContainerClients;

// Builds the full log of one re-arm: the tracker's own line followed by one line per client, five
// in total. The caller passes the version as the tracker's line shows it and the header the
// clients are expected to choose for it.
std::vector<std::string> rearmLines(const std::string& version, const std::string& header)
{
    std::vector<std::string> lines{"Pro Tools launched: " + version + " — re-arming 4 PTSL client(s)"};
    // The two kinds of line word a missing version differently: the tracker's line says "version
    // unreadable", while each client's line says "unknown".
    const std::string shown = version == "version unreadable" ? "unknown" : version;
    // The label order matters, because the tests compare whole vectors and a client re-armed out
    // of turn fails them.
    for (const char* label : {"main", "watcher", "import", "export"}) {
        lines.push_back(std::string("PTSL [") + label + "] new Pro Tools host " + shown + " → header " + header
                        + ", host version to be re-detected");
    }
    return lines;
}

TEST(ProToolsHostTracker, EitherEditionStartingReArmsEveryClientInOrder)
{
    struct Row {
        const char* bundleIdentifier;
        const char* version;
        // Differs from `version` only when that is empty: "" is registered, but the log shows
        // "version unreadable".
        std::string shown;
        std::string header;
        // The same choice as `header`, held as a value so that the client's state can be checked
        // as well as its log text.
        PTSLHeaderVersion chosen;
    };
    const Row rows[] = {
        {"com.avid.ProTools", "2024.10.2", "2024.10.2", "5/0/0", PTSLHeaderVersion{5, {}, {}}},
        {"com.avid.ProToolsDeveloper", "2024.10.2", "2024.10.2", "5/0/0", PTSLHeaderVersion{5, {}, {}}},
        {"com.avid.ProToolsDeveloper", "", "version unreadable", "2025/10/0", PTSLHeaderVersion::v2025_10},
    };
    // Each row builds its own world, clients and tracker, so a header chosen in one row cannot
    // satisfy the next.
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.bundleIdentifier) + " " + row.version);
        // GIVEN a started tracker over four clients
        WorkspaceWorld world;
        Clients clients(world.time);
        ProToolsHostTracker tracker(clients.pointers(), world.workspace);
        tracker.start();

        // WHEN that Pro Tools starts
        sk::log::ScopedCapture capture;
        world.launch(row.bundleIdentifier, row.version);

        // THEN the tracker's line, then each client's, in the container's order; each re-chose its header
        EXPECT_EQ(capture.lines(), rearmLines(row.shown, row.header));
        const auto entries = capture.sharedSink()->entries();
        // Stops the test here if nothing was logged, since the checks below index the first entry.
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries[0].subsystem, "com.velto.Quenda2");
        EXPECT_EQ(entries[0].category, "ptsl");
        EXPECT_EQ(entries[0].level, sk::log::Level::info);
        // The log alone would not prove the change, so each client is asked for the header it now
        // holds.
        for (const auto& client : clients.owned) {
            EXPECT_EQ(client->headerVersion(), row.chosen);
        }
    }
}

TEST(ProToolsHostTracker, EachLaunchReArmsAgainAndOtherApplicationsAreIgnored)
{
    WorkspaceWorld world;
    Clients clients(world.time);
    ProToolsHostTracker tracker(clients.pointers(), world.workspace);
    tracker.start();
    sk::log::ScopedCapture capture;

    // An application without a bundle identifier, and another application: nothing
    world.launch("");
    world.launch("com.avid.link");
    EXPECT_TRUE(capture.lines().empty());

    // Pro Tools started twice in a row: all clients re-armed each time, in the same order
    const auto first = world.launch("com.avid.ProTools", "2025.6.0");
    // Ends the first process before the next launch, so the second re-arm comes from a new start
    // and not from two hosts running together.
    world.quit(first);
    world.launch("com.avid.ProTools", "2025.10.0");
    // Both versions lead to header 2025/10/0, so the two groups of five lines differ only in the
    // version shown. The second group shows that an unchanged header does not suppress a re-arm.
    std::vector<std::string> expected = rearmLines("2025.6.0", "2025/10/0");
    const std::vector<std::string> second = rearmLines("2025.10.0", "2025/10/0");
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(capture.lines(), expected);
}

TEST(ProToolsHostTracker, StartingTwiceObservesOnceAndNothingBeforeTheStart)
{
    WorkspaceWorld world;
    Clients clients(world.time);
    ProToolsHostTracker tracker(clients.pointers(), world.workspace);
    // Opened before start(), unlike in the tests above, so that a reaction to the early launch
    // would be caught.
    sk::log::ScopedCapture capture;

    world.launch("com.avid.ProTools", "2025.6.0");
    EXPECT_TRUE(capture.lines().empty()) << "not watching before start";
    EXPECT_FALSE(tracker.isStarted());

    tracker.start();
    // A second observer would log the next launch twice, giving ten lines where five are expected.
    tracker.start();
    EXPECT_TRUE(tracker.isStarted());
    world.launch("com.avid.ProToolsDeveloper", "2025.10.0");
    // Only 2025.10.0 appears: start() does not catch up on the 2025.6.0 launch that came before
    // it.
    EXPECT_EQ(capture.lines(), rearmLines("2025.10.0", "2025/10/0"));
}

TEST(ProToolsHostTracker, LaunchesAfterTheTrackerIsGoneFindNothing)
{
    WorkspaceWorld world;
    Clients clients(world.time);
    // Held by pointer so that it can be destroyed while the world and the clients live on.
    auto tracker = std::make_unique<ProToolsHostTracker>(clients.pointers(), world.workspace);
    tracker->start();
    tracker.reset();
    sk::log::ScopedCapture capture;

    // If the observation outlived the tracker, this launch would call into a destroyed object.
    world.launch("com.avid.ProTools", "2025.6.0");

    EXPECT_TRUE(capture.lines().empty());
}

TEST(ProToolsHostTracker, TheVersionIsReadByProcessFromTheRegistration)
{
    WorkspaceWorld world;
    Clients clients(world.time);
    // Never started, so the launch below logs nothing by itself and the handler can be called
    // directly with chosen notifications.
    ProToolsHostTracker tracker(clients.pointers(), world.workspace);
    const auto pid = world.launch("com.avid.ProTools", "2024.10.2");
    sk::log::ScopedCapture capture;

    // A notification naming the process: its registered version, not the notification's
    sk::RunningApplication launched{.bundleIdentifier = "com.avid.ProTools", .pid = pid, .version = "9.9"};
    // The expected lines show 2024.10.2 with header 5/0/0, so the notification's "9.9" has no
    // effect.
    tracker.handleDidLaunch(launched);
    // A process the workspace does not know: unreadable
    launched.pid = 4;
    // The notification still carries "9.9", yet the result is "version unreadable": there is no
    // fallback to its version when the lookup by process finds nothing.
    tracker.handleDidLaunch(launched);

    std::vector<std::string> expected = rearmLines("2024.10.2", "5/0/0");
    const std::vector<std::string> unreadable = rearmLines("version unreadable", "2025/10/0");
    expected.insert(expected.end(), unreadable.begin(), unreadable.end());
    EXPECT_EQ(capture.lines(), expected);
}

} // namespace

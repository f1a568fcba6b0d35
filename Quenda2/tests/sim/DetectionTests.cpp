// The detection service: whether Pro Tools runs, launching it behind the program's window, and
// activating it, with the lines each outcome logs.

#include "tests/sim/AutomationTestSupport.h"

#include <Quenda2/automation/accessibility/MacDAWDetection.h>

#include <VeltoProToolsKit/session/ProToolsDetecting.h>

#include <SystemKit/logging/Logger.h>
#include <SystemKit/workspace/ApplicationCatalogue.h>

#include <TestSupport/RecordingLauncher.h>

#include <gtest/gtest.h>

namespace {

using quenda::MacDAWDetection;
using quenda::test::automationLines;
using quenda::test::AutomationWorld;

constexpr const char* proTools = "com.avid.ProTools";
constexpr const char* devBuild = "com.avid.ProToolsDeveloper";

// Hands the task to `start` and expects it complete on return. If it isn't, the expectation fails
// and a default value stands in, so a row that wants `false` can't pass by way of an unfinished
// task.
template <class T> T finished(QCoro::Task<T> task, sk::VirtualTime& time)
{
    auto started = quenda::test::start(std::move(task), time);
    EXPECT_TRUE(started->done);
    return started->result.value_or(T{});
}

// Overload for tasks without a result, since `value_or(T{})` can't be formed for `void`. As a
// non-template it wins over the one above.
void finished(QCoro::Task<void> task, sk::VirtualTime& time)
{
    EXPECT_TRUE(quenda::test::start(std::move(task), time)->done);
}

using Launches = quenda::test::RecordingLauncher;

TEST(MacDAWDetection, ProToolsRunsWhenEitherEditionRuns)
{
    struct Row {
        std::vector<std::string> running;
        bool answer;
    };
    // The last row shares the "com.avid." prefix with both editions yet must answer false, so a
    // match on the prefix alone would fail here.
    const Row rows[] = {{{}, false}, {{proTools}, true}, {{devBuild}, true}, {{"com.avid.link", "com.example"}, false}};
    for (const Row& row : rows) {
        // A new world for each row, so that nothing launched for one row still runs in the next.
        AutomationWorld world;
        for (const std::string& id : row.running) {
            world.launch(id);
        }
        MacDAWDetection detection(world.workspace);
        ptk::ProToolsDetecting& detecting = detection;
        EXPECT_EQ(finished(detecting.isProToolsRunning(), world.time), row.answer);
    }
}

TEST(MacDAWDetection, AutoLaunchOpensTheInstalledProToolsBehindTheProgram)
{
    // `failure` is what the launcher answers, with nullopt for success. `launches` counts
    // attempts, so a refused launch still counts as 1.
    struct Row {
        const char* name;
        std::vector<std::string> running;
        bool installed;
        std::optional<std::string> failure;
        std::size_t launches;
        std::vector<std::string> lines;
    };
    // In the last row only the developer edition runs while the release is the one installed:
    // either edition running is enough to skip the launch, and to do so without a line.
    const Row rows[] = {
        {"launched", {}, true, std::nullopt, 1, {"Auto-launched Pro Tools."}},
        {"refused",
         {},
         true,
         std::string("The application could not be launched."),
         1,
         {"Auto-launch of Pro Tools failed: The application could not be launched."}},
        {"not installed", {}, false, std::nullopt, 0, {"Auto-launch skipped: Pro Tools is not installed."}},
        {"already running", {devBuild}, true, std::nullopt, 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // GIVEN the release installed (or nothing) and these applications running
        sk::log::ScopedCapture capture;
        AutomationWorld world;
        Launches launches;
        launches.answer = row.failure;
        auto catalogue = std::make_shared<sk::ApplicationCatalogue>();
        if (row.installed) {
            catalogue->add({proTools, "/opt/avid/Pro Tools.app", launches.launcher()});
        }
        world.workspace.setCatalogue(catalogue);
        // Answers no for every path, so the catalogue entry alone decides whether Pro Tools counts
        // as installed, whatever the disk of the test machine holds.
        world.workspace.setFileProbe([](const std::filesystem::path&) { return false; });
        for (const std::string& id : row.running) {
            world.launch(id);
        }
        MacDAWDetection detection(world.workspace);

        // WHEN it auto-launches
        finished(detection.autoLaunch(), world.time);

        // THEN Pro Tools was opened (not activating, no document) or not, and the outcome logged
        ASSERT_EQ(launches.calls.size(), row.launches);
        // The assertion above has matched the count, so `calls[0]` exists whenever the row expects
        // a launch.
        if (row.launches > 0) {
            EXPECT_FALSE(launches.calls[0].activates);
            EXPECT_EQ(launches.calls[0].document, std::nullopt);
        }
        EXPECT_EQ(automationLines(capture), row.lines);
        // Asked after the launch on purpose: a refused launch must leave Pro Tools reported as
        // installed.
        EXPECT_EQ(finished(detection.isInstalled(), world.time), row.installed);
    }
}

TEST(MacDAWDetection, AFailedLaunchKeepsTheReasonPrivate)
{
    sk::log::ScopedCapture capture;
    AutomationWorld world;
    Launches launches;
    launches.answer = "no such file";
    auto catalogue = std::make_shared<sk::ApplicationCatalogue>();
    catalogue->add({proTools, "/opt/avid/Pro Tools.app", launches.launcher()});
    world.workspace.setCatalogue(catalogue);

    // The temporary detection lives until the end of this full expression, and so until `finished`
    // has returned.
    finished(MacDAWDetection(world.workspace).autoLaunch(), world.time);

    // Reads the sink itself, because the level and the redacted text are both checked.
    // `message(true)` puts `<private>` in place of the launcher's reason, which the "refused" row
    // above sees in clear.
    const auto entries = capture.sharedSink()->entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, sk::log::Level::error);
    EXPECT_EQ(entries[0].message(true), "Auto-launch of Pro Tools failed: <private>");
}

// Each block has its own capture and world, so the second starts with no application launched and
// no lines from the first.
TEST(MacDAWDetection, ActivateAsksTheRunningProToolsForwardOrLogsThatNoneRuns)
{
    {
        sk::log::ScopedCapture capture;
        AutomationWorld world;
        const auto pid = world.launch(devBuild);
        finished(MacDAWDetection(world.workspace).activate(), world.time);
        // Checks both that one request was made and, below, that the desktop honoured it by
        // bringing that process to the front.
        EXPECT_EQ(world.activationRequests(pid), 1u);
        EXPECT_EQ(world.desktop->frontmostApplication(), pid);
        EXPECT_TRUE(automationLines(capture).empty());
    }
    {
        sk::log::ScopedCapture capture;
        AutomationWorld world;
        finished(MacDAWDetection(world.workspace).activate(), world.time);
        EXPECT_TRUE(world.desktop->requests().empty());
        EXPECT_EQ(automationLines(capture), std::vector<std::string>{"Activate skipped: Pro Tools isn't running."});
        // A missing Pro Tools is logged at debug here, while a failed launch is an error. `at(0)`
        // throws on an empty log, which fails the test instead of reading past the end.
        EXPECT_EQ(capture.sharedSink()->entries().at(0).level, sk::log::Level::debug);
    }
}

} // namespace

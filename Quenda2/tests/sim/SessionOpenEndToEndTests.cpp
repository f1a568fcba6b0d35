// Opening a session when Pro Tools is not running: the manager launches the simulated Pro Tools
// with the document, waits while it loads, and publishes the session once.

#include "tests/sim/SessionManagerWorld.h"

#include <SystemKit/logging/Logger.h>

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quenda::test {
namespace {

using namespace std::chrono_literals;

// The manager's lines, in order.
std::vector<std::string> managerLines(const sk::log::ScopedCapture& capture)
{
    std::vector<std::string> lines;
    for (const std::string& line : capture.lines("com.velto.Quenda2")) {
        if (line.starts_with("openSession: ") || line.starts_with("waitForSession: ")) {
            lines.push_back(line);
        }
    }
    return lines;
}

// The PTSL commands Pro Tools received, by number.
std::vector<int> commandsReceived(ProToolsWorld& pt)
{
    std::vector<int> commands;
    for (const ptsim::CallRecord& call : pt.proTools.server().calls()) {
        commands.push_back(call.command());
    }
    return commands;
}

TEST(SessionOpenEndToEnd, WithProToolsNotRunningTheLaunchOpensTheDocumentAndTheSessionIsPublishedOnce)
{
    // GIVEN Pro Tools installed, not running, taking 5 s to load a session
    ProToolsWorld pt{ProToolsWorld::NotRunning{}};
    const std::filesystem::path document = pt.saveSessionFile("Mix", {"Kick", "Snare"});
    pt.install();
    pt.proTools.loadAfter(pt.world.time, 5s);
    SessionManagerWorld f(pt);
    sk::log::ScopedCapture capture;

    // WHEN the session is opened
    const auto opened = start(f.manager.openSession(document), pt.world.time);
    // THEN Pro Tools was launched once, with the document, in front
    ASSERT_EQ(pt.launches.size(), 1u);
    EXPECT_EQ(pt.launches[0].document, document);
    EXPECT_TRUE(pt.launches[0].activates);
    EXPECT_EQ(pt.proTools.loadingSessionFile(), document);
    EXPECT_FALSE(opened->done);
    EXPECT_TRUE(f.manager.loadPhase().isOpening());

    // WHEN the load finishes and the wait's polls go on
    drive(pt.world.time, opened->done, 20s);

    // THEN the open returned once Pro Tools reported the document, the session
    // was published once, and no open request went to Pro Tools: the launch opened the file
    ASSERT_TRUE(opened->done);
    ASSERT_EQ(f.published.size(), 1u);
    ASSERT_TRUE(f.published[0].has_value());
    EXPECT_EQ(f.published[0]->name, "Mix");
    EXPECT_EQ(f.published[0]->path, document);
    EXPECT_TRUE(f.manager.loadPhase().isIdle());
    const std::vector<int> commands = commandsReceived(pt);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), static_cast<int>(ptsl::CId_OpenSession)), 0);
    const std::vector<std::string> lines = managerLines(capture);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), "openSession: Pro Tools isn't running — launching it with 'Mix.ptx'");
    // The poll that finds the document is the one 7 s in; on a loaded machine a reply may land a
    // poll later in virtual time, never earlier.
    const std::string readable = "waitForSession: 'Mix.ptx' became readable after ";
    ASSERT_TRUE(lines.back().starts_with(readable)) << lines.back();
    EXPECT_GE(std::stoi(lines.back().substr(readable.size())), 7) << lines.back();
}

} // namespace
} // namespace quenda::test

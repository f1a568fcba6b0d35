// The test world's Pro Tools as it starts, loads and quits: launched through the workspace with
// a document, its PTSL listener coming up later, a question up while loading, quitting midway.

#include "tests/sim/ProToolsWorld.h"

#include <SystemKit/network/PortProbe.h>

#include <Quenda2/automation/accessibility/ProToolsAppIdentity.h>
#include <Quenda2/automation/windows/ProToolsAXDialogs.h>
#include <Quenda2/platform/SystemInfo.h>

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

namespace quenda::test {
namespace {

using namespace std::chrono_literals;
namespace Identity = ProToolsAppIdentity;

std::optional<std::string> launch(ProToolsWorld& pt, sk::OpenConfiguration configuration)
{
    return runTask(pt.world.workspace.openApplication(ProToolsWorld::installedLocation, std::move(configuration)));
}

TEST(ProToolsStartupWorld, LaunchedWithADocumentItRunsLoadsItAndListensWhenThePlanSays)
{
    // GIVEN Pro Tools installed but not running, its loads held and its listener up 3 s after start
    ProToolsWorld pt{ProToolsWorld::NotRunning{}};
    const std::filesystem::path document = pt.saveSessionFile("Mix", {"Kick"});
    pt.proTools.holdLoading();
    ProToolsWorld::LaunchPlan plan;
    plan.ptslAfter = 3s;
    pt.install(plan);
    EXPECT_TRUE(Identity::runningBundleIdentifiers(pt.world.workspace).empty());
    EXPECT_EQ(Identity::applicationURL(pt.world.workspace), std::filesystem::path(ProToolsWorld::installedLocation));

    // WHEN the workspace opens it with the document
    sk::OpenConfiguration withDocument;
    withDocument.document = document;
    EXPECT_EQ(launch(pt, withDocument), std::nullopt);

    // THEN it runs, in front, loading the document, with its PTSL port refusing connections
    EXPECT_EQ(Identity::runningBundleIdentifiers(pt.world.workspace), std::vector<std::string>{"com.avid.ProTools"});
    ASSERT_EQ(pt.launches.size(), 1u);
    EXPECT_EQ(pt.launches[0].document, document);
    EXPECT_EQ(pt.world.workspace.frontmostApplication()->pid, pt.pid);
    EXPECT_EQ(pt.proTools.loadingSessionFile(), document);
    EXPECT_FALSE(pt.proTools.session().has_value());
    EXPECT_FALSE(sk::net::acceptsConnections("127.0.0.1", static_cast<std::uint16_t>(pt.ptslPort())));

    // WHEN 3 s pass THEN it listens; once the load is released, PTSL reports the document
    pt.world.time.advance(2999ms);
    EXPECT_FALSE(sk::net::acceptsConnections("127.0.0.1", static_cast<std::uint16_t>(pt.ptslPort())));
    pt.world.time.advance(1ms);
    EXPECT_TRUE(sk::net::acceptsConnections("127.0.0.1", static_cast<std::uint16_t>(pt.ptslPort())));
    ASSERT_TRUE(pt.proTools.finishLoading());
    ptk::GRPCPTSLClient& client = pt.ptsl();
    runTask(client.connect("Velto", "Quenda Tests"));
    EXPECT_EQ(runTask(client.sessionName()), "Mix");
}

TEST(ProToolsStartupWorld, TheBundleVersionInTheWorkspaceIsTheReleasesUnlessTheTestSetsOne)
{
    struct Case {
        ptsim::HostVersion host;
        std::string bundleVersion;
        std::string registered;
    };
    const std::vector<Case> cases = {
        {{2025, 10, 0}, "", "2025.10.0"},
        {{2025, 6, 0}, "", "2025.6.0"},
        {{2025, 10, 0}, "26.11", "26.11"},
        {{2025, 10, 0}, "2025.10", "2025.10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.registered);
        // GIVEN Pro Tools started with the option WHEN the application reads its bundle version
        ptsim::ProToolsOptions options;
        options.host = c.host;
        ProToolsWorld pt{options, c.bundleVersion};
        // THEN it is the one registered
        EXPECT_EQ(SystemInfo::lsappinfoBundleVersion(pt.pid, pt.world.workspace), c.registered);
    }
}

TEST(ProToolsStartupWorld, ALaunchThatFailsOrNeverStartsLeavesNothingRunning)
{
    struct Row {
        const char* name;
        ProToolsWorld::LaunchPlan plan;
        std::optional<std::string> reported;
    };
    ProToolsWorld::LaunchPlan refused;
    refused.failure = "The application can’t be opened.";
    ProToolsWorld::LaunchPlan noProcess;
    noProcess.startsProcess = false;
    const std::vector<Row> rows = {
        {"refused", refused, "The application can’t be opened."},
        {"no process", noProcess, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ProToolsWorld pt{ProToolsWorld::NotRunning{}};
        pt.install(row.plan);
        // WHEN the workspace opens it without a document, in the background
        sk::OpenConfiguration inBackground;
        inBackground.activates = false;
        EXPECT_EQ(launch(pt, inBackground), row.reported);
        // THEN the request was made, and no Pro Tools runs
        ASSERT_EQ(pt.launches.size(), 1u);
        EXPECT_FALSE(pt.launches[0].activates);
        EXPECT_TRUE(Identity::runningBundleIdentifiers(pt.world.workspace).empty());
        EXPECT_FALSE(pt.isRunning());
    }
}

TEST(ProToolsStartupWorld, TheQuestionWhileLoadingIsReadAsTheModalDialogText)
{
    // GIVEN Pro Tools loading a session
    ProToolsWorld pt;
    pt.proTools.holdLoading();
    pt.proTools.openSession(pt.saveSessionFile("Mix"));
    EXPECT_EQ(ProToolsAX::modalDialogText(pt.application()), std::nullopt);
    // WHEN it asks, asks the same again, then asks something else
    // THEN the automation reads each question's title
    for (const char* title : {"Missing Files", "Missing Files", "Session Created by a Newer Version"}) {
        SCOPED_TRACE(title);
        ASSERT_TRUE(pt.loadingDialog().show(title));
        EXPECT_EQ(ProToolsAX::modalDialogText(pt.application()), title);
    }
    // AND once it moves on, none
    pt.loadingDialog().close();
    EXPECT_EQ(ProToolsAX::modalDialogText(pt.application()), std::nullopt);
}

TEST(ProToolsStartupWorld, QuittingMidwayUnregistersItAndClosesItsListener)
{
    // GIVEN Pro Tools running with PTSL up, set to quit 5 s from now
    ProToolsWorld pt;
    pt.startPTSL();
    ASSERT_TRUE(sk::net::acceptsConnections("127.0.0.1", static_cast<std::uint16_t>(pt.ptslPort())));
    pt.quitProToolsAfter(5s);
    // WHEN 4 s pass THEN it still runs
    pt.world.time.advance(4s);
    EXPECT_TRUE(pt.isRunning());
    EXPECT_FALSE(Identity::runningBundleIdentifiers(pt.world.workspace).empty());
    // WHEN the fifth passes THEN it is gone from the workspace, the desktop and the port
    pt.world.time.advance(1s);
    EXPECT_FALSE(pt.isRunning());
    EXPECT_TRUE(Identity::runningBundleIdentifiers(pt.world.workspace).empty());
    EXPECT_FALSE(pt.world.desktop->hasApplication(pt.pid));
    EXPECT_FALSE(sk::net::acceptsConnections("127.0.0.1", static_cast<std::uint16_t>(pt.ptslPort())));
}

} // namespace
} // namespace quenda::test

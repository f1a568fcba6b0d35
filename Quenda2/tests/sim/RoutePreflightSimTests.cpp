// The route preflight against the simulated Pro Tools: it reads the catalogue from I/O Setup in
// its turn at the I/O Setup gate, and lets the gate go before it reads the routing folders.

#include "tests/sim/AutomationStage.h"
#include "tests/sim/ProToolsWorld.h"

#include <Quenda2/automation/ProToolsAutomation.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/routing/ProToolsRouteDiscovery.h>
#include <Quenda2/automation/routing/ProToolsRouting.h>
#include <Quenda2/automation/routing/RoutingSteps.h>
#include <Quenda2/automation/windows/ProToolsWindowOps.h>

#include <ProToolsSimulator/model/IOSetup.h>
#include <ProToolsSimulator/ui/IOSetupWindow.h>

#include <SystemKit/logging/Logger.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quenda::test {
namespace {

using AX = AXUIAutomator;
using Gate = ProToolsRouteDiscovery::IOSetupGate;

Instrument routedTo(std::string track, std::string route)
{
    Instrument instrument;
    instrument.name = std::move(track);
    instrument.outputRoute = RouteOutput{std::move(route), RouteOutputType::bus, std::nullopt};
    return instrument;
}

// What a gate holder saw when the gate came to it.
struct Turn {
    bool served = false;
    bool catalogueRead = false; // the preflight's reading of I/O Setup had ended
    bool ioSetupOpen = false;
};

QCoro::Task<void> holdAndRelease(bool& holding)
{
    co_await Gate::shared().acquire();
    holding = true;
}

class RoutePreflightSim : public ::testing::Test {
protected:
    RoutePreflightSim()
    {
        pt.openSession("Routed");
        pt.proTools.editSession([](ptsim::Session& session) {
            session.io = ptsim::IOSetup{{{"Main", true, "Stereo", "A 1-2"}, {"Cue", false, "Mono", "A 3"}},
                                        {{"Verb", true, "Stereo", "Main"}, {"Dry", true, "Stereo", ""}}};
            ptsim::Track drums = ptsim::makeTrack("Drums", ptsim::TrackType::routingFolder, ptsim::TrackFormat::stereo);
            drums.input = "Dry";
            session.tracks.push_back(drums);
        });
        ptsim::setIOSetupMenu(*pt.ui);
    }
    void TearDown() override { EXPECT_FALSE(Gate::shared().isHeld()); }

public:
    bool ioSetupIsOpen() const { return AX::axWindowTitled(pt.application(), "I/O Setup").has_value(); }
    std::vector<std::string> linesStarting(const std::string& prefix) const
    {
        std::vector<std::string> kept;
        for (const std::string& line : automationLines(capture)) {
            if (line.starts_with(prefix)) {
                kept.push_back(line);
            }
        }
        return kept;
    }

protected:
    sk::log::ScopedCapture capture;
    ProToolsWorld pt;
    ProToolsWindowOps ops{pt.world.time, pt.world.workspace};
    AutomationStage stage{pt.ptsl(), ops, pt.world.time, pt.world.workspace};
    ProToolsAutomation& automation = stage.automation;
};

TEST_F(RoutePreflightSim, ReadsTheCatalogueInItsTurnAndLetsTheNextHolderInBeforeTheFolders)
{
    // GIVEN the gate held by another I/O Setup user
    bool firstHolds = false;
    const auto first = start(holdAndRelease(firstHolds), pt.world.time);
    ASSERT_TRUE(firstHolds);
    EXPECT_TRUE(first->done);

    // WHEN a job's preflight starts: an output, a bus spelt in another case, and a routing folder
    MultiTrackImportData data;
    data.routing = true;
    data.tracks = {routedTo("Kick", "drums"), routedTo("Verb Send", "verb"), routedTo("Click", "Main Active.")};
    const auto preflight = start(automation.routingSteps().preflightRoutes(data), pt.world.time);

    // THEN it waits its turn without touching I/O Setup
    EXPECT_FALSE(preflight->done);
    EXPECT_FALSE(ioSetupIsOpen());
    EXPECT_TRUE(linesStarting("discoverAllRoutes: ").empty());

    // WHEN a second user queues behind it, and the first lets go
    Turn second;
    const auto queued = start(
        [](Turn& turn, const RoutePreflightSim& world) -> QCoro::Task<void> {
            co_await Gate::shared().acquire();
            turn = Turn{true, !world.linesStarting("discoverAllRoutes: catalogue ").empty(), world.ioSetupIsOpen()};
            Gate::shared().release();
        }(second, *this),
        pt.world.time);
    EXPECT_FALSE(second.served);
    Gate::shared().release();
    while (!preflight->done && pt.world.time.advanceToNextDeadline()) {
    }
    pt.world.time.runUntilIdle();

    // THEN the preflight read the catalogue in its turn and closed I/O Setup, and the second user
    // got the gate only after that reading
    ASSERT_TRUE(preflight->done);
    EXPECT_EQ(preflight->result, RoutePreflight::verified());
    EXPECT_TRUE(second.served);
    EXPECT_TRUE(second.catalogueRead);
    EXPECT_FALSE(second.ioSetupOpen);
    EXPECT_TRUE(queued->done);
    EXPECT_FALSE(linesStarting("discoverAllRoutes: ").empty());
    EXPECT_EQ(linesStarting("preflight: "),
              (std::vector<std::string>{"preflight: 3 route(s) verified against 4 path(s) + 1 folder(s)"}));
}

} // namespace
} // namespace quenda::test

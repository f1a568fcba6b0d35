#pragma once

// Route discovery answering as scripted, recording each read and whether the I/O Setup gate was
// held while it ran.

#include <Quenda2/automation/routing/DAWRouteDiscovery.h>
#include <Quenda2/automation/routing/ProToolsRouteDiscovery.h>

#include <functional>
#include <string>
#include <vector>

namespace quenda::test {

class FakeRouteDiscovery final : public DAWRouteDiscovery {
public:
    QCoro::Task<std::vector<RouteOutput>> outputPopUpValues() override
    {
        calls.push_back("outputPopUpValues");
        std::vector<RouteOutput> result = popUpValues;
        co_return result;
    }
    QCoro::Task<RoutingFolderInputs> routingFolderInputs() override
    {
        calls.push_back(gateHeld() ? "routingFolderInputs, gate held" : "routingFolderInputs");
        RoutingFolderInputs result = inputs;
        co_return result;
    }
    QCoro::Task<TrackIOReading> trackIO() override
    {
        if (onTrackIO) {
            onTrackIO();
        }
        TrackIOReading result = strips;
        co_return result;
    }
    QCoro::Task<DiscoveredRoutes> discoverAllRoutes(std::stop_token) override
    {
        calls.push_back(gateHeld() ? "discoverAllRoutes, gate held" : "discoverAllRoutes");
        DiscoveredRoutes result = catalogue;
        co_return result;
    }
    QCoro::Task<DiscoveredRoutes> discoverBuses(std::stop_token) override { co_return DiscoveredRoutes{}; }

    static bool gateHeld() { return ProToolsRouteDiscovery::IOSetupGate::shared().isHeld(); }

    DiscoveredRoutes catalogue;
    std::vector<RouteOutput> popUpValues; // what outputPopUpValues answers
    RoutingFolderInputs inputs;
    TrackIOReading strips;           // what every trackIO read answers
    std::function<void()> onTrackIO; // runs as every trackIO read begins
    std::vector<std::string> calls;
};

} // namespace quenda::test

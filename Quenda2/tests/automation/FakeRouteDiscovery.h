/*
 * Answers route reads from public fields that a test fills beforehand, and notes three of the
 * reads in one shared list so that their order can be checked. An answer is copied out, which
 * leaves the field ready for another read.
 */
#pragma once

// Route discovery answering as scripted, recording each read and whether the I/O Setup gate was
// held while it ran.

#include <Quenda2/automation/DAWRouteDiscovery.h>
#include <Quenda2/automation/ProToolsRouteDiscovery.h>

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
        // The gate is looked at while the read runs, so the entry itself tells whether the caller
        // held it: a read under the gate and one after its release differ in their text.
        calls.push_back(gateHeld() ? "routingFolderInputs, gate held" : "routingFolderInputs");
        RoutingFolderInputs result = inputs;
        co_return result;
    }
    QCoro::Task<TrackIOReading> trackIO() override { co_return TrackIOReading{}; }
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
    std::vector<std::string> calls;
};

} // namespace quenda::test

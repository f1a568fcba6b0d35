#pragma once

// The automation over scripted routing and route discovery, beside the fixture's fake PTSL
// client and production window operations, for the route steps' tests.

#include "AutomationObjectFixture.h"
#include "FakeRouteDiscovery.h"
#include "ImportRunSupport.h"

#include <Quenda2/automation/routing/DAWRouting.h>
#include <Quenda2/model/CoreError.h>
#include <Quenda2/model/MultiTrackImportData.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace quenda::test {

// Routing that records each call as "<route> <- <track>, <track>" and refuses the routes it is told.
class FakeRouting final : public DAWRouting {
public:
    QCoro::Task<void> apply(std::vector<std::string> trackNames, std::string route) override
    {
        applied.push_back(route + " <- " + sk::text::joined(trackNames, ", "));
        if (onApply) {
            onApply(route);
        }
        if (refused.contains(route)) {
            throw CoreError::invalidState("No output named '" + route + "'");
        }
        co_return;
    }
    QCoro::Task<bool> isRouted(std::vector<std::string>, std::string) override { co_return false; }

    std::vector<std::string> applied;
    std::set<std::string> refused;
    std::function<void(const std::string&)> onApply;
};

// A job of these tracks that routes them, and moves them into their folders, unless told not to.
inline MultiTrackImportData routedJob(std::vector<Instrument> tracks, bool routing = true, bool moveTracks = true)
{
    MultiTrackImportData data;
    data.tracks = std::move(tracks);
    data.routing = routing;
    data.moveTracks = moveTracks;
    return data;
}

struct RoutesWorld : AutomationObject {
    FakeRouting fakeRouting;
    FakeRouteDiscovery discovery;
    ProToolsAutomation subject{ptsl, ui, fakeRouting, discovery, windowOps, *defaults, time, workspace, time};
};

} // namespace quenda::test

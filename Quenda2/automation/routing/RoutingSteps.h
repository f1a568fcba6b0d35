#pragma once

#include <Quenda2/automation/AutomationServices.h>
#include <Quenda2/automation/DAWAutomation.h>
#include <Quenda2/automation/routing/RoutePreflight.h>
#include <Quenda2/model/Instrument.h>
#include <Quenda2/model/MultiTrackImportData.h>
#include <Quenda2/model/RouteOutput.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace quenda {

// The routing steps of a run: the route preflight, the destination resolvers, the routing pass and
// its rerun, and the route checks they rest on.
class RoutingSteps : public AutomationPart {
public:
    explicit RoutingSteps(const AutomationServices& services) : AutomationPart(services) {}

    // --- Route maps ---
    // (input bus, folder) for each (folder, input bus), in the map's order.
    static std::vector<std::pair<std::string, std::string>>
    invertedEntries(const std::map<std::string, std::string>& entries);
    // "key→value" for each entry, in the map's order.
    static std::vector<std::string> arrowedEntries(const std::map<std::string, std::string>& entries);

    // --- Route checks for the routing pass ---
    // The routing-folder map is folder name -> input bus.
    static std::vector<std::string> missingRoutes(const std::vector<std::string>& requested,
                                                  const std::vector<RouteOutput>& routes,
                                                  const std::map<std::string, std::string>& folderInputs);
    static std::vector<std::string> unjudgedRoutes(const std::vector<std::string>& requested,
                                                   const std::vector<RouteOutput>& routes,
                                                   const std::map<std::string, std::string>& folderInputs);
    static std::optional<std::string> unverifiedRoutesMessage(const RoutePreflight& verdict);
    static std::vector<RouteAssignment> routableAssignments(const std::vector<RouteAssignment>& assignments,
                                                            const RoutePreflight& verdict,
                                                            const std::set<std::string>& leftOut);
    // The route to apply: a routing folder's input bus (none when it has no readable one), else
    // the route itself.
    static std::optional<std::string> folderInputBus(const std::string& route,
                                                     const std::map<std::string, std::string>& folderInputs);

    // --- Routing-folder match ---
    // `folderInputs` is input bus -> folder name.
    static std::optional<std::string> matchRouteToFolder(const std::string& route,
                                                         const std::set<std::string>& folderNames,
                                                         const std::map<std::string, std::string>& folderInputs);

    // --- Route preflight, destination resolvers and the routing pass ---
    using DestinationResolver = std::function<std::optional<std::string>(const Instrument&)>;
    // Whether every route the job asks for exists in the session; throws CoreError invalidState
    // naming the missing ones when the catalogue was read whole. `stop` reaches the catalogue read.
    QCoro::Task<RoutePreflight> preflightRoutes(MultiTrackImportData data, std::stop_token stop = {});
    QCoro::Task<DestinationResolver> folderResolver(MultiTrackImportData data);
    QCoro::Task<DestinationResolver> templateTrackResolver(MultiTrackImportData data);
    // Each assignment's track to its route (a routing folder's input bus for a folder), one
    // destination at a time; what could not be routed. Never throws; a stop ends it between
    // destinations with what it has.
    QCoro::Task<RoutingRetryResult> routingPass(std::vector<RouteAssignment> assignments, std::stop_token stop = {});
    // The routing folder one file's track belongs in, from the session's routing folders and the
    // map of input bus -> folder; logs its answer.
    static std::optional<std::string> folderForRoute(const Instrument& track, const std::set<std::string>& folderNames,
                                                     const std::map<std::string, std::string>& folderByInputBus);
    // --- The routing retry ---
    // The routing pass alone, on the open session, for the assignments that failed before.
    QCoro::Task<RoutingRetryResult> rerunRoutingPass(std::vector<RouteAssignment> assignments);
};

} // namespace quenda

// The route checks between the route preflight and the routing pass, and the routing folder a
// track's route feeds. Pure: nothing here reads Pro Tools, logs or fails.

#include <Quenda2/automation/routing/RoutingSteps.h>

#include <Quenda2/automation/routing/RouteResolution.h>

#include <SystemKit/text/Text.h>

#include <algorithm>
#include <iterator>
#include <unordered_set>

namespace quenda {

namespace {

// Lower-cased, then blanks and tabs trimmed; canonically equal names give one key.
std::string routeKey(std::string_view name)
{
    return sk::text::nfc(sk::text::trimmingWhitespace(sk::text::lowercased(name)));
}

// The requested routes each resolved once: a later spelling of a name already taken (ignoring
// case) stands for the same route.
std::vector<std::pair<std::string, RouteResolution::Origin>>
judgedRoutes(const std::vector<std::string>& requested, const std::vector<RouteOutput>& routes,
             const std::map<std::string, std::string>& folderInputs)
{
    std::set<std::string> folderNames;
    for (const auto& entry : folderInputs) {
        folderNames.insert(entry.first);
    }
    const RouteIndex index(routes);
    std::unordered_set<std::string> taken;
    std::vector<std::pair<std::string, RouteResolution::Origin>> judged;
    for (const std::string& name : requested) {
        if (!taken.insert(sk::text::nfc(sk::text::lowercased(name))).second) {
            continue;
        }
        judged.emplace_back(name, RouteResolution::resolveName(name, index, folderNames).origin);
    }
    return judged;
}

std::vector<std::string> namesWhere(const std::vector<std::pair<std::string, RouteResolution::Origin>>& judged,
                                    bool (*keep)(RouteResolution::Origin))
{
    std::vector<std::string> names;
    for (const auto& [name, origin] : judged) {
        if (keep(origin)) {
            names.push_back(name);
        }
    }
    return names;
}

sk::text::CanonicalSet canonicalSet(const std::set<std::string>& names)
{
    return sk::text::CanonicalSet(names.begin(), names.end());
}

} // namespace

// --- Route checks for the routing pass ---

std::vector<std::string> RoutingSteps::missingRoutes(const std::vector<std::string>& requested,
                                                     const std::vector<RouteOutput>& routes,
                                                     const std::map<std::string, std::string>& folderInputs)
{
    return namesWhere(judgedRoutes(requested, routes, folderInputs), [](RouteResolution::Origin origin) {
        return origin == RouteResolution::Origin::fellBackToMainOutput;
    });
}

std::vector<std::string> RoutingSteps::unjudgedRoutes(const std::vector<std::string>& requested,
                                                      const std::vector<RouteOutput>& routes,
                                                      const std::map<std::string, std::string>& folderInputs)
{
    return namesWhere(judgedRoutes(requested, routes, folderInputs),
                      [](RouteResolution::Origin origin) { return origin != RouteResolution::Origin::exact; });
}

std::optional<std::string> RoutingSteps::unverifiedRoutesMessage(const RoutePreflight& verdict)
{
    switch (verdict.kind) {
    case RoutePreflight::Kind::verified:
        return std::nullopt;
    case RoutePreflight::Kind::unverifiable:
        return "The session\u2019s routes couldn\u2019t be verified \u2014 tracks were left unrouted";
    case RoutePreflight::Kind::partiallyVerified: {
        // std::set keeps the names in plain character order.
        const std::vector<std::string> names(verdict.skipped.begin(), verdict.skipped.end());
        return std::to_string(names.size()) + " route(s) couldn\u2019t be verified (" + sk::text::joined(names, ", ")
               + ") \u2014 their tracks were left unrouted";
    }
    }
    return std::nullopt;
}

std::vector<RouteAssignment> RoutingSteps::routableAssignments(const std::vector<RouteAssignment>& assignments,
                                                               const RoutePreflight& verdict,
                                                               const std::set<std::string>& leftOut)
{
    if (verdict.kind == RoutePreflight::Kind::unverifiable) {
        return {};
    }
    const sk::text::CanonicalSet leftOutTracks = canonicalSet(leftOut);
    const sk::text::CanonicalSet skippedRoutes = canonicalSet(verdict.skipped);
    const bool partial = verdict.kind == RoutePreflight::Kind::partiallyVerified;
    std::vector<RouteAssignment> routable;
    std::copy_if(
        assignments.begin(), assignments.end(), std::back_inserter(routable), [&](const RouteAssignment& assignment) {
            return !leftOutTracks.contains(assignment.track) && !(partial && skippedRoutes.contains(assignment.route));
        });
    return routable;
}

std::optional<std::string> RoutingSteps::folderInputBus(const std::string& route,
                                                        const std::map<std::string, std::string>& folderInputs)
{
    // Folders that differ only in case or blanks: the first in plain character order wins.
    const std::string key = routeKey(route);
    const auto folder = std::find_if(folderInputs.begin(), folderInputs.end(),
                                     [&](const auto& entry) { return routeKey(entry.first) == key; });
    if (folder == folderInputs.end()) {
        return route;
    }
    std::string bus = sk::text::trimmingWhitespace(folder->second);
    if (bus.empty()) {
        return std::nullopt;
    }
    return bus;
}

// --- Routing-folder match ---

std::optional<std::string> RoutingSteps::matchRouteToFolder(const std::string& route,
                                                            const std::set<std::string>& folderNames,
                                                            const std::map<std::string, std::string>& folderInputs)
{
    // Input buses first: a folder is fed through its input even when another folder carries the
    // route's name. Ties go to the first in plain character order.
    const std::string key = routeKey(route);
    for (const auto& [inputBus, folder] : folderInputs) {
        if (routeKey(inputBus) == key) {
            return folder;
        }
    }
    // A folder whose input bus could not be read is still found by its own name.
    for (const std::string& folder : folderNames) {
        if (routeKey(folder) == key) {
            return folder;
        }
    }
    return std::nullopt;
}

} // namespace quenda

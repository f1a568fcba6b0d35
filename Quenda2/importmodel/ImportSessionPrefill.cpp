// The route prefill: every editor track gets the route of its import category, resolved against
// what the destination offers; what changed authority is withdrawn first. Then the check of a
// settings template against the session that was opened from it.
#include <Quenda2/importmodel/ProToolsImportSessionViewModel.h>

#include <Quenda2/automation/routing/RouteResolution.h>
#include <Quenda2/platform/AppLog.h>
#include <Quenda2/settings/ImportCategoryResolution.h>
#include <Quenda2/settings/RecognizedCategory.h>
#include <SystemKit/logging/Logger.h>
#include <SystemKit/text/Text.h>

#include <algorithm>

namespace quenda {
namespace {

using sk::log::pub;

std::set<std::string> folderNames(const std::map<std::string, std::string>& folders)
{
    std::set<std::string> names;
    for (const auto& [name, bus] : folders) {
        names.insert(name);
    }
    return names;
}

// "drums " and "Drums" are one category, "vocals" and "vocal" too.
std::string categoryKey(std::string_view name)
{
    return RecognizedCategory::looseName(name);
}

std::string cleaned(std::string_view name)
{
    return sk::text::trimmingWhitespace(sk::text::lowercased(RouteOutput::cleanedName(name)));
}

} // namespace

PrefillAuthority ProToolsImportSessionViewModel::currentAuthority() const
{
    return PrefillAuthority{hasSeededDestination, static_cast<int>(destinationSession), destinationIsTemplateBacked(),
                            destinationReadability()};
}

RoutePrefillReport ProToolsImportSessionViewModel::computeRoutePrefill(
    const std::vector<ve::Track>& tracks, const std::vector<ImportCategoryDefault>& categories,
    const std::vector<RouteOutput>& routes, const std::map<std::string, std::string>& folders)
{
    RoutePrefillReport report;
    std::set<std::string> seenCategories;
    std::set<std::string> seenRoutes;
    const std::set<std::string> names = folderNames(folders);
    const std::string unclassified = categoryKey("Unclassified");
    const RouteIndex index(routes);
    // Both answers depend only on the name asked about: each distinct category name is looked up,
    // and each distinct route resolved, once per prefill however many tracks share it.
    struct KnownCategory {
        std::string key;
        std::optional<ImportCategoryDefault> category;
    };
    struct KnownRoute {
        std::string key; // lower-cased: the spellings of one route are reported once
        RouteResolution resolution;
    };
    std::map<std::string, KnownCategory> categoryByName;
    std::map<std::string, KnownRoute> resolutionByRoute;
    for (const ve::Track& track : tracks) {
        auto known = categoryByName.find(track.category.name);
        if (known == categoryByName.end()) {
            known = categoryByName
                        .emplace(track.category.name,
                                 KnownCategory{categoryKey(track.category.name),
                                               ImportCategoryResolver::lookup({}, {track.category.name}, std::nullopt,
                                                                              categories)})
                        .first;
        }
        const std::string& key = known->second.key;
        const std::optional<ImportCategoryDefault>& category = known->second.category;
        if (!category) {
            if (key != unclassified && seenCategories.insert(key).second) {
                report.unmatchedCategories.push_back(track.category.name);
            }
            continue;
        }
        if (category->route.empty()) {
            continue;
        }
        auto resolved = resolutionByRoute.find(category->route);
        if (resolved == resolutionByRoute.end()) {
            resolved = resolutionByRoute
                           .emplace(category->route,
                                    KnownRoute{sk::text::lowercased(category->route),
                                               RouteResolution::resolveName(category->route, index, names)})
                           .first;
        }
        const RouteResolution& resolution = resolved->second.resolution;
        const bool firstOfRoute = seenRoutes.insert(resolved->second.key).second;
        switch (resolution.origin) {
        case RouteResolution::Origin::exact:
            if (resolution.resolved) {
                report.routes[track.id] = *resolution.resolved;
            }
            break;
        case RouteResolution::Origin::fellBackToMainOutput: {
            const RouteOutput resolved = resolution.resolved.value_or(fallbackRoute());
            const RoutePrefillReport::RouteFallback fallback{resolution.requested, resolved};
            report.routes[track.id] = resolved;
            report.fallbackByTrack[track.id] = fallback;
            if (firstOfRoute) {
                report.fellBackRoutes.push_back(fallback);
            }
            break;
        }
        case RouteResolution::Origin::unverifiable:
            break;
        }
    }
    return report;
}

void ProToolsImportSessionViewModel::prefillRoutes(const std::vector<ve::Track>& tracks,
                                                   const std::vector<ImportCategoryDefault>& categories)
{
    const PrefillAuthority authority = currentAuthority();
    if (lastPrefillAuthority && *lastPrefillAuthority != authority) {
        dropPrefilledRoutes();
        dropUnhonourablePicks();
    }
    lastPrefillAuthority = authority;

    const std::vector<RouteOutput> routes = offeredRoutes();
    const std::map<std::string, std::string> folders = folderCatalogue();
    if (routes.empty() && folders.empty()) {
        return;
    }
    prefillReport = computeRoutePrefill(tracks, categories, routes, folders);
    std::map<QUuid, RouteOutput> filled = selectedRoutes;
    const std::size_t before = filled.size();
    for (const auto& [id, route] : prefillReport.routes) {
        filled.emplace(id, route); // an entry, whoever set it, stays
    }
    if (hasSeededDestination && authority.readability == DestinationReadability::knownEmpty) {
        for (const ve::Track& track : tracks) {
            filled.emplace(track.id, fallbackRoute());
        }
    }
    const auto filledCount = static_cast<std::int64_t>(filled.size()) - static_cast<std::int64_t>(before);
    if (!(loggedPrefillSummary == prefillReport && filledCount < 1)) {
        loggedPrefillSummary = prefillReport;
        const std::string trackCount = std::to_string(tracks.size());
        const std::string outcome =
            filledCount >= 1 ? "filled " + std::to_string(filledCount) + "/" + trackCount + " track(s)"
                             : "nothing new to fill (" + std::to_string(selectedRoutes.size()) + "/" + trackCount
                                   + " already routed)";
        std::vector<std::string> substituted;
        for (const auto& fallback : prefillReport.fellBackRoutes) {
            substituted.push_back(fallback.requested + "\u2192" + RouteOutput::cleanedName(fallback.resolved.name));
        }
        AppLog::general().notice("route prefill: ", pub(outcome), "; routes substituted with a physical output [",
                                 pub(sk::text::joined(substituted, " | ")),
                                 "]; track categories with no Settings category [",
                                 pub(sk::text::joined(prefillReport.unmatchedCategories, " | ")), "]");
    }
    if (filled != selectedRoutes) {
        selectedRoutes = std::move(filled);
    }
    emit changed();
}

void ProToolsImportSessionViewModel::dropPrefilledRoutes()
{
    if (prefillReport.routes.empty()) {
        return;
    }
    std::map<QUuid, RouteOutput> remaining = selectedRoutes;
    std::int64_t removed = 0;
    for (const auto& [id, route] : prefillReport.routes) {
        const auto entry = remaining.find(id);
        if (entry != remaining.end() && sameNameAndType(entry->second, route)) {
            remaining.erase(entry);
            ++removed;
        }
    }
    AppLog::general().notice("route prefill: destination changed \u2014 dropped ", pub(std::to_string(removed)),
                             " of ", pub(std::to_string(prefillReport.routes.size())),
                             " prefilled route(s); manual picks judged separately");
    if (remaining != selectedRoutes) {
        selectedRoutes = std::move(remaining);
    }
    prefillReport = {};
    loggedPrefillSummary.reset();
    emit changed();
}

void ProToolsImportSessionViewModel::dropUnhonourablePicks()
{
    const DestinationReadability readability = destinationReadability();
    if (readability == DestinationReadability::unknownUntilOpened) {
        return;
    }
    std::map<QUuid, RouteOutput> remaining;
    std::vector<std::string> dropped;
    if (!destinationIsTemplateBacked() && readability == DestinationReadability::knownEmpty) {
        for (const auto& [id, route] : selectedRoutes) {
            if (sameNameAndType(route, fallbackRoute())) {
                remaining.emplace(id, route);
            } else {
                dropped.push_back(RouteOutput::cleanedName(route.name));
            }
        }
    } else {
        const std::vector<RouteOutput> routes = offeredRoutes();
        const std::map<std::string, std::string> folders = folderCatalogue();
        if (routes.empty() && folders.empty()) {
            return;
        }
        const std::set<std::string> names = folderNames(folders);
        const RouteIndex index(routes);
        for (const auto& [id, route] : selectedRoutes) {
            const std::string stripped = RouteOutput::cleanedName(route.name);
            if (RouteResolution::resolveName(stripped, index, names).origin
                == RouteResolution::Origin::fellBackToMainOutput) {
                dropped.push_back(stripped);
            } else {
                remaining.emplace(id, route);
            }
        }
    }
    if (dropped.empty()) {
        return;
    }
    AppLog::general().notice("route prefill: authority changed \u2014 dropped ", pub(std::to_string(dropped.size())),
                             " manual pick(s) the destination cannot honour [", pub(sk::text::joined(dropped, " | ")),
                             "]");
    selectedRoutes = std::move(remaining);
    emit changed();
}

std::optional<RoutePrefillReport::RouteFallback> ProToolsImportSessionViewModel::routeFallback(const QUuid& trackID) const
{
    const auto fallback = prefillReport.fallbackByTrack.find(trackID);
    const auto chosen = selectedRoutes.find(trackID);
    if (fallback == prefillReport.fallbackByTrack.end() || chosen == selectedRoutes.end()
        || !sameNameAndType(chosen->second, fallback->second.resolved)) {
        return std::nullopt;
    }
    return fallback->second;
}

void ProToolsImportSessionViewModel::checkTemplateAgainstSession()
{
    if (templateFolders.empty() && plannedSessionRoutes.empty()) {
        templateSessionMismatch.reset();
        emit changed();
        return;
    }
    if (availableRoutes.empty() && discoveredFolders.empty()) {
        AppLog::general().notice("template check: skipped \u2014 the session's catalogue read back empty, so there "
                                 "is nothing to compare against");
        templateSessionMismatch.reset();
        emit changed();
        return;
    }
    std::set<std::string> known;
    for (const auto& [folder, bus] : discoveredFolders) {
        known.insert(cleaned(folder));
    }
    for (const RouteOutput& route : availableRoutes) {
        known.insert(cleaned(route.name));
    }
    TemplateSessionMismatch mismatch;
    for (const auto& [folder, bus] : templateFolders) {
        if (!known.count(cleaned(folder)) && (bus.empty() || !known.count(cleaned(bus)))) {
            mismatch.missingFolders.push_back(folder);
        }
    }
    std::sort(mismatch.missingFolders.begin(), mismatch.missingFolders.end());
    for (const RouteOutput& route : plannedSessionRoutes) {
        if (!known.count(cleaned(route.name))) {
            mismatch.missingRoutes.push_back(RouteOutput::cleanedName(route.name));
        }
    }
    std::vector<std::string> missing = mismatch.missingFolders;
    missing.insert(missing.end(), mismatch.missingRoutes.begin(), mismatch.missingRoutes.end());
    AppLog::general().notice("template check: ", pub(std::to_string(mismatch.missingFolders.size())),
                             " folder(s) and ", pub(std::to_string(mismatch.missingRoutes.size())),
                             " route(s) from the template are not in the opened session [",
                             pub(sk::text::joined(missing, " | ")), "]");
    templateSessionMismatch = std::move(mismatch);
    emit changed();
}

} // namespace quenda

// The route prefill: every editor track gets the route of its import category, resolved against
// what the destination offers; what changed authority is withdrawn first. Then the check of a
// settings template against the session that was opened from it.
#include <Quenda2/importmodel/ProToolsImportSessionViewModel.h>

#include <Quenda2/automation/routing/RouteResolution.h>
#include <Quenda2/importmodel/OfferedRoutes.h>
#include <Quenda2/platform/AppLog.h>
#include <Quenda2/settings/ImportCategoryResolution.h>
#include <Quenda2/settings/RecognizedCategory.h>
#include <SystemKit/logging/Logger.h>
#include <SystemKit/text/Text.h>

#include <algorithm>
#include <compare>
#include <cstdint>
#include <unordered_map>
#include <utility>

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

// The form in which the template check compares names, so that differences in case or outer spaces
// do not count. Both the stored names and the name looked up must pass through it, or equal names
// would miss each other.
std::string cleaned(std::string_view name)
{
    return sk::text::trimmingWhitespace(sk::text::lowercased(RouteOutput::cleanedName(name)));
}

// One loose row for byTrack. The same track may occur in several rows; their positions in the
// vector decide which one is kept.
template <typename Value> struct TrackEntry {
    QUuid track;
    Value value;
};

// The table of the entries, a later entry for a track replacing an earlier one. Put in QUuid's
// own order (variant, then the fields as written) first, each goes on the end without a search.
template <typename Value> TrackTable<Value> byTrack(std::vector<TrackEntry<Value>> entries)
{
    // The defaulted comparison goes through the members in the order they are declared, so that
    // order is the sort order. Moving a member would change how the rows are sorted.
    struct Order {
        int variant;
        std::uint64_t high; // data1, data2, data3
        std::uint64_t low;  // data4, first byte highest
        std::size_t position; // ties: the later entry comes after
        auto operator<=>(const Order&) const = default;
    };
    std::vector<Order> sorted;
    sorted.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const QUuid& id = entries[i].track;
        // Packs the eight bytes so that comparing two integers gives the same answer as comparing
        // the bytes from first to last: 01 02 03 04 05 06 07 08 becomes 0x0102030405060708.
        std::uint64_t low = 0;
        for (const uchar byte : id.data4) {
            low = (low << 8U) | byte;
        }
        // The fields are widened to 64 bits before the shift, since shifting a 32-bit value by 32
        // is undefined. With data1 0x11111111, data2 0x2222 and data3 0x3333, the high part is
        // 0x1111111122223333.
        sorted.push_back({static_cast<int>(id.variant()),
                          (std::uint64_t{id.data1} << 32U) | (std::uint64_t{id.data2} << 16U) | id.data3, low, i});
    }
    // Sorts small keys instead of the entries themselves. The position makes every key distinct,
    // so it does not matter that std::sort is not stable.
    std::sort(sorted.begin(), sorted.end());
    TrackTable<Value> table;
    table.reserve(entries.size());
    // If a track stands at positions 2 and 5, position 5 is visited later and its value overwrites
    // the one from position 2.
    for (const Order& order : sorted) {
        // The table finds the place itself: a track out of place still lands where it belongs.
        table.insert_or_assign(entries[order.position].track, std::move(entries[order.position].value));
    }
    return table;
}

// Hashed even when few: the standard string hash makes small tables compare every key instead.
struct NameHash {
    std::size_t operator()(const std::string& name) const { return std::hash<std::string>{}(name); }
};

// Each track's route from its category, resolved against routes indexed once.
RoutePrefillReport prefillOver(const std::vector<ve::Track>& tracks,
                               const std::vector<ImportCategoryDefault>& categories, const RouteIndex& index,
                               const std::set<std::string>& names)
{
    RoutePrefillReport report;
    std::set<std::string> seenCategories;
    // A std::map never moves its values as it grows, so the seen pointers held by the known routes
    // stay valid while further routes are added.
    std::map<std::string, bool> seenByKey;
    // Passed through the same loose form as the track categories, so that the comparison below is
    // between two keys of one kind.
    const std::string unclassified = categoryKey("Unclassified");
    // Both answers depend only on the name asked about: each distinct category name is looked up,
    // and each distinct route resolved, once per prefill however many tracks share it.
    struct KnownRoute {
        bool* seen; // shared by the spellings of one route (lower-cased): its fallback is reported once
        // Empty when the route could not be verified; such a track gets no row at all in the
        // report.
        std::optional<RouteOutput> route; // what a track of the route gets
        std::optional<RoutePrefillReport::RouteFallback> fallback;
    };
    struct KnownCategory {
        std::string key;
        std::optional<ImportCategoryDefault> category;
        const KnownRoute* route = nullptr; // once a track of the category needed it
    };
    std::unordered_map<std::string, KnownCategory, NameHash> categoryByName;
    // Rehashing an unordered_map does not move its elements. The references returned by knownRoute
    // and the pointers kept in KnownCategory rely on this while the table grows.
    std::unordered_map<std::string, KnownRoute, NameHash> resolutionByRoute;
    // Resolves a route on first request and returns the stored answer afterwards. The key here is
    // the exact spelling, whereas the seen flag belongs to the lower-cased one: "Verb" and "verb"
    // are resolved separately but share one flag.
    const auto knownRoute = [&](const std::string& route) -> const KnownRoute& {
        auto resolved = resolutionByRoute.find(route);
        if (resolved != resolutionByRoute.end()) {
            return resolved->second;
        }
        KnownRoute known{&seenByKey[sk::text::lowercased(route)], std::nullopt, std::nullopt};
        RouteResolution resolution = RouteResolution::resolveName(route, index, names);
        // An exact match yields a route without a fallback, a substitution yields both, and an
        // unverifiable name yields neither, which leaves the track's route as it was.
        switch (resolution.origin) {
        case RouteResolution::Origin::exact:
            known.route = std::move(resolution.resolved);
            break;
        case RouteResolution::Origin::fellBackToMainOutput:
            // The resolution may name no substitute, in which case fallbackRoute() stands in. The
            // route has to be set before the fallback record, which copies it.
            known.route = resolution.resolved.value_or(fallbackRoute());
            known.fallback = RoutePrefillReport::RouteFallback{resolution.requested, *known.route};
            break;
        case RouteResolution::Origin::unverifiable:
            break;
        }
        return resolutionByRoute.emplace(route, std::move(known)).first->second;
    };
    std::vector<TrackEntry<RouteOutput>> routes;
    std::vector<TrackEntry<RoutePrefillReport::RouteFallback>> fallbacks;
    for (const ve::Track& track : tracks) {
        // Looked up by the exact name; the loose key is only used for reporting, further down.
        auto known = categoryByName.find(track.category.name);
        if (known == categoryByName.end()) {
            known = categoryByName
                        .emplace(track.category.name,
                                 KnownCategory{categoryKey(track.category.name),
                                               ImportCategoryResolver::lookup({}, {track.category.name}, std::nullopt,
                                                                              categories)})
                        .first;
        }
        KnownCategory& category = known->second;
        if (!category.category) {
            // An unmatched category is reported once per loose key, in the spelling of the first
            // track that carries it. "Unclassified" is left out of the list. Either way the track
            // gets no row.
            if (category.key != unclassified && seenCategories.insert(category.key).second) {
                report.unmatchedCategories.push_back(track.category.name);
            }
            continue;
        }
        // The category exists but names no route, so there is nothing to resolve and nothing to
        // report.
        if (category.category->route.empty()) {
            continue;
        }
        if (!category.route) {
            category.route = &knownRoute(category.category->route);
        }
        const KnownRoute& route = *category.route;
        // Must be read before the flag is set on the next line, or no fallback would ever count as
        // the first. With "Verb" on two tracks and "verb" on a third, only the first track sees
        // true.
        const bool firstOfRoute = !*route.seen;
        *route.seen = true;
        if (route.route) {
            routes.push_back({track.id, *route.route});
        }
        if (route.fallback) {
            // Every affected track gets its own fallback row, while fellBackRoutes lists a route
            // once: the three tracks above give three rows and one listed route.
            fallbacks.push_back({track.id, *route.fallback});
            if (firstOfRoute) {
                report.fellBackRoutes.push_back(*route.fallback);
            }
        }
    }
    report.routes = byTrack(std::move(routes));
    report.fallbackByTrack = byTrack(std::move(fallbacks));
    return report;
}

// Whether every track of `added` has a row in `kept`: both are in track order, so one walk.
bool coversTracks(const TrackTable<RouteOutput>& kept, const TrackTable<RouteOutput>& added)
{
    // The position in `kept` only moves forward. With kept 1, 3, 5 and added 3, 5 the answer is
    // true; with added 2 the walk stops at 3 and answers false. An empty `added` counts as
    // covered.
    auto k = kept.begin();
    for (const auto& [track, route] : added) {
        while (k != kept.end() && k->first < track) {
            ++k;
        }
        if (k == kept.end() || !(k->first == track)) {
            return false;
        }
    }
    return true;
}

// Both tables are in track order, so one walk merges them; a row of `kept` wins over the same
// track's in `added`. When one of them holds every track, the result is that table itself.
TrackTable<RouteOutput> mergedRoutes(const TrackTable<RouteOutput>& kept, const TrackTable<RouteOutput>& added)
{
    if (kept.empty()) {
        return added;
    }
    // An empty `added` also ends here, because it is trivially covered. The merge below therefore
    // runs only when both tables have rows.
    if (kept.sharesRowsWith(added) || coversTracks(kept, added)) {
        return kept;
    }
    TrackTable<RouteOutput> merged;
    // The sum is an upper bound, since a track present in both tables yields one row.
    merged.reserve(kept.size() + added.size());
    auto k = kept.begin();
    auto a = added.begin();
    while (k != kept.end() || a != added.end()) {
        // Each side is checked for its end before it is dereferenced. Merging kept {1:A, 3:B} with
        // added {1:X, 2:Y} gives {1:A, 2:Y, 3:B}; for track 1 both sides advance, so X is skipped.
        if (a == added.end() || (k != kept.end() && k->first < a->first)) {
            merged.emplace(k->first, k->second);
            ++k;
        } else if (k == kept.end() || a->first < k->first) {
            merged.emplace(a->first, a->second);
            ++a;
        } else {
            merged.emplace(k->first, k->second);
            ++k;
            ++a;
        }
    }
    return merged;
}

// Byte for byte, as the prefill reads them: the categories' own equality folds canonically
// equivalent texts together, yet the report carries the texts as written.
bool sameCategoriesExactly(const std::vector<ImportCategoryDefault>& a, const std::vector<ImportCategoryDefault>& b)
{
    // The four-iterator form of std::equal also answers false for lists of different length, so no
    // separate size check is needed.
    const auto sameInstruments = [](const std::vector<InstrumentType>& x, const std::vector<InstrumentType>& y) {
        return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](const InstrumentType& p, const InstrumentType& q) {
            return p.id == q.id && p.name == q.name && p.isCustom == q.isCustom;
        });
    };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](const ImportCategoryDefault& x, const ImportCategoryDefault& y) {
                          // A true result lets the remembered report be used again. Any category
                          // field that the prefill comes to depend on must therefore be compared
                          // here, or a change to it would return an outdated report.
                          return x.id == y.id && x.name == y.name && x.route == y.route
                                 && x.colorArgb == y.colorArgb && x.templateTrack == y.templateTrack
                                 && x.trackPreset == y.trackPreset && x.stripSilence == y.stripSilence
                                 && x.stripParams == y.stripParams && sameInstruments(x.instruments, y.instruments);
                      });
}

bool sameTracks(const std::vector<std::pair<QUuid, std::string>>& read, const std::vector<ve::Track>& tracks)
{
    // The id and the category name are the only track fields prefillOver reads. Order counts as
    // well: a reordered list is a miss, because the first track of a category decides which
    // spelling is reported.
    return std::equal(read.begin(), read.end(), tracks.begin(), tracks.end(),
                      [](const std::pair<QUuid, std::string>& entry, const ve::Track& track) {
                          return entry.first == track.id && entry.second == track.category.name;
                      });
}

} // namespace

// A snapshot of the facts that decide which routes the destination can take. prefillRoutes keeps
// the last one, and a difference from it triggers the withdrawal of earlier routes.
PrefillAuthority ProToolsImportSessionViewModel::currentAuthority() const
{
    return PrefillAuthority{state_.hasSeededDestination, static_cast<int>(state_.destinationSession),
                            destinationIsTemplateBacked(), destinationReadability()};
}

RoutePrefillReport ProToolsImportSessionViewModel::computeRoutePrefill(
    const std::vector<ve::Track>& tracks, const std::vector<ImportCategoryDefault>& categories,
    const std::vector<RouteOutput>& routes, const std::map<std::string, std::string>& folders)
{
    // Works from its arguments alone: it builds a new index on each call and neither reads nor
    // fills the memo.
    return prefillOver(tracks, categories, RouteIndex(routes), folderNames(folders));
}

const RoutePrefillReport&
ProToolsImportSessionViewModel::prefillOverOffered(const std::vector<ve::Track>& tracks,
                                                   const std::vector<ImportCategoryDefault>& categories,
                                                   const OfferedRoutes& routes)
{
    // The offered routes are not compared themselves; offeredGeneration_ stands for them. This
    // cheap number is tested first, before the walks over tracks and categories.
    if (prefillMemo_ && prefillMemo_->offeredGeneration == offeredGeneration_ && sameTracks(prefillMemo_->tracks, tracks)
        && sameCategoriesExactly(prefillMemo_->categories, categories)) {
        return prefillMemo_->report;
    }
    PrefillMemo memo;
    memo.tracks.reserve(tracks.size());
    for (const ve::Track& track : tracks) {
        memo.tracks.emplace_back(track.id, track.category.name);
    }
    memo.categories = categories;
    memo.offeredGeneration = offeredGeneration_;
    memo.report = prefillOver(tracks, categories, routes.index(), routes.folderNames());
    // The returned reference points into the memo and its report is replaced at the next miss, so
    // a caller that wants to keep the report has to copy it, as prefillRoutes does.
    prefillMemo_ = std::move(memo);
    return prefillMemo_->report;
}

void ProToolsImportSessionViewModel::prefillRoutes(const std::vector<ve::Track>& tracks,
                                                   const std::vector<ImportCategoryDefault>& categories)
{
    const PrefillAuthority authority = currentAuthority();
    // On the first call there is no earlier authority, so nothing is withdrawn.
    if (state_.lastPrefillAuthority && *state_.lastPrefillAuthority != authority) {
        // This has to run while prefillReport still holds the previous report, which tells the
        // prefilled routes apart from the picks. Once those are gone, the next call judges what
        // remains.
        dropPrefilledRoutes();
        dropUnhonourablePicks();
    }
    // Stored before the early return below, so that one change of authority withdraws routes once,
    // even if the destination offers nothing yet.
    state_.lastPrefillAuthority = authority;

    const OfferedRoutes& routes = offered();
    // Without routes or folders there is nothing to resolve against; the selected routes and the
    // previous report stay as they are at this point.
    if (routes.routes().empty() && routes.folders().empty()) {
        return;
    }
    state_.prefillReport = prefillOverOffered(tracks, categories, routes);
    const std::size_t before = state_.selectedRoutes.size();
    TrackTable<RouteOutput> filled =
        mergedRoutes(state_.selectedRoutes, state_.prefillReport.routes); // an entry, whoever set it, stays
    // In a destination known to be empty, each track still without a route gets the fallback. The
    // table built so far is passed as `kept`, so picks and category routes win. These rows do not
    // enter prefillReport, so a later change of authority judges them as picks.
    if (state_.hasSeededDestination && authority.readability == DestinationReadability::knownEmpty) {
        std::vector<TrackEntry<RouteOutput>> everyTrack;
        everyTrack.reserve(tracks.size());
        for (const ve::Track& track : tracks) {
            everyTrack.push_back({track.id, fallbackRoute()});
        }
        filled = mergedRoutes(filled, byTrack(std::move(everyTrack)));
    }
    // The merge keeps every selected row, so the difference is the number of tracks newly routed:
    // 3 before and 8 after gives 5.
    const auto filledCount = static_cast<std::int64_t>(filled.size()) - static_cast<std::int64_t>(before);
    // A repeated prefill with the same report and no new rows logs nothing, which keeps the log
    // quiet when this is called again and again.
    if (!(state_.loggedPrefillSummary == state_.prefillReport && filledCount < 1)) {
        state_.loggedPrefillSummary = state_.prefillReport;
        const std::string trackCount = std::to_string(tracks.size());
        const std::string outcome = filledCount >= 1
                                        ? "filled " + std::to_string(filledCount) + "/" + trackCount + " track(s)"
                                        : "nothing new to fill (" + std::to_string(state_.selectedRoutes.size()) + "/"
                                              + trackCount + " already routed)";
        std::vector<std::string> substituted;
        for (const auto& fallback : state_.prefillReport.fellBackRoutes) {
            substituted.push_back(fallback.requested + "\u2192" + RouteOutput::cleanedName(fallback.resolved.name));
        }
        AppLog::general().notice("route prefill: ", pub(outcome), "; routes substituted with a physical output [",
                                 pub(sk::text::joined(substituted, " | ")),
                                 "]; track categories with no Settings category [",
                                 pub(sk::text::joined(state_.prefillReport.unmatchedCategories, " | ")), "]");
    }
    if (filled != state_.selectedRoutes) {
        state_.selectedRoutes = std::move(filled);
    }
    // Sent even when the selection is unchanged, because the report may have been replaced.
    notifyChanged();
}

// Withdraws the routes that the last prefill set and that are still in place. A track whose route
// was changed since then keeps its new one.
void ProToolsImportSessionViewModel::dropPrefilledRoutes()
{
    if (state_.prefillReport.routes.empty()) {
        return;
    }
    // Both tables are in track order: one walk keeps each chosen route the prefill did not set.
    TrackTable<RouteOutput> remaining;
    std::int64_t removed = 0;
    const TrackTable<RouteOutput>& prefilled = state_.prefillReport.routes;
    auto p = prefilled.begin();
    for (const auto& [id, route] : std::as_const(state_.selectedRoutes)) {
        while (p != prefilled.end() && p->first < id) {
            ++p;
        }
        // Origin is judged by value: a pick with the same name and type as the prefilled route is
        // indistinguishable from it and is removed too.
        if (p != prefilled.end() && p->first == id && sameNameAndType(route, p->second)) {
            ++removed;
        } else {
            remaining.emplace(id, route);
        }
    }
    AppLog::general().notice("route prefill: destination changed \u2014 dropped ", pub(std::to_string(removed)), " of ",
                             pub(std::to_string(state_.prefillReport.routes.size())),
                             " prefilled route(s); manual picks judged separately");
    if (remaining != state_.selectedRoutes) {
        state_.selectedRoutes = std::move(remaining);
    }
    // With the report cleared, routeFallback has nothing left to announce for the old destination.
    // Clearing the logged summary makes the next prefill log its result, even if the report comes
    // out the same.
    state_.prefillReport = {};
    state_.loggedPrefillSummary.reset();
    notifyChanged();
}

// Judges the selected routes against the new destination and removes those it is known not to
// have. Where that cannot be known, the routes stay.
void ProToolsImportSessionViewModel::dropUnhonourablePicks()
{
    const DestinationReadability readability = destinationReadability();
    // The destination cannot be read before it is opened, so no pick can be refuted yet.
    if (readability == DestinationReadability::unknownUntilOpened) {
        return;
    }
    TrackTable<RouteOutput> remaining;
    std::vector<std::string> dropped;
    // An empty destination without a template can honour only the fallback route, compared by name
    // and type.
    if (!destinationIsTemplateBacked() && readability == DestinationReadability::knownEmpty) {
        for (const auto& [id, route] : std::as_const(state_.selectedRoutes)) {
            if (sameNameAndType(route, fallbackRoute())) {
                remaining.emplace(id, route);
            } else {
                dropped.push_back(RouteOutput::cleanedName(route.name));
            }
        }
    } else {
        const OfferedRoutes& routes = offered();
        // An empty offer proves nothing about a pick. Going on would judge every route against an
        // empty list.
        if (routes.routes().empty() && routes.folders().empty()) {
            return;
        }
        for (const auto& [id, route] : std::as_const(state_.selectedRoutes)) {
            const std::string stripped = RouteOutput::cleanedName(route.name);
            // Only a name that would be substituted is dropped. An unverifiable one is kept, since
            // its absence is not established.
            if (RouteResolution::resolveName(stripped, routes.index(), routes.folderNames()).origin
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
    state_.selectedRoutes = std::move(remaining);
    notifyChanged();
}

// A substitution is reported only while the track still has the substitute as its route. Once
// another route is chosen, or the row is gone, the answer is empty.
std::optional<RoutePrefillReport::RouteFallback> ProToolsImportSessionViewModel::routeFallback(const QUuid& trackID) const
{
    const auto fallback = state_.prefillReport.fallbackByTrack.find(trackID);
    const auto chosen = state_.selectedRoutes.find(trackID);
    if (fallback == state_.prefillReport.fallbackByTrack.end() || chosen == state_.selectedRoutes.end()
        || !sameNameAndType(chosen->second, fallback->second.resolved)) {
        return std::nullopt;
    }
    return fallback->second;
}

void ProToolsImportSessionViewModel::checkTemplateAgainstSession()
{
    // Nothing was planned from a template, so the result of an earlier check must not linger.
    if (state_.templateFolders.empty() && state_.plannedSessionRoutes.empty()) {
        state_.templateSessionMismatch.reset();
        notifyChanged();
        return;
    }
    if (state_.availableRoutes.empty() && state_.discoveredFolders.empty()) {
        AppLog::general().notice("template check: skipped \u2014 the session's catalogue read back empty, so there "
                                 "is nothing to compare against");
        state_.templateSessionMismatch.reset();
        notifyChanged();
        return;
    }
    // Folders and routes share one set, so a template folder is also found when the session has a
    // route of that name, and the other way round.
    std::set<std::string> known;
    for (const auto& [folder, bus] : state_.discoveredFolders) {
        known.insert(cleaned(folder));
    }
    for (const RouteOutput& route : state_.availableRoutes) {
        known.insert(cleaned(route.name));
    }
    TemplateSessionMismatch mismatch;
    for (const auto& [folder, bus] : state_.templateFolders) {
        // A folder counts as present if either its own name or its bus is known. For folder
        // "Drums" with bus "Drum Bus", a session route "Drum Bus" is enough. An empty bus is never
        // looked up, so it cannot count as a match.
        if (!known.count(cleaned(folder)) && (bus.empty() || !known.count(cleaned(bus)))) {
            mismatch.missingFolders.push_back(folder);
        }
    }
    std::sort(mismatch.missingFolders.begin(), mismatch.missingFolders.end());
    for (const RouteOutput& route : state_.plannedSessionRoutes) {
        if (!known.count(cleaned(route.name))) {
            mismatch.missingRoutes.push_back(RouteOutput::cleanedName(route.name));
        }
    }
    // A copy for the log line only; the two lists stay separate in the mismatch.
    std::vector<std::string> missing = mismatch.missingFolders;
    missing.insert(missing.end(), mismatch.missingRoutes.begin(), mismatch.missingRoutes.end());
    AppLog::general().notice("template check: ", pub(std::to_string(mismatch.missingFolders.size())),
                             " folder(s) and ", pub(std::to_string(mismatch.missingRoutes.size())),
                             " route(s) from the template are not in the opened session [",
                             pub(sk::text::joined(missing, " | ")), "]");
    // Stored even when both lists are empty: that means checked with nothing missing, whereas no
    // value means that no comparison was made.
    state_.templateSessionMismatch = std::move(mismatch);
    notifyChanged();
}

} // namespace quenda

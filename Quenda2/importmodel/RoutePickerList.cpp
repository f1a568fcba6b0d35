/*
 * Builds the rows a route popover lists and searches routes by name. Grouping turns a flat list
 * into heading and option entries, while searching works on names cleaned and case-folded once,
 * when the index is built. Search answers are positions, so they are meaningful only against the
 * list the index was built from, in the same order.
 */
#include <Quenda2/importmodel/RoutePickerList.h>

#include <SystemKit/text/FileNameOrder.h>
#include <SystemKit/text/Text.h>

#include <QString>

#include <algorithm>
#include <numeric>

namespace quenda {

// The prefix keeps a heading and an option with the same text apart, and the type word does so for
// a bus and an output sharing a name. The route's name goes in as stored, not cleaned.
std::string RoutePickerEntry::id() const
{
    if (const auto* heading = std::get_if<std::string>(&value)) {
        return "heading:" + *heading;
    }
    const RouteOutput& route = std::get<RouteOutput>(value);
    std::string word = "untyped";
    if (route.type == RouteOutputType::bus) {
        word = "bus";
    } else if (route.type == RouteOutputType::output) {
        word = "out";
    } else if (route.type == RouteOutputType::routingFolder) {
        word = "folder";
    }
    return "option:" + word + ":" + route.name;
}

// Equality rests on the id alone, so two options with the same type and name are equal whatever
// else their routes hold.
bool RoutePickerEntry::operator==(const RoutePickerEntry& other) const
{
    return id() == other.id();
}

namespace RoutePickerList {

std::vector<RoutePickerEntry> sections(const std::vector<RouteOutput>& options, RoutePickerSubject subject)
{
    std::vector<RoutePickerEntry> entries;
    const auto addGroup = [&entries](const std::string& heading, std::vector<RouteOutput> group) {
        if (group.empty()) {
            return;
        }
        entries.push_back({heading});
        for (RouteOutput& route : group) {
            entries.push_back({std::move(route)});
        }
    };
    if (subject != RoutePickerSubject::route) {
        addGroup(subject == RoutePickerSubject::templateTrack ? "Template Tracks" : "Track Presets", options);
        return entries;
    }
    // Cleans each name once before sorting, not in every comparison. The sort is stable, so routes
    // with equal keys keep their order from options.
    const auto sorted = [&](std::optional<RouteOutputType> type) {
        std::vector<std::pair<std::string, RouteOutput>> keyed;
        for (const RouteOutput& route : options) {
            if (route.type == type) {
                keyed.emplace_back(RouteOutput::cleanedName(route.name), route);
            }
        }
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
            return sk::text::localizedStandardLess(a.first, b.first);
        });
        std::vector<RouteOutput> group;
        for (auto& [key, route] : keyed) {
            group.push_back(std::move(route));
        }
        return group;
    };
    addGroup("Outputs", sorted(RouteOutputType::output));
    addGroup("Buses", sorted(RouteOutputType::bus));
    addGroup("Routing Folders", sorted(RouteOutputType::routingFolder));
    // An empty type matches just the routes that have none.
    addGroup("Buses & Outputs", sorted(std::nullopt));
    return entries;
}

std::vector<RouteOutput> filteredRoutes(const std::vector<RouteOutput>& routes, std::string_view search)
{
    const SearchIndex index(routes);
    std::vector<RouteOutput> kept;
    for (const std::size_t i : index.filtered(search)) {
        kept.push_back(routes[i]);
    }
    return kept;
}

namespace {

// Case-folded as Qt folds, in UTF-8: one text holds another when its UTF-8 bytes hold the other's,
// as they would in UTF-16.
std::string folded(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toCaseFolded().toStdString();
}

} // namespace

// Names folding to "bus" and "drums" give "busdrums" with starts 0, 3 and 8. The extra last start
// lets the final name's length be found like the others; without routes it is a single 0.
SearchIndex::SearchIndex(std::vector<RouteOutput> routes) : routes_(std::move(routes))
{
    starts_.reserve(routes_.size() + 1);
    // Reads the member, because the parameter has already been moved from.
    for (const RouteOutput& route : routes_) {
        starts_.push_back(folded_.size());
        folded_ += folded(RouteOutput::cleanedName(route.name));
    }
    starts_.push_back(folded_.size());
}

std::vector<std::size_t> SearchIndex::filtered(std::string_view search) const
{
    const std::string query = folded(sk::text::trimmingWhitespace(search));
    std::vector<std::size_t> kept;
    if (query.empty()) {
        kept.resize(routes_.size());
        std::iota(kept.begin(), kept.end(), std::size_t{0});
        return kept;
    }
    const std::string_view names(folded_);
    for (std::size_t i = 0; i < routes_.size(); ++i) {
        // Searching inside one name's slice stops a match from running across two neighbours, as
        // "sd" would in "busdrums".
        if (names.substr(starts_[i], starts_[i + 1] - starts_[i]).find(query) != std::string_view::npos) {
            kept.push_back(i);
        }
    }
    return kept;
}

} // namespace RoutePickerList
} // namespace quenda

#include <Quenda2/importmodel/RoutePickerList.h>

#include <SystemKit/text/FileNameOrder.h>
#include <SystemKit/text/Text.h>

#include <QString>

#include <algorithm>

namespace quenda {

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
    addGroup("Buses & Outputs", sorted(std::nullopt));
    return entries;
}

std::vector<RouteOutput> filteredRoutes(const std::vector<RouteOutput>& routes, std::string_view search)
{
    return SearchIndex(routes).filtered(search);
}

SearchIndex::SearchIndex(std::vector<RouteOutput> routes) : routes_(std::move(routes))
{
    cleaned_.reserve(routes_.size());
    for (const RouteOutput& route : routes_) {
        cleaned_.push_back(QString::fromStdString(RouteOutput::cleanedName(route.name)).toCaseFolded());
    }
}

std::vector<RouteOutput> SearchIndex::filtered(std::string_view search) const
{
    // Both sides folded once, so each name is compared without folding it again.
    const QString query = QString::fromStdString(sk::text::trimmingWhitespace(search)).toCaseFolded();
    if (query.isEmpty()) {
        return routes_;
    }
    std::vector<RouteOutput> kept;
    for (std::size_t i = 0; i < routes_.size(); ++i) {
        if (cleaned_[i].contains(query, Qt::CaseSensitive)) {
            kept.push_back(routes_[i]);
        }
    }
    return kept;
}

} // namespace RoutePickerList
} // namespace quenda

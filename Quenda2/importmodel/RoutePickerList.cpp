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
    const QString query = QString::fromStdString(sk::text::trimmingWhitespace(search));
    if (query.isEmpty()) {
        return routes;
    }
    std::vector<RouteOutput> kept;
    for (const RouteOutput& route : routes) {
        if (QString::fromStdString(RouteOutput::cleanedName(route.name)).contains(query, Qt::CaseInsensitive)) {
            kept.push_back(route);
        }
    }
    return kept;
}

} // namespace RoutePickerList
} // namespace quenda

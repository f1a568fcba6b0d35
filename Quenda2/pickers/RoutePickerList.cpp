#include <Quenda2/pickers/RoutePickerList.h>

#include <SystemKit/text/FileNameOrder.h>

#include <QString>

#include <algorithm>
#include <array>

namespace quenda::pickers {

namespace {

QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

bool isBlank(QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; }

bool isAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The cleaned name, without the cleaning's work for the common name that it would leave as it is:
// plain ASCII without a state word, a run of white space or white space at either end. One pass
// over the bytes: this runs for every route at every keystroke.
std::string cleaned(const std::string& name)
{
    const char* text = name.data();
    const std::size_t size = name.size();
    bool plain = size > 0 && !isAsciiSpace(text[0]) && !isAsciiSpace(text[size - 1]);
    for (std::size_t i = 0; plain && i < size; ++i) {
        const char c = text[i];
        plain = static_cast<unsigned char>(c) < 0x80 && !(isAsciiSpace(c) && isAsciiSpace(text[i + 1]))
                && !(c == '.' && i >= 5 && name.compare(i - 5, 5, "ctive") == 0);
    }
    return plain ? name : RouteOutput::cleanedName(name);
}

std::string_view typeWord(const std::optional<RouteOutputType>& type)
{
    if (!type) {
        return "untyped";
    }
    switch (*type) {
    case RouteOutputType::bus:
        return "bus";
    case RouteOutputType::output:
        return "out";
    case RouteOutputType::routingFolder:
        return "folder";
    }
    return "untyped";
}

} // namespace

std::string RoutePickerEntry::id() const
{
    if (kind == Kind::heading) {
        return "heading:" + heading;
    }
    return "option:" + std::string(typeWord(route.type)) + ":" + route.name;
}

bool RoutePickerEntry::operator==(const RoutePickerEntry& other) const
{
    if (kind != other.kind) {
        return false;
    }
    return kind == Kind::heading ? heading == other.heading : route == other.route;
}

void sortByCleanedName(std::vector<RouteOutput>& routes)
{
    std::vector<std::string> names;
    names.reserve(routes.size());
    for (const RouteOutput& route : routes) {
        names.push_back(cleaned(route.name));
    }
    std::vector<RouteOutput> sorted;
    sorted.reserve(routes.size());
    for (std::size_t at : sk::text::localizedStandardOrder(names)) {
        sorted.push_back(std::move(routes[at]));
    }
    routes = std::move(sorted);
}

std::string trimmedQuery(std::string_view query)
{
    const QString text = qs(query);
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && isBlank(text[end - 1])) {
        --end;
    }
    return text.mid(begin, end - begin).toStdString();
}

std::vector<RouteOutput> filteredRoutes(const std::vector<RouteOutput>& options, std::string_view query)
{
    const std::string trimmed = trimmedQuery(query);
    if (trimmed.empty()) {
        return options;
    }
    const QString needle = qs(trimmed);
    std::vector<RouteOutput> kept;
    for (const RouteOutput& option : options) {
        if (qs(cleaned(option.name)).contains(needle, Qt::CaseInsensitive)) {
            kept.push_back(option);
        }
    }
    return kept;
}

std::vector<RoutePickerEntry> routePickerSections(const std::vector<RouteOutput>& options, RoutePickerSubject subject)
{
    std::vector<RoutePickerEntry> entries;
    auto addGroup = [&entries](std::string_view heading, const std::vector<RouteOutput>& group) {
        if (group.empty()) {
            return;
        }
        entries.push_back({RoutePickerEntry::Kind::heading, std::string(heading), {}});
        for (const RouteOutput& route : group) {
            entries.push_back({RoutePickerEntry::Kind::option, {}, route});
        }
    };
    switch (subject) {
    case RoutePickerSubject::route: {
        std::array<std::vector<RouteOutput>, 4> groups;
        for (const RouteOutput& route : options) {
            if (!route.type) {
                groups[3].push_back(route);
            } else if (*route.type == RouteOutputType::output) {
                groups[0].push_back(route);
            } else if (*route.type == RouteOutputType::bus) {
                groups[1].push_back(route);
            } else {
                groups[2].push_back(route);
            }
        }
        constexpr std::array<std::string_view, 4> headings{"Outputs", "Buses", "Routing Folders", "Buses & Outputs"};
        for (std::size_t i = 0; i < groups.size(); ++i) {
            sortByCleanedName(groups[i]);
            addGroup(headings[i], groups[i]);
        }
        break;
    }
    case RoutePickerSubject::templateTrack:
        addGroup("Template Tracks", options);
        break;
    case RoutePickerSubject::trackPreset:
        addGroup("Track Presets", options);
        break;
    }
    return entries;
}

bool marksOption(const std::optional<RouteOutput>& selection, const RouteOutput& option)
{
    return selection && selection->name == option.name && selection->type == option.type;
}

std::optional<std::string> tagOf(const RouteOutput& route, const RouteTags& tags)
{
    const auto found = tags.find(lowercased(cleaned(route.name)));
    if (found == tags.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::string_view searchPlaceholder(RoutePickerSubject subject)
{
    switch (subject) {
    case RoutePickerSubject::route:
        return "Search outputs";
    case RoutePickerSubject::templateTrack:
        return "Search tracks";
    case RoutePickerSubject::trackPreset:
        return "Search presets";
    }
    return "";
}

std::string_view noOptionsMessage(RoutePickerSubject subject)
{
    switch (subject) {
    case RoutePickerSubject::route:
        return "No outputs or buses available";
    case RoutePickerSubject::templateTrack:
        return "No audio tracks in the template";
    case RoutePickerSubject::trackPreset:
        return "No Track Presets in the folder";
    }
    return "";
}

std::string lowercased(std::string_view text) { return qs(text).toLower().toStdString(); }

} // namespace quenda::pickers

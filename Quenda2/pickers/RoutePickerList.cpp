/*
 * Turns a flat vector of routes into the lines of a picker list: groups under headings, sorted by
 * cleaned name where the subject is route, and narrowed by a query. The same lines can be had two
 * ways: routePickerSections groups and sorts at each call, while RoutePickerIndex does that once
 * in its constructor and its entries method only filters. Both repeat the same headings and group
 * order, so a change to one has to be made in the other. Searching, sorting and tag lookup go
 * through cleaned, whereas ids and marks use the stored name.
 */
#include <Quenda2/pickers/RoutePickerList.h>

#include <SystemKit/text/FileNameOrder.h>

#include <QString>

#include <algorithm>
#include <array>

namespace quenda::pickers {

namespace {

QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// A tab is a control character in Unicode, not a space separator, so it needs its own test. Line
// breaks fail both tests and stay in the query.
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
        // Reading text[i + 1] stays inside the name: only white space gets that far, and the last
        // character is known not to be white space. The test for "ctive" before a dot catches both
        // "Active." and "Inactive."; a hit merely sends the name to cleanedName, which decides
        // what to remove.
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

// The prefix keeps a heading and an option of the same text apart. Two options with the same type
// and stored name get the same id, even if their mapped outputs differ.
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
    // The order holds positions in names, which match those in routes because both run in step.
    // Each route is moved out, so the order has to name each position exactly once; a repeated one
    // would yield a moved-from route.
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
    // For " a b " begin stops at 1 and end at 4, giving "a b". A query of blanks runs begin up to
    // end and gives an empty string, which callers take as no filter.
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
        // The position in groups picks the heading at the same position below, so both must keep
        // one order. Routes are pushed in the given order, which the stable sort then keeps among
        // equal names.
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

RoutePickerIndex::RoutePickerIndex(std::vector<RouteOutput> options, RoutePickerSubject subject)
    : options_(std::move(options))
{
    // The options parameter has been moved from by now, so the body reads only options_.
    cleanedNames_.reserve(options_.size());
    for (const RouteOutput& option : options_) {
        cleanedNames_.push_back(qs(cleaned(option.name)));
    }
    auto everyOption = [this] {
        std::vector<std::size_t> all(options_.size());
        for (std::size_t i = 0; i < all.size(); ++i) {
            all[i] = i;
        }
        return all;
    };
    switch (subject) {
    case RoutePickerSubject::route: {
        // The array is local, but its views point at string literals, so the sections may keep
        // them after the constructor ends.
        constexpr std::array<std::string_view, 4> headings{"Outputs", "Buses", "Routing Folders", "Buses & Outputs"};
        std::array<std::vector<std::size_t>, 4> groups;
        for (std::size_t i = 0; i < options_.size(); ++i) {
            const std::optional<RouteOutputType>& type = options_[i].type;
            const std::size_t group = !type                                ? 3
                                      : *type == RouteOutputType::output ? 0
                                      : *type == RouteOutputType::bus    ? 1
                                                                         : 2;
            groups[group].push_back(i);
        }
        for (std::size_t g = 0; g < groups.size(); ++g) {
            std::vector<std::string> names;
            names.reserve(groups[g].size());
            for (std::size_t at : groups[g]) {
                names.push_back(cleaned(options_[at].name));
            }
            Section section{headings[g], {}};
            section.members.reserve(groups[g].size());
            // The order counts within the group, so groups[g][order] turns it back into a position
            // in options_. With "Bus 10", "bus 2" and "Bus 1" at positions 0, 2 and 5, the order
            // is 2, 1, 0 and the members become 5, 2, 0.
            for (std::size_t order : sk::text::localizedStandardOrder(names)) {
                section.members.push_back(groups[g][order]);
            }
            sections_.push_back(std::move(section));
        }
        break;
    }
    case RoutePickerSubject::templateTrack:
        sections_.push_back({"Template Tracks", everyOption()});
        break;
    case RoutePickerSubject::trackPreset:
        sections_.push_back({"Track Presets", everyOption()});
        break;
    }
}

// Filtering after the sort gives the same lines as sorting after the filter, because dropping
// members does not change the order of the rest.
std::vector<RoutePickerEntry> RoutePickerIndex::entries(std::string_view query) const
{
    const QString needle = qs(trimmedQuery(query));
    std::vector<RoutePickerEntry> lines;
    for (const Section& section : sections_) {
        bool headed = false;
        for (std::size_t at : section.members) {
            if (!needle.isEmpty() && !cleanedNames_[at].contains(needle, Qt::CaseInsensitive)) {
                continue;
            }
            // The heading waits for the first hit, so a section that is empty or wholly filtered
            // out adds nothing.
            if (!headed) {
                lines.push_back({RoutePickerEntry::Kind::heading, std::string(section.heading), {}});
                headed = true;
            }
            lines.push_back({RoutePickerEntry::Kind::option, {}, options_[at]});
        }
    }
    return lines;
}

bool marksOption(const std::optional<RouteOutput>& selection, const RouteOutput& option)
{
    // The mapped output takes no part, and names that are equal only after cleaning do not match.
    return selection && selection->name == option.name && selection->type == option.type;
}

std::optional<std::string> tagOf(const RouteOutput& route, const RouteTags& tags)
{
    // A key holding capitals is never found, since the looked-up name is lower-cased; whoever
    // fills the map must use the same form.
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

#pragma once

// What the route destination picker lists: the options grouped under headings and sorted as the
// file browser sorts, the search filter, the selection mark and the tags. Plain values; the
// picker's view model and the hosts that group or order routes the same way call these.

#include <Quenda2/model/RouteOutput.h>

#include <QString>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenda::pickers {

enum class RoutePickerSubject { route, templateTrack, trackPreset };

// One line of the list: a heading, or an option.
struct RoutePickerEntry {
    enum class Kind { heading, option };

    Kind kind = Kind::heading;
    std::string heading{};
    RouteOutput route{};

    // "heading:" + text, or "option:" + type word ("bus", "out", "folder", "untyped") + ":" + stored name.
    std::string id() const;
    bool operator==(const RoutePickerEntry& other) const;
};

// Tags by lower-cased cleaned name.
using RouteTags = std::map<std::string, std::string>;

// Ascending by the cleaned names in the file browser's order (case ignored, digit runs by value);
// stable.
void sortByCleanedName(std::vector<RouteOutput>& routes);

// The blanks and tabs (every Unicode space separator, no line breaks) trimmed from both ends.
std::string trimmedQuery(std::string_view query);

// The options whose cleaned name contains the trimmed query, case ignored, in the given order; all
// of them for a query of blanks.
std::vector<RouteOutput> filteredRoutes(const std::vector<RouteOutput>& options, std::string_view query);

// Subject route: "Outputs", "Buses", "Routing Folders", "Buses & Outputs" (untyped), each sorted;
// the other subjects one heading over the options as given. Empty groups are left out.
std::vector<RoutePickerEntry> routePickerSections(const std::vector<RouteOutput>& options, RoutePickerSubject subject);

// The options made ready for searching once per option set: each one's cleaned name, its section
// and its place in the sort. A keystroke then only filters, in the order already found; its lines
// are those of routePickerSections(filteredRoutes(options, query), subject).
class RoutePickerIndex {
public:
    RoutePickerIndex() = default;
    RoutePickerIndex(std::vector<RouteOutput> options, RoutePickerSubject subject);

    std::vector<RoutePickerEntry> entries(std::string_view query) const;
    const std::vector<RouteOutput>& options() const { return options_; }

private:
    struct Section {
        std::string_view heading;
        std::vector<std::size_t> members; // positions in options_, in the section's order
    };

    std::vector<RouteOutput> options_;
    std::vector<QString> cleanedNames_; // by position in options_
    std::vector<Section> sections_;
};

// An option is marked by a selection of exactly its stored name and its type.
bool marksOption(const std::optional<RouteOutput>& selection, const RouteOutput& option);

// The tag under the lower-cased cleaned name; none when there is no such key.
std::optional<std::string> tagOf(const RouteOutput& route, const RouteTags& tags);

std::string_view searchPlaceholder(RoutePickerSubject subject);
std::string_view noOptionsMessage(RoutePickerSubject subject);
inline constexpr std::string_view noMatchesMessage = "No matches";
inline constexpr std::string_view loadingRoutesMessage = "Loading routes\u2026";

// The lower-cased form the tags are keyed by (Unicode lower case, not the locale's).
std::string lowercased(std::string_view text);

} // namespace quenda::pickers

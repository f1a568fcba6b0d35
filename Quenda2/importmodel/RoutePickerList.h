#pragma once
// The lists a route popover shows: the routes whose cleaned name holds the search text, and the
// grouped entries of the list, each group sorted as the file browser sorts names.
#include <Quenda2/model/RouteOutput.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quenda {

enum class RoutePickerSubject { route, templateTrack, trackPreset };

struct RoutePickerEntry {
    std::variant<std::string, RouteOutput> value; // a heading, or an option
    // "heading:<text>", or "option:<bus|out|folder|untyped>:<name>".
    std::string id() const;
    bool operator==(const RoutePickerEntry& other) const;
};

namespace RoutePickerList {
// For routes: "Outputs", "Buses", "Routing Folders", "Buses & Outputs" (no type), each sorted by
// cleaned name, digits as numbers; one group of all options in order for the other subjects.
// Empty groups give nothing.
std::vector<RoutePickerEntry> sections(const std::vector<RouteOutput>& options, RoutePickerSubject subject);
// The routes whose cleaned name contains the query (blanks and tabs trimmed) without regard to
// case, in their order; an empty query keeps them all.
std::vector<RouteOutput> filteredRoutes(const std::vector<RouteOutput>& routes, std::string_view search);

// The same search over routes cleaned and case-folded once, for a popover that filters on every
// keystroke: it answers with positions in its routes, so nothing is copied per keystroke.
class SearchIndex {
public:
    explicit SearchIndex(std::vector<RouteOutput> routes);
    const std::vector<RouteOutput>& routes() const { return routes_; }
    // The positions of the routes filteredRoutes keeps, ascending.
    std::vector<std::size_t> filtered(std::string_view search) const;

private:
    std::vector<RouteOutput> routes_;
    std::string folded_;              // the folded names in UTF-8, one after another
    std::vector<std::size_t> starts_; // where each name starts in folded_, and the end
};
} // namespace RoutePickerList

} // namespace quenda

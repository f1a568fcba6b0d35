#pragma once
// The values the import screen's model keeps about routing: what the route prefill did, what it
// could trust, and how a template compares with the session that was opened.
#include <Quenda2/importmodel/TrackTable.h>
#include <Quenda2/model/RouteOutput.h>

#include <QUuid>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quenda {

// Whether the destination's routes can be read: those of the open session, none yet (a new
// session that is not open: "Out 1-2" stands in), or unknown until the chosen file is opened.
enum class DestinationReadability { readable, knownEmpty, unknownUntilOpened };

struct RoutePrefillReport {
    struct RouteFallback {
        std::string requested; // stripped form
        RouteOutput resolved;
        bool operator==(const RouteFallback& other) const;
    };
    TrackTable<RouteOutput> routes;
    std::vector<RouteFallback> fellBackRoutes;
    TrackTable<RouteFallback> fallbackByTrack;
    std::vector<std::string> unmatchedCategories;
    bool empty() const;
    bool operator==(const RoutePrefillReport& other) const;
};

enum class DestinationType;

struct PrefillAuthority {
    bool seeded = false;
    int destination = 0; // the DestinationType
    bool holdsTemplate = false;
    DestinationReadability readability = DestinationReadability::readable;
    bool operator==(const PrefillAuthority&) const = default;
};

struct TemplateSessionMismatch {
    std::vector<std::string> missingFolders;
    std::vector<std::string> missingRoutes;
    bool operator==(const TemplateSessionMismatch&) const = default;
};

// The route Pro Tools gives every new session: "Out 1-2", an output.
RouteOutput fallbackRoute();
// Same name exactly and same type; the mapped output is not compared.
bool sameNameAndType(const RouteOutput& a, const RouteOutput& b);
// The cleaned name lower-cased and trimmed of blanks and tabs: the key of a set of route names.
std::string routeKey(std::string_view name);

} // namespace quenda

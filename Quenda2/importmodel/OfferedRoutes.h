#pragma once
// The routes a destination offers with what the prefill and the pickers work out of them (the
// routes' match keys, the routing folders' names, the route choices), made once and kept while
// the catalogue and the destination they come from stay the same.
#include <Quenda2/importmodel/ImportSessionTypes.h>
#include <Quenda2/automation/routing/RouteResolution.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace quenda {

// What the offered routes are made from: the model's catalogue lists and the destination's
// state that picks among them.
struct RouteOfferSource {
    bool seeded = false;
    bool templateBacked = false;
    bool usesPlannedRoutes = false;
    DestinationReadability readability = DestinationReadability::readable;
    const std::vector<RouteOutput>* availableRoutes = nullptr;
    const std::vector<RouteOutput>* plannedRoutes = nullptr;
    const std::map<std::string, std::string>* discoveredFolders = nullptr;
    const std::map<std::string, std::string>* templateFolders = nullptr;
};

class OfferedRoutes {
public:
    OfferedRoutes(const RouteOfferSource& source, std::vector<RouteOutput> routes,
                  std::map<std::string, std::string> folders);

    // Whether these are the routes the source offers now: its state and every list as they were.
    bool isMadeFrom(const RouteOfferSource& source) const;

    const std::vector<RouteOutput>& routes() const { return index_.routes(); }
    const std::map<std::string, std::string>& folders() const { return folders_; }
    const RouteIndex& index() const { return index_; }
    const std::set<std::string>& folderNames() const { return folderNames_; }
    // The routes, then each folder whose key no route has, in name order.
    const std::vector<RouteOutput>& choices() const { return choices_; }

private:
    struct Basis {
        bool seeded = false;
        bool templateBacked = false;
        bool usesPlannedRoutes = false;
        DestinationReadability readability = DestinationReadability::readable;
        std::vector<RouteOutput> availableRoutes;
        std::vector<RouteOutput> plannedRoutes;
        std::map<std::string, std::string> discoveredFolders;
        std::map<std::string, std::string> templateFolders;
    };

    Basis basis_;
    RouteIndex index_;
    std::map<std::string, std::string> folders_;
    std::set<std::string> folderNames_;
    std::vector<RouteOutput> choices_;
};

} // namespace quenda

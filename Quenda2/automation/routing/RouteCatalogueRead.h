#pragma once
// The session's routes and routing folders in one read: the I/O Setup catalogue under the I/O
// Setup gate, then the folders' input buses from the Edit window once the gate is free again.
#include <Quenda2/automation/routing/DAWRouteDiscovery.h>

#include <QCoro/QCoroTask>

#include <map>
#include <stop_token>
#include <string>
#include <vector>

namespace quenda {

struct RouteCatalogueReading {
    std::vector<RouteOutput> routes;            // the I/O paths, in the order discovery gave them
    std::map<std::string, std::string> folders; // routing folder name -> its input bus
    bool operator==(const RouteCatalogueReading&) const = default;
};

// Nothing is read when `stop` is requested while the read waits for the gate: it leaves the
// queue and gives an empty reading. The gate is free again however the read ends.
QCoro::Task<RouteCatalogueReading> readRouteCatalogue(DAWRouteDiscovery& discovery, std::stop_token stop);

} // namespace quenda

#pragma once

#include <Quenda2/model/RouteOutput.h>
#include <Quenda2/model/TrackIO.h>

#include <QCoro/QCoroTask>

#include <map>
#include <stop_token>
#include <string>
#include <vector>

namespace quenda {

// The session's routes as read from Pro Tools' I/O Setup window, with what could not be read
// (`missing`) and what was read with a reservation (`reservations`), whole texts for the user.
struct DiscoveredRoutes {
    std::vector<RouteOutput> routes; // outputs in Output-tab order, then buses in Bus-tab order
    std::vector<std::string> missing;
    std::vector<std::string> reservations;
    bool operator==(const DiscoveredRoutes&) const = default;
};

// Routing folder name -> the input bus its header shows.
struct RoutingFolderInputs {
    std::map<std::string, std::string> inputs;
    std::vector<std::string> missing;
    std::vector<std::string> reservations; // always empty
    bool operator==(const RoutingFolderInputs&) const = default;
};

// Track name -> its input and output as the Edit window shows them.
struct TrackIOReading {
    std::map<std::string, TrackIO> tracks;
    std::vector<std::string> missing;
    std::vector<std::string> reservations; // always empty
    bool operator==(const TrackIOReading&) const = default;
};

// Route discovery: the catalogue from I/O Setup (callers hold the I/O Setup gate for the whole
// call) and the routing the Edit window's track headers show. Main thread; nothing throws: every
// problem is a note.
class DAWRouteDiscovery {
public:
    virtual ~DAWRouteDiscovery() = default;

    // The distinct output texts of the tracks, first met first, as routes with a name only.
    virtual QCoro::Task<std::vector<RouteOutput>> outputPopUpValues() = 0;
    virtual QCoro::Task<RoutingFolderInputs> routingFolderInputs() = 0;
    virtual QCoro::Task<TrackIOReading> trackIO() = 0;
    // `stop` is looked at once, at the start; later it only shortens the reading.
    virtual QCoro::Task<DiscoveredRoutes> discoverAllRoutes(std::stop_token stop = {}) = 0;
    // The buses of the catalogue alone (the routes discoverAllRoutes types as buses, or leaves
    // untyped), with its notes. The caller holds the gate as for discoverAllRoutes.
    virtual QCoro::Task<DiscoveredRoutes> discoverBuses(std::stop_token stop = {}) = 0;

protected:
    DAWRouteDiscovery() = default;
    DAWRouteDiscovery(const DAWRouteDiscovery&) = default;
    DAWRouteDiscovery& operator=(const DAWRouteDiscovery&) = default;
};

} // namespace quenda

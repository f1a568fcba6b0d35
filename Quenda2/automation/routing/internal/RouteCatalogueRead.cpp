/*
 * Gathers the routes and the routing folder inputs into one reading, holding the shared I/O Setup
 * gate only for the routes.
 */
#include <Quenda2/automation/routing/RouteCatalogueRead.h>

#include <Quenda2/automation/routing/ProToolsRouteDiscovery.h>

namespace quenda {

QCoro::Task<RouteCatalogueReading> readRouteCatalogue(DAWRouteDiscovery& discovery, std::stop_token stop)
{
    RouteCatalogueReading reading;
    {
        auto holding = ProToolsRouteDiscovery::IOSetupGate::shared().hold(stop);
        ProToolsRouteDiscovery::IOSetupGate::Hold hold = co_await std::move(holding);
        // Without the hold nothing is discovered: the caller gets the reading as it was
        // constructed, with no folder read attempted.
        if (!hold.holds()) {
            co_return reading;
        }
        auto discovering = discovery.discoverAllRoutes(stop);
        reading.routes = (co_await std::move(discovering)).routes;
    }
    auto folders = discovery.routingFolderInputs();
    reading.folders = (co_await std::move(folders)).inputs;
    co_return reading;
}

} // namespace quenda

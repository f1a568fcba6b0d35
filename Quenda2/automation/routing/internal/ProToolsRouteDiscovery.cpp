/*
 * Holds the setup, shutdown and focus handling of the route discovery, plus the bus-only view of
 * its result. Each discoverAllRoutes pass counts itself in passesUnderWay_, and settlePasses runs
 * the Qt event loop until that count reaches zero, so that passes can finish closing their window
 * before the application quits.
 */
#include <Quenda2/automation/routing/ProToolsRouteDiscovery.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/accessibility/ProToolsAX.h>
#include <Quenda2/automation/accessibility/ProToolsAppIdentity.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <algorithm>
#include <iterator>
#include <utility>

namespace quenda {

ProToolsRouteDiscovery::ProToolsRouteDiscovery(DAWWindowOps& windowOps, sk::Sleeper& sleeper, const sk::Clock& clock,
                                               sk::Workspace& workspace, sk::BundleInfo info)
    : windowOps_(windowOps)
    , sleeper_(sleeper)
    , clock_(clock)
    , workspace_(workspace)
    , info_(std::move(info))
    , reader_("io-setup-reader", sk::Actor::Priority::normal, sk::Actor::Pacing::workInProgress)
{
}

ProToolsRouteDiscovery::~ProToolsRouteDiscovery() = default;

// Returns false when a pass is still under way at the bound, and true at once when none is.
bool ProToolsRouteDiscovery::settlePasses(std::chrono::milliseconds bound)
{
    QDeadlineTimer deadline(bound);
    while (passesUnderWay_ > 0 && !deadline.hasExpired()) {
        // One turn may wait up to 50 ms for an event, so the call can outlast its bound by about
        // that much, or by however long a handler runs.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        QCoreApplication::sendPostedEvents(nullptr, 0);
    }
    if (passesUnderWay_ > 0) {
        automationLogger().error("discoverAllRoutes: quit before the I/O Setup window this pass opened was closed "
                                 "\u2014 Pro Tools could not be reached in time");
        return false;
    }
    return true;
}

bool ProToolsRouteDiscovery::proToolsIsFrontmost()
{
    // The edition being driven, not any Pro Tools: keys for one must never reach the other.
    return ProToolsAX::drivenProToolsIsFrontmost(workspace_);
}

void ProToolsRouteDiscovery::bringThisApplicationBack()
{
    if (proToolsIsFrontmost() && ProToolsAppIdentity::canReactivateApp(info_)) {
        workspace_.activate(workspace_.currentApplication());
    }
}

// Untyped routes are kept beside the buses: when the outputs were not read, a bus carries no type,
// and dropping those would empty the list.
QCoro::Task<DiscoveredRoutes> ProToolsRouteDiscovery::discoverBuses(std::stop_token stop)
{
    DiscoveredRoutes all = co_await discoverAllRoutes(std::move(stop));
    std::erase_if(all.routes,
                  [](const RouteOutput& route) { return route.type && *route.type != RouteOutputType::bus; });
    co_return all;
}

} // namespace quenda

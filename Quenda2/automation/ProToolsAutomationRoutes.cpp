// The job's routes against the open session: the preflight before any track is made, the folders
// and template tracks files are grouped under, and the routing pass with its retry.

#include <Quenda2/automation/ProToolsAutomation.h>

#include <SystemKit/concurrency/MainThread.h>

#include <optional>
#include <string>

namespace quenda {

namespace {

// A resolver with nothing to offer: every file goes without a folder or template track.
ProToolsAutomation::DestinationResolver noDestination()
{
    return [](const Instrument&) -> std::optional<std::string> { return std::nullopt; };
}

} // namespace

QCoro::Task<RoutePreflight> ProToolsAutomation::preflightRoutes(MultiTrackImportData)
{
    co_return RoutePreflight::verified();
}

QCoro::Task<ProToolsAutomation::DestinationResolver> ProToolsAutomation::folderResolver(MultiTrackImportData)
{
    co_return noDestination();
}

std::optional<std::string> ProToolsAutomation::folderForRoute(const Instrument&, const std::set<std::string>&,
                                                              const std::map<std::string, std::string>&)
{
    return std::nullopt;
}

QCoro::Task<ProToolsAutomation::DestinationResolver> ProToolsAutomation::templateTrackResolver(MultiTrackImportData)
{
    co_return noDestination();
}

QCoro::Task<RoutingRetryResult> ProToolsAutomation::routingPass(std::vector<RouteAssignment>, std::stop_token)
{
    co_return RoutingRetryResult{};
}

QCoro::Task<RoutingRetryResult> ProToolsAutomation::rerunRoutingPass(std::vector<RouteAssignment> assignments)
{
    co_await sk::resumeOnMain();
    auto passing = routingPass(std::move(assignments));
    co_return co_await std::move(passing);
}

} // namespace quenda

/*
 * Answers the import operations with CoreError::notImplemented. The coroutines hop to the main
 * thread first, so the error arises there and is stored in the task, to be rethrown when the task
 * is awaited. The one plain function, stepNotYetBuilt, throws directly. No import data is read and
 * no progress is reported on the way.
 */
#include <Quenda2/automation/ProToolsAutomation.h>

#include <Quenda2/model/CoreError.h>

#include <SystemKit/concurrency/MainThread.h>

namespace quenda {

// A caller has to await the task to see the error; a task that is dropped takes its exception with
// it.
QCoro::Task<AutomationOutcome> ProToolsAutomation::importAudio(MultiTrackImportData, ImportProgressHandler,
                                                               std::stop_token)
{
    co_await sk::resumeOnMain();
    throw CoreError::notImplemented("importAudio");
}

QCoro::Task<AutomationOutcome> ProToolsAutomation::importBody(MultiTrackImportData, std::vector<ImportPhase>,
                                                              ImportProgressHandler, std::stop_token)
{
    co_await sk::resumeOnMain();
    throw CoreError::notImplemented("importBody");
}

// Throws instead of returning an empty optional, so a caller cannot take the result for "no such
// step".
std::optional<std::string> ProToolsAutomation::stepNotYetBuilt(const MultiTrackImportData&)
{
    throw CoreError::notImplemented("not built yet");
}

QCoro::Task<std::vector<std::string>>
ProToolsAutomation::importTemplateData(MultiTrackImportData, std::vector<ImportPhase>, ImportProgressHandler)
{
    co_await sk::resumeOnMain();
    throw CoreError::notImplemented("importTemplateData");
}

QCoro::Task<RoutePreflight> ProToolsAutomation::preflightRoutes(MultiTrackImportData)
{
    co_await sk::resumeOnMain();
    throw CoreError::notImplemented("preflightRoutes");
}

// The failure comes from awaiting the task, before any resolver exists, and not from a later call
// of a resolver.
QCoro::Task<ProToolsAutomation::DestinationResolver> ProToolsAutomation::folderResolver(MultiTrackImportData)
{
    co_await sk::resumeOnMain();
    throw CoreError::notImplemented("folderResolver");
}

QCoro::Task<ProToolsAutomation::DestinationResolver> ProToolsAutomation::templateTrackResolver(MultiTrackImportData)
{
    co_await sk::resumeOnMain();
    throw CoreError::notImplemented("templateTrackResolver");
}

// The list passed by reference is not copied into the coroutine frame, so the caller has to keep
// it alive until the task finishes. It gets no entry here: the failure travels only as an
// exception.
QCoro::Task<std::set<std::string>> ProToolsAutomation::templateMatch(std::vector<TrackRequest>,
                                                                     std::vector<ImportPhase>, ImportProgressHandler,
                                                                     std::vector<std::string>&, std::stop_token)
{
    co_await sk::resumeOnMain();
    throw CoreError::notImplemented("templateMatch");
}

QCoro::Task<std::set<std::string>>
ProToolsAutomation::recallTrackPresets(std::vector<TrackRequest>, std::optional<std::string>, std::vector<ImportPhase>,
                                       ImportProgressHandler, std::vector<std::string>&, std::stop_token)
{
    co_await sk::resumeOnMain();
    throw CoreError::notImplemented("recallTrackPresets");
}

QCoro::Task<RoutingRetryResult> ProToolsAutomation::routingPass(std::vector<RouteAssignment>)
{
    co_await sk::resumeOnMain();
    throw CoreError::notImplemented("routingPass");
}

} // namespace quenda

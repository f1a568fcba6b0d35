// The export routine's start: the session, folders, format requests and tracks, then the reads the
// prints need before the first of them.

#include <Quenda2/automation/ProToolsAutomation.h>

#include <Quenda2/model/CoreError.h>

namespace quenda {

// Not built yet.
QCoro::Task<ExportOutcome> ProToolsAutomation::runExport(ExportData, ExportProgressHandler, std::stop_token)
{
    throw CoreError::notImplemented("ExportSetUp");
}

QCoro::Task<void> ProToolsAutomation::prepareExportRun(ExportRun&)
{
    throw CoreError::notImplemented("ExportSetUp");
}

QCoro::Task<void> ProToolsAutomation::readBeforePrinting(ExportRun&)
{
    throw CoreError::notImplemented("ExportSetUp");
}

Print ProToolsAutomation::masterPrint(const ExportData&)
{
    throw CoreError::notImplemented("ExportSetUp");
}

bool ProToolsAutomation::isPlainOutputRoute(const std::optional<RouteOutput>&)
{
    throw CoreError::notImplemented("ExportSetUp");
}

bool ProToolsAutomation::needsRouteDiscovery(const ExportData&)
{
    throw CoreError::notImplemented("ExportSetUp");
}

} // namespace quenda

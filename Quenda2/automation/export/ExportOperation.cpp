// The export operation around the routine: registration, the solos cleared before the prints and
// restored after them, and the errors the job runner tells apart.

#include <Quenda2/automation/ProToolsAutomation.h>

#include <Quenda2/model/CoreError.h>

namespace quenda {

// Not built yet.
QCoro::Task<ExportOutcome> ProToolsAutomation::exportAudio(ExportData, ExportProgressHandler, std::stop_token)
{
    throw CoreError::notImplemented("ExportOperation");
}

QCoro::Task<std::optional<std::vector<ptk::TrackIsolationState>>> ProToolsAutomation::clearSolosBeforePrinting()
{
    throw CoreError::notImplemented("ExportOperation");
}

QCoro::Task<void> ProToolsAutomation::restoreClearedSolos(std::optional<std::vector<ptk::TrackIsolationState>>)
{
    throw CoreError::notImplemented("ExportOperation");
}

QCoro::Task<bool> ProToolsAutomation::sessionStillOpen(ptk::SessionInfo)
{
    throw CoreError::notImplemented("ExportOperation");
}

} // namespace quenda

// The Edit window's routing of the session's tracks, read for the solo prints that need it.

#include <Quenda2/automation/ProToolsAutomation.h>

#include <Quenda2/model/CoreError.h>

namespace quenda {

// Not built yet.
QCoro::Task<ProToolsNameMatching::TrackIOMap> ProToolsAutomation::routeSoloSources(std::vector<ptk::Track>)
{
    throw CoreError::notImplemented("ExportSoloRouting");
}

} // namespace quenda

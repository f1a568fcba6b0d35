// One bounce target: the session guard, the request, the bounce and its record.

#include <Quenda2/automation/ProToolsAutomation.h>

#include <Quenda2/model/CoreError.h>

namespace quenda {

// Not built yet.
QCoro::Task<void> ProToolsAutomation::bounceTarget(ExportRun&, PrintTurn&, FormatBounceRequest, BounceTarget,
                                                   std::stop_token)
{
    throw CoreError::notImplemented("ExportBounceStep");
}

} // namespace quenda

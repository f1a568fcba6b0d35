// The guard before a bounce: the session open in Pro Tools is still the one the export began in.

#include <Quenda2/automation/ProToolsAutomation.h>

#include <Quenda2/model/CoreError.h>

namespace quenda {

// Not built yet.
QCoro::Task<void> ProToolsAutomation::checkSessionUnchanged(ptk::SessionInfo)
{
    throw CoreError::notImplemented("ExportGuard");
}

bool ProToolsAutomation::isSameSession(const std::optional<ptk::SessionInfo>&, const ptk::SessionInfo&)
{
    throw CoreError::notImplemented("ExportGuard");
}

} // namespace quenda

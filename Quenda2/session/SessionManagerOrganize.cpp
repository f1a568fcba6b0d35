#include <Quenda2/session/SessionManager.h>

namespace quenda {

// ---- to be built: load failures and the organise run ----

void SessionManager::reportLoadFailure(std::exception_ptr, std::optional<std::filesystem::path>)
{
    throw CoreError::notImplemented("reportLoadFailure");
}

QCoro::Task<AutomationOutcome> SessionManager::runOrganize(MultiTrackImportData, ImportProgressHandler,
                                                           std::optional<std::filesystem::path>)
{
    throw CoreError::notImplemented("runOrganize");
    co_return AutomationOutcome{};
}

} // namespace quenda

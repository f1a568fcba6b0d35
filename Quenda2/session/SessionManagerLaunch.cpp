#include <Quenda2/session/SessionManager.h>

namespace quenda {

// ---- to be built: launching Pro Tools and the readiness wait ----

QCoro::Task<void> SessionManager::waitForSession(std::filesystem::path, std::exception_ptr, std::optional<std::string>,
                                                 std::optional<WaitProgress>, std::stop_token)
{
    throw CoreError::notImplemented("waitForSession");
    co_return;
}

CoreError SessionManager::loadErrorMessage(std::string_view, std::exception_ptr, bool, std::int64_t)
{
    throw CoreError::notImplemented("loadErrorMessage");
}

QCoro::Task<bool> SessionManager::launchProTools(std::optional<std::filesystem::path>)
{
    throw CoreError::notImplemented("launchProTools");
    co_return false;
}

} // namespace quenda

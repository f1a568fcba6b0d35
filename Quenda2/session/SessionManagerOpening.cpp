#include <Quenda2/session/SessionManager.h>

namespace quenda {

// ---- to be built: opening, retry, the track baseline ----

QCoro::Task<void> SessionManager::openSession(std::filesystem::path)
{
    throw CoreError::notImplemented("openSession");
    co_return;
}

std::optional<std::filesystem::path> SessionManager::failedSessionURL() const
{
    throw CoreError::notImplemented("failedSessionURL");
}

std::optional<std::filesystem::path> SessionManager::retryLastOpen()
{
    throw CoreError::notImplemented("retryLastOpen");
}

void SessionManager::recordLoadedTracks(std::vector<std::string>, std::vector<StereoTrackPair>)
{
    throw CoreError::notImplemented("recordLoadedTracks");
}

std::optional<std::string> SessionManager::currentSessionPath() const
{
    throw CoreError::notImplemented("currentSessionPath");
}

QCoro::Task<void> SessionManager::launchAndOpen(std::filesystem::path, std::stop_token)
{
    throw CoreError::notImplemented("launchAndOpen");
    co_return;
}

void SessionManager::setPhaseIfCurrent(LoadPhase, std::int64_t)
{
    throw CoreError::notImplemented("setPhaseIfCurrent");
}

SessionLoadFailure SessionManager::loadFailure(std::exception_ptr, const std::filesystem::path&) const
{
    throw CoreError::notImplemented("loadFailure");
}

} // namespace quenda

/*
 * Default versions of the reads that carry a failure: each awaits its plain counterpart and wraps
 * the answer with a null failure. An exception from the plain call is not stored in `failure` but
 * passes on to the awaiting caller.
 */
#include <VeltoProToolsKit/session/SessionInfoRepository.h>

namespace ptk {

QCoro::Task<SessionRead<std::optional<SessionInfo>>> SessionInfoRepository::readCurrentSession(std::stop_token stop)
{
    std::optional<SessionInfo> session = co_await currentSessionInfo(std::move(stop));
    co_return SessionRead<std::optional<SessionInfo>>{std::move(session), nullptr};
}

QCoro::Task<SessionRead<bool>> SessionInfoRepository::checkOpenSession(std::stop_token stop)
{
    const bool open = co_await hasOpenSession(std::move(stop));
    co_return SessionRead<bool>{open, nullptr};
}

QCoro::Task<SessionRead<std::vector<SessionTrackImport>>>
SessionInfoRepository::readSessionArrangement(std::stop_token stop)
{
    std::vector<SessionTrackImport> tracks = co_await sessionArrangement(std::move(stop));
    co_return SessionRead<std::vector<SessionTrackImport>>{std::move(tracks), nullptr};
}

} // namespace ptk

#include <Quenda2/session/SessionManager.h>

#include <analytics/signals/AnalyticsSignal.h>

#include <system_error>

namespace quenda {

std::string describe(const SessionReading& reading)
{
    if (const ptk::SessionInfo* session = reading.session()) {
        return "open(" + session->name + ")";
    }
    if (std::holds_alternative<SessionReading::NoSession>(reading.value)) {
        return "noSession";
    }
    if (std::holds_alternative<SessionReading::ProToolsUnreachable>(reading.value)) {
        return "proToolsUnreachable";
    }
    return "unreadable";
}

std::string describe(const LoadPhase& phase)
{
    if (phase.isIdle()) {
        return "idle";
    }
    if (phase.isOpening()) {
        return "opening";
    }
    return "failed(" + phase.failure()->message + ")";
}

std::filesystem::path standardisedSessionURL(const std::filesystem::path& url)
{
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(url, error);
    if (error) {
        resolved = url;
    }
    resolved = resolved.lexically_normal();
    if (!resolved.has_filename() && resolved.has_parent_path() && resolved != resolved.root_path()) {
        resolved = resolved.parent_path();
    }
    return resolved;
}

SessionManager::SessionManager(Services services, QObject* parent) : QObject(parent), services_(std::move(services))
{
    processIsAlive = [this] { return defaultProcessIsAlive(); };
    ptslIsListening = [this] { return defaultPtslIsListening(); };
    blockingModalDescription = [this] { return defaultBlockingModalDescription(); };
}

SessionManager::~SessionManager() = default;

void SessionManager::setCurrentSession(std::optional<ptk::SessionInfo> session)
{
    currentSession_ = std::move(session);
    Q_EMIT currentSessionChanged();
    if (currentSession_) {
        analytics::postAnalyticsSignal(analytics::AnalyticsSignal::environmentReady());
    }
}

void SessionManager::setLoadPhase(LoadPhase phase)
{
    loadPhase_ = std::move(phase);
    Q_EMIT loadPhaseChanged();
    if (const SessionLoadFailure* failure = loadPhase_.failure()) {
        const bool aaf = failure->kind == SessionLoadFailure::Kind::aafUnsupported;
        analytics::postAnalyticsSignal(
            analytics::AnalyticsSignal::appError("session_load", aaf ? "aaf_unsupported" : "generic"));
    }
}

void SessionManager::setLoadedAudioTrackNames(std::vector<std::string> names)
{
    loadedAudioTrackNames_ = std::move(names);
    Q_EMIT loadedAudioTrackNamesChanged();
}

void SessionManager::setLoadedStereoPairs(std::vector<StereoTrackPair> pairs)
{
    loadedStereoPairs_ = std::move(pairs);
    Q_EMIT loadedStereoPairsChanged();
}

// ---- to be built: watching, reading, the safety poll, the default probes ----

std::optional<std::filesystem::path> sessionFileURL(const ImportDestination& destination)
{
    static_cast<void>(destination);
    throw CoreError::notImplemented("sessionFileURL");
}

bool SessionManager::defaultProcessIsAlive() const
{
    return false;
}

bool SessionManager::defaultPtslIsListening() const
{
    return false;
}

std::optional<std::string> SessionManager::defaultBlockingModalDescription() const
{
    return std::nullopt;
}

void SessionManager::startWatching() {}

QCoro::Task<void> SessionManager::refresh()
{
    throw CoreError::notImplemented("refresh");
    co_return;
}

QCoro::Task<std::optional<ptk::SessionInfo>> SessionManager::readSession(int, std::uint64_t, bool)
{
    throw CoreError::notImplemented("readSession");
    co_return std::nullopt;
}

QCoro::Task<SessionReading> SessionManager::takeReading()
{
    throw CoreError::notImplemented("takeReading");
    co_return SessionReading::unreadable();
}

bool SessionManager::publishReading(std::optional<ptk::SessionInfo> session, std::uint64_t ticket)
{
    static_cast<void>(session);
    static_cast<void>(ticket);
    throw CoreError::notImplemented("publishReading");
}

bool SessionManager::cancelLoad()
{
    throw CoreError::notImplemented("cancelLoad");
}

void SessionManager::dismissLoadFailure()
{
    throw CoreError::notImplemented("dismissLoadFailure");
}

void SessionManager::startSafetyPoll() {}

QCoro::Task<void> SessionManager::safetyPollTick()
{
    throw CoreError::notImplemented("safetyPollTick");
    co_return;
}

QCoro::Task<void> SessionManager::watch()
{
    co_return;
}

QCoro::Task<void> SessionManager::handleWatcherEvent(ptk::ProToolsSessionEvent)
{
    co_return;
}

} // namespace quenda

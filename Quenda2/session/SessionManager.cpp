#include <Quenda2/session/SessionManager.h>

#include <Quenda2/automation/AutomationLogger.h>

#include <analytics/signals/AnalyticsSignal.h>

#include <chrono>

#include <system_error>

namespace quenda {

using sk::log::pub;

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

QCoro::Task<std::optional<ptk::SessionInfo>> SessionManager::readSession(int retries, std::uint64_t delayMs,
                                                                         bool clearWhenUnreadable)
{
    // One probe serves every attempt of this read, even when another is set meanwhile.
    const std::shared_ptr<SessionProbing> probe = services_.probe;
    for (int attempt = 0; attempt <= retries; ++attempt) {
        const std::uint64_t ticket = takeTicket();
        const SessionReading reading = co_await readingThrough(probe);
        if (const ptk::SessionInfo* session = reading.session()) {
            ptslCategoryLogger().debug("SessionManager: refresh result \u2192 ", pub(session->name));
            const ptk::SessionInfo found = *session;
            publishReading(found, ticket);
            co_return found;
        }
        if (attempt < retries) {
            const auto pause = std::chrono::nanoseconds(delayMs * 1'000'000ULL);
            if (co_await services_.sleeper.sleep(pause) == sk::SleepResult::cancelled) {
                co_return std::nullopt;
            }
            continue;
        }
        if (std::holds_alternative<SessionReading::Unreadable>(reading.value) && !clearWhenUnreadable) {
            ptslCategoryLogger().notice("SessionManager: refresh couldn't read Pro Tools \u2014 keeping '",
                                        pub(currentSession_ ? currentSession_->name : std::string("no session")), "'");
            co_return std::nullopt;
        }
        ptslCategoryLogger().debug("SessionManager: refresh result \u2192 nil (no session)");
        publishReading(std::nullopt, ticket);
    }
    co_return std::nullopt;
}

QCoro::Task<SessionReading> SessionManager::takeReading()
{
    return readingThrough(services_.probe);
}

QCoro::Task<SessionReading> SessionManager::readingThrough(std::shared_ptr<SessionProbing> probe)
{
    if (probe) {
        co_return co_await probe->read();
    }
    std::optional<ptk::SessionInfo> session = co_await services_.sessionInfoRepository.currentSessionInfo();
    co_return session ? SessionReading::open(std::move(*session)) : SessionReading::noSession();
}

bool SessionManager::publishReading(std::optional<ptk::SessionInfo> session, std::uint64_t ticket)
{
    if (publishedSessionReadTicket_ < ticket) {
        publishedSessionReadTicket_ = ticket;
        setCurrentSession(std::move(session));
        return true;
    }
    ptslCategoryLogger().debug("SessionManager: dropped stale read #", pub(ticket), " \u2014 #",
                               pub(publishedSessionReadTicket_), " is newer");
    return false;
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

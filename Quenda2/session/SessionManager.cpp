/*
 * Tracks which session Pro Tools has open and publishes it, along with the load phase, through Qt
 * signals. Readings come from watcher events, refreshes, callers that need an open session, and a
 * safety poll. A reading takes its ticket before it starts, and publishReading drops it if a newer
 * ticket has already been published, so overlapping reads cannot put an older answer over a later
 * one. The manager can be destroyed while a coroutine waits, so the loops and reads check a
 * QPointer before they touch members again.
 */
#include <Quenda2/session/SessionManager.h>

#include <Quenda2/automation/AutomationLogger.h>

#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/accessibility/ProToolsAX.h>
#include <Quenda2/automation/accessibility/ProToolsAppIdentity.h>
#include <Quenda2/automation/windows/ProToolsAXDialogs.h>

#include <analytics/signals/AnalyticsSignal.h>

#include <VeltoProToolsKit/client/PTSLError.h>

#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/network/PortProbe.h>

#include <QPointer>

#include <chrono>
#include <system_error>
#include <type_traits>
#include <variant>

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
    // With idle and opening ruled out only Failed is left, so failure() is not null here.
    return "failed(" + phase.failure()->message + ")";
}

// Looks inside the exception by rethrowing it, the standard way to learn the type behind an
// exception_ptr. A connection failure with deadlineExceeded counts as lost, one with cancelled
// does not; a null pointer or an exception of another type gives false.
bool isLostPTSLConnection(const std::exception_ptr& failure)
{
    if (!failure) {
        return false;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const ptk::PTSLError& error) {
        using Fault = ptk::PTSLError::Fault;
        // The faults the send routine takes as passing: the registration, and so the connection, stands.
        return error.kind() == ptk::PTSLError::Case::connectionFailed && error.fault() != Fault::cancelled
               && error.fault() != Fault::tooManyWaiters;
    } catch (...) {
    }
    return false;
}

SessionManager::SessionManager(Services services, QObject* parent) : QObject(parent), services_(std::move(services))
{
    // The three checks are replaceable members whose defaults call back into this object. refresh
    // and the safety poll go through processIsAlive, so a replacement takes effect in both.
    processIsAlive = [this] { return defaultProcessIsAlive(); };
    ptslIsListening = [this] { return defaultPtslIsListening(); };
    blockingModalDescription = [this] { return defaultBlockingModalDescription(); };
}

SessionManager::~SessionManager() = default;

// Stores first and signals second, so a slot that reads the manager sees the new session. The
// signal goes out on every call, also for an equal or empty session; the analytics signal is sent
// only when there is a session.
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
        // Only the kind of failure is reported, not its message or the session's path.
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

std::optional<std::filesystem::path> sessionFileURL(const ImportDestination& destination)
{
    // A creating destination makes a folder named after the session, holding the session file.
    const auto inOwnFolder = [](const std::filesystem::path& folder, const std::string& name) {
        // The extension is appended to the name and not set through the path, so a dot in the name
        // survives: folder "/S" and name "Mix.v2" give "/S/Mix.v2/Mix.v2.ptx".
        return folder / name / (name + ".ptx");
    };
    return std::visit(
        [&](const auto& value) -> std::optional<std::filesystem::path> {
            using Case = std::decay_t<decltype(value)>;
            // The alternatives have different members (name here, sessionName for the templates),
            // so the choice must be made at compile time for each branch to compile.
            if constexpr (std::is_same_v<Case, ImportDestination::NewSession>) {
                return inOwnFolder(value.folder, value.name);
            } else if constexpr (std::is_same_v<Case, ImportDestination::Template>
                                 || std::is_same_v<Case, ImportDestination::TemplateFile>) {
                return inOwnFolder(value.folder, value.sessionName);
            } else {
                // The remaining destinations create no session folder, so there is no path to
                // foretell.
                return std::nullopt;
            }
        },
        destination.value);
}

bool SessionManager::defaultProcessIsAlive() const
{
    return !ProToolsAppIdentity::runningBundleIdentifiers(services_.workspace).empty();
}

bool SessionManager::defaultPtslIsListening() const
{
    return sk::net::acceptsConnections(services_.ptslHost, services_.ptslPort);
}

std::optional<std::string> SessionManager::defaultBlockingModalDescription() const
{
    // No application element means there is nothing to inspect, which gives the same empty result
    // as having no modal text.
    const std::optional<AXUIAutomator::Element> application =
        AXUIAutomator::axApplicationElement(ProToolsAX::proToolsBundleIdentifier(services_.workspace));
    if (!application) {
        return std::nullopt;
    }
    return ProToolsAX::modalDialogText(*application);
}

// Calling this again does nothing once the watch task exists. The watcher is started before the
// task, so it is already running during the initial read in watch.
void SessionManager::startWatching()
{
    if (watchTask_) {
        return;
    }
    services_.templateStaging.sweepOrphanGroups();
    services_.watcher.start();
    // The task holds the manager weakly: its destruction requests the stop the body checks.
    watchTask_ =
        sk::TaskHandle<void>::start(this, [this, self = QPointer(this)](std::stop_token stop) -> QCoro::Task<void> {
            if (!self || stop.stop_requested()) {
                co_return;
            }
            co_await watch(std::move(stop));
        });
    startSafetyPoll();
}

QCoro::Task<void> SessionManager::watch(std::stop_token stop)
{
    const QPointer<SessionManager> self(this);
    ptslCategoryLogger().debug("SessionManager: initial refresh");
    // Up to seven attempts with six pauses of 250 ms, so 1.5 s of waiting at most besides the
    // reads themselves.
    co_await readSession(6, 250, false, stop);
    if (!self || stop.stop_requested()) {
        co_return;
    }
    // The stream is taken only now, so events that came during the initial read wait for it.
    ptk::ProToolsSessionEventStream events = services_.watcher.events();
    while (true) {
        // Events are handled one at a time: the next is not taken until the read for the last,
        // with its retries, has ended. An empty result means the stream has no more to give and
        // ends the loop.
        const std::optional<ptk::ProToolsSessionEvent> event = co_await events.next(stop);
        if (!event || !self) {
            co_return;
        }
        co_await handleWatcherEvent(*event, stop);
        if (!self) {
            co_return;
        }
    }
}

QCoro::Task<void> SessionManager::handleWatcherEvent(ptk::ProToolsSessionEvent event, std::stop_token stop)
{
    ptslCategoryLogger().debug("SessionManager: watcher event \u2192 ", pub(std::string(ptk::caseName(event))));
    switch (event) {
    case ptk::ProToolsSessionEvent::opened:
    case ptk::ProToolsSessionEvent::created:
    case ptk::ProToolsSessionEvent::subscribed:
        // After an opening the session may not be readable at once, so this read makes up to six
        // attempts, one second apart. A reading without a session is published only after the last
        // of them.
        co_await readSession(5, 1000, false, std::move(stop));
        break;
    case ptk::ProToolsSessionEvent::closed:
        // One attempt is enough after a close, and here even an unreadable answer clears the
        // session, since the event itself says that it has gone.
        co_await readSession(0, 0, true, std::move(stop));
        break;
    case ptk::ProToolsSessionEvent::proToolsQuit:
        co_await refresh();
        break;
    }
}

// With the process gone there is nothing to ask, so the empty session is published directly. It
// still takes a ticket, so that a read begun earlier and still under way cannot bring the old
// session back.
QCoro::Task<void> SessionManager::refresh()
{
    if (processIsAlive()) {
        co_await readSession(0, 0, false);
        co_return;
    }
    ptslCategoryLogger().debug("SessionManager: refresh \u2014 Pro Tools isn't running \u2192 no session");
    publishReading(std::nullopt, takeTicket());
}

// Reduces the reading to a session or nothing. A caller that must know why there is none needs
// readSessionReading, as requireOpenSession does.
QCoro::Task<std::optional<ptk::SessionInfo>> SessionManager::readSession(int retries, std::uint64_t delayMs,
                                                                         bool clearWhenUnreadable, std::stop_token stop)
{
    const SessionReading reading = co_await readSessionReading(retries, delayMs, clearWhenUnreadable, std::move(stop));
    if (const ptk::SessionInfo* session = reading.session()) {
        const ptk::SessionInfo found = *session;
        co_return found;
    }
    co_return std::nullopt;
}

// Makes retries + 1 attempts and stops at the first that finds a session, which it publishes at
// once. Without one it pauses and tries again, and only the last attempt may clear the current
// session. The stop token is consulted only by the pause, so a read with no retries runs to its
// end even when stopped.
QCoro::Task<SessionReading> SessionManager::readSessionReading(int retries, std::uint64_t delayMs,
                                                               bool clearWhenUnreadable, std::stop_token stop)
{
    const QPointer<SessionManager> self(this);
    // One probe serves every attempt of this read, even when another is set meanwhile.
    const std::shared_ptr<SessionProbing> probe = services_.probe;
    SessionReading reading = SessionReading::unreadable();
    for (int attempt = 0; attempt <= retries; ++attempt) {
        // Each attempt takes its own ticket, before the read starts. With a single ticket for the
        // whole series, a late retry could lose to another read that began before it.
        const std::uint64_t ticket = takeTicket();
        reading = co_await readingThrough(probe);
        if (!self) {
            co_return reading; // the manager went away during the reading
        }
        if (const ptk::SessionInfo* session = reading.session()) {
            ptslCategoryLogger().debug("SessionManager: refresh result \u2192 ", pub(session->name));
            publishReading(*session, ticket);
            co_return reading;
        }
        if (attempt < retries) {
            const auto pause = std::chrono::nanoseconds(delayMs * 1'000'000ULL);
            const sk::SleepResult slept = co_await services_.sleeper.sleep(pause, stop);
            if (slept == sk::SleepResult::cancelled || !self) {
                // A stop during the pause returns the last reading and publishes nothing, so the
                // current session stays as it was.
                co_return reading;
            }
            continue;
        }
        // An unreadable answer says nothing about the session, so the current one is kept unless
        // the caller asked for it to be cleared.
        if (std::holds_alternative<SessionReading::Unreadable>(reading.value) && !clearWhenUnreadable) {
            ptslCategoryLogger().notice("SessionManager: refresh couldn't read Pro Tools \u2014 keeping '",
                                        pub(currentSession_ ? currentSession_->name : std::string("no session")), "'");
            co_return reading;
        }
        ptslCategoryLogger().debug("SessionManager: refresh result \u2192 nil (no session)");
        publishReading(std::nullopt, ticket);
    }
    co_return reading;
}

// Takes a fresh reading and does not rely on currentSession_, which may be out of date. A session
// that was found is returned even if a stop was requested meanwhile; the stop matters only when
// there is none.
QCoro::Task<ptk::SessionInfo> SessionManager::requireOpenSession(std::stop_token stop)
{
    const SessionReading reading = co_await readSessionReading(0, 0, false, stop);
    if (const ptk::SessionInfo* session = reading.session()) {
        const ptk::SessionInfo found = *session;
        co_return found;
    }
    // A job stopped meanwhile is cancelled, whatever its stopped read came back with.
    sk::throwIfCancelled(stop);
    if (std::holds_alternative<SessionReading::ProToolsUnreachable>(reading.value)) {
        // The read failed for want of a connection: Pro Tools may well have the session open.
        ptslCategoryLogger().error("SessionManager: the open session could not be read \u2014 the connection to "
                                   "Pro Tools is lost");
        // A type of its own lets the caller tell a lost connection from a session that is not
        // open.
        throw ProToolsConnectionLost(connectionLostError());
    }
    throw CoreError::invalidState("No session is open in Pro Tools");
}

QCoro::Task<SessionReading> SessionManager::takeReading()
{
    return readingThrough(services_.probe);
}

// Takes the probe by value, so it stays alive through the read even if services_.probe is
// replaced. After either await only locals are used, because the manager may be gone; checking for
// that is left to the caller.
QCoro::Task<SessionReading> SessionManager::readingThrough(std::shared_ptr<SessionProbing> probe)
{
    if (probe) {
        co_return co_await probe->read();
    }
    ptk::SessionRead<std::optional<ptk::SessionInfo>> read =
        co_await services_.sessionInfoRepository.readCurrentSession();
    if (read.value) {
        co_return SessionReading::open(std::move(*read.value));
    }
    // Without a connection the repository knows nothing of the session: that is not "none open".
    if (isLostPTSLConnection(read.failure)) {
        co_return SessionReading::proToolsUnreachable();
    }
    co_return SessionReading::noSession();
}

bool SessionManager::publishReading(std::optional<ptk::SessionInfo> session, std::uint64_t ticket)
{
    // Only a strictly newer ticket wins: once 8 is published, a slow read holding 7 is dropped,
    // and so is a second result for 8.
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
    if (!openInFlight_) {
        return false;
    }
    ptslCategoryLogger().notice("cancelLoad: user cancelled the open of '", pub(openInFlight_->url.filename().string()),
                                "'");
    // This only requests the stop. Until the task has ended openInFlight_ stays set, so the safety
    // poll keeps standing aside although the phase is already idle.
    openInFlight_->task.cancel();
    // The open's own task clears openInFlight_ when it ends.
    setLoadPhase(LoadPhase::idle());
    return true;
}

void SessionManager::dismissLoadFailure()
{
    // Only a failure is dismissed; an opening in progress keeps its phase.
    if (loadPhase_.failure()) {
        setLoadPhase(LoadPhase::idle());
    }
}

void SessionManager::startSafetyPoll()
{
    // NaN, zero and negative intervals all fail this test.
    if (!safetyPollInterval || !(*safetyPollInterval > 0) || safetyPollTask_) {
        return;
    }
    // A huge interval would overflow the nanosecond count into a negative (instant) sleep and
    // turn the poll into a busy loop: it is capped at the longest sleep there is.
    constexpr auto longest = std::chrono::nanoseconds::max();
    // The interval is in seconds: 2.5 becomes 2,500,000,000 ns. As a double, the limit rounds up
    // to 2^63, so the comparison must be >= to keep that value out of the integer cast.
    const double nanoseconds = *safetyPollInterval * 1e9;
    const std::chrono::nanoseconds interval = nanoseconds >= static_cast<double>(longest.count())
                                                  ? longest
                                                  : std::chrono::nanoseconds(static_cast<std::int64_t>(nanoseconds));
    // The interval is captured by value, so changing safetyPollInterval later does not affect a
    // running poll. The first tick comes after one full interval, and ticks never overlap because
    // each is awaited before the next sleep.
    safetyPollTask_ = sk::TaskHandle<void>::start(
        this, [this, self = QPointer(this), interval](std::stop_token stop) -> QCoro::Task<void> {
            while (self && !stop.stop_requested()) {
                const sk::SleepResult slept = co_await services_.sleeper.sleep(interval, stop);
                if (slept == sk::SleepResult::cancelled || !self) {
                    co_return;
                }
                co_await safetyPollTick();
            }
        });
}

// Corrects the published session when events were missed. A session that is found is taken over at
// once, but clearing needs two misses of the same kind, so that one bad moment does not empty the
// screen.
QCoro::Task<void> SessionManager::safetyPollTick()
{
    if (openInFlight_) {
        co_return; // the open publishes what it finds; the streaks wait for it
    }
    if (!processIsAlive()) {
        // A missing process breaks the run of no-session answers, just as a running one resets the
        // process streak below.
        noSessionMissStreak_ = 0;
        ++processMissStreak_;
        // The first miss only counts and the second clears. Later misses find no current session
        // and publish nothing more.
        if (processMissStreak_ >= 2 && currentSession_) {
            ptslCategoryLogger().notice("SessionManager: safety poll \u2014 Pro Tools is gone, clearing '",
                                        pub(currentSession_->name), "'");
            publishReading(std::nullopt, takeTicket());
        }
        co_return;
    }
    processMissStreak_ = 0;
    const std::uint64_t ticket = takeTicket();
    const QPointer<SessionManager> self(this);
    const SessionReading reading = co_await takeReading();
    if (!self) {
        co_return;
    }
    if (const ptk::SessionInfo* found = reading.session()) {
        noSessionMissStreak_ = 0;
        // An unchanged session is not published again, which spares observers the signal and
        // analytics a repeated report on every tick.
        if (currentSession_ == *found) {
            co_return;
        }
        ptslCategoryLogger().notice("SessionManager: safety poll found '", pub(found->name), "' [",
                                    pub(found->path ? found->path->string() : std::string("no path")),
                                    "] \u2014 on screen was '",
                                    pub(currentSession_ ? currentSession_->name : std::string("no session")), "'");
        publishReading(*found, ticket);
        co_return;
    }
    if (std::holds_alternative<SessionReading::NoSession>(reading.value)) {
        ++noSessionMissStreak_;
        // No session, unreachable, no session clears on the third tick, because the middle one
        // leaves the streak at 1; had it found a session, the count would have started again from
        // 0.
        if (noSessionMissStreak_ >= 2 && currentSession_) {
            ptslCategoryLogger().notice("SessionManager: safety poll \u2014 Pro Tools has no session open, clearing '",
                                        pub(currentSession_->name), "'");
            publishReading(std::nullopt, ticket);
        }
    }
    // Unreachable or unreadable: neither streak moves.
}

} // namespace quenda

/*
 * Opens a session file in Pro Tools and keeps the load phase in step with how that goes.
 * openSession runs launchAndOpen in a task kept in openInFlight_: a request for the same file
 * joins that task, while one for another file cancels it and waits for its end. launchAndOpen
 * hands the file to a running Pro Tools or launches it with the file, and waitForSession then
 * decides the outcome. Attempts are numbered by loadAttempt_, so an older one can't overwrite a
 * newer one's phase.
 */
#include <Quenda2/session/SessionManager.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/accessibility/ProToolsAppIdentity.h>
#include <Quenda2/session/QueueErrorMessage.h>

#include <VeltoProToolsKit/client/PTSLError.h>

#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/errors/Describe.h>

#include <QPointer>

namespace quenda {

using sk::log::pub;

namespace {

constexpr std::string_view didNotStartMessage =
    "Pro Tools didn\u2019t start. If it is still quitting, wait for it to close, then open the session again.";
constexpr std::string_view aafUnsupportedMessage =
    "This session\u2019s audio comes from an AAF import, which Quenda can\u2019t read through Pro Tools yet. "
    "Consolidate the clips into the session\u2019s Audio Files, then organize it again.";

std::string sessionName(const std::filesystem::path& url)
{
    return url.filename().string();
}

} // namespace

// Goes round the loop until it has started or joined an open. If A is opening and B is asked for,
// A is cancelled and awaited, and the next round starts B; if a request for C got in first, that
// round supersedes C in turn.
QCoro::Task<void> SessionManager::openSession(std::filesystem::path url, std::stop_token stop)
{
    const std::filesystem::path target = standardisedSessionURL(url);
    for (;;) {
        sk::throwIfCancelled(stop);
        if (!openInFlight_) {
            // The open runs in a task of its own: a caller that stops waiting does not stop it;
            // only a superseding request, cancelLoad or a waiting caller's stop does.
            QPointer<SessionManager> weak(this);
            const sk::TaskHandle<void> task =
                sk::TaskHandle<void>::start(this, [weak, url](std::stop_token own) -> QCoro::Task<void> {
                    if (!weak) {
                        co_return;
                    }
                    co_await weak->launchAndOpen(url, own);
                });
            openInFlight_ = OpenInFlight{target, task};
            std::exception_ptr failure;
            try {
                co_await awaitOpen(task, stop);
            } catch (...) {
                failure = std::current_exception();
            }
            // While this call was suspended a superseding request may have stored its own open
            // here; clearing without comparing tasks would lose that one.
            if (openInFlight_ && openInFlight_->task == task) {
                openInFlight_.reset();
            }
            if (failure) {
                std::rethrow_exception(failure);
            }
            co_return;
        }
        if (openInFlight_->url == target) {
            ptslCategoryLogger().notice("openSession: '", pub(sessionName(url)),
                                        "' is already opening \u2014 joining that open");
            const sk::TaskHandle<void> task = openInFlight_->task;
            co_await awaitOpen(task, stop);
            co_return;
        }
        ptslCategoryLogger().notice("openSession: superseding the open of '", pub(sessionName(openInFlight_->url)),
                                    "' with '", pub(sessionName(url)), "'");
        const sk::TaskHandle<void> superseded = openInFlight_->task;
        superseded.cancel();
        try {
            // The old open has to end before the new one starts. This wait doesn't look at stop;
            // the check at the top of the loop does.
            co_await superseded.value();
        } catch (...) {
            // The superseded open's outcome belongs to its own callers.
        }
        if (openInFlight_ && openInFlight_->task == superseded) {
            openInFlight_.reset();
        }
        // Another request may have started an open meanwhile: look again.
    }
}

// Waits for an open and relays this caller's stop to it, so one caller's stop ends the open for
// those who joined it too. A stop requested earlier cancels the task as soon as relay is built.
// The manager may be gone when the wait ends, hence self.
QCoro::Task<void> SessionManager::awaitOpen(sk::TaskHandle<void> task, std::stop_token stop)
{
    const QPointer<SessionManager> self(this);
    std::exception_ptr failure;
    try {
        // The stop may come from any thread; cancelling a task may too.
        const std::stop_callback relay(stop, [task] { task.cancel(); });
        co_await task.value();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        co_return;
    }
    // Stopped by this caller, as cancelLoad stops an open: nothing is loading any more, unless
    // another open has begun meanwhile.
    if (self && stop.stop_requested() && sk::isCancellation(failure) && loadPhase_.isOpening()
        && (!openInFlight_ || openInFlight_->task == task)) {
        ptslCategoryLogger().notice("openSession: the caller stopped the open");
        // launchAndOpen leaves the phase at opening when its readiness wait is cancelled, so it is
        // put back here.
        setLoadPhase(LoadPhase::idle());
    }
    std::rethrow_exception(failure);
}

QCoro::Task<void> SessionManager::launchAndOpen(std::filesystem::path url, std::stop_token stop)
{
    // Checked before anything changes: a task cancelled this early takes no attempt number and
    // leaves phase and tracks alone.
    sk::throwIfCancelled(stop);
    const std::int64_t attempt = ++loadAttempt_;
    lastAttemptedSessionURL_ = url;
    setLoadPhase(LoadPhase::opening());
    const std::filesystem::path target = standardisedSessionURL(url);
    // Track names belong to one session, and runOrganize deletes by name against this path.
    // Opening the same file again keeps them; another file, or no recorded path, clears them.
    if (loadedTracksSessionPath_ != target) {
        setLoadedAudioTrackNames({});
        setLoadedStereoPairs({});
        loadedTracksSessionPath_.reset();
    }

    if (!ProToolsAppIdentity::runningBundleIdentifiers(services_.workspace).empty()) {
        try {
            // A cancellation is caught below as well; waitForSession's own stop check then ends
            // the open.
            co_await services_.sessionInfoRepository.openSession(url, stop);
        } catch (...) {
            // Pro Tools may refuse while it is busy yet open the file all the same: the
            // readiness wait is what decides.
            ptslCategoryLogger().notice("openSession: open returned '", pub(sk::describe(std::current_exception())),
                                        "' \u2014 deferring to the readiness poll");
        }
    } else {
        ptslCategoryLogger().notice("openSession: Pro Tools isn't running \u2014 launching it with '",
                                    pub(sessionName(url)), "'");
        // False when Pro Tools isn't installed, the launch request failed, or no process showed up
        // after 32 pauses of 250 ms, 8 s in all. The user gets one message for these; the log
        // tells them apart.
        const bool launched = co_await launchProTools(url, stop);
        if (!launched) {
            const CoreError error = CoreError::automationFailed(std::string(didNotStartMessage));
            setPhaseIfCurrent(LoadPhase::failed(loadFailure(std::make_exception_ptr(error), url)), attempt);
            throw error;
        }
    }

    try {
        // No deferred error is passed, so at the deadline the message depends only on whether the
        // PTSL port is listening. Without label and progress the wait reports no import progress.
        co_await waitForSession(url, nullptr, std::nullopt, std::nullopt, stop);
    } catch (const sk::CancellationError&) {
        // No failed phase here: a cancelled open is not an error to show, and awaitOpen or the
        // next open sets the phase.
        throw sk::CancellationError();
    } catch (...) {
        setPhaseIfCurrent(LoadPhase::failed(loadFailure(std::current_exception(), url)), attempt);
        throw;
    }
    setPhaseIfCurrent(LoadPhase::idle(), attempt);
}

// If attempt 4 ends after attempt 5 has begun, loadAttempt_ is 5 and the phase from 4 is dropped.
void SessionManager::setPhaseIfCurrent(LoadPhase phase, std::int64_t attempt)
{
    if (attempt == loadAttempt_) {
        setLoadPhase(std::move(phase));
        return;
    }
    ptslCategoryLogger().debug("openSession: dropping a stale phase from attempt ", pub(attempt),
                               " (current: ", pub(loadAttempt_), ")");
}

// The error must not be null, as it is rethrown to find its type.
SessionLoadFailure SessionManager::loadFailure(std::exception_ptr error, const std::filesystem::path& url) const
{
    try {
        std::rethrow_exception(error);
    } catch (const ptk::SessionContentError&) {
        return SessionLoadFailure{SessionLoadFailure::Kind::aafUnsupported, std::string(aafUnsupportedMessage), url};
    } catch (...) {
        return SessionLoadFailure{SessionLoadFailure::Kind::generic, queueErrorMessage(error), url};
    }
}

std::optional<std::filesystem::path> SessionManager::failedSessionURL() const
{
    const SessionLoadFailure* failure = loadPhase_.failure();
    if (failure == nullptr || !failure->canRetry()) {
        return std::nullopt;
    }
    return failure->sessionURL;
}

// Clears the failure and hands back its file; opening it again is left to the caller. The file is
// read first because the failed phase holds it.
std::optional<std::filesystem::path> SessionManager::retryLastOpen()
{
    std::optional<std::filesystem::path> url = failedSessionURL();
    if (url) {
        setLoadPhase(LoadPhase::idle());
    }
    return url;
}

// Ties the names to the session they were read from. Without a current session path the baseline
// is cleared, and runOrganize falls back to the job's own file.
void SessionManager::recordLoadedTracks(std::vector<std::string> audioTrackNames,
                                        std::vector<StereoTrackPair> stereoPairs)
{
    setLoadedAudioTrackNames(std::move(audioTrackNames));
    setLoadedStereoPairs(std::move(stereoPairs));
    if (currentSession_ && currentSession_->path) {
        loadedTracksSessionPath_ = standardisedSessionURL(*currentSession_->path);
    } else {
        loadedTracksSessionPath_.reset();
    }
}

std::optional<std::string> SessionManager::currentSessionPath() const
{
    if (!currentSession_ || !currentSession_->path) {
        return std::nullopt;
    }
    return currentSession_->path->string();
}

} // namespace quenda

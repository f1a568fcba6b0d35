#include <Quenda2/session/SessionManager.h>
#include <Quenda2/session/QueueErrorMessage.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/JobSessionGuard.h>
#include <Quenda2/automation/accessibility/ProToolsAppIdentity.h>
#include <Quenda2/platform/HangSentinel.h>
#include <Quenda2/platform/SystemInfo.h>

#include <VeltoProToolsKit/client/PTSLError.h>

#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/errors/Describe.h>
#include <SystemKit/workspace/ApplicationCatalogue.h>

#include <algorithm>
#include <chrono>

namespace quenda {

using sk::log::pub;

namespace {

constexpr auto launchPause = std::chrono::milliseconds(250);
constexpr int launchPauses = 32;
// Polls in a row whose read lost its connection before the wait takes the connection as gone.
constexpr int lostReadsToGiveUp = 2;
// Polls in a row that find the same other session open before the wait takes it as the user's.
constexpr int otherSessionPollsToGiveUp = 2;
// How long the session open as the wait begins may take to close before it counts as another one.
constexpr auto closingGrace = std::chrono::seconds(30);

std::int64_t wholeSeconds(std::chrono::nanoseconds elapsed)
{
    return std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
}

std::chrono::nanoseconds secondsDuration(double seconds)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds));
}

} // namespace

// What one readiness wait keeps from poll to poll.
struct SessionManager::SessionWait {
    SessionWait(std::filesystem::path url, std::exception_ptr deferredError, std::optional<std::string> label,
                std::optional<WaitProgress> progress, sk::MonotonicInstant start)
        : url(std::move(url)),
          target(standardisedSessionURL(this->url)),
          name(this->url.filename().string()),
          deferredError(std::move(deferredError)),
          label(std::move(label)),
          progress(std::move(progress)),
          start(start)
    {
    }

    std::filesystem::path url;
    std::filesystem::path target; // standardised
    std::string name;
    std::exception_ptr deferredError;
    std::optional<std::string> label;
    std::optional<WaitProgress> progress;
    sk::MonotonicInstant start;
    std::optional<sk::MonotonicInstant> lastProbe; // none: never probed
    std::optional<std::string> dialogText;
    bool processMissing = false;
    int lostReads = 0;
    // The session open as the wait begins (as last read, else as the first poll finds it) may
    // still be closing for a while; any other one the user opened.
    std::optional<std::filesystem::path> openBefore;
    bool beforeKnown = false;
    std::optional<std::filesystem::path> otherSeen;
    int otherPolls = 0;
};

QCoro::Task<void> SessionManager::waitForSession(std::filesystem::path url, std::exception_ptr deferredError,
                                                 std::optional<std::string> label, std::optional<WaitProgress> progress,
                                                 std::stop_token stop)
{
    SessionWait wait(std::move(url), std::move(deferredError), std::move(label), std::move(progress),
                     services_.clock.monotonicNow());
    const sk::MonotonicInstant deadline = sk::addingSaturated(wait.start, secondsDuration(sessionWaitTimeout));
    if (const std::optional<ptk::SessionInfo>& before = currentSession(); before && before->path) {
        wait.openBefore = standardisedSessionURL(*before->path);
        wait.beforeKnown = true;
    }
    std::uint64_t pollMs = sessionWaitInitialPollMs;
    for (;;) {
        if (services_.clock.monotonicNow() >= deadline) {
            giveUpWaiting(wait);
        }
        sk::throwIfCancelled(stop);
        if (!processIsAlive()) {
            noteMissingProcess(wait);
        } else {
            auto polling = pollOpenSession(wait, stop);
            if (co_await std::move(polling)) {
                co_return;
            }
            probeForStuckDialog(wait);
            reportWaitProgress(wait);
            wait.processMissing = false;
        }
        const auto pause = std::chrono::milliseconds(pollMs);
        const sk::SleepResult slept = co_await services_.sleeper.sleep(pause, stop);
        if (slept == sk::SleepResult::cancelled) {
            throw sk::CancellationError();
        }
        pollMs = std::min(pollMs * 2, sessionWaitMaxPollMs);
    }
}

std::int64_t SessionManager::waitedSeconds(const SessionWait& wait) const
{
    return wholeSeconds(services_.clock.monotonicNow() - wait.start);
}

void SessionManager::giveUpWaiting(const SessionWait& wait)
{
    const auto timeout = static_cast<std::int64_t>(sessionWaitTimeout);
    ptslCategoryLogger().error("waitForSession: '", pub(wait.name), "' didn't become readable within ", pub(timeout),
                               "s (PTSL listening at give-up: ", pub(ptslIsListening()), ")");
    throw loadErrorMessage(wait.name, wait.deferredError, ptslIsListening(), timeout);
}

void SessionManager::noteMissingProcess(SessionWait& wait)
{
    if (wait.processMissing) {
        ptslCategoryLogger().error("waitForSession: Pro Tools quit while waiting for '", pub(wait.name), "' (after ",
                                   pub(waitedSeconds(wait)), "s)");
        throw CoreError::automationFailed("Pro Tools quit before \u201c" + wait.url.stem().string()
                                          + "\u201d was ready. Reopen Pro Tools and try again.");
    }
    // One missed look may be Pro Tools relaunching its helper: give it one more poll.
    reportWaitProgress(wait);
    wait.processMissing = true;
}

QCoro::Task<bool> SessionManager::pollOpenSession(SessionWait& wait, std::stop_token stop)
{
    const ptk::SessionRead<bool> check = co_await services_.sessionInfoRepository.checkOpenSession(stop);
    std::exception_ptr readFailure = check.failure;
    if (check.value) {
        const std::uint64_t ticket = takeTicket();
        ptk::SessionRead<std::optional<ptk::SessionInfo>> read =
            co_await services_.sessionInfoRepository.readCurrentSession(stop);
        std::optional<ptk::SessionInfo>& session = read.value;
        if (session && session->path && standardisedSessionURL(*session->path) == wait.target) {
            // A newer read that already published wins; the session is open either way.
            publishReading(std::move(session), ticket);
            ptslCategoryLogger().info("waitForSession: '", pub(wait.name), "' became readable after ",
                                      pub(waitedSeconds(wait)), "s");
            co_return true;
        }
        noteOtherSession(wait, session);
        readFailure = read.failure;
    }
    countLostRead(wait, readFailure);
    co_return false;
}

void SessionManager::noteOtherSession(SessionWait& wait, const std::optional<ptk::SessionInfo>& session)
{
    // Another session opened instead, and still open at the next poll: the user opened it, and
    // the wait would only end at its deadline with a wrong reason.
    if (!wait.beforeKnown && session && session->path) {
        wait.openBefore = standardisedSessionURL(*session->path);
    }
    wait.beforeKnown = true;
    std::optional<std::filesystem::path> other;
    if (session && session->path
        && (standardisedSessionURL(*session->path) != wait.openBefore
            || services_.clock.monotonicNow() - wait.start >= closingGrace)) {
        other = standardisedSessionURL(*session->path);
    }
    wait.otherPolls = other && other == wait.otherSeen ? wait.otherPolls + 1 : (other ? 1 : 0);
    wait.otherSeen = std::move(other);
    if (wait.otherPolls >= otherSessionPollsToGiveUp) {
        const std::string found = wait.otherSeen->stem().string();
        ptslCategoryLogger().error("waitForSession: '", pub(found), "' is open instead of '", pub(wait.name),
                                   "' (after ", pub(waitedSeconds(wait)), "s)");
        throw JobInterrupted::sessionChanged(wait.url.stem().string(), found);
    }
}

void SessionManager::countLostRead(SessionWait& wait, const std::exception_ptr& readFailure)
{
    // A read that lost its connection says nothing about the session, and polling on would only
    // end at the deadline with a wrong reason. Pro Tools runs and its PTSL port takes
    // connections, yet the call failed as a lost one: once that happens on two polls in a row
    // (one failure may be a connection being made again), the connection is gone. A port that
    // refuses is Pro Tools still starting, or its service down: that is waited for as before.
    if (isLostPTSLConnection(readFailure) && ptslIsListening()) {
        ++wait.lostReads;
    } else {
        wait.lostReads = 0;
    }
    if (wait.lostReads >= lostReadsToGiveUp) {
        ptslCategoryLogger().error("waitForSession: lost the PTSL connection while waiting for '", pub(wait.name),
                                   "' (after ", pub(waitedSeconds(wait)), "s): ", pub(sk::describe(readFailure)));
        throw ProToolsConnectionLost(connectionLostError(wait.name));
    }
}

void SessionManager::probeForStuckDialog(SessionWait& wait)
{
    const sk::MonotonicInstant now = services_.clock.monotonicNow();
    if (wait.lastProbe && now - *wait.lastProbe < secondsDuration(modalProbeInterval)) {
        return;
    }
    wait.lastProbe = now;
    std::optional<std::string> dialog = blockingModalDescription();
    if (dialog && dialog == wait.dialogText) {
        ptslCategoryLogger().error("waitForSession: Pro Tools is stuck on a dialog while opening '", pub(wait.name),
                                   "' \u2014 '", pub(*dialog), "' (after ", pub(waitedSeconds(wait)), "s)");
        throw CoreError::automationFailed("Pro Tools is showing a dialog \u2014 \u201c" + *dialog
                                          + "\u201d. Answer it in Pro Tools, then try again.");
    }
    wait.dialogText = std::move(dialog);
}

void SessionManager::reportWaitProgress(const SessionWait& wait)
{
    if (!wait.label || !wait.progress) {
        return;
    }
    const std::vector<ImportPhase>& plan = wait.progress->plan;
    const auto phase = std::find(plan.begin(), plan.end(), ImportPhase::preparingSession);
    if (phase == plan.end()) {
        return;
    }
    std::string detail = *wait.label + "\u2026 " + std::to_string(waitedSeconds(wait)) + "s";
    if (wait.dialogText) {
        detail += " \u2014 Pro Tools is asking: \u201c" + *wait.dialogText + "\u201d";
    }
    const std::filesystem::path folder =
        services_.logsDirectory.empty() ? SystemInfo::logsDirectory() : services_.logsDirectory;
    HangSentinel::recordImportPhase(rawValue(ImportPhase::preparingSession), detail, folder, services_.clock.now());
    if (wait.progress->report) {
        wait.progress->report(ImportProgress{plan, phase - plan.begin(), detail, 0, 0});
    }
}

CoreError SessionManager::loadErrorMessage(std::string_view sessionName, std::exception_ptr error, bool ptslListening,
                                           std::int64_t seconds)
{
    const std::string name(sessionName);
    if (error) {
        return CoreError::automationFailed(queueErrorMessage(error));
    }
    if (ptslListening) {
        return CoreError::automationFailed("Pro Tools didn't open '" + name + "' within " + std::to_string(seconds)
                                           + "s");
    }
    return connectionLostError(name);
}

CoreError SessionManager::connectionLostError(std::optional<std::string_view> sessionName)
{
    if (!sessionName) {
        return CoreError::automationFailed("The connection to Pro Tools was lost. Check Pro Tools, then try again.");
    }
    return CoreError::automationFailed("The connection to Pro Tools was lost while \u201c" + std::string(*sessionName)
                                       + "\u201d was being prepared. Check Pro Tools, then try again.");
}

QCoro::Task<bool> SessionManager::launchProTools(std::optional<std::filesystem::path> document, std::stop_token stop)
{
    sk::Workspace& workspace = services_.workspace;
    const std::optional<std::filesystem::path> application = ProToolsAppIdentity::applicationURL(workspace);
    if (!application) {
        ptslCategoryLogger().error("openSession: Pro Tools isn't installed \u2014 can't launch it to open the session");
        co_return false;
    }

    sk::OpenConfiguration configuration;
    if (document) {
        // Opened with a document, Pro Tools comes to the front as the user expects.
        configuration.document = document;
    } else {
        configuration.activates = false;
    }
    const std::optional<std::string> failure = co_await workspace.openApplication(application->string(), configuration);
    if (failure) {
        ptslCategoryLogger().error("openSession: failed to launch Pro Tools: ", pub(*failure));
        co_return false;
    }

    // The launch request does not hand back the process: look for the one that registered.
    sk::RunningApplication launched;
    for (const std::string_view identifier : ProToolsAppIdentity::knownBundleIdentifiers) {
        const std::vector<sk::RunningApplication> running = workspace.runningApplications(identifier);
        if (!running.empty()) {
            launched = running.front();
            break;
        }
    }
    ptslCategoryLogger().notice("openSession: asked Pro Tools to open '",
                                pub(document ? document->filename().string() : std::string("(no session)")),
                                "' \u2192 pid ", pub(launched.pid), ", terminated=", pub(launched.terminated));

    // The checks do not stop for cancellation: a stopped pause ends at once and the next check
    // runs, so a cancelled launch still learns whether Pro Tools came up.
    for (int pauses = 0;; ++pauses) {
        if (!ProToolsAppIdentity::runningBundleIdentifiers(workspace).empty()) {
            co_return true;
        }
        if (pauses == launchPauses - 1) {
            break;
        }
        co_await services_.sleeper.sleep(launchPause, stop);
    }
    co_await services_.sleeper.sleep(launchPause, stop);
    const auto waited = wholeSeconds(launchPause * launchPauses);
    ptslCategoryLogger().error("openSession: Pro Tools still isn't running ", pub(waited),
                               "s after the launch request \u2014 it may be stuck quitting, or the launch was "
                               "satisfied by an instance that is going away");
    co_return false;
}

} // namespace quenda

/*
 * Settles on one Pro Tools for the automation to drive and brings it to the front. The chosen
 * bundle identifier sits in a single static, and the process lookup, the front check and the
 * activation all go through it, so they agree on the application while it runs. activate ties them
 * together: it requests the front, polls, and requests again until Pro Tools is there, the
 * attempts are used up or a stop is requested.
 */
#include <Quenda2/automation/accessibility/ProToolsAX.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/accessibility/ProToolsAppIdentity.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace quenda::ProToolsAX {

namespace {

using sk::log::pub;

// Touched on the main thread only.
std::optional<std::string>& cachedBundleIdentifier()
{
    static std::optional<std::string> identifier;
    return identifier;
}

std::string frontmostIdentifier(sk::Workspace& workspace)
{
    // An application without a bundle identifier names nothing either.
    const std::optional<sk::RunningApplication> front = workspace.frontmostApplication();
    return front && !front->bundleIdentifier.empty() ? front->bundleIdentifier : std::string("unknown");
}

void requestActivation(sk::Workspace& workspace)
{
    hideFocusStealingCompanion(workspace);
    activateRunningProTools(workspace);
}

} // namespace

// The cached identifier holds as long as that application runs, even if another known Pro Tools
// comes to the front meanwhile; once it has quit, the choice is made afresh. With none running the
// result is still the first known identifier, so it is no proof of a running application.
std::string proToolsBundleIdentifier(sk::Workspace& workspace)
{
    std::optional<std::string>& cached = cachedBundleIdentifier();
    if (cached && workspace.isRunning(*cached)) {
        return *cached;
    }
    cached = ProToolsAppIdentity::bundleIdentifierToDrive(workspace);
    return *cached;
}

void forgetProToolsBundleIdentifier()
{
    cachedBundleIdentifier().reset();
}

std::optional<sk::ProcessId> drivenProToolsPid(sk::Workspace& workspace)
{
    const std::vector<sk::RunningApplication> running =
        workspace.runningApplications(proToolsBundleIdentifier(workspace));
    if (running.empty()) {
        return std::nullopt;
    }
    return static_cast<sk::ProcessId>(running.front().pid);
}

// Compares process ids, with the first process listed for the driven identifier. A front
// application without a positive pid never matches.
bool drivenProToolsIsFrontmost(sk::Workspace& workspace)
{
    const std::optional<sk::RunningApplication> front = workspace.frontmostApplication();
    if (!front || front->pid <= 0) {
        return false;
    }
    const std::optional<sk::ProcessId> driven = drivenProToolsPid(workspace);
    return driven && front->pid == *driven;
}

void activateRunningProTools(sk::Workspace& workspace)
{
    const std::string driven = proToolsBundleIdentifier(workspace);
    for (const sk::RunningApplication& app : workspace.runningApplications()) {
        if (app.bundleIdentifier.empty()) {
            continue;
        }
        if (app.bundleIdentifier == driven) {
            workspace.activate(app);
            return;
        }
    }
}

// The result says that the companion was in front, not that hiding it worked: Pro Tools is
// activated and true returned even when hide reports false.
bool hideFocusStealingCompanion(sk::Workspace& workspace)
{
    const std::optional<sk::RunningApplication> front = workspace.frontmostApplication();
    if (!front || front->bundleIdentifier != companionBundleIdentifier) {
        return false;
    }
    const bool hidden = workspace.hide(*front);
    automationLogger().notice(
        "activate: hid Avid Link after it stole focus during Pro Tools automation (hidden=", pub(hidden), ")");
    activateRunningProTools(workspace);
    return true;
}

// With attempts 3, waitMs 500 and pollMs 200, each attempt sleeps three times (200, 400, 600 ms)
// before it counts as failed, and the front is requested three times in all. With waitMs 0 or less
// nothing sleeps and the stop token is never looked at.
QCoro::Task<bool> activate(int attempts, int waitMs, int pollMs, std::stop_token stop, sk::Workspace& workspace,
                           sk::Sleeper& sleeper)
{
    const int lastAttempt = std::max(attempts, 1);
    // A poll of no time would never use the wait up: it counts as 1 ms.
    const int pollStep = std::max(pollMs, 1);
    requestActivation(workspace);
    if (drivenProToolsIsFrontmost(workspace)) {
        co_return true;
    }
    int attempt = 1;
    // Attempts of 0, 1 or less all mean one request and one round of polling.
    bool isLast = attempts < 2;
    while (true) {
        if (waitMs > 0) {
            std::int64_t elapsed = 0;
            while (true) {
                co_await sleeper.sleep(std::chrono::milliseconds(pollStep), stop);
                // Checked before the front, so a stop during the sleep gives false even if Pro
                // Tools has arrived by then.
                if (stop.stop_requested()) {
                    co_return false;
                }
                // Adds up the requested sleeps rather than reading a clock, so the real wait can
                // be longer than waitMs.
                elapsed += pollStep;
                if (drivenProToolsIsFrontmost(workspace)) {
                    co_return true;
                }
                if (elapsed >= waitMs) {
                    break;
                }
            }
        }
        automationLogger().notice("activate: attempt ", pub(attempt), "/", pub(attempts),
                                  " — Pro Tools not in front after ", pub(waitMs),
                                  "ms (frontmost=", pub(frontmostIdentifier(workspace)), ")");
        if (isLast) {
            // Widened before multiplying, as the product of two ints may not fit an int.
            const std::int64_t total = static_cast<std::int64_t>(attempts) * waitMs;
            automationLogger().error("activate: Pro Tools did not come to the front after ", pub(attempts),
                                     " attempts (", pub(total), "ms) — frontmost=", pub(frontmostIdentifier(workspace)),
                                     "; sending nothing");
            co_return false;
        }
        ++attempt;
        requestActivation(workspace);
        if (drivenProToolsIsFrontmost(workspace)) {
            co_return true;
        }
        isLast = attempt == lastAttempt;
    }
}

} // namespace quenda::ProToolsAX

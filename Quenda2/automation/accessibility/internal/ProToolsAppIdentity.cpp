/*
 * Knows which bundle identifiers count as Pro Tools and answers from them what is running, what is
 * installed and which one to drive. The order of knownBundleIdentifiers is the order of preference
 * throughout. It also covers the time around a quit: waiting until no known Pro Tools runs, and
 * bringing this program back to the front.
 */
#include <Quenda2/automation/accessibility/ProToolsAppIdentity.h>

#include <QCoreApplication>

#include <algorithm>

namespace quenda::ProToolsAppIdentity {

namespace {

constexpr std::chrono::milliseconds quitPollInterval{250};

bool anyRunning(sk::Workspace& workspace)
{
    return !runningBundleIdentifiers(workspace).empty();
}

bool proToolsInFront(sk::Workspace& workspace)
{
    const std::optional<sk::RunningApplication> front = workspace.frontmostApplication();
    return front && isKnownBundleIdentifier(front->bundleIdentifier);
}

void activateSelfIfAllowed(sk::Workspace& workspace, const sk::BundleInfo& info)
{
    if (canReactivateApp(info)) {
        workspace.activate(workspace.currentApplication());
    }
}

} // namespace

bool isKnownBundleIdentifier(std::string_view bundleIdentifier)
{
    return std::find(knownBundleIdentifiers.begin(), knownBundleIdentifiers.end(), bundleIdentifier)
           != knownBundleIdentifiers.end();
}

// The result keeps the order of the known list, not of launch, and names an identifier once
// however many processes run under it.
std::vector<std::string> runningBundleIdentifiers(sk::Workspace& workspace)
{
    std::vector<std::string> running;
    for (const std::string_view identifier : knownBundleIdentifiers) {
        if (!workspace.runningApplications(identifier).empty()) {
            running.emplace_back(identifier);
        }
    }
    return running;
}

// The front application wins, then the first running one in list order, then the first known
// identifier, so the result is never empty-handed. This relies on the known list having at least
// one entry.
std::string bundleIdentifierToDrive(sk::Workspace& workspace)
{
    if (const auto front = workspace.frontmostApplication();
        front && isKnownBundleIdentifier(front->bundleIdentifier)) {
        return front->bundleIdentifier;
    }
    const std::vector<std::string> running = runningBundleIdentifiers(workspace);
    return running.empty() ? std::string(knownBundleIdentifiers.front()) : running.front();
}

// Running identifiers are tried first, then the rest. With A, B and C known and only B running,
// the order is B, A, C.
std::optional<std::filesystem::path> applicationURL(sk::Workspace& workspace)
{
    std::vector<std::string> candidates = runningBundleIdentifiers(workspace);
    for (const std::string_view identifier : knownBundleIdentifiers) {
        if (std::find(candidates.begin(), candidates.end(), identifier) == candidates.end()) {
            candidates.emplace_back(identifier);
        }
    }
    for (const std::string& identifier : candidates) {
        if (auto location = workspace.urlForApplication(identifier)) {
            return location;
        }
    }
    return std::nullopt;
}

// A file at a fallback location counts as installed even when the workspace has no location for
// any known identifier.
bool isInstalled(sk::Workspace& workspace)
{
    for (const std::string_view identifier : knownBundleIdentifiers) {
        if (workspace.urlForApplication(identifier)) {
            return true;
        }
    }
    return std::any_of(fallbackLocations.begin(), fallbackLocations.end(), [&](std::string_view location) {
        return workspace.fileExists(std::filesystem::path(location));
    });
}

// With a timeout of 600 ms the checks fall at about 0, 250 and 500 ms, then once more at 750 ms,
// after the deadline. The wait can thus overrun by up to one interval.
QCoro::Task<bool> waitUntilNotRunning(std::chrono::nanoseconds timeout, sk::Workspace& workspace,
                                      const sk::Clock& clock, sk::Sleeper& sleeper)
{
    const sk::ContinuousInstant deadline = clock.continuousNow() + timeout;
    while (clock.continuousNow() < deadline) {
        if (!anyRunning(workspace)) {
            co_return true;
        }
        // No stop token: the callers wait for the quit whatever happens to their task.
        co_await sleeper.sleep(quitPollInterval);
    }
    // Catches a quit during the last sleep, and is the only check when the timeout is zero or
    // negative.
    const bool noneRunning = !anyRunning(workspace);
    co_return noneRunning;
}

// Refuses when the bundle is flagged as a UI element, or when no QCoreApplication exists.
bool canReactivateApp(const sk::BundleInfo& info)
{
    if (info.flag(sk::BundleInfo::uiElementKey)) {
        return false;
    }
    return QCoreApplication::instance() != nullptr;
}

// The stop token only reaches the sleep: the front check after it runs either way. The second
// request is made only if a known Pro Tools is in front, so another application the user has
// switched to keeps the front.
QCoro::Task<void> reactivateApp(std::chrono::nanoseconds delay, std::stop_token stop, sk::Workspace& workspace,
                                sk::Sleeper& sleeper, sk::BundleInfo info)
{
    activateSelfIfAllowed(workspace, info);
    co_await sleeper.sleep(delay, stop);
    // Pro Tools may come forward late, after the first request: take the front back once more.
    if (proToolsInFront(workspace)) {
        activateSelfIfAllowed(workspace, info);
    }
}

} // namespace quenda::ProToolsAppIdentity

/*
 * Finds the Pro Tools application element, tells whether Pro Tools is in front and waits until its
 * menu bar can be read. The wait looks the application up afresh at each poll through
 * proToolsApplication, which takes the bundle identifier from the workspace. The operations
 * further down return at once with an empty, false or absent result and don't touch the interface.
 */
#include <Quenda2/automation/ProToolsWindowOps.h>

#include <Quenda2/automation/AXUIAutomator.h>
#include <Quenda2/automation/ProToolsAX.h>
#include <Quenda2/automation/ProToolsAppIdentity.h>

#include <SystemKit/accessibility/ElementAccess.h>
#include <SystemKit/accessibility/Names.h>

#include <chrono>

namespace quenda {

std::string_view logName(PaletteApplyTarget target)
{
    switch (target) {
    case PaletteApplyTarget::tracks:
        return "Tracks";
    case PaletteApplyTarget::clipsInTracks:
        return "Clips in Tracks";
    case PaletteApplyTarget::importSelection:
        return "import-selection";
    }
    // Reached for a value no case handles; without it the function would end with no return value,
    // which is undefined behaviour.
    return "Tracks";
}

ProToolsWindowOps::ProToolsWindowOps(sk::Sleeper& sleeper, sk::Workspace& workspace, PaletteColumns paletteColumns)
    : sleeper_(sleeper)
    , workspace_(workspace)
    , paletteColumns_(std::move(paletteColumns))
{
}

ProToolsWindowOps::~ProToolsWindowOps() = default;

std::optional<sk::ax::Element> ProToolsWindowOps::proToolsApplication()
{
    return AXUIAutomator::axApplicationElement(ProToolsAX::proToolsBundleIdentifier(workspace_));
}

bool ProToolsWindowOps::proToolsIsFrontmost()
{
    // No frontmost application counts as false. Any known Pro Tools identifier is accepted here,
    // whereas proToolsApplication looks up a single one.
    const std::optional<sk::RunningApplication> front = workspace_.frontmostApplication();
    return front && ProToolsAppIdentity::isKnownBundleIdentifier(front->bundleIdentifier);
}

void ProToolsWindowOps::invalidateRoutingPopUpCache()
{
    routingPopUpCache_.clear();
}

QCoro::Task<std::optional<sk::ax::Element>> ProToolsWindowOps::waitForMenuBarPoll(int timeoutMs, int pollMs,
                                                                                  std::stop_token stop)
{
    // A negative timeout gives up before the first check; zero still gets one check, followed by
    // one pause.
    if (timeoutMs < 0) {
        co_return std::nullopt;
    }
    // elapsed adds up the requested pauses, not measured time, so slow accessibility reads
    // lengthen the real wait. pollMs must be above zero, or the count never reaches the timeout.
    for (int elapsed = 0;; elapsed += pollMs) {
        if (const auto application = proToolsApplication()) {
            // The lookup doesn't show whether the application answers, so a readable menu bar
            // serves as the proof that it does.
            if (sk::ax::elementAttribute(*application, sk::ax::attribute::menuBar)) {
                co_return application;
            }
        }
        co_await sleeper_.sleep(std::chrono::milliseconds(pollMs), stop);
        // Tested after the pause, so a wait that fails ends with a pause and no further check.
        // With a timeout of 100 and a poll of 40, checks fall at 0, 40 and 80, then 80 + 40
        // exceeds 100 and the result is absent. With a timeout of 120, the check at 120 still
        // runs.
        if (elapsed + pollMs > timeoutMs) {
            co_return std::nullopt;
        }
    }
}

// --- Stubs until their operations land ---

QCoro::Task<void> ProToolsWindowOps::awaitQuiescence(int, std::stop_token)
{
    co_return;
}

QCoro::Task<bool> ProToolsWindowOps::ensureEditWindowFrontmost(std::stop_token)
{
    co_return false;
}

QCoro::Task<std::vector<sk::ax::Element>> ProToolsWindowOps::minimiseCoveringWindows(double, double)
{
    co_return std::vector<sk::ax::Element>{};
}

QCoro::Task<void> ProToolsWindowOps::restoreMinimisedWindows(std::vector<sk::ax::Element>)
{
    co_return;
}

QCoro::Task<void> ProToolsWindowOps::disableIndexView(std::stop_token)
{
    co_return;
}

QCoro::Task<void> ProToolsWindowOps::setIOView(std::stop_token)
{
    co_return;
}

QCoro::Task<std::optional<std::string>> ProToolsWindowOps::mainCounterText()
{
    co_return std::nullopt;
}

std::optional<std::string> ProToolsWindowOps::readMainCounter()
{
    return std::nullopt;
}

std::optional<sk::ax::Element> ProToolsWindowOps::routingPopUp(const std::string&, std::stop_token)
{
    return std::nullopt;
}

QCoro::Task<bool> ProToolsWindowOps::scrollIntoView(bool, std::stop_token)
{
    co_return false;
}

QCoro::Task<bool> ProToolsWindowOps::deleteSelectedTrack(std::stop_token)
{
    co_return false;
}

std::optional<std::vector<sk::ax::Element>> ProToolsWindowOps::trackGroup(const std::string&, std::stop_token)
{
    return std::nullopt;
}

} // namespace quenda

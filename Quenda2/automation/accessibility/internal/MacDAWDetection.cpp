/*
 * Answers whether Pro Tools is running or installed, and starts it or brings it forward on
 * request. Detection goes through ProToolsAppIdentity and activation through ProToolsAX, over the
 * same workspace_. autoLaunch and activate return no result: a skip or a failed launch is only
 * logged.
 */
#include <Quenda2/automation/accessibility/MacDAWDetection.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/accessibility/ProToolsAX.h>
#include <Quenda2/automation/accessibility/ProToolsAppIdentity.h>

#include <SystemKit/workspace/ApplicationCatalogue.h>

namespace quenda {

using sk::log::priv;

QCoro::Task<bool> MacDAWDetection::isProToolsRunning()
{
    const bool running = !ProToolsAppIdentity::runningBundleIdentifiers(workspace_).empty();
    co_return running;
}

// Any known Pro Tools already running ends the call early, so no second one is started. Otherwise
// the first location the workspace has for a known identifier is opened.
QCoro::Task<void> MacDAWDetection::autoLaunch()
{
    sk::Workspace& workspace = workspace_;
    if (!ProToolsAppIdentity::runningBundleIdentifiers(workspace).empty()) {
        co_return;
    }
    const std::optional<std::filesystem::path> location = ProToolsAppIdentity::applicationURL(workspace);
    if (!location) {
        automationLogger().debug("Auto-launch skipped: Pro Tools is not installed.");
        co_return;
    }
    // Pro Tools starts behind the program's window.
    sk::OpenConfiguration configuration;
    configuration.activates = false;
    const std::optional<std::string> error = co_await workspace.openApplication(location->string(), configuration);
    if (error) {
        automationLogger().error("Auto-launch of Pro Tools failed: ", priv(*error));
    } else {
        automationLogger().debug("Auto-launched Pro Tools.");
    }
}

QCoro::Task<void> MacDAWDetection::activate()
{
    // activateRunningProTools returns silently when it finds no match; checking first lets the
    // skip be logged.
    if (!ProToolsAppIdentity::runningBundleIdentifiers(workspace_).empty()) {
        ProToolsAX::activateRunningProTools(workspace_);
    } else {
        automationLogger().debug("Activate skipped: Pro Tools isn't running.");
    }
    co_return;
}

QCoro::Task<bool> MacDAWDetection::isInstalled()
{
    const bool installed = ProToolsAppIdentity::isInstalled(workspace_);
    co_return installed;
}

} // namespace quenda

/*
 * Scans the workspace's running applications for one whose bundle identifier is in
 * proToolsBundleIdentifiers, stopping at the first match; an empty application list gives false.
 */
#include <VeltoProToolsKit/session/ProToolsDetecting.h>

#include <SystemKit/workspace/Workspace.h>

#include <algorithm>

namespace ptk {

QCoro::Task<bool> WorkspaceProToolsDetection::isProToolsRunning()
{
    const auto apps = workspace_.runningApplications();
    co_return std::any_of(apps.begin(), apps.end(), [](const sk::RunningApplication& app) {
        return std::find(proToolsBundleIdentifiers.begin(), proToolsBundleIdentifiers.end(), app.bundleIdentifier)
               != proToolsBundleIdentifiers.end();
    });
}

} // namespace ptk

// The version of the Pro Tools the automation drives: only the automation knows which one that is.
#include <Quenda2/platform/SystemInfo.h>

#include <Quenda2/automation/accessibility/ProToolsAX.h>

#include <SystemKit/workspace/Workspace.h>

namespace quenda::SystemInfo {

std::optional<std::string> bundleShortVersion()
{
    auto& workspace = sk::Workspace::shared();
    return bundleShortVersion(workspace, ProToolsAX::proToolsBundleIdentifier(workspace));
}

} // namespace quenda::SystemInfo

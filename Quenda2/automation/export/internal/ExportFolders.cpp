// Where an export's bounces are written and where the finished files go.

#include <Quenda2/automation/export/ProToolsExport.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/platform/SystemInfo.h>

#include <SystemKit/text/Text.h>

namespace quenda {

using sk::log::pub;

std::filesystem::path ProToolsExport::bounceStagingDirectory(const ptk::SessionInfo& session)
{
    if (session.path) {
        return session.path->parent_path() / "Bounced Files";
    }
    // Not the system's shared temporary folder, where another user could make "Bounced Files"
    // first and read or swap the bounces; nor the instance's folder, which a later start removes
    // while the finished files of an export without a folder of its own still lie here.
    return SystemInfo::userTemporaryDirectory() / "Bounced Files";
}

std::filesystem::path ProToolsExport::exportOutputDirectory(const ExportData& data, const ptk::SessionInfo& session)
{
    const std::optional<ExportLocation>& location = data.location;
    if (location && !location->isSessionFolder && !sk::text::trimmingWhitespace(location->customDirectory).empty()) {
        // Kept as stored: only the test for a folder at all ignores blanks.
        const std::filesystem::path custom(location->customDirectory);
        if (custom.is_absolute()) {
            return custom;
        }
        // A relative folder would be taken from wherever the program happens to run.
        automationLogger().error("export: the custom output folder '", pub(location->customDirectory),
                                 "' is not an absolute path \u2014 using the staging folder");
    }
    return bounceStagingDirectory(session);
}

bool ProToolsExport::isDefaultMainOutput(const std::optional<RouteOutput>& route)
{
    return route && !isPlainOutputRoute(route);
}

} // namespace quenda

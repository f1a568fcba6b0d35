// Where an export's bounces are written and where the finished files go.

#include <Quenda2/automation/export/ProToolsExport.h>

#include <Quenda2/automation/AutomationLogger.h>

#include <SystemKit/text/Text.h>

#include <system_error>

namespace quenda {

using sk::log::pub;

std::filesystem::path ProToolsExport::bounceStagingDirectory(const ptk::SessionInfo& session)
{
    if (session.path) {
        return session.path->parent_path() / "Bounced Files";
    }
    std::error_code error;
    std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (error) {
        temporary = "/tmp";
    }
    return temporary / "Bounced Files";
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

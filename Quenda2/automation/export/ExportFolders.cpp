// Where an export's bounces are written and where the finished files go.

#include <Quenda2/automation/ProToolsAutomation.h>

#include <Quenda2/model/CoreError.h>

namespace quenda {

// Not built yet.
std::filesystem::path ProToolsAutomation::bounceStagingDirectory(const ptk::SessionInfo&)
{
    throw CoreError::notImplemented("ExportFolders");
}

std::filesystem::path ProToolsAutomation::exportOutputDirectory(const ExportData&, const ptk::SessionInfo&)
{
    throw CoreError::notImplemented("ExportFolders");
}

bool ProToolsAutomation::isDefaultMainOutput(const std::optional<RouteOutput>&)
{
    throw CoreError::notImplemented("ExportFolders");
}

} // namespace quenda

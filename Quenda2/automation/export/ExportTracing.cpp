// Which tracks each bounce of a print solos or mutes.

#include <Quenda2/automation/ProToolsAutomation.h>

#include <Quenda2/model/CoreError.h>

namespace quenda {

// Not built yet.
std::optional<std::string> ProToolsAutomation::traceSources(ExportRun&, PrintTurn&)
{
    throw CoreError::notImplemented("ExportTracing");
}

std::vector<BounceTarget> ProToolsAutomation::bounceTargets(const ExportRun&, const PrintTurn&)
{
    throw CoreError::notImplemented("ExportTracing");
}

bool ProToolsAutomation::needsOnlineBounce(const BounceTarget&, const std::set<std::string>&)
{
    throw CoreError::notImplemented("ExportTracing");
}

} // namespace quenda

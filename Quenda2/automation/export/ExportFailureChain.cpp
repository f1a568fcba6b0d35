// What happens when Pro Tools refuses a bounce: other source types, the session's main output,
// then the failure record.

#include <Quenda2/automation/ProToolsAutomation.h>

#include <Quenda2/model/CoreError.h>

namespace quenda {

// Not built yet.
QCoro::Task<void> ProToolsAutomation::bounceFailed(ExportRun&, PrintTurn&, AssembledBounce, std::exception_ptr,
                                                   std::stop_token)
{
    throw CoreError::notImplemented("ExportFailureChain");
}

std::vector<ptk::PTSLExportSourceType> ProToolsAutomation::alternativeSourceTypes(ptk::PTSLExportSourceType)
{
    throw CoreError::notImplemented("ExportFailureChain");
}

std::optional<std::vector<ptk::ExportSource>>
ProToolsAutomation::replacementMixSources(const ptk::ExportSource&, const std::vector<ptk::ExportSource>&)
{
    throw CoreError::notImplemented("ExportFailureChain");
}

void ProToolsAutomation::removePartialBounce(const std::filesystem::path&)
{
    throw CoreError::notImplemented("ExportFailureChain");
}

} // namespace quenda

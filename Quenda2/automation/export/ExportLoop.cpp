// The print loop: each print's requests, range, mix source, tracks and tracing, then its bounces.

#include <Quenda2/automation/ProToolsAutomation.h>

#include <Quenda2/model/CoreError.h>

namespace quenda {

// Not built yet.
QCoro::Task<void> ProToolsAutomation::runPrints(ExportRun&, std::stop_token)
{
    throw CoreError::notImplemented("ExportLoop");
}

QCoro::Task<void> ProToolsAutomation::runPrint(ExportRun&, std::size_t, std::stop_token)
{
    throw CoreError::notImplemented("ExportLoop");
}

std::optional<TimelineRange> ProToolsAutomation::printRange(const Print&, bool, const std::optional<TimelineRange>&,
                                                            const std::optional<TimelineRange>&)
{
    throw CoreError::notImplemented("ExportLoop");
}

} // namespace quenda

// Which source each print is bounced from: its own route, its inherited or the export's, or the
// session's main output.

#include <Quenda2/automation/ProToolsAutomation.h>

#include <Quenda2/model/CoreError.h>

namespace quenda {

// Not built yet.
ProToolsAutomation::PrintMixSourceVerdict ProToolsAutomation::printMixSourceCheck(const Print&, const ExportData&,
                                                                                  const std::vector<std::string>&)
{
    throw CoreError::notImplemented("ExportMixSource");
}

ProToolsAutomation::PrintTrackPresenceVerdict ProToolsAutomation::printTrackPresence(const Print&,
                                                                                     const std::vector<std::string>&)
{
    throw CoreError::notImplemented("ExportMixSource");
}

std::optional<ptk::ExportSource> ProToolsAutomation::categoryMixSource(const Print&, const std::vector<std::string>&)
{
    throw CoreError::notImplemented("ExportMixSource");
}

QCoro::Task<std::optional<ptk::ExportSource>> ProToolsAutomation::sessionDefaultMixSource(SessionDefaultMixSourceCache&)
{
    throw CoreError::notImplemented("ExportMixSource");
}

QCoro::Task<std::optional<std::string>> ProToolsAutomation::resolvePrintMixSource(ExportRun&, PrintTurn&)
{
    throw CoreError::notImplemented("ExportMixSource");
}

} // namespace quenda

// A template's track structure brought into the open session through Import Session Data, with
// the rows the session already held set aside under temporary names and given them back.

#include <Quenda2/automation/ProToolsAutomation.h>

#include <string>
#include <vector>

namespace quenda {

QCoro::Task<std::vector<std::string>>
ProToolsAutomation::importTemplateData(MultiTrackImportData, std::vector<ImportPhase>, ImportProgressHandler)
{
    co_return std::vector<std::string>{};
}

QCoro::Task<void> ProToolsAutomation::restoreTemporaryNames(std::vector<RenamePair>, std::vector<std::string>&)
{
    co_return;
}

} // namespace quenda

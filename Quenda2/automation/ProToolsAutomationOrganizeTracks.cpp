/*
 * Ends the track operations of an organise run in CoreError::notImplemented, each message carrying
 * the name of its function. The coroutines keep the error in their task, and the run state they
 * take by reference is left as it was. renameSetAsides throws straight to its caller.
 */
#include <Quenda2/automation/ProToolsAutomation.h>

#include <Quenda2/model/CoreError.h>

namespace quenda {

QCoro::Task<void> ProToolsAutomation::organizeTracks(MultiTrackImportData, std::vector<ImportPhase>,
                                                     ImportProgressHandler, OrganizeRunState&, std::stop_token)
{
    throw CoreError::notImplemented("organizeTracks");
    co_return;
}

std::vector<ProToolsAutomation::RenamePair>
ProToolsAutomation::renameSetAsides(const std::vector<std::pair<std::string, std::string>>&)
{
    throw CoreError::notImplemented("renameSetAsides");
}

QCoro::Task<std::set<std::string>> ProToolsAutomation::importAddedTracks(MultiTrackImportData, std::vector<ImportPhase>,
                                                                         ImportProgressHandler, OrganizeRunState&,
                                                                         std::stop_token)
{
    throw CoreError::notImplemented("importAddedTracks");
    // Not reached; a co_return, co_await or co_yield somewhere in the body is what makes it a
    // coroutine, and this is the only one here.
    co_return std::set<std::string>{};
}

QCoro::Task<void> ProToolsAutomation::recallOrganizedPresets(std::set<std::string>, MultiTrackImportData,
                                                             std::vector<ImportPhase>, ImportProgressHandler,
                                                             OrganizeRunState&, std::stop_token)
{
    throw CoreError::notImplemented("recallOrganizedPresets");
    co_return;
}

} // namespace quenda

/*
 * Answers the folder, arrangement and ordering operations with CoreError::notImplemented. The
 * coroutines throw without suspending first, so their tasks are already finished, holding the
 * error, when the caller receives them. desiredTrackOrder has no task and throws directly.
 */
#include <Quenda2/automation/ProToolsAutomation.h>

#include <Quenda2/model/CoreError.h>

namespace quenda {

QCoro::Task<std::vector<std::string>>
ProToolsAutomation::placeTracksInFolders(std::vector<std::pair<Instrument, std::string>>, MultiTrackImportData,
                                         std::vector<ImportPhase>, ImportProgressHandler, std::stop_token)
{
    throw CoreError::notImplemented("placeTracksInFolders");
    // Keeps the function a coroutine; the empty list is never returned, so a caller cannot mistake
    // the failure for a list without entries.
    co_return std::vector<std::string>{};
}

QCoro::Task<void> ProToolsAutomation::arrangeTracks(MultiTrackImportData, std::vector<ImportPhase>,
                                                    ImportProgressHandler, OrganizeRunState&, std::stop_token)
{
    throw CoreError::notImplemented("arrangeTracks");
    co_return;
}

QCoro::Task<std::vector<std::string>> ProToolsAutomation::reorderTracks(std::vector<std::string>)
{
    throw CoreError::notImplemented("reorderTracks");
    co_return std::vector<std::string>{};
}

std::vector<std::string> ProToolsAutomation::desiredTrackOrder(const std::vector<Instrument>&,
                                                               const std::vector<std::pair<Instrument, std::string>>&)
{
    throw CoreError::notImplemented("desiredTrackOrder");
}

} // namespace quenda

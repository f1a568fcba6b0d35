// After the Import calls: tracks moved onto copies of their template tracks, and track presets
// recalled onto the tracks of their category.

#include <Quenda2/automation/ProToolsAutomation.h>

#include <set>
#include <string>
#include <vector>

namespace quenda {

// Announces the phase with the number of requests and returns an empty set. Five requests announce
// a total of 5, and an empty list still announces the phase, with 0. The list passed by reference
// gets no entry.
QCoro::Task<std::set<std::string>> ProToolsAutomation::templateMatch(std::vector<TrackRequest> requests,
                                                                     std::vector<ImportPhase> plan,
                                                                     ImportProgressHandler progress,
                                                                     std::vector<std::string>&, std::stop_token)
{
    logImportPhaseStarted(ImportPhase::matchingTemplateTracks, static_cast<std::int64_t>(requests.size()), plan,
                          progress);
    // Besides giving the result, this makes the function a coroutine. QCoro starts it at the call,
    // so the phase is logged before the caller awaits the task.
    co_return std::set<std::string>{};
}

// Works as templateMatch does, under its own phase; the optional string and the stop token have no
// effect on the result.
QCoro::Task<std::set<std::string>> ProToolsAutomation::recallTrackPresets(std::vector<TrackRequest> requests,
                                                                          std::optional<std::string>,
                                                                          std::vector<ImportPhase> plan,
                                                                          ImportProgressHandler progress,
                                                                          std::vector<std::string>&, std::stop_token)
{
    logImportPhaseStarted(ImportPhase::recallingTrackPresets, static_cast<std::int64_t>(requests.size()), plan,
                          progress);
    co_return std::set<std::string>{};
}

} // namespace quenda

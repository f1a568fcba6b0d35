#pragma once

#include <Quenda2/automation/AutomationServices.h>
#include <Quenda2/automation/DAWAutomation.h>
#include <Quenda2/automation/importsteps/ImportSteps.h>
#include <Quenda2/automation/routing/RoutePreflight.h>
#include <Quenda2/automation/tracks/ProToolsStereoCombine.h>
#include <Quenda2/automation/tracks/TrackColouring.h>
#include <Quenda2/automation/tracks/TrackNaming.h>
#include <Quenda2/automation/windows/KeyboardSteps.h>
#include <Quenda2/model/ImportPhase.h>
#include <Quenda2/model/Instrument.h>
#include <Quenda2/model/MultiTrackImportData.h>
#include <Quenda2/model/StereoTrackPair.h>

#include <VeltoProToolsKit/model/Track.h>

#include <QUuid>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace quenda {

class RoutingSteps;

// The organise road: one run over an open session, from removed tracks and stereo pairs to renames,
// colours, added tracks, presets, folders and order, ending in the shared finishing tail.
class ProToolsOrganize : public AutomationPart {
public:
    ProToolsOrganize(const AutomationServices& services, TrackNaming& naming, TrackColouring& colouring,
                     RoutingSteps& routingSteps, ImportSteps& importSteps)
        : AutomationPart(services)
        , naming_(naming)
        , colouring_(colouring)
        , routingSteps_(routingSteps)
        , importSteps_(importSteps)
    {
    }

    // Registers, plans the phases and runs organizeBody; the outcome as the job sees it.
    QCoro::Task<AutomationOutcome> organize(MultiTrackImportData data, ImportProgressHandler progress,
                                            std::stop_token stop);

    // --- Instrument names ---
    // The first name of each id wins.
    static std::map<QUuid, std::string> namesByInstrumentID(const std::vector<std::pair<QUuid, std::string>>& pairs);

    // --- The organise job ---
    // One organise run's working state: the import's lists, which the added tracks' import fills,
    // beside the organise steps' own. Lives for the run only.
    struct OrganizeRunState : ImportSteps::ImportWorkLists {
        std::vector<std::string> deletionFailures{};
        RoutePreflight routeVerdict{};
        std::vector<ptk::Track> sessionTracks{}; // as read once, before anything changed
        std::set<std::string> removedNames{};    // the tracks the run deleted
        std::vector<StereoTrackPair> foldedPairs{};
        // Each editor track with a session track, in editor order, with the name that track bears
        // after the renames.
        std::vector<std::pair<Instrument, std::string>> organizedTracks{};
        std::vector<ImportSteps::TrackRequest> templateRequests{};
        std::vector<ImportSteps::TrackRequest> presetRequests{};
        std::vector<Instrument> addedTracks{};          // editor tracks the session lacks
        std::vector<std::string> importedAddedTracks{}; // the tracks their import created
        KeyboardSteps::KeyboardStepState keyboardState{};
    };
    // Template data, route preflight, one read of the session's tracks, removed tracks, stereo
    // pairs, renames and colours, added tracks, presets, folders, order, then the finishing tail.
    // Holds to the session open as it begins: a changed session or a lost Pro Tools ends it as a
    // JobInterrupted that carries what was done.
    QCoro::Task<AutomationOutcome> organizeBody(MultiTrackImportData data, std::vector<ImportPhase> plan,
                                                ImportProgressHandler progress, std::stop_token stop = {});
    // The tracks still under the temporary names they were set aside as (original -> temporary)
    // get their names back; one that cannot is named in a warning.
    QCoro::Task<void> undoSetAsides(std::map<std::string, std::string> pending, OrganizeRunState& state);
    QCoro::Task<AutomationOutcome> organizeRun(MultiTrackImportData data, std::vector<ImportPhase> plan,
                                               ImportProgressHandler progress, OrganizeRunState& state,
                                               std::stop_token stop);
    // The tracks removed in the editor deleted from the session: removedNames and
    // deletionFailures. Never throws.
    QCoro::Task<void> deleteRemovedTracks(MultiTrackImportData data, std::vector<ImportPhase> plan,
                                          ImportProgressHandler progress, OrganizeRunState& state);
    // The job's mono pairs folded into stereo tracks: foldedPairs and the combine's warnings.
    // Throws only a cancellation found before the folding.
    QCoro::Task<void> combineStereoPairs(MultiTrackImportData data, std::vector<ImportPhase> plan,
                                         ImportProgressHandler progress, OrganizeRunState& state,
                                         std::stop_token stop = {});
    // The session's names once the removed tracks are gone and the pairs folded, in track-list
    // order: a folded pair's base stands where its left track stood.
    static std::vector<std::string> namesAfterRemovals(const std::vector<ptk::Track>& sessionTracks,
                                                       const std::set<std::string>& removedNames,
                                                       const std::vector<StereoTrackPair>& foldedPairs);
    // Pairs each editor track with its session track; renames, colours, and the route, template,
    // preset and strip-silence requests of the organised tracks; the editor tracks the session
    // lacks in addedTracks. Throws a cancellation found at a track.
    QCoro::Task<void> organizeTracks(MultiTrackImportData data, std::vector<ImportPhase> plan,
                                     ImportProgressHandler progress, OrganizeRunState& state,
                                     std::stop_token stop = {});
    // The tracks that stand in each other's way (a swap, a chain): (name, name + "-qn") for each
    // renamed track whose current name is another renamed track's final name. `renames` is
    // (current name, final name) per renamed track, in editor order; names compare ignoring case.
    static std::vector<TrackNaming::RenamePair>
    renameSetAsides(const std::vector<std::pair<std::string, std::string>>& renames);
    // The added tracks imported through the import's own steps, then the organised tracks matched
    // onto their template tracks; the names that matching moved. Throws what the import throws.
    QCoro::Task<std::set<std::string>> importAddedTracks(MultiTrackImportData data, std::vector<ImportPhase> plan,
                                                         ImportProgressHandler progress, OrganizeRunState& state,
                                                         std::stop_token stop = {});
    // The template matching's names taken in, the missing-preset warning, the organised tracks'
    // presets recalled.
    QCoro::Task<void> recallOrganizedPresets(std::set<std::string> templateMatched, MultiTrackImportData data,
                                             std::vector<ImportPhase> plan, ImportProgressHandler progress,
                                             OrganizeRunState& state, std::stop_token stop = {});
    // Each routed track moved into the routing folder that carries its route; the warnings.
    // Never throws; a stop ends it between groups.
    QCoro::Task<std::vector<std::string>> placeTracksInFolders(std::vector<std::pair<Instrument, std::string>> routed,
                                                               MultiTrackImportData data, std::vector<ImportPhase> plan,
                                                               ImportProgressHandler progress,
                                                               std::stop_token stop = {});
    // Folder placement when the job routes and moves tracks, then the ordering, whose start resets
    // the run's keyboard step state; their warnings appended. Throws a cancellation found before
    // either phase.
    QCoro::Task<void> arrangeTracks(MultiTrackImportData data, std::vector<ImportPhase> plan,
                                    ImportProgressHandler progress, OrganizeRunState& state, std::stop_token stop = {});
    // The session's tracks brought into the desired order; the warnings. Never throws.
    QCoro::Task<std::vector<std::string>> reorderTracks(std::vector<std::string> desiredOrder);
    // The editor's tracks in order, each under its session track's current name, or its own name
    // when it has none.
    static std::vector<std::string> desiredTrackOrder(const std::vector<Instrument>& tracks,
                                                      const std::vector<std::pair<Instrument, std::string>>& organized);

    // --- Track operations the organise run builds on the spot ---
    // Each member left empty is Pro Tools' own (ProToolsTrackDeletion, ProToolsStereoCombine,
    // ProToolsTrackReorder, built from this object's client and window operations).
    struct TrackOperations {
        std::function<QCoro::Task<void>(std::vector<std::string> names)> deleteTracks{};
        std::function<QCoro::Task<ProToolsStereoCombine::CombineResult>(
            std::vector<StereoTrackPair> pairs, std::vector<ptk::Track> tracks, std::stop_token stop)>
            combinePairs{};
        std::function<QCoro::Task<std::vector<std::string>>(std::vector<std::string> tracks, std::string folder)>
            placeInFolder{};
        std::function<QCoro::Task<std::vector<std::string>>(std::vector<std::string> desired)> reorderToEditorOrder{};
    };
    void setTrackOperations(TrackOperations operations);
    // Pro Tools' own deletion looks at the job's session between the steps of its sequence.
    QCoro::Task<void> deleteTracks(std::vector<std::string> names);
    QCoro::Task<ProToolsStereoCombine::CombineResult>
    combinePairs(std::vector<StereoTrackPair> pairs, std::vector<ptk::Track> tracks, std::stop_token stop = {});
    QCoro::Task<std::vector<std::string>> placeInFolder(std::vector<std::string> tracks, std::string folder);
    QCoro::Task<std::vector<std::string>> reorderToEditorOrder(std::vector<std::string> desired);

private:
    // --- The steps of organizeTracks ---
    // The tracks in the way of another's rename moved to temporary names: original -> temporary.
    QCoro::Task<std::map<std::string, std::string>>
    setRenamedTracksAside(const std::vector<std::pair<std::string, std::string>>& renames, OrganizeRunState& state);
    // The name an organised track bears: its final name, or on a refused rename the one it kept.
    QCoro::Task<std::string> organizedTrackName(std::string matched, std::optional<std::string> finalName,
                                                std::map<std::string, std::string>& setAside,
                                                OrganizeRunState& state);
    QCoro::Task<void> applyOrganizedColours(TrackColouring::ColourRequests colours,
                                            const std::vector<std::string>& paletteCells,
                                            const std::vector<std::uint32_t>& storedPalette,
                                            OrganizeRunState& state);

    // The look at the job's session between two steps of the Track menu's deletion.
    QCoro::Task<void> confirmDeletionStep(std::string step);

    TrackNaming& naming_;
    TrackColouring& colouring_;
    RoutingSteps& routingSteps_;
    ImportSteps& importSteps_;
    TrackOperations trackOperations_;
};

} // namespace quenda

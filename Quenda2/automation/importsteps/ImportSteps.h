#pragma once

#include <Quenda2/automation/AutomationServices.h>
#include <Quenda2/automation/DAWAutomation.h>
#include <Quenda2/automation/routing/RoutePreflight.h>
#include <Quenda2/automation/routing/RoutingSteps.h>
#include <Quenda2/automation/templates/ProToolsTemplateTrackMatcher.h>
#include <Quenda2/automation/tracks/TrackColouring.h>
#include <Quenda2/automation/windows/KeyboardSteps.h>
#include <Quenda2/model/ImportPhase.h>
#include <Quenda2/model/Instrument.h>
#include <Quenda2/model/MultiTrackImportData.h>
#include <Quenda2/model/SessionMeter.h>
#include <Quenda2/model/StripSilenceParams.h>

#include <VeltoProToolsKit/bodies/ImportBody.h>

#include <SystemKit/files/FileURL.h>
#include <SystemKit/text/Text.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quenda {

class TrackNaming;

// The steps the import job runs and the organise job runs too for the tracks it adds: template
// data, the Import calls by group and batch, template matching and preset recall, strip silence,
// pans and the finishing tail both jobs end with.
class ImportSteps : public AutomationPart {
public:
    ImportSteps(const AutomationServices& services, KeyboardSteps& keyboardSteps, TrackNaming& naming,
                TrackColouring& colouring, RoutingSteps& routingSteps)
        : AutomationPart(services)
        , keyboardSteps_(keyboardSteps)
        , naming_(naming)
        , colouring_(colouring)
        , routingSteps_(routingSteps)
    {
    }

    // --- Import batches, spot position and the re-stamp warning ---
    // One file to import for one instrument.
    struct ImportItem {
        Instrument instrument;
        std::filesystem::path file;
    };
    using ItemName = std::function<std::string(const ImportItem&)>;

    static std::optional<ptk::TimelineLocation> parseSpotPosition(std::string_view text);
    // "kick" for "Kick_L.wav" and "Kick_R.wav"; none for a name that marks no stereo side.
    static std::optional<std::string> stereoSideBase(std::string_view fileName);
    // The group cut so that the two sides of one stereo source never share a batch.
    static std::vector<std::vector<ImportItem>> importBatches(const std::vector<ImportItem>& group,
                                                              const ItemName& name);
    static constexpr std::string_view restampedFilesText =
        "file(s) carried a unique id already in the session \u2014 Pro Tools re-stamped them and may reuse an "
        "existing take instead of creating a new track";
    static void restampedFilesWarning(std::int64_t count, std::vector<std::string>& warnings);

    // --- Matching created tracks and template lookups ---
    // Per instrument, the index of its created track; by name first, by position when the counts
    // leave no choice.
    static std::vector<std::optional<std::size_t>>
    matchCreatedTracks(const std::vector<std::vector<std::string>>& candidates,
                       const std::vector<std::string>& created);
    static bool createdTrackMatches(std::string_view createdName, const std::vector<std::string>& candidates);
    // Track name -> the session files its clips play, as Pro Tools' session report lists them.
    using TrackSources = std::map<std::string, std::vector<std::string>>;
    // Whether `sourceName`, a file the session plays, is the imported `file`: the same name, Pro
    // Tools' numbered copy of it ("Kick_01.wav") or its conversion (another extension).
    static bool isImportedFile(std::string_view sourceName, const std::filesystem::path& file);
    // The matches a track's name does not confirm (`byName` false), confirmed by the clip the track
    // holds: the created track that plays the item's file, the matched one first; none where no
    // unclaimed created track does.
    static std::vector<std::optional<std::size_t>>
    confirmedByClips(const std::vector<std::optional<std::size_t>>& matches, const std::vector<bool>& byName,
                     const std::vector<std::string>& created, const std::vector<std::filesystem::path>& files,
                     const TrackSources& sources);
    // "Kick.1.2" -> "Kick".
    static std::string strippingCopyNumbers(std::string_view name);
    using NameLookup = std::function<std::optional<std::string>(const Instrument&)>;
    static NameLookup templateTrackLookup(const MultiTrackImportData& data);
    static NameLookup trackPresetLookup(const MultiTrackImportData& data);

    // --- Strip silence ---
    struct StripSilenceEntry {
        std::string trackName;
        StripSilenceParams tuning;
        bool operator==(const StripSilenceEntry&) const = default;
    };
    // One Pro Tools pass per distinct tuning, in order of first appearance; the passes' texts.
    QCoro::Task<std::vector<std::string>> stripSilence(std::vector<StripSilenceEntry> entries);
    // (session track name, tuning) for each track whose category has a tuning, in input order.
    static std::vector<StripSilenceEntry>
    stripSilenceTunings(const std::vector<std::pair<Instrument, std::string>>& tracks,
                        const sk::text::CanonicalMap<StripSilenceParams>& settings);
    // One Strip Silence pass over some tracks; by default Pro Tools' Strip Silence window.
    using StripPass =
        std::function<QCoro::Task<std::vector<std::string>>(std::vector<std::string> trackNames, StripSilenceParams)>;
    // Empty puts Pro Tools' window back (tests).
    void setStripPass(StripPass pass);

    // --- Names of created tracks ---
    // The names a created track may bear for this item: its file's name without extension, the
    // instrument's former name, its name.
    static std::vector<std::string> candidateNames(const ImportItem& item);
    // The tracks' clips' files, read from Pro Tools' session report; none when it cannot be read.
    QCoro::Task<std::optional<TrackSources>> readTrackSources();

    // --- Run state, template data, template matching and preset recall ---
    // The lists the Import calls of a run fill and its finishing tail reads; the import's run
    // state is exactly these, the organise run's state holds them beside its own.
    struct ImportWorkLists {
        sk::text::CanonicalSet sessionTrackNames{}; // every session track known after the calls
        std::vector<RouteAssignment> routeRequests{};
        std::vector<StripSilenceEntry> stripSilenceTracks{};
        std::vector<std::pair<std::string, TrackPan>> panRequests{};
        std::vector<std::string> skipped{};  // instruments that got no track
        std::vector<std::string> warnings{}; // for the user, in step order
        std::set<std::string> templateMatchedNames{};
        std::set<std::string> presetRecalledNames{};
        // The tracks the run's Import calls put into the session, under their current names: what
        // stays there should the run end early.
        std::vector<std::string> createdTracks{};
        // The `filePath`s of the instruments whose files an Import call brought in: a job reopened
        // after a failure leaves them out.
        std::vector<std::string> importedFiles{};
        // The `filePath`s of the Import call sent whose answer, and the job's session after it,
        // have not been read yet: should the run end there (Pro Tools gone, the connection lost,
        // the user's stop), they may be in the session or not.
        std::vector<std::string> mayHaveBeenImportedFiles{};
        // The placement helper track while it is in the session.
        std::optional<std::string> anchorTrack{};
    };
    using ImportRunState = ImportWorkLists;
    // What a run cut off had done: `applied` of `requested` tracks, what it skipped and warned
    // about, and the helper track it could not take away.
    static AutomationOutcome doneSoFar(std::int64_t requested, std::int64_t applied, const ImportWorkLists& lists);
    // (track name, template track) or (track name, track preset).
    using TrackRequest = std::pair<std::string, std::string>;
    // Steps of a job with routes, template or presets; for any other job they do nothing.
    QCoro::Task<std::vector<std::string>> importTemplateData(MultiTrackImportData data, std::vector<ImportPhase> plan,
                                                             ImportProgressHandler progress);
    // The names matched onto template tracks / given their presets.
    QCoro::Task<std::set<std::string>> templateMatch(std::vector<TrackRequest> requests, std::vector<ImportPhase> plan,
                                                     ImportProgressHandler progress, std::vector<std::string>& warnings,
                                                     std::stop_token stop = {});
    QCoro::Task<std::set<std::string>> recallTrackPresets(std::vector<TrackRequest> requests,
                                                          std::optional<std::string> presetsFolder,
                                                          std::vector<ImportPhase> plan, ImportProgressHandler progress,
                                                          std::vector<std::string>& warnings,
                                                          std::stop_token stop = {});

    // --- Audio processing and import groups ---
    // Brings the tracks' files into the session, group by group; the names of the tracks the
    // Import calls created, in creation order. `lists` is the run's.
    QCoro::Task<std::vector<std::string>> processAudio(std::vector<Instrument> tracks, MultiTrackImportData data,
                                                       std::vector<ImportPhase> plan, ImportProgressHandler progress,
                                                       ImportWorkLists& lists, std::stop_token stop = {});
    // The job's strip-silence settings by normalised category; of keys that normalise alike the
    // first in plain character order is kept.
    static std::map<std::string, StripSilenceParams>
    stripSilenceByCategory(const sk::text::CanonicalMap<StripSilenceParams>& settings);
    static ptk::PTSLAudioOperation audioOperation(ImportAudioMode mode);
    // Where the audio lands on the timeline, the same for every Import call of a job.
    struct ImportSpot {
        ptk::PTSLMediaLocation mediaLocation = ptk::PTSLMediaLocation::sessionStart;
        std::optional<ptk::TimelineLocation> timelineLocation{};
        bool operator==(const ImportSpot&) const = default;
    };
    // Logs a spot text it cannot read and falls back to the session start.
    static ImportSpot importSpot(const MultiTrackImportData& data);
    struct ImportGroup {
        std::optional<std::string> destination{}; // a routing folder or a template track
        std::vector<ImportItem> items{};
    };
    // One group per destination (folder resolver first, then template track resolver), in the
    // order their first files appear; files keep their order.
    static std::vector<ImportGroup> importGroups(const std::vector<ImportItem>& items,
                                                 const RoutingSteps::DestinationResolver& folder,
                                                 const RoutingSteps::DestinationResolver& templateTrack);
    // The group's colour runs cut where a file name does not sort strictly after the one before,
    // then so that no call holds both sides of one stereo source: the Import calls, in order.
    static std::vector<std::vector<ImportItem>> importCalls(const std::vector<ImportItem>& group);
    // Both a case-insensitive and a numeric-aware case-insensitive comparison put `name` after
    // `before` ("Take 10" after "Take 9").
    static bool sortsStrictlyAfter(std::string_view name, std::string_view before);

    // --- One Import call ---
    // What every Import call of a run shares.
    struct ImportCallSettings {
        ImportSpot spot{};
        ptk::PTSLAudioOperation audioOperation = ptk::PTSLAudioOperation::copy;
        bool routing = false;
        bool notTrackPresetMode = true;
        bool colouring = true;
        std::vector<std::string> paletteCells{};    // Pro Tools' palette over PTSL; empty: none
        std::vector<std::uint32_t> storedPalette{}; // the kept host palette; empty: none kept
        ClipRenaming clipRenaming = ClipRenaming::none;
        std::map<std::string, StripSilenceParams> stripSilenceByCategory{};
        NameLookup templateFor{}; // empty outside the match-template mode
        NameLookup presetFor{};   // empty outside the track-preset mode
    };
    // What the calls ask of the template matching and the preset recall after them.
    struct ImportRequests {
        std::vector<TrackRequest> templateRequests{};
        std::vector<TrackRequest> presetRequests{};
    };
    // Consecutive items of one colour key ("none" or the built-in cell's "row_column").
    static std::vector<std::vector<ImportItem>> colourRuns(const std::vector<ImportItem>& items);
    // "Kick.wav".
    static std::string pairFileName(const ImportItem& item);
    // One Import call below `anchorName`; the created tracks' names in track-list order, matched
    // ones under their final names. Appends to `requests` and `lists`.
    QCoro::Task<std::vector<std::string>> importColorBatch(std::vector<ImportItem> items,
                                                           std::optional<std::string> anchorName,
                                                           const ImportCallSettings& settings, ImportRequests& requests,
                                                           ImportWorkLists& lists, std::stop_token stop = {});

    // --- The finishing tail both jobs share ---
    struct TailInputs {
        std::vector<RouteAssignment> routeRequests{};
        std::set<std::string> excludedNames{}; // routed by a template track or a preset already
        RoutePreflight routeVerdict{};
        std::vector<std::pair<std::string, TrackPan>> panRequests{};
        sk::text::CanonicalSet heightNames{};
        std::vector<std::string> normalizeTargets{};
        std::vector<StripSilenceEntry> stripSilenceItems{};
        std::int64_t requested = 0;
        std::vector<std::string> skipped{};
        std::vector<std::string> warnings{};
        std::vector<std::string> deletionFailures{};
        KeyboardSteps::KeyboardStepState keyboardState{};
        bool resetsKeyboardStateAfterPan = false; // the import's tail
    };
    // Routing, pan, track height, normalise, strip silence, meter, tempo; the run's outcome.
    // Throws only a cancellation found before the routing.
    QCoro::Task<AutomationOutcome> runFinishingTail(TailInputs inputs, MultiTrackImportData data,
                                                    std::vector<ImportPhase> plan, ImportProgressHandler progress,
                                                    std::stop_token stop = {});
    // "Track height 'medium'", "Meter 6/8", "Tempo 120 BPM".
    static std::string trackHeightLabel(TrackHeight height);
    static std::string meterLabel(const SessionMeter& meter);
    static std::string tempoLabel(double bpm);
    // The tracks panned to the side their stereo file came from; the names that could not be.
    QCoro::Task<std::vector<std::string>> applyTrackPans(std::vector<std::pair<std::string, TrackPan>> requests);

    // --- The import groups stage of processAudio ---
    // What the first stage hands to the second.
    struct ImportStageInputs {
        std::vector<ImportItem> items{}; // one per track, in the editor's order
        RoutingSteps::DestinationResolver folder{};
        RoutingSteps::DestinationResolver templateTrack{};
        std::vector<std::string> paletteCells{}; // empty when Pro Tools gave none
        std::map<std::string, StripSilenceParams> stripSilenceByCategory{};
    };
    // Operation, spot, groups, placement, every group's Import calls, then template matching and
    // preset recall; the created names in creation order. The top-of-session anchor is removed
    // on every way out once it exists, a failed call or a cancellation included.
    QCoro::Task<std::vector<std::string>> importGroupsStage(ImportStageInputs inputs, MultiTrackImportData data,
                                                            std::vector<ImportPhase> plan,
                                                            ImportProgressHandler progress, ImportWorkLists& lists,
                                                            std::stop_token stop = {});
    // One group's Import calls in order: the first below `groupAnchor`, each later one below the
    // last track of the call before. The group's created names.
    QCoro::Task<std::vector<std::string>> importGroup(std::vector<ImportItem> items,
                                                      std::optional<std::string> groupAnchor,
                                                      const ImportCallSettings& settings, ImportRequests& requests,
                                                      ImportWorkLists& lists, std::stop_token stop = {});

    // --- Template matching and preset recall: the Pro Tools drivers they hand work to ---
    // One run of the template track matcher; by default a ProToolsTemplateTrackMatcher's.
    using TemplateMatchRun = std::function<QCoro::Task<ProToolsTemplateTrackMatcher::Result>(
        std::vector<ProToolsTemplateTrackMatcher::Request> requests, std::vector<ImportPhase> plan,
        ImportProgressCallback progress, std::stop_token stop)>;
    // One recall of a preset onto tracks, found from the search folder; throws when it failed. By
    // default a ProToolsTrackPresetRecall's.
    using PresetRecall = std::function<QCoro::Task<void>(std::string presetName, std::vector<std::string> trackNames,
                                                         sk::FileURL searchFolder)>;
    // Closes Pro Tools' acknowledgement dialogs, their texts; by default those of the Pro Tools
    // being driven, none when it has no application element.
    using AcknowledgementDismissal = std::function<std::vector<std::string>()>;
    // Empty puts the default back (tests).
    void setTemplateMatchRun(TemplateMatchRun run);
    void setPresetRecall(PresetRecall recall);
    void setAcknowledgementDismissal(AcknowledgementDismissal dismissal);

private:
    // --- The steps of one Import call, in the order importColorBatch takes them ---
    QCoro::Task<void> selectImportAnchor(const std::string& anchorName);
    // The session's track names before the call: the run's known names and Pro Tools' list.
    QCoro::Task<sk::text::CanonicalSet> trackNamesBeforeImport(const ImportWorkLists& lists);
    // The Import call itself; Pro Tools' warnings.
    QCoro::Task<std::vector<std::string>> importBatchFiles(const std::vector<ImportItem>& items,
                                                           const std::string& importWrite,
                                                           const ImportCallSettings& settings, ImportWorkLists& lists,
                                                           std::stop_token stop);
    // The tracks the call created, in track-list order, from the track list after it.
    QCoro::Task<std::vector<std::string>> readCreatedTracks(const std::vector<ImportItem>& items,
                                                            const std::string& importWrite,
                                                            const sk::text::CanonicalSet& namesBefore,
                                                            ImportWorkLists& lists);
    // The batch's one colour, clicked onto the selection the Import left.
    QCoro::Task<void> paintBatchColourOnSelection(const std::vector<ImportItem>& items,
                                                  const std::vector<std::string>& created,
                                                  const std::vector<std::uint32_t>& storedPalette,
                                                  std::stop_token stop);
    // The name the track was given: its final name, or Pro Tools' when the rename was refused.
    QCoro::Task<std::string> renameMatchedTrack(const std::string& trackName, const std::string& finalName,
                                                ImportWorkLists& lists);
    QCoro::Task<void> renameClipAfterTrack(const ImportItem& item, const std::string& given);
    QCoro::Task<void> applyBatchColours(TrackColouring::ColourRequests colours,
                                        const std::vector<std::string>& colouredNames,
                                        const ImportCallSettings& settings, ImportWorkLists& lists,
                                        std::stop_token stop);

    // --- The steps of importGroupsStage, in order ---
    // The operation fitted to the session's format, the spot, and what every call shares.
    QCoro::Task<ImportCallSettings> importCallSettings(ImportStageInputs& inputs, const MultiTrackImportData& data,
                                                       ImportWorkLists& lists);
    // The track the files without a destination land below; the top-of-session helper track is
    // created here.
    QCoro::Task<std::optional<std::string>> placementAnchor(const MultiTrackImportData& data, ImportWorkLists& lists);
    // Every group's Import calls in order, progress after each group; the created names.
    QCoro::Task<std::vector<std::string>> importEachGroup(const std::vector<ImportGroup>& groups,
                                                          const std::optional<std::string>& anchor,
                                                          const ImportCallSettings& settings, ImportRequests& requests,
                                                          ImportWorkLists& lists, const std::vector<ImportPhase>& plan,
                                                          const ImportProgressHandler& progress, std::int64_t total,
                                                          std::stop_token stop);
    QCoro::Task<void> removeTopOfSessionAnchor(const std::string& anchor, ImportWorkLists& lists,
                                               std::stop_token stop);

    // --- The steps of runFinishingTail, in order ---
    QCoro::Task<RoutingRetryResult> routeTailTracks(std::vector<RouteAssignment> assignments, std::stop_token stop);
    QCoro::Task<void> panTailTracks(TailInputs& inputs);
    QCoro::Task<void> applyTailTrackHeight(TrackHeight height, const sk::text::CanonicalSet& names,
                                           KeyboardSteps::KeyboardStepState& keyboard, std::stop_token stop);
    QCoro::Task<void> normalizeTailTracks(const MultiTrackImportData& data, TailInputs& inputs, std::stop_token stop);
    QCoro::Task<void> stripTailSilence(TailInputs& inputs);
    QCoro::Task<void> setTailSessionMeter(SessionMeter meter, KeyboardSteps::KeyboardStepState& keyboard,
                                          std::stop_token stop);
    QCoro::Task<void> setTailSessionTempo(double bpm, KeyboardSteps::KeyboardStepState& keyboard,
                                          std::stop_token stop);

    KeyboardSteps& keyboardSteps_;
    TrackNaming& naming_;
    TrackColouring& colouring_;
    RoutingSteps& routingSteps_;
    StripPass stripPass_;
    TemplateMatchRun templateMatchRun_;
    PresetRecall presetRecall_;
    AcknowledgementDismissal acknowledgementDismissal_;
};

} // namespace quenda

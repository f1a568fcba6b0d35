#pragma once

#include <Quenda2/automation/AutomationServices.h>
#include <Quenda2/automation/DAWAutomation.h>
#include <Quenda2/automation/import/RoutePreflight.h>
#include <Quenda2/automation/templates/ProToolsTemplateTrackMatcher.h>
#include <Quenda2/automation/tracks/ProToolsStereoCombine.h>
#include <Quenda2/automation/windows/KeyboardStepResult.h>
#include <Quenda2/model/ExportData.h>
#include <Quenda2/model/ImportPhase.h>
#include <Quenda2/model/Instrument.h>
#include <Quenda2/model/MultiTrackImportData.h>
#include <Quenda2/model/RouteOutput.h>
#include <Quenda2/model/SessionMeter.h>
#include <Quenda2/model/StereoTrackPair.h>
#include <Quenda2/model/StripSilenceParams.h>
#include <Quenda2/model/TextRules.h>
#include <Quenda2/routing/ProToolsPalette.h>

#include <VeltoProToolsKit/bodies/ImportBody.h>
#include <VeltoProToolsKit/model/Track.h>

#include <SystemKit/accessibility/Element.h>
#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/files/FileURL.h>
#include <SystemKit/text/Text.h>
#include <SystemKit/time/Clock.h>
#include <SystemKit/time/Sleeper.h>
#include <SystemKit/workspace/Workspace.h>

#include <QUuid>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ptk {
class PTSLClient;
}

namespace quenda {

class AXUIAutomator;
class DAWRouteDiscovery;
class DAWRouting;
class DAWWindowOps;
class ProToolsBounceDialogDriving;
class ProToolsExport;

// The one object through which the application drives Pro Tools for its jobs: import, organise,
// export and the routing retry, over the services it is built with. Main thread: its operations
// suspend at every PTSL or accessibility wait, and no two of them run its code at once.
class ProToolsAutomation final : public DAWAutomation {
public:
    using Element = sk::ax::Element;

    ProToolsAutomation(ptk::PTSLClient& ptsl, AXUIAutomator& ui, DAWRouting& routing, DAWRouteDiscovery& routeDiscovery,
                       DAWWindowOps& windowOps, sk::Sleeper& sleeper = sk::systemSleeper(),
                       sk::Workspace& workspace = sk::Workspace::shared(), const sk::Clock& clock = sk::systemClock(),
                       std::shared_ptr<ProToolsBounceDialogDriving> bounceDialog = nullptr);
    ~ProToolsAutomation() override;
    ProToolsAutomation(const ProToolsAutomation&) = delete;
    ProToolsAutomation& operator=(const ProToolsAutomation&) = delete;

    // The same, shared: whichever thread lets go of it last, it is torn down on the main thread.
    static std::shared_ptr<ProToolsAutomation>
    makeShared(ptk::PTSLClient& ptsl, AXUIAutomator& ui, DAWRouting& routing, DAWRouteDiscovery& routeDiscovery,
               DAWWindowOps& windowOps, sk::Sleeper& sleeper = sk::systemSleeper(),
               sk::Workspace& workspace = sk::Workspace::shared(), const sk::Clock& clock = sk::systemClock(),
               std::shared_ptr<ProToolsBounceDialogDriving> bounceDialog = nullptr);

    ptk::PTSLClient& ptsl() const { return ptsl_; }
    AXUIAutomator& ui() const { return ui_; }
    DAWRouting& routing() const { return routing_; }
    DAWRouteDiscovery& routeDiscovery() const { return routeDiscovery_; }
    DAWWindowOps& windowOps() const { return windowOps_; }
    // Without one given, a ProToolsBounceDialogDriver over `ui`, the sleeper and the workspace.
    ProToolsBounceDialogDriving& bounceDialog() const { return *services_.bounceDialog; }
    // The export road, with its run state and the places a test may put its own work in.
    ProToolsExport& exporting() const { return *export_; }

    // --- DAWAutomation ---
    QCoro::Task<AutomationOutcome> importAudio(MultiTrackImportData data, ImportProgressHandler progress,
                                               std::stop_token stop) override;
    QCoro::Task<RoutingRetryResult> rerunRoutingPass(std::vector<RouteAssignment> assignments) override;
    QCoro::Task<AutomationOutcome> organize(MultiTrackImportData data, ImportProgressHandler progress,
                                            std::stop_token stop) override;
    QCoro::Task<ExportOutcome> exportAudio(ExportData data, ExportProgressHandler progress,
                                           std::stop_token stop) override;

    // --- Track names Pro Tools will accept ---
    // One final name per desired name, in order: none repeats another or a name in use, compared
    // ignoring letter case. A free name stays as it is when it ends in a numeral or is wanted once;
    // every other gets the first free numbered form ("Kick 1", "Tom 1 (2)", "Snare (3)").
    static std::vector<std::string> finalTrackNames(const std::vector<std::string>& desired,
                                                    const sk::text::CanonicalSet& namesInUse);
    // The same rule with the existing names as a list.
    static std::vector<std::string> proposedTrackNames(const std::vector<std::string>& desired,
                                                       const std::vector<std::string>& existing);

    // --- Progress ---
    // After each template group of the matching run: "Matching template tracks (<done> of
    // <total>)…" for the matchingTemplateTracks phase, in the hang marker and to `progress`,
    // counting groups. Nothing when the plan has no such phase.
    static void templateMatchProgress(std::int64_t done, std::int64_t total, const std::vector<ImportPhase>& plan,
                                      const ImportProgressCallback& progress);

    // --- Shared route, category and print functions ---
    // The entries with each key as normalizedVocabularyWord gives it, keys taken in plain character
    // order; entries whose keys become equal are not merged.
    template <class Value>
    static std::vector<std::pair<std::string, Value>>
    normalizedCategoryEntries(const sk::text::CanonicalMap<Value>& entries);
    // (input bus, folder) for each (folder, input bus), in the map's order.
    static std::vector<std::pair<std::string, std::string>>
    invertedEntries(const std::map<std::string, std::string>& entries);
    // "key→value" for each entry, in the map's order.
    static std::vector<std::string> arrowedEntries(const std::map<std::string, std::string>& entries);
    // The first name of each id wins.
    static std::map<QUuid, std::string> namesByInstrumentID(const std::vector<std::pair<QUuid, std::string>>& pairs);

    // --- Route checks for the routing pass ---
    // The routing-folder map is folder name -> input bus.
    static std::vector<std::string> missingRoutes(const std::vector<std::string>& requested,
                                                  const std::vector<RouteOutput>& routes,
                                                  const std::map<std::string, std::string>& folderInputs);
    static std::vector<std::string> unjudgedRoutes(const std::vector<std::string>& requested,
                                                   const std::vector<RouteOutput>& routes,
                                                   const std::map<std::string, std::string>& folderInputs);
    static std::optional<std::string> unverifiedRoutesMessage(const RoutePreflight& verdict);
    static std::vector<RouteAssignment> routableAssignments(const std::vector<RouteAssignment>& assignments,
                                                            const RoutePreflight& verdict,
                                                            const std::set<std::string>& leftOut);
    // The route to apply: a routing folder's input bus (none when it has no readable one), else
    // the route itself.
    static std::optional<std::string> folderInputBus(const std::string& route,
                                                     const std::map<std::string, std::string>& folderInputs);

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
    // "Kick.1.2" -> "Kick".
    static std::string strippingCopyNumbers(std::string_view name);
    static std::map<std::string, std::string> sessionNamesByRequest(const std::vector<std::string>& requested,
                                                                    const std::vector<std::string>& sessionNames);
    using NameLookup = std::function<std::optional<std::string>(const Instrument&)>;
    static NameLookup templateTrackLookup(const MultiTrackImportData& data);
    static NameLookup trackPresetLookup(const MultiTrackImportData& data);
    static std::vector<std::string> lowercasedNames(const std::set<std::string>& names);

    // --- Colour choice, grouping and the None check ---
    struct RGB {
        std::uint8_t red = 0;
        std::uint8_t green = 0;
        std::uint8_t blue = 0;
        bool operator==(const RGB&) const = default;
    };
    static std::optional<RGB> rgbFromHex(std::string_view text);
    // 1-based, as SetTrackColor counts.
    static std::optional<std::int64_t> hostPaletteIndex(std::uint32_t argb, const std::vector<std::string>& hostPalette,
                                                        const std::vector<std::uint32_t>& storedPalette);
    static std::vector<std::pair<std::int64_t, std::vector<std::string>>>
    tracksByColourIndex(const std::vector<std::pair<std::string, std::int64_t>>& tracks);
    static std::vector<std::pair<PaletteCell, std::vector<std::string>>>
    paletteCellGroups(const std::vector<std::pair<std::string, PaletteCell>>& tracks);
    static std::map<std::string, std::uint32_t>
    trackColoursByName(const std::vector<std::pair<std::string, std::uint32_t>>& colours);
    static bool noneColourUnconfirmed(const std::string& trackName, const std::map<std::string, std::uint32_t>& colours,
                                      const std::vector<std::uint32_t>& storedPalette);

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

    // --- Session meter and tempo, through Pro Tools' dialogs ---
    QCoro::Task<KeyboardStepResult> applySessionMeter(std::int64_t beats, std::int64_t noteValue,
                                                      std::stop_token stop = {});
    QCoro::Task<KeyboardStepResult> applySessionTempo(double bpm, std::stop_token stop = {});
    // One value into one control of the Change Meter dialog: click, select all, type, Return.
    // False when Pro Tools lost the front before a click or a burst of keys: nothing more was sent.
    QCoro::Task<bool> typeIntoMeterField(std::string text, std::string identifier, bool nearLeftClick, Element dialog,
                                         std::stop_token stop = {});
    // The dialog's controls, logged for the first dialog of the process only.
    static void logChangeMeterControls(const Element& dialog, std::stop_token stop = {});
    // Makes the next dialog's controls logged again (tests).
    static void resetChangeMeterControlsLogged();

    // --- Pro Tools window search and element description ---
    static std::optional<Element> findMeterWindow(const Element& application);
    static std::optional<Element> findTempoWindow(const Element& application);
    // "#2 role='AXTextField' title='' desc='' id='' value='4' pos=812,340 size=40x22".
    static std::string describeElement(std::int64_t index, const Element& element);
    // Whole parts of both, joined by the separator.
    static std::string formatCoordinatePair(double first, double second, char separator);

    // --- Session track-name pairing ---
    // Per wanted name, the session name it denotes, each session name given out once.
    static std::vector<std::optional<std::string>> matchSessionNames(const std::vector<std::string>& wanted,
                                                                     const std::vector<std::string>& sessionNames);
    struct TracksToDelete {
        std::vector<std::string> names;    // session audio tracks to delete
        std::vector<std::string> notFound; // "<name> (not found)"
        bool operator==(const TracksToDelete&) const = default;
    };
    static TracksToDelete resolveTracksToDelete(const std::vector<std::string>& namesToDelete,
                                                const std::vector<ptk::Track>& sessionTracks);

    // --- Routing-folder match ---
    // `folderInputs` is input bus -> folder name.
    static std::optional<std::string> matchRouteToFolder(const std::string& route,
                                                         const std::set<std::string>& folderNames,
                                                         const std::map<std::string, std::string>& folderInputs);

    // --- Colour Palette window painting ---
    // For tracks PTSL cannot colour: select them over PTSL, click one cell of Pro Tools' Color
    // Palette window (left open for the caller to close) and read the colours back over PTSL.
    // `storedPalette` is the host palette kept in the user defaults (ProToolsPalette::storedPalette);
    // empty when none is kept. A stop only shortens the pauses: every step still runs.
    struct PaintItem {
        std::string trackName;
        std::uint32_t argb = 0; // the wanted colour
        bool operator==(const PaintItem&) const = default;
    };
    // The names not confirmed, cell by cell in row-then-column order, in item order within a cell.
    QCoro::Task<std::vector<std::string>>
    paintViaPalette(std::vector<PaintItem> items, std::vector<std::uint32_t> storedPalette, std::stop_token stop = {});
    // One cell for these tracks, clicked at most twice; the names confirmed in the cell's colour.
    QCoro::Task<std::set<std::string>> paintPaletteCell(std::vector<std::string> trackNames, PaletteCell cell,
                                                        std::stop_token stop = {});
    // Pro Tools' None for these tracks with one press; the names not confirmed as None, in order.
    QCoro::Task<std::vector<std::string>> paintNoneViaPalette(std::vector<std::string> trackNames,
                                                              std::vector<std::uint32_t> storedPalette,
                                                              std::stop_token stop = {});

    // --- Keyboard-driven finishing steps ---
    // A run's record of the keyboard-driven steps that did not do their work. Once Pro Tools has
    // refused the focus, no later keyboard-driven step of the run is attempted.
    struct KeyboardStepState {
        std::vector<std::string> notApplied{};
        bool focusRefused = false;
        bool operator==(const KeyboardStepState&) const = default;
    };
    // The keys a step may press, by their virtual key codes.
    enum class SteppingKey : std::uint16_t {
        upArrow = 126,
        downArrow = 125,
        rightArrow = 124,
        returnKey = 36,
        keypadEnter = 76,
        escape = 53,
        tab = 48,
        a = 0,
        period = 47,
        w = 13,
        deleteKey = 51,
    };
    // Control and Option held: Pro Tools' shortcut for one track height taller or shorter.
    static constexpr std::uint64_t trackHeightModifiers = 0x40000 | 0x80000;
    using KeyboardStep = std::function<QCoro::Task<KeyboardStepResult>()>;

    // Runs the step unless an earlier one was refused the focus, and records in `state` what it
    // did not do. `state` lives as long as the run.
    QCoro::Task<void> keyboardStepGate(std::string label, KeyboardStepState& state, KeyboardStep step);
    QCoro::Task<KeyboardStepResult> applyTrackHeightStep(TrackHeight height, sk::text::CanonicalSet names,
                                                         std::stop_token stop = {});
    // The named tracks selected, then stepped down to Pro Tools' smallest height and up from there.
    QCoro::Task<KeyboardStepResult> applyTrackHeight(TrackHeight height, std::vector<std::string> names,
                                                     std::stop_token stop = {});
    // Each press to the HID tap while Pro Tools is in front, 20 ms apart. False when Pro Tools was
    // not in front before a press: that press and the rest were not sent.
    QCoro::Task<bool> sendKeyRepeatedly(SteppingKey key, std::int64_t count, std::uint64_t modifiers,
                                        std::stop_token stop = {});
    // AudioSuite Normalize over the tracks at the job's ceiling; nothing without a ceiling or tracks.
    QCoro::Task<std::vector<std::string>> normalizeLevels(std::vector<std::string> tracks, MultiTrackImportData data,
                                                          std::stop_token stop = {});
    QCoro::Task<KeyboardStepResult> applySessionMeterStep(std::int64_t beats, std::int64_t noteValue,
                                                          std::stop_token stop = {});
    QCoro::Task<KeyboardStepResult> applySessionTempoStep(double bpm, std::stop_token stop = {});

    // --- Track colour over PTSL ---
    // Pro Tools' track colour palette, read once per run and kept under "proToolsColorPalette" in
    // `defaults` when it has entries; empty when the read fails (the kept copy stays as it was).
    QCoro::Task<std::vector<std::string>> trackColorPalette(sk::UserDefaults& defaults);
    // One SetTrackColor for the tracks; index -1 is Pro Tools' None, painted through the Color
    // Palette window when refused (confirmed against `storedPalette`, as paintNoneViaPalette).
    // The names that did not get the colour; `label` names the job in log lines.
    QCoro::Task<std::vector<std::string>> applyTrackColours(std::int64_t colourIndex,
                                                            std::vector<std::string> trackNames, std::string label,
                                                            std::vector<std::uint32_t> storedPalette,
                                                            std::stop_token stop = {});
    // Logs what Pro Tools reports for the first track of the first group; decides nothing.
    QCoro::Task<void> verifyTrackColours(std::vector<std::pair<std::int64_t, std::vector<std::string>>> groups,
                                         std::vector<std::string> palette);

    // --- Renaming and the top-of-session anchor track ---
    // Renames one track; when Pro Tools refuses, once more under the first free numbered form of
    // the desired name. Returns the name the track now bears and keeps `sessionNames` (the
    // session's names in their own case) current. Throws the retry's error, the set unchanged.
    QCoro::Task<std::string> renameTrack(std::string currentName, std::string desiredName,
                                         sk::text::CanonicalSet& sessionNames);
    // The names a created track may bear for this item: its file's name without extension, the
    // instrument's former name, its name.
    static std::vector<std::string> candidateNames(const ImportItem& item);

    // A temporary mono track at the very top of the session, selected to put new tracks there.
    static constexpr std::string_view anchorPrefix = "Quenda Anchor";
    static constexpr std::string_view leftoverAnchorName = "qN DELETE ME";
    // The anchor's name as Pro Tools reports it; none when it could not be made. Never throws.
    QCoro::Task<std::optional<std::string>> createAnchorTrack();
    // The first session track whose name begins with the anchor prefix. Never throws.
    QCoro::Task<std::optional<std::string>> findAnchorTrack();
    // Three attempts 400 ms apart, one more under the name the session shows; a track that stays
    // is renamed "qN DELETE ME" and a warning naming it is appended. Never throws; `stop` only
    // shortens the pauses.
    QCoro::Task<void> deleteAnchorTrack(std::string name, std::vector<std::string>& warnings,
                                        std::stop_token stop = {});
    // " '00:00:10:00' (TLType_TimeCode)".
    static std::string timelineLocationText(const ptk::TimelineLocation& location);

    // --- The import job ---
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
    };
    using ImportRunState = ImportWorkLists;
    // (track name, template track) or (track name, track preset).
    using TrackRequest = std::pair<std::string, std::string>;
    using DestinationResolver = std::function<std::optional<std::string>(const Instrument&)>;

    // The run without the registration: template data, route preflight, the audio, the tail.
    QCoro::Task<AutomationOutcome> importBody(MultiTrackImportData data, std::vector<ImportPhase> plan,
                                              ImportProgressHandler progress, std::stop_token stop = {});
    // Steps of a job with routes, template or presets; for any other job they do nothing.
    QCoro::Task<std::vector<std::string>> importTemplateData(MultiTrackImportData data, std::vector<ImportPhase> plan,
                                                             ImportProgressHandler progress);
    // Whether every route the job asks for exists in the session; throws CoreError invalidState
    // naming the missing ones when the catalogue was read whole. `stop` reaches the catalogue read.
    QCoro::Task<RoutePreflight> preflightRoutes(MultiTrackImportData data, std::stop_token stop = {});
    QCoro::Task<DestinationResolver> folderResolver(MultiTrackImportData data);
    QCoro::Task<DestinationResolver> templateTrackResolver(MultiTrackImportData data);
    // The names matched onto template tracks / given their presets.
    QCoro::Task<std::set<std::string>> templateMatch(std::vector<TrackRequest> requests, std::vector<ImportPhase> plan,
                                                     ImportProgressHandler progress, std::vector<std::string>& warnings,
                                                     std::stop_token stop = {});
    QCoro::Task<std::set<std::string>> recallTrackPresets(std::vector<TrackRequest> requests,
                                                          std::optional<std::string> presetsFolder,
                                                          std::vector<ImportPhase> plan, ImportProgressHandler progress,
                                                          std::vector<std::string>& warnings,
                                                          std::stop_token stop = {});
    // Each assignment's track to its route (a routing folder's input bus for a folder), one
    // destination at a time; what could not be routed. Never throws; a stop ends it between
    // destinations with what it has.
    QCoro::Task<RoutingRetryResult> routingPass(std::vector<RouteAssignment> assignments, std::stop_token stop = {});
    // The routing folder one file's track belongs in, from the session's routing folders and the
    // map of input bus -> folder; logs its answer.
    static std::optional<std::string> folderForRoute(const Instrument& track, const std::set<std::string>& folderNames,
                                                     const std::map<std::string, std::string>& folderByInputBus);
    // (name before, temporary name) for each row set aside before a template's session data came in.
    using RenamePair = std::pair<std::string, std::string>;
    // Gives every row set aside its name back; a warning naming those that kept a temporary name.
    // Never throws.
    QCoro::Task<void> restoreTemporaryNames(std::vector<RenamePair> pairs, std::vector<std::string>& warnings);

    // One step's progress: the hang marker and one report, only when the plan holds the phase.
    static void reportPhaseProgress(ImportPhase phase, const std::string& detail, std::int64_t done, std::int64_t total,
                                    const std::vector<ImportPhase>& plan, const ImportProgressCallback& progress);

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
                                                 const DestinationResolver& folder,
                                                 const DestinationResolver& templateTrack);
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
        KeyboardStepState keyboardState{};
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

    // The user defaults the palette is kept in; an in-memory set until the application gives its own.
    void setUserDefaults(sk::UserDefaults& defaults)
    {
        defaults_ = &defaults;
        services_.defaults = &defaults;
    }
    sk::UserDefaults& userDefaults() const { return *defaults_; }

    // --- The import groups stage of processAudio ---
    // What the first stage hands to the second.
    struct ImportStageInputs {
        std::vector<ImportItem> items{}; // one per track, in the editor's order
        DestinationResolver folder{};
        DestinationResolver templateTrack{};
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

    // --- The organise job ---
    // One organise run's working state: the import's lists, which the added tracks' import fills,
    // beside the organise steps' own. Lives for the run only.
    struct OrganizeRunState : ImportWorkLists {
        std::vector<std::string> deletionFailures{};
        RoutePreflight routeVerdict{};
        std::vector<ptk::Track> sessionTracks{}; // as read once, before anything changed
        std::set<std::string> removedNames{};    // the tracks the run deleted
        std::vector<StereoTrackPair> foldedPairs{};
        // Each editor track with a session track, in editor order, with the name that track bears
        // after the renames.
        std::vector<std::pair<Instrument, std::string>> organizedTracks{};
        std::vector<TrackRequest> templateRequests{};
        std::vector<TrackRequest> presetRequests{};
        std::vector<Instrument> addedTracks{};          // editor tracks the session lacks
        std::vector<std::string> importedAddedTracks{}; // the tracks their import created
        KeyboardStepState keyboardState{};
    };
    // Template data, route preflight, one read of the session's tracks, removed tracks, stereo
    // pairs, renames and colours, added tracks, presets, folders, order, then the finishing tail.
    QCoro::Task<AutomationOutcome> organizeBody(MultiTrackImportData data, std::vector<ImportPhase> plan,
                                                ImportProgressHandler progress, std::stop_token stop = {});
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
    static std::vector<RenamePair> renameSetAsides(const std::vector<std::pair<std::string, std::string>>& renames);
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

    // --- Colours a run decides on, and the passes that apply them ---
    struct ColourRequests {
        std::vector<std::pair<std::string, std::int64_t>> byIndex{}; // Pro Tools' palette; -1 is None
        std::vector<PaintItem> paletteColours{};                     // through the Color Palette window
        std::vector<std::string> paletteNones{};                     // None through the window
    };
    // Where one track's colour goes: nothing for an instrument without a colour (opaque black)
    // unless `colouring` is off, which asks for None; a colour that shows as None asks for None;
    // by index when Pro Tools' palette has the colour, else through the window.
    static void requestTrackColour(const Instrument& instrument, const std::string& trackName, bool colouring,
                                   const std::vector<std::string>& paletteCells,
                                   const std::vector<std::uint32_t>& storedPalette, ColourRequests& requests);
    // The window passes, one SetTrackColor per index (None first), the diagnostic read, the
    // palette window closed. "Colour — <name>" in `warnings` for each track not confirmed;
    // `area` begins the log lines and labels the commands ("importAudio", "organize").
    QCoro::Task<void> applyColourRequests(ColourRequests requests, std::string area,
                                          std::vector<std::string> paletteCells,
                                          std::vector<std::uint32_t> storedPalette, std::vector<std::string>& warnings,
                                          std::stop_token stop = {});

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
    QCoro::Task<void> deleteTracks(std::vector<std::string> names);
    QCoro::Task<ProToolsStereoCombine::CombineResult>
    combinePairs(std::vector<StereoTrackPair> pairs, std::vector<ptk::Track> tracks, std::stop_token stop = {});
    QCoro::Task<std::vector<std::string>> placeInFolder(std::vector<std::string> tracks, std::string folder);
    QCoro::Task<std::vector<std::string>> reorderToEditorOrder(std::vector<std::string> desired);

private:
    ptk::PTSLClient& ptsl_;
    AXUIAutomator& ui_;
    DAWRouting& routing_;
    DAWRouteDiscovery& routeDiscovery_;
    DAWWindowOps& windowOps_;
    sk::Sleeper& sleeper_;
    sk::Workspace& workspace_;
    const sk::Clock& clock_;
    StripPass stripPass_;
    std::unique_ptr<sk::UserDefaults> ownDefaults_;
    sk::UserDefaults* defaults_ = nullptr;
    TemplateMatchRun templateMatchRun_;
    PresetRecall presetRecall_;
    AcknowledgementDismissal acknowledgementDismissal_;
    TrackOperations trackOperations_;
    AutomationServices services_;
    std::unique_ptr<ProToolsExport> export_;
};

template <class Value>
std::vector<std::pair<std::string, Value>>
ProToolsAutomation::normalizedCategoryEntries(const sk::text::CanonicalMap<Value>& entries)
{
    std::vector<const typename sk::text::CanonicalMap<Value>::value_type*> ordered;
    ordered.reserve(entries.size());
    for (const auto& entry : entries) {
        ordered.push_back(&entry);
    }
    std::sort(ordered.begin(), ordered.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    std::vector<std::pair<std::string, Value>> normalized;
    normalized.reserve(ordered.size());
    for (const auto* entry : ordered) {
        normalized.emplace_back(normalizedVocabularyWord(entry->first), entry->second);
    }
    return normalized;
}

} // namespace quenda

#pragma once

// The one model behind the export screens: it loads the session open in Pro Tools for export
// (tracks, markers, routing), derives its prints from the session, the export categories and the
// print library's favourites, keeps the published prints list and its selection, edits prints
// through the print editor's draft, checks mix sources and routing, re-reads tracks and routing
// on request, makes prints from the Pro Tools selection for the print shortcuts, and builds the
// export job the screens commit. Main thread only; long work is asynchronous and re-entry is
// guarded by flags and by `loadGeneration`, never by locks.
//
// The operations live in several files: ProToolsExportSessionViewModel.cpp (state, configuration),
// ...Loading.cpp (the session load and the prints derived at load), ...Refresh.cpp (track and
// routing re-reads), ...Drafts.cpp (the print editor's draft), ...PrintList.cpp (the prints list,
// its edits, selection and favourites, shortcut prints), ...Settings.cpp (run settings, mix
// sources, warnings, commit checks, screen entry and resumption) and ...Payload.cpp (the job).

#include <Quenda2/automation/routing/DAWRouteDiscovery.h>
#include <Quenda2/exportmodel/CategoryTrackResolution.h>
#include <Quenda2/exportmodel/ExportCommitSink.h>
#include <Quenda2/exportmodel/TrackOutline.h>
#include <Quenda2/model/ExportCategory.h>
#include <Quenda2/model/ExportData.h>
#include <Quenda2/model/ExportFormat.h>
#include <Quenda2/model/MarkerRange.h>
#include <Quenda2/model/Print.h>
#include <Quenda2/model/PrintImportPlan.h>
#include <Quenda2/model/RouteOutput.h>
#include <Quenda2/model/TrackIO.h>

#include <VeltoProToolsKit/model/PTSLMemoryLocation.h>
#include <VeltoProToolsKit/model/SessionImport.h>
#include <VeltoProToolsKit/model/SessionInfo.h>
#include <VeltoProToolsKit/model/Track.h>

#include <QCoro/QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace sk {
class Clock;
class UserDefaults;
class Workspace;
} // namespace sk

namespace ptk {
class PTSLClient;
}

namespace quenda {

class DAWWindowOps;
class PrintLibraryManager;
class SessionManager;
class SettingsManaging;
class TrackNamingService;

// What a print made from the Pro Tools selection for a print shortcut came to.
enum class ShortcutPrintOutcome { created, failed, noSelection, cancelled };

// The print editor's working copy, observed by the editor itself.
class PrintDraftStore;

// The format a new audio format (of the run or of a print) starts as: WAV, 24 bit, 44100 Hz,
// audio tail on, nothing else.
MultipleAudioFormat newExportAudioFormat();

// Where the loading of the open session stands; `failed` carries the message for the user.
struct ExportSessionPhase {
    enum class Kind { idle, loadingSession, ready, failed };
    Kind kind = Kind::idle;
    std::string message{}; // only for `failed`

    static ExportSessionPhase idle() { return {}; }
    static ExportSessionPhase loadingSession() { return {Kind::loadingSession, {}}; }
    static ExportSessionPhase ready() { return {Kind::ready, {}}; }
    static ExportSessionPhase failed(std::string message) { return {Kind::failed, std::move(message)}; }
    bool operator==(const ExportSessionPhase&) const = default;
};

// Whether the editor creates a print (`editing` none) or edits the print it holds.
struct PrintEditorMode {
    std::optional<Print> editing{};

    static PrintEditorMode create() { return {}; }
    static PrintEditorMode edit(Print print) { return {std::move(print)}; }
    bool isEdit() const { return editing.has_value(); }
    bool operator==(const PrintEditorMode&) const = default;
};

// Which tracks the print editor's track picker lists; `allCases` in this order.
enum class ExportTrackVisibility { all, active, hidden };

// What part of the session a print covers: two time texts as typed, a marker range, or the
// whole session.
struct PrintTimeRange {
    std::string start{};
    std::string stop{};
    bool operator==(const PrintTimeRange&) const = default;
};
struct PrintWholeSession {
    bool operator==(const PrintWholeSession&) const = default;
};
using PrintRangeChoice = std::variant<PrintTimeRange, MarkerRange, PrintWholeSession>;

// The print being created or edited.
struct PrintDraft {
    std::string name{};
    std::set<std::string> trackNames{}; // exact track names
    PrintLayout layout = PrintLayout::interleaved;
    Mode mode = Mode::solo;
    std::optional<RouteOutput> mixSource{};
    std::optional<std::vector<MultipleAudioFormat>> formatOverrides{}; // none: the run's formats
    PrintRangeChoice range = PrintTimeRange{};
    bool addToFavorites = false;
    std::set<std::string> categoryIDs{};
    bool isWholeMix = false;

    // Field by field (routes by name and type).
    bool operator==(const PrintDraft&) const = default;
};

// The run's export settings.
struct ExportSettingsDraft {
    std::string baseFileName{};
    std::string fileSuffix{};
    NamingStyle namingStyle = NamingStyle::titleCased;
    Method method = Method::offline;
    std::optional<RouteOutput> mixSource{};
    std::vector<MultipleAudioFormat> formats{newExportAudioFormat()};
    bool addToProject = false;
    PrintImportPosition addToProjectPosition = PrintImportPosition::sessionStart;
    ExportLocation location{false, {}, false};

    bool operator==(const ExportSettingsDraft&) const = default;
};

// A stored mix source the session lacks and the route used instead, by name and as routes.
struct MixSourceFallback {
    std::string from{};
    std::string to{};
    bool operator==(const MixSourceFallback&) const = default;
};
struct AppliedMixSourceFallback {
    RouteOutput from{};
    RouteOutput to{};
    bool operator==(const AppliedMixSourceFallback&) const = default;
};

// The job the export screens commit: the payload, its title and its subtitle.
struct ExportJobHandOff {
    ExportJobPayload payload{};
    std::string title{};
    std::string subtitle{};
    bool operator==(const ExportJobHandOff&) const = default;
};

// The route catalogue and the routing folders' input buses, read under the I/O Setup gate.
struct ExportRoutingCatalogue {
    DiscoveredRoutes routes{};
    RoutingFolderInputs folderInputs{};
};

class ProToolsExportSessionViewModel : public QObject {
    Q_OBJECT

public:
    // --- Nested values (declared beside the class) ----------------------------------------------

    using Phase = ExportSessionPhase;
    using EditorMode = PrintEditorMode;
    using TrackVisibility = ExportTrackVisibility;
    static constexpr TrackVisibility allTrackVisibilities[] = {TrackVisibility::all, TrackVisibility::active,
                                                               TrackVisibility::hidden};
    using TrackOutlineRow = quenda::TrackOutlineRow;
    using DraftCategoryOffer = quenda::DraftCategoryOffer;
    using TimeRange = PrintTimeRange;
    using WholeSession = PrintWholeSession;
    using RangeChoice = PrintRangeChoice;
    using PrintDraft = quenda::PrintDraft;
    using SettingsDraft = ExportSettingsDraft;
    using MixSourceFallback = quenda::MixSourceFallback;
    using AppliedMixSourceFallback = quenda::AppliedMixSourceFallback;
    using JobHandOff = ExportJobHandOff;
    using RoutingCatalogue = ExportRoutingCatalogue;

    // The services the model uses, built by the export screen from the service container. The
    // pointed-to services must outlive the model (or the next configure).
    struct Dependencies {
        SessionManager* sessionManager = nullptr;
        SettingsManaging* settings = nullptr;
        PrintLibraryManager* printLibrary = nullptr;
        ExportCommitSink commit{};
        DAWRouteDiscovery* routeDiscovery = nullptr;
        ptk::PTSLClient* ptsl = nullptr;
        TrackNamingService* naming = nullptr;
        DAWWindowOps* windowOps = nullptr; // optional
        // The stored default destination folder is read from these; null: none is set.
        sk::UserDefaults* defaults = nullptr;
        // The bundle version of the running Pro Tools; none when it does not run or cannot be
        // read. Empty: SystemInfo::runningProTools, then SystemInfo::lsappinfoBundleVersion.
        std::function<std::optional<std::string>()> runningProToolsVersion{};
        // The load's timings; null: the system clock.
        sk::Clock* clock = nullptr;
    };

    // The draft a new print starts from.
    static PrintDraft emptyDraft() { return {}; }

    explicit ProToolsExportSessionViewModel(QObject* parent = nullptr);
    ~ProToolsExportSessionViewModel() override;

    // --- Published state (each setter tells its signal, also for an equal value) ----------------

    const Phase& phase() const { return phase_; }
    void setPhase(Phase phase);
    const std::vector<Print>& prints() const { return prints_; }
    void setPrints(std::vector<Print> prints);
    const std::set<QUuid>& selectedPrintIDs() const { return selectedPrintIDs_; }
    void setSelectedPrintIDs(std::set<QUuid> ids);
    const std::vector<ptk::Track>& sessionTracks() const { return sessionTracks_; }
    // Also rebuilds draftTrackOutline for the current visibility.
    void setSessionTracks(std::vector<ptk::Track> tracks);
    TrackVisibility trackVisibility() const { return trackVisibility_; }
    // Runs trackVisibilityChanged with the previous value.
    void setTrackVisibility(TrackVisibility visibility);
    const std::vector<TrackOutlineRow>& draftTrackOutline() const { return draftTrackOutline_; }
    void setDraftTrackOutline(std::vector<TrackOutlineRow> rows);
    const std::vector<RouteOutput>& routes() const { return routes_; }
    void setRoutes(std::vector<RouteOutput> routes);
    const std::map<std::string, std::string>& folderInputs() const { return folderInputs_; }
    void setFolderInputs(std::map<std::string, std::string> inputs);
    const std::map<std::string, std::string>& trackOutputs() const { return trackOutputs_; }
    void setTrackOutputs(std::map<std::string, std::string> outputs);
    const std::map<std::string, TrackIO>& trackIO() const { return trackIO_; }
    void setTrackIO(std::map<std::string, TrackIO> io);
    bool routesLoading() const { return routesLoading_; }
    void setRoutesLoading(bool loading);
    const std::vector<MarkerOption>& markers() const { return markers_; }
    void setMarkers(std::vector<MarkerOption> markers);
    bool isLoadingMarkers() const { return isLoadingMarkers_; }
    void setIsLoadingMarkers(bool loading);
    const std::map<std::int64_t, std::string>& markerStartTimes() const { return markerStartTimes_; }
    void setMarkerStartTimes(std::map<std::int64_t, std::string> times);
    const SettingsDraft& settings() const { return settings_; }
    void setSettings(SettingsDraft settings);
    bool isMixSourceUserChosen() const { return isMixSourceUserChosen_; }
    void setIsMixSourceUserChosen(bool chosen);
    const std::optional<MixSourceFallback>& mixSourceFallback() const { return mixSourceFallback_; }
    void setMixSourceFallback(std::optional<MixSourceFallback> fallback);
    bool isEditorPresented() const { return isEditorPresented_; }
    void setIsEditorPresented(bool presented);
    const std::optional<QUuid>& lastCreatedPrintID() const { return lastCreatedPrintID_; }
    void setLastCreatedPrintID(std::optional<QUuid> id);
    const EditorMode& editorMode() const { return editorMode_; }
    void setEditorMode(EditorMode mode);
    bool isFavoritesExpanded() const { return isFavoritesExpanded_; }
    void setIsFavoritesExpanded(bool expanded);
    bool isCustomExpanded() const { return isCustomExpanded_; }
    void setIsCustomExpanded(bool expanded);
    const std::optional<std::string>& presetError() const { return presetError_; }
    void setPresetError(std::optional<std::string> error);
    const std::optional<ptk::SessionInfo>& loadedSession() const { return loadedSession_; }
    void setLoadedSession(std::optional<ptk::SessionInfo> session);
    const std::optional<ptk::SessionInfo>& openSession() const { return openSession_; }
    void setOpenSession(std::optional<ptk::SessionInfo> session);
    const std::optional<PrintImportPlan::Report>& printImportReport() const { return printImportReport_; }
    void setPrintImportReport(std::optional<PrintImportPlan::Report> report);
    // A sentence saying Pro Tools could not be read (its registration at load, or the memory
    // locations at a refresh), so that an empty screen is not taken for an empty session; none
    // after a read that worked.
    const std::optional<std::string>& proToolsReadNotice() const { return proToolsReadNotice_; }
    void setProToolsReadNotice(std::optional<std::string> notice);
    // Set while the last routing read found no routes: what it could not read, and that nothing
    // that needs the routes was checked.
    const std::optional<std::string>& routingReadNotice() const { return routingReadNotice_; }
    void setRoutingReadNotice(std::optional<std::string> notice);

    // --- Bookkeeping (no screen reads these directly) ---------------------------------------------

    bool mixSourceIsSessionDefault() const { return mixSourceIsSessionDefault_; }
    void setMixSourceIsSessionDefault(bool isDefault) { mixSourceIsSessionDefault_ = isDefault; }
    const std::optional<AppliedMixSourceFallback>& appliedMixSourceFallback() const
    {
        return appliedMixSourceFallback_;
    }
    void setAppliedMixSourceFallback(std::optional<AppliedMixSourceFallback> fallback)
    {
        appliedMixSourceFallback_ = std::move(fallback);
    }
    PrintDraftStore& draftStore() const { return *draftStore_; }
    // The draft of draftStore.
    const PrintDraft& draft() const;
    const std::optional<QUuid>& printsAnchor() const { return printsAnchor_; }
    void setPrintsAnchor(std::optional<QUuid> anchor) { printsAnchor_ = anchor; }
    const std::optional<std::string>& draftAnchor() const { return draftAnchor_; }
    void setDraftAnchor(std::optional<std::string> anchor) { draftAnchor_ = std::move(anchor); }
    const std::optional<Dependencies>& deps() const { return deps_; }
    const std::vector<Print>& sessionPrints() const { return sessionPrints_; }
    void setSessionPrints(std::vector<Print> prints) { sessionPrints_ = std::move(prints); }
    const std::vector<Print>& categoryPrints() const { return categoryPrints_; }
    void setCategoryPrints(std::vector<Print> prints) { categoryPrints_ = std::move(prints); }
    const std::map<QUuid, std::set<std::string>>& favoriteSessionTracks() const { return favoriteSessionTracks_; }
    void setFavoriteSessionTracks(std::map<QUuid, std::set<std::string>> tracks)
    {
        favoriteSessionTracks_ = std::move(tracks);
    }
    std::int64_t loadGeneration() const { return loadGeneration_; }
    const std::optional<std::vector<MultipleAudioFormat>>& formatsAsSeeded() const { return formatsAsSeeded_; }
    void setFormatsAsSeeded(std::optional<std::vector<MultipleAudioFormat>> formats)
    {
        formatsAsSeeded_ = std::move(formats);
    }
    bool isRefreshingTracks() const { return isRefreshingTracks_; }

    // Whether two readings name one session: the same session file when both have a path, else
    // the same name (a session never saved).
    static bool isSameSession(const ptk::SessionInfo& a, const ptk::SessionInfo& b);

    // The settings' export categories and source mode; without dependencies none and `routing`.
    std::vector<ExportCategory> exportCategories() const;
    ExportCategorySourceMode categorySourceMode() const;

    // --- Configuration --------------------------------------------------------------------------

    // Stores the services (replacing earlier ones), copies the session manager's current session
    // into openSession and follows its later changes (equal values skipped). Loads nothing.
    void configure(Dependencies dependencies);

    // === Loading (the session load and the prints derived at load) ===============================

    // Loads the open session for export. Never throws.
    QCoro::Task<void> loadSession();
    // The open session's arrangement through the session manager's repository; empty without
    // dependencies. Throws what the repository throws.
    QCoro::Task<std::vector<ptk::SessionTrackImport>> sessionArrangement();
    // None while trackIO is empty; otherwise the names the print preview concerns.
    std::optional<std::pair<std::vector<std::string>, bool>> previewTrackNames(const Print& print) const;
    // None while trackIO is empty; otherwise the names of the session tracks the print covers.
    std::optional<std::vector<std::string>> printTracks(const Print& print) const;

    // The tracks read from Pro Tools without inactive ones and those inside inactive folders.
    static std::vector<ptk::Track> exportableTracks(const std::vector<ptk::Track>& tracks);
    // The markers among the memory locations, in order, and their start times by number (the
    // first of equal numbers wins).
    static std::vector<MarkerOption> markerOptions(const std::vector<ptk::PTSLMemoryLocation>& locations);
    static std::map<std::int64_t, std::string>
    startTimesByMarker(const std::vector<ptk::PTSLMemoryLocation>& locations);
    // Each print with the tracks no longer in `names` dropped, unless none would remain.
    static std::vector<Print> pruneMissingTracks(const std::vector<Print>& prints, const std::set<std::string>& names);
    // The formats with the session's sample rate and bit depth.
    static std::vector<MultipleAudioFormat> formatsForSession(const std::vector<MultipleAudioFormat>& formats,
                                                              std::int64_t sampleRate, std::int64_t bitDepth);

    // Favourites re-anchored on the export categories (dropped ones left out), and one of them.
    static std::vector<Print> reanchorFavorites(const std::vector<Print>& favorites,
                                                const std::vector<ExportCategory>& categories);
    static std::optional<Print> reanchorFavorite(const Print& print, const std::set<std::string>& shippedMixNames,
                                                 const std::vector<ExportCategory>& categories);
    // The derived print with the id of the category print of the same identity, if any.
    Print keepingCategoryPrintID(Print derived) const;

    // --- Loading: the loader's own additions (owned by the loading's author) ---

    // === Refresh (tracks, I/O and routing) =========================================================

    // Re-reads the tracks and memory locations; only while ready, not already re-reading, and
    // with the loaded session still open. Never throws.
    QCoro::Task<void> rereadTracks();
    // Re-reads the I/O paths and the routing catalogue. Never throws.
    QCoro::Task<void> rereadRouting();
    // rereadRouting when no routes are known yet.
    QCoro::Task<void> ensureRoutesRead();
    // Opens or closes the named folder tracks. Never throws.
    QCoro::Task<void> setFoldersOpen(std::vector<std::string> trackNames, bool open);
    // Waits for the I/O Setup gate, reads every route, releases the gate, then reads the routing
    // folders' inputs.
    static QCoro::Task<RoutingCatalogue> readRoutingCatalogue(DAWRouteDiscovery& discovery);
    // For each track with an output, that output.
    static std::map<std::string, std::string> trackOutputsOf(const std::map<std::string, TrackIO>& trackIO);

    // --- Refresh: the refresh's own additions (owned by the refresh's author) ---

    // === The print editor's draft ================================================================

    void beginCreatePrint();
    void beginEditPrint(const Print& print);
    // Commits the draft as a new print or the edited print's update and closes the editor.
    void saveDraft();
    // Whether the draft may be saved as a favourite.
    bool validateDraft() const;
    void addDraftFormat();
    void removeDraftFormat(std::int64_t index);
    // The source a print without its own mix source will use.
    std::optional<RouteOutput> draftInheritedSource() const;
    // The choices of the mix-source pickers.
    std::vector<RouteOutput> mixSourceOptions() const;

    DraftCategoryOffer draftCategoryOffer(const ExportCategory& category) const;
    static bool isUsable(const DraftCategoryOffer& offer);
    static std::string mixSourceCaption(const DraftCategoryOffer& offer);
    static std::string categorySourceCaption(const DraftCategoryOffer& offer);
    void toggleDraftCategory(const std::string& id);
    void addDraftCategory(const std::vector<std::string>& ids);
    void removeDraftCategory(const std::vector<std::string>& ids);
    // A click in the track tree; `order`: the rows' names in display order (none: trackOutline).
    void selectDraftTracks(const std::string& name, bool extendFromAnchor,
                           const std::optional<std::vector<std::string>>& order = std::nullopt);
    void addDraftTracks(const std::vector<std::string>& names);
    void removeDraftTracks(const std::set<std::string>& names);
    std::vector<ptk::Track> trackOutline() const;
    std::int64_t selectedOutlineTrackCount() const;

    // The session tracks the track tree shows under trackVisibility, and those not hidden.
    std::vector<ptk::Track> tracksForVisibility() const;
    std::vector<ptk::Track> visibleSessionTracks() const;
    // The export categories the draft's track set amounts to, or none.
    std::optional<std::vector<ExportCategory>> draftMatchedCategories() const;
    // Pro Tools' timeline selection (in, out), or none. Never throws.
    QCoro::Task<std::optional<std::pair<std::string, std::string>>> readProToolsSelection();

    // --- Drafts: the draft editor's own additions (owned by the drafts' author) ---

    // === The prints list =========================================================================

    // Rebuilds the published prints from the session prints, the favourites and the category
    // prints; keeps only listed ids selected.
    void rebuildPrintList();
    std::vector<Print> favoritePrints() const;
    std::vector<Print> customPrints() const;
    void toggleFavorite(const QUuid& id);
    void renamePrint(const QUuid& id, const std::string& name);
    void setPrintMixSource(const std::optional<RouteOutput>& route, const QUuid& id);
    void togglePrintMode(const QUuid& id);
    void togglePrintIndividualTracks(const QUuid& id);
    void removePrints(const std::set<QUuid>& ids);
    void replacePrint(const Print& old, const Print& replacement);
    static Print modeToggled(const Print& print);
    static std::optional<Print> individualToggled(const Print& print);
    std::optional<Print> withNewName(const Print& print, const std::string& name) const;
    void setAllPrintsSelected(bool selected);
    std::vector<QUuid> printIDsInListOrder() const;
    void togglePrintSelection(const QUuid& id, bool extend);
    bool areAllPrintsSelected() const;
    // The session's prints and favourite track sets brought up to date with the list.
    void syncSessionPrints();
    // What a shortcut print came to: for `created` the base name (before any suffix) and the
    // number of tracks, for `failed` the message for the user.
    struct ShortcutPrintResult {
        ShortcutPrintOutcome outcome = ShortcutPrintOutcome::failed;
        std::string name{};
        std::int64_t trackCount = 0;
        std::string message{};
        bool operator==(const ShortcutPrintResult&) const = default;
    };
    // A print from the Pro Tools selection for a print shortcut. Never throws.
    QCoro::Task<ShortcutPrintResult>
    createShortcutPrint(ptk::PTSLClient& ptsl, bool individual, bool solo, bool fullMix,
                        std::function<QCoro::Task<std::optional<std::string>>()> askName);
    // The name, or the name with "_1", "_2", ... until no print has it (ignoring case).
    static std::string uniquePrintName(const std::string& name, const std::vector<Print>& prints);
    // The index a new print gets: the number of listed prints, or the first one after it whose
    // "Print <n>" no listed print goes by (an unnamed one keeps its number when prints before it
    // leave, or when a reopened job brings it back).
    std::int64_t newPrintIndex() const;

    // --- Prints list: the list's own additions (owned by the prints list's author) ---

    // === Run settings, mix sources, checks and the job ===========================================

    void setMixSource(const std::optional<RouteOutput>& route);
    void addSettingsFormat();
    void removeSettingsFormat(std::int64_t index);
    std::optional<std::string> defaultExportFolder() const;
    std::string mixSourceOverridesNote() const;
    bool routesKnown() const;
    std::vector<RouteOutput> sortedActiveRoutes() const;
    std::set<std::string> sessionTrackNameSet() const;
    std::optional<std::string> mixSourceWarning() const;
    std::optional<std::string> printMixSourceWarning(const Print& print) const;
    std::vector<std::string> printIssuesSummary() const;
    std::optional<std::string> commitProblem() const;
    std::vector<Print> printsWithoutMixSource() const;
    std::vector<std::string> unavailableMixSources() const;
    std::optional<std::string> sessionSwitchNotice() const;
    // False only when the running Pro Tools' version reads as older than 26.11.
    bool canBounceFromChosenSource() const;

    void enterExportScreen();
    void restoreExportData(const ExportData& data);
    void reresolveMixSourceDefault();
    void matchFormatsToSession();
    static SettingsDraft settingsDraftFromExportData(const ExportData& data, const sk::UserDefaults* defaults);
    static bool isUserChosenMixSource(const std::optional<RouteOutput>& route);

    std::optional<JobHandOff> makeJobPayload() const;
    // The selected prints in list order, each as listed (an unnamed one keeps its list number).
    std::optional<ExportData> selectedExportData() const;
    ExportData makeExportData(const std::vector<Print>& prints) const;
    // "Process all": the job to the sink's runAll, else its runNow.
    void runNow();
    // The job to the sink's enqueue; its title, or none when nothing was handed over.
    std::optional<std::string> enqueue();

    // --- Settings and the job: their own additions (owned by the settings' author) ---

    // The bundle version of the Pro Tools running in `workspace`; none when none runs or it gave
    // no version. What canBounceFromChosenSource asks of the process's workspace when the
    // dependencies bring no reader of their own.
    static std::optional<std::string> runningProToolsBundleVersion(sk::Workspace& workspace);

    // Why the prints cannot be handed over while Pro Tools has another session open than the one
    // they were read from (or none, or one was opened since a load that found none): a job would
    // bounce them from the wrong session. None while the loaded session is still the open one.
    std::optional<std::string> sessionMismatchProblem() const;

Q_SIGNALS:
    void phaseChanged();
    void printsChanged();
    void selectedPrintIDsChanged();
    void sessionTracksChanged();
    void trackVisibilityChanged();
    void draftTrackOutlineChanged();
    void routesChanged();
    void folderInputsChanged();
    void trackOutputsChanged();
    void trackIOChanged();
    void routesLoadingChanged();
    void markersChanged();
    void isLoadingMarkersChanged();
    void markerStartTimesChanged();
    void settingsChanged();
    void isMixSourceUserChosenChanged();
    void mixSourceFallbackChanged();
    void isEditorPresentedChanged();
    void lastCreatedPrintIDChanged();
    void editorModeChanged();
    void isFavoritesExpandedChanged();
    void isCustomExpandedChanged();
    void presetErrorChanged();
    void loadedSessionChanged();
    void openSessionChanged();
    void printImportReportChanged();
    void proToolsReadNoticeChanged();
    void routingReadNoticeChanged();

private:
    // Rebuilds draftTrackOutline and, leaving `active`, widens the draft by its hidden tracks.
    void visibilityChanged(TrackVisibility previous);
    // The draft of draftStore replaced.
    void writeDraft(PrintDraft draft);

    // --- Private additions: each author adds below their own heading only ---
    // Loading:
    // The tracks with the naming category the classifier reads from each name (none: empty).
    static std::vector<ptk::Track> withNamingCategories(std::vector<ptk::Track> tracks,
                                                        const TrackNamingService* naming);
    // A duration for the timing logs, e.g. "0.123 s".
    static std::string elapsedSecondsText(double seconds);
    // The load's steps before its first await: shipped favourites, seeded category prints, favourites re-anchored.
    void preparePrintSourcesForLoad(const Dependencies& deps);
    // The load's steps after the routes: dismissed ids tidied, category prints derived and logged.
    void deriveCategoryPrintsAfterLoad(const Dependencies& deps);
    // Refresh:
    // The names of the closed folder tracks as Pro Tools shows them now; empty when they cannot be read.
    static QCoro::Task<std::vector<std::string>> closedFolderNamesNow(ptk::PTSLClient& ptsl);
    // Drafts:
    // Prints list:
    // Settings and the job:

    Phase phase_{};
    std::vector<Print> prints_;
    std::set<QUuid> selectedPrintIDs_;
    std::vector<ptk::Track> sessionTracks_;
    TrackVisibility trackVisibility_ = TrackVisibility::active;
    std::vector<TrackOutlineRow> draftTrackOutline_;
    std::vector<RouteOutput> routes_;
    std::map<std::string, std::string> folderInputs_;
    std::map<std::string, std::string> trackOutputs_;
    std::map<std::string, TrackIO> trackIO_;
    bool routesLoading_ = false;
    std::vector<MarkerOption> markers_;
    bool isLoadingMarkers_ = false;
    std::map<std::int64_t, std::string> markerStartTimes_;
    SettingsDraft settings_{};
    bool isMixSourceUserChosen_ = false;
    bool mixSourceIsSessionDefault_ = false;
    std::optional<MixSourceFallback> mixSourceFallback_;
    std::optional<AppliedMixSourceFallback> appliedMixSourceFallback_;
    bool isEditorPresented_ = false;
    std::optional<QUuid> lastCreatedPrintID_;
    EditorMode editorMode_{};
    PrintDraftStore* draftStore_ = nullptr; // a child of this object
    bool isFavoritesExpanded_ = true;
    bool isCustomExpanded_ = true;
    std::optional<std::string> presetError_;
    std::optional<QUuid> printsAnchor_;
    std::optional<std::string> draftAnchor_;
    std::optional<Dependencies> deps_;
    std::vector<Print> sessionPrints_;
    std::vector<Print> categoryPrints_;
    std::map<QUuid, std::set<std::string>> favoriteSessionTracks_;
    std::optional<ptk::SessionInfo> loadedSession_;
    std::optional<ptk::SessionInfo> openSession_;
    QMetaObject::Connection openSessionSubscription_;
    std::int64_t loadGeneration_ = 0;
    std::optional<PrintImportPlan::Report> printImportReport_;
    std::optional<std::vector<MultipleAudioFormat>> formatsAsSeeded_;
    bool isRefreshingTracks_ = false;
    std::optional<std::string> proToolsReadNotice_;
    std::optional<std::string> routingReadNotice_;
    // The session the routing (routes, folder inputs, track outputs and I/O) was read from.
    std::optional<ptk::SessionInfo> routingReadFor_;
};

class PrintDraftStore : public QObject {
    Q_OBJECT

public:
    explicit PrintDraftStore(QObject* parent = nullptr) : QObject(parent) {}

    const ProToolsExportSessionViewModel::PrintDraft& draft() const { return draft_; }
    void setDraft(ProToolsExportSessionViewModel::PrintDraft draft)
    {
        draft_ = std::move(draft);
        emit draftChanged();
    }

Q_SIGNALS:
    void draftChanged();

private:
    ProToolsExportSessionViewModel::PrintDraft draft_{};
};

} // namespace quenda

#pragma once
// The import screen's model: where an import or organise run goes (destination), where its audio
// lands in time and in the track list (placement), which route, template track or track preset
// each editor track gets (routing), and at commit the queued job those choices become. Main
// thread. Its state is read through state(); every operation that changes it emits changed(),
// once for a whole ChangeBatch. The main window holds it as its ImportSessionModel and the
// toolbar's routing tools as their ImportRoutingSource; their signals follow every changed().
#include <Quenda2/automation/routing/DAWRouteDiscovery.h>
#include <Quenda2/importmodel/ImportChoices.h>
#include <Quenda2/importmodel/ImportSessionModel.h>
#include <Quenda2/importmodel/ImportSessionTypes.h>
#include <Quenda2/importmodel/SpotPosition.h>
#include <Quenda2/model/AppState.h>
#include <Quenda2/model/AudioClassification.h>
#include <Quenda2/model/ImportDestination.h>
#include <Quenda2/model/Instrument.h>
#include <Quenda2/model/MarkerRange.h>
#include <Quenda2/model/PlacementAnchor.h>
#include <Quenda2/queue/QueueJob.h>
#include <Quenda2/queue/QueueJobResumption.h>
#include <Quenda2/settings/ImportCategoryDefault.h>
#include <Quenda2/settings/ImportDefaults.h>
#include <Quenda2/settings/ImportRecords.h>
#include <Quenda2/settings/SettingsEnums.h>
#include <Quenda2/templates/ProToolsTemplateContent.h>
#include <SystemKit/concurrency/TaskHandle.h>
#include <vEditorEngine/document/Tempo.h>
#include <vEditorEngine/document/Track.h>

#include <QObject>
#include <QUuid>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace sk {
class UserDefaults;
}

namespace quenda {

class OfferedRoutes;

class ProToolsImportSessionViewModel : public ImportSessionModel {
    Q_OBJECT

public:
    using TemplateTrack = ProToolsTemplateContent::TemplateTrack;
    using Path = std::filesystem::path;

    static constexpr std::string_view importsTemplateTracksKey = "panel.import.importsTemplateTracks";

    // Reads the remembered template-tracks choice and the default destination folder from
    // `defaults`, which must outlive the model.
    explicit ProToolsImportSessionViewModel(sk::UserDefaults& defaults, QObject* parent = nullptr);
    ~ProToolsImportSessionViewModel() override;

    // The screen's state. It changes only through the operations below, which tell the watchers;
    // tests and the gallery's fixtures set it directly through ImportSessionStateAccess.
    struct State {
        // --- The catalogue of routes ---
        std::vector<RouteOutput> availableRoutes;
        std::map<std::string, std::string> discoveredFolders; // folder name -> input bus
        std::map<std::string, std::string> templateFolders;
        std::vector<RouteOutput> plannedSessionRoutes;
        bool isDiscoveringRoutes = false;
        // --- Placement ---
        ImportationType importType = ImportationType::sessionStart;
        std::optional<std::string> timelineSelection;
        bool didTimelineSelectionReadFail = false;
        PlaceTracksType placeTracksType = PlaceTracksType::inRoutingFolder;
        std::vector<MarkerOption> markers;
        std::optional<MarkerOption> selectedMarker;
        bool didMarkersReadFail = false;
        std::string spotPosition;
        std::map<std::int64_t, std::string> markerStartTimes;
        // --- Destination ---
        std::string sessionFileName;
        DestinationType destinationSession = DestinationType::newSession;
        std::vector<PlacementAnchor> sessionPlacementAnchors;
        bool isLoadingPlacementAnchors = false;
        std::optional<std::string> placementAnchorError;
        std::optional<PlacementAnchor> selectedPlacementAnchor;
        std::optional<std::string> placementAnchorSessionKey;
        std::optional<std::string> pendingPlacementAnchorName;
        std::optional<Path> destinationFolder;
        std::optional<Path> existingSessionURL;
        std::optional<Path> settingsTemplateURL;
        std::optional<std::string> settingsTemplateName;
        // --- Routing and the settings it follows ---
        std::vector<TemplateTrack> templateTracks;
        std::map<QUuid, std::string> templateTrackByTrack;
        ImportMode placementMode = ImportMode::routing;
        std::vector<ImportCategoryDefault> templateCategories;
        ImportAudioMode importAudioMode = ImportAudioMode::copyAndConvert;
        ve::Tempo editorTempo{};
        std::optional<ImportSource> source;
        std::optional<std::string> liveSessionName;
        bool hasSeededDestination = false;
        TrackTable<RouteOutput> selectedRoutes;
        RoutePrefillReport prefillReport;
        std::optional<RoutePrefillReport> loggedPrefillSummary;
        std::optional<PrefillAuthority> lastPrefillAuthority;
        std::set<QUuid> routingSelection;
        std::optional<QUuid> routingAnchor;
        std::optional<TemplateSessionMismatch> templateSessionMismatch;
        std::vector<std::string> missingResumedDestinations;
        bool judgesResumedChoicesOnNextCatalogue = false;
        std::optional<Path> openSessionPath;
    };
    const State& state() const { return state_; }

    // Many changes, their watchers told once: while a batch is open the model holds its changed()
    // back, and the outermost batch's end emits it once if anything changed.
    class ChangeBatch {
    public:
        explicit ChangeBatch(ProToolsImportSessionViewModel& model);
        ~ChangeBatch();
        ChangeBatch(const ChangeBatch&) = delete;
        ChangeBatch& operator=(const ChangeBatch&) = delete;

    private:
        ProToolsImportSessionViewModel& model_;
    };

    bool importsTemplateTracks() const { return importsTemplateTracks_; }
    // Remembered at once for the next pass.
    void setImportsTemplateTracks(bool imports);
    // The screen's choice of destination type: the automatic seeding stops overriding it.
    void chooseDestination(DestinationType type);

    // --- Destination ---
    std::optional<std::string> sessionNameProblem() const;
    std::optional<Path> plannedSessionFileURL() const;
    bool existingSessionIsOpen() const;
    bool plannedSessionIsOpen() const;
    std::optional<ImportDestination> importDestination(bool allowsCurrentSession) const;
    std::string destinationSummary(bool allowsCurrentSession) const;
    void seedDestination(bool sessionIsOpen, bool proToolsIsRunning, bool settingsTemplateIsSet);
    void applyImportDefaults(const std::optional<std::string>& templateSourcePath,
                             const std::optional<std::string>& templateName, ImportMode mode,
                             const std::vector<RouteOutput>& templateRoutes,
                             const std::vector<TemplateTrack>& tracks,
                             const std::vector<ImportCategoryDefault>& categories);
    void setLiveSessionName(const std::optional<std::string>& name);
    void setOpenSessionPath(const std::optional<Path>& path);
    void setImportAudioMode(ImportAudioMode mode);
    void setEditorTempo(const ve::Tempo& tempo);
    // The screen's choices, each told to the watchers as it is made (equal values too).
    void setSessionFileName(const std::string& name);
    void setDestinationFolder(const Path& folder);
    void setExistingSessionURL(const Path& url);
    // The settings' folder choice; the placement falls back to an allowed choice when it changes.
    bool moveIntoMatchingFolders() const { return moveIntoMatchingFolders_; }
    void setMoveIntoMatchingFolders(bool moves);
    // The track presets found in the settings' presets folder (their names).
    const std::vector<std::string>& trackPresets() const { return trackPresets_; }
    const std::optional<std::string>& trackPresetsFolderPath() const { return trackPresetsFolderPath_; }
    void setTrackPresets(const std::optional<std::string>& folderPath, std::vector<std::string> names);

    // --- Placement ---
    void applyMarkers(std::vector<MarkerOption> newMarkers, std::map<std::int64_t, std::string> startTimes);
    // A failed read leaves no markers and says so, rather than claiming the session has none.
    void applyMarkersReadFailure();
    // The screen's placement choices, each told to the watchers as it is made (equal values too).
    void setImportType(ImportationType type);
    void setSelectedMarker(const MarkerOption& marker);
    void setPlaceTracksType(PlaceTracksType type);
    void setSelectedPlacementAnchor(const PlacementAnchor& anchor);
    void setSpotPosition(const std::string& position);
    void applyTimelineSelection(const std::optional<std::string>& start, const std::string& end, bool readFailed);
    std::optional<std::string> unmatchedMarkerPosition() const;
    bool beginPlacementAnchorLoad(const std::string& sessionKey, bool force);
    void finishPlacementAnchorLoad(const std::variant<std::vector<PlacementAnchor>, std::string>& result,
                                   const std::string& sessionKey);
    // A read whose task was cancelled stores nothing but lets the next read for the key start.
    void abandonPlacementAnchorLoad(const std::string& sessionKey);
    void restorePlacementAnchor(const std::optional<std::string>& name);
    void clearPlacementAnchors();
    void keepPlacementAllowed();
    // Below a Track only while a session's track list was asked for.
    static std::vector<PlaceTracksType> placeTracksChoices(bool hasSessionKey);

    // --- Routing rows ---
    void selectRoutingRow(const QUuid& trackID, RoutingClickKind kind, const std::vector<QUuid>& orderedIDs);
    void pruneRoutingSelection(const std::set<QUuid>& ids);
    const std::set<QUuid>& routingSelection() const override { return state_.routingSelection; }
    // The selection as the toolbar's tools set it; the anchor is told only when it moves.
    void setRoutingSelection(std::set<QUuid> selection) override;
    void setRoutingAnchor(std::optional<QUuid> anchor) override;
    std::optional<QUuid> firstSelectedTrack(const std::vector<QUuid>& orderedIDs) const;
    void assignRouteToSelection(std::optional<RouteOutput> route) override;
    void assignTemplateDestinationToSelection(const std::string& name);
    void dropExplicitDestinations(const std::set<QUuid>& ids);
    // One row's own route (none: it loses its route) or template track, apart from the selection.
    void setRouteForTrack(const QUuid& trackID, const std::optional<RouteOutput>& route);
    void setTemplateTrackForTrack(const QUuid& trackID, const std::string& name);
    ImportDestinationKind destinationKind() const;
    std::string templateDestination(const ve::Track& track) const;
    int tracksWithoutDestination(const std::vector<ve::Track>& tracks) const;
    std::vector<TemplateTrack> templateTrackChoices() const;
    std::vector<TemplateTrack> sessionTracksAsTemplateTracks() const;
    bool showsTemplateTracksCard(AppState screen) const;

    // --- Route catalogue ---
    bool destinationIsTemplateBacked() const;
    bool usesPlannedSessionRoutes() const;
    bool routesComeFromTemplate() const;
    DestinationReadability destinationReadability() const;
    std::vector<RouteOutput> routeCatalogue() const;
    std::map<std::string, std::string> folderCatalogue() const;
    // The routes the destination offers: the catalogue, "Out 1-2" alone, or none.
    std::vector<RouteOutput> offeredRoutes() const;
    // The offered routes, then the folders no route names. The list is the model's own: a later
    // call after the routes changed updates it in place.
    const std::vector<RouteOutput>& routeChoices() const override;
    bool isDiscoveringRoutes() const override { return state_.isDiscoveringRoutes; }
    std::optional<sk::TaskHandle<void>> loadRouteCatalogueIfNeeded(DAWRouteDiscovery& discovery);
    QCoro::Task<bool> rescanRoutes(DAWRouteDiscovery& discovery, std::stop_token stop = {});
    void cancelRouteDiscovery();
    std::int64_t discoveryGeneration() const { return discoveryGeneration_; }

    // --- Route prefill and template check ---
    void prefillRoutes(const std::vector<ve::Track>& tracks, const std::vector<ImportCategoryDefault>& categories);
    void dropPrefilledRoutes();
    void dropUnhonourablePicks();
    std::optional<RoutePrefillReport::RouteFallback> routeFallback(const QUuid& trackID) const;
    void checkTemplateAgainstSession();
    static RoutePrefillReport computeRoutePrefill(const std::vector<ve::Track>& tracks,
                                                  const std::vector<ImportCategoryDefault>& categories,
                                                  const std::vector<RouteOutput>& routes,
                                                  const std::map<std::string, std::string>& folders);

    // --- Lifecycle ---
    void resetForNewSession() override;
    void judgeResumedChoices();
    // A reopened job's routes and template tracks (found among `tracks` by name), its session
    // name, placement and anchor; what the reopened session does not offer is judged against its
    // first catalogue.
    void applyResumption(const QueueJobResumption& resumption, const std::vector<ve::Track>& tracks);
    // The same with the editor's tracks as the tracks source gives them now (none without one).
    void applyResumption(const QueueJobResumption& resumption) override;
    // The editor's tracks, read when the window reopens a job; empty: no tracks.
    void setEditorTracks(std::function<std::vector<ve::Track>()> tracks) { editorTracks_ = std::move(tracks); }
    ProToolsImportSessionViewModel* importScreenModel() override { return this; }

    // --- The job ---
    struct JobInputs {
        std::optional<std::string> sessionPath;
        ImportDefaults settings;
        std::optional<double> sessionTempoBPM;
        std::optional<SessionMeter> sessionMeter;
        std::vector<std::string> tracksToDelete;
        std::vector<StereoTrackPair> stereoPairs;
        std::map<Path, FakeToMono> stereoVerdicts;
        std::map<Path, Path> originalFiles;
        std::map<Path, StereoContentAction> stereoActions;
        std::map<Path, AudioClassification> classifications;
    };
    std::optional<ImportJobPayload> makeJobPayload(const std::vector<ve::Track>& tracks, AppState screen,
                                                   bool allowsCurrentSession, const JobInputs& inputs) const;
    bool isPlacementIncomplete() const;
    sk::text::CanonicalMap<StripSilenceParams>
    makeStripSilenceParams(const std::vector<ImportCategoryDefault>& categories) const;
    sk::text::CanonicalMap<std::string> makeTemplateTrackByCategory(const std::vector<ImportCategoryDefault>& categories,
                                                                    ImportMode mode) const;
    std::optional<std::string> markerSpotLocation() const;
    std::optional<std::string> typedSpotLocation() const;

signals:
    void changed();

private:
    friend struct ImportSessionStateAccess;

    // changed() now, or at the end of the open batch.
    void notifyChanged();
    void judgeRoutes(const std::vector<RouteOutput>& offered, const std::map<std::string, std::string>& folders,
                     std::set<std::string>& cleared);
    PrefillAuthority currentAuthority() const;
    // The offered routes with their keys, made again only once what they come from has changed.
    const OfferedRoutes& offered() const;
    // The prefill's report over the offered routes: made again only when the tracks (their ids and
    // category names), the categories or the offered routes differ from the last call's.
    const RoutePrefillReport& prefillOverOffered(const std::vector<ve::Track>& tracks,
                                                 const std::vector<ImportCategoryDefault>& categories,
                                                 const OfferedRoutes& routes);

    // What the last prefill read, and what it made of it.
    struct PrefillMemo {
        std::vector<std::pair<QUuid, std::string>> tracks;
        std::vector<ImportCategoryDefault> categories;
        std::uint64_t offeredGeneration = 0;
        RoutePrefillReport report;
    };

    State state_;
    sk::UserDefaults& defaults_;
    bool importsTemplateTracks_ = false;
    bool moveIntoMatchingFolders_ = true;
    std::vector<std::string> trackPresets_;
    std::optional<std::string> trackPresetsFolderPath_;
    int openBatches_ = 0;
    bool changedInBatch_ = false;
    std::optional<sk::TaskHandle<void>> discoveryTask_;
    std::int64_t discoveryGeneration_ = 0;
    mutable std::unique_ptr<OfferedRoutes> offered_;
    mutable std::uint64_t offeredGeneration_ = 0; // counts the times offered_ was made
    std::optional<PrefillMemo> prefillMemo_;
    std::function<std::vector<ve::Track>()> editorTracks_;
};

} // namespace quenda

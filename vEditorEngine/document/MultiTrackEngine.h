#pragma once

// The multitrack editor's document and controller in one: tracks and clips, the selections, mute,
// solo and faders, markers, tempo and grid, loop and follow, and a snapshot undo history; it drives
// one multitrack player. Main thread only, its destruction included.
//
// Every published property notifies on every assignment, equal or not, after storing the value.
// The document properties (tracks, markers, mutedTrackIDs, soloedTrackIDs, faderDB) run a hook
// after the notification, with the previous value, which records the undo step; the hook of
// tracks also renumbers the tracks' indexes and rebuilds the lane peaks. Views write through the
// same setters, so the hooks run for them too.
//
// Work that outlives the engine (a load, a flush, an undo commit, a tempo pass) holds it weakly
// and touches nothing once it is gone.

#include <vEditorEngine/audio/AudioFileLoading.h>
#include <vEditorEngine/audio/MultiTrackPlaying.h>
#include <vEditorEngine/audio/TempoDetector.h>
#include <vEditorEngine/audio/TrackDecodeGate.h>
#include <vEditorEngine/document/BackgroundWork.h>
#include <vEditorEngine/document/GridDivision.h>
#include <vEditorEngine/document/KeyBindings.h>
#include <vEditorEngine/document/Marker.h>
#include <vEditorEngine/document/Placement.h>
#include <vEditorEngine/document/ResolvedClip.h>
#include <vEditorEngine/document/Tempo.h>
#include <vEditorEngine/document/TimeRange.h>
#include <vEditorEngine/document/TimelineSnapshot.h>
#include <vEditorEngine/document/Track.h>

#include <SystemKit/concurrency/TaskHandle.h>
#include <SystemKit/files/FileURL.h>
#include <SystemKit/time/Clock.h>
#include <SystemKit/time/Sleeper.h>

#include <QCoro/QCoroTask>
#include <QMetaType>
#include <QObject>
#include <QUuid>

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace ve {

using TrackList = std::vector<Track>;
using MarkerList = std::vector<Marker>;
using TrackIDSet = std::set<QUuid>;
using OptionalID = std::optional<QUuid>;
using DecibelsByTrack = std::map<QUuid, float>;
using OptionalTimeRange = std::optional<TimeRange>;
using OptionalTempoEstimate = std::optional<TempoEstimate>;
using OptionalText = std::optional<std::string>;
using LoadError = std::exception_ptr; // null: none

// Where the engine reads time, waits, and sends its blocking work. Defaults: the system clock and
// sleeper, decodes on as many low-priority threads as the decode width, analyses on one.
struct MultiTrackEngineServices {
    sk::Clock* clock = nullptr;
    sk::Sleeper* sleeper = nullptr;
    std::shared_ptr<BackgroundRunner> decodeRunner;
    std::shared_ptr<BackgroundRunner> analysisRunner;
    TempoAnalysis tempoAnalysis; // empty: analyseTempo
};

class MultiTrackEngine : public QObject {
    Q_OBJECT
    Q_PROPERTY(ve::TrackList tracks READ tracks WRITE setTracks NOTIFY tracksChanged)
    Q_PROPERTY(
        ve::OptionalID selectedTrackID READ selectedTrackID WRITE setSelectedTrackID NOTIFY selectedTrackIDChanged)
    Q_PROPERTY(
        ve::TrackIDSet selectedTrackIDs READ selectedTrackIDs WRITE setSelectedTrackIDs NOTIFY selectedTrackIDsChanged)
    Q_PROPERTY(ve::OptionalID selectedClipID READ selectedClipID WRITE setSelectedClipID NOTIFY selectedClipIDChanged)
    Q_PROPERTY(ve::LoadError loadError READ loadError WRITE setLoadError NOTIFY loadErrorChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying WRITE setIsPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(ve::TrackIDSet mutedTrackIDs READ mutedTrackIDs WRITE setMutedTrackIDs NOTIFY mutedTrackIDsChanged)
    Q_PROPERTY(ve::TrackIDSet soloedTrackIDs READ soloedTrackIDs WRITE setSoloedTrackIDs NOTIFY soloedTrackIDsChanged)
    Q_PROPERTY(ve::DecibelsByTrack faderDB READ faderDB WRITE setFaderDB NOTIFY faderDBChanged)
    Q_PROPERTY(float waveformDisplayScale READ waveformDisplayScale WRITE setWaveformDisplayScale NOTIFY
                   waveformDisplayScaleChanged)
    Q_PROPERTY(ve::OptionalTimeRange selection READ selection WRITE setSelection NOTIFY selectionChanged)
    Q_PROPERTY(bool isLooping READ isLooping WRITE setIsLooping NOTIFY isLoopingChanged)
    Q_PROPERTY(bool isFollowingPlayhead READ isFollowingPlayhead WRITE setIsFollowingPlayhead NOTIFY
                   isFollowingPlayheadChanged)
    Q_PROPERTY(ve::MarkerList markers READ markers WRITE setMarkers NOTIFY markersChanged)
    Q_PROPERTY(double snapInterval READ snapInterval WRITE assignSnapInterval NOTIFY snapIntervalChanged)
    Q_PROPERTY(bool isSnapEnabled READ isSnapEnabled WRITE setIsSnapEnabled NOTIFY isSnapEnabledChanged)
    Q_PROPERTY(ve::Tempo tempo READ tempo WRITE setTempo NOTIFY tempoChanged)
    Q_PROPERTY(ve::MultiTrackEngine::GridMode gridMode READ gridMode WRITE setGridMode NOTIFY gridModeChanged)
    Q_PROPERTY(ve::GridDivision gridDivision READ gridDivision WRITE setGridDivision NOTIFY gridDivisionChanged)
    Q_PROPERTY(
        ve::MultiTrackEngine::TempoSource tempoSource READ tempoSource WRITE setTempoSource NOTIFY tempoSourceChanged)
    Q_PROPERTY(
        ve::OptionalTempoEstimate tempoEstimate READ tempoEstimate WRITE setTempoEstimate NOTIFY tempoEstimateChanged)
    Q_PROPERTY(bool isDetectingTempo READ isDetectingTempo WRITE setIsDetectingTempo NOTIFY isDetectingTempoChanged)
    Q_PROPERTY(bool canUndo READ canUndo WRITE setCanUndo NOTIFY canUndoChanged)
    Q_PROPERTY(bool canRedo READ canRedo WRITE setCanRedo NOTIFY canRedoChanged)
    Q_PROPERTY(ve::OptionalText undoActionName READ undoActionName WRITE setUndoActionName NOTIFY undoActionNameChanged)
    Q_PROPERTY(ve::OptionalText redoActionName READ redoActionName WRITE setRedoActionName NOTIFY redoActionNameChanged)

public:
    enum class GridMode { seconds, musical };
    Q_ENUM(GridMode)
    enum class TempoSource { none, detected, user };
    Q_ENUM(TempoSource)

    using Services = MultiTrackEngineServices;

    // decodeBatchWidth below 1 counts as 1; the gate gets that many permits. Calls nothing on the
    // player.
    MultiTrackEngine(std::shared_ptr<const AudioFileLoading> loader, std::shared_ptr<MultiTrackPlaying> player,
                     std::int64_t baseBinSize, std::int64_t decodeBatchWidth, Services services = {},
                     QObject* parent = nullptr);
    ~MultiTrackEngine() override;

    // ---- State and lifecycle ----------------------------------------------------------------

    const TrackList& tracks() const { return tracks_; }
    void setTracks(TrackList tracks);
    // Counted at every change of the track list, for readers that keep what they read of it.
    std::int64_t tracksRevision() const { return tracksRevision_; }
    // How many leading tracks are as they were at `revision`: all when the list is still that
    // revision, those a load's batch was added after when the batch was the only change since,
    // none otherwise (a reader then reads the whole list).
    std::size_t tracksUnchangedSince(std::int64_t revision) const;
    bool isReindexingLanes() const { return isReindexingLanes_; }
    // Raised by structural edits and by every undo or redo; views compare it.
    std::int64_t orderVersion() const { return orderVersion_; }
    const std::shared_ptr<const AudioFileLoading>& loader() const { return loader_; }
    const std::shared_ptr<MultiTrackPlaying>& player() const { return player_; }
    std::int64_t baseBinSize() const { return baseBinSize_; }
    std::int64_t decodeBatchWidth() const { return decodeBatchWidth_; }
    TrackDecodeGate& decodeGate() const { return *decodeGate_; }
    // Raised by reset: a load started under an older generation adds nothing any more.
    std::uint64_t documentGeneration() const { return documentGeneration_; }

    // Empties the document (tracks, selection, mixer, lane peaks, undo history, tempo detection)
    // and the player; keeps the editor's settings, markers, the range selection and loadError.
    void reset();
    void setOutputDevice(const std::optional<std::string>& uid);
    // By a signed amount, held within 0 … duration; non-finite amounts do nothing.
    void nudgePlayhead(double seconds);
    double currentTime() const; // the player's
    double duration() const;    // the latest clip end; 0 without clips

    // ---- Loading --------------------------------------------------------------------------

    // One track for one file, made unique by name when published. Never throws; returns once the
    // track is published or the failure recorded in loadError. Its decode is not cancelled with the
    // caller.
    QCoro::Task<void> addTrack(sk::FileURL url, std::string name, double startTime, TrackCategory category,
                               bool splitIntoSoundRegions, bool trimLeadingSilence);
    // One track per placement, in placement order, each distinct file decoded once. Never throws;
    // returns once every track is published. `stop` cancels the decodes not yet started.
    QCoro::Task<void> loadAudioFiles(std::vector<TrackPlacement> placements, std::stop_token stop = {});
    QCoro::Task<void> loadTrack(TrackPlacement placement, std::stop_token stop = {});

    const LoadError& loadError() const { return loadError_; }
    void setLoadError(LoadError error);

    // The name itself when its lower-cased form is not taken; else "<base> <n>" counting up.
    static std::string uniqueTrackName(const std::string& name, const std::set<std::string>& lowerCasedNamesInUse);
    // (text before the last space, its trailing integer + 1), or (name, 1).
    static std::pair<std::string, std::int64_t> splitNumericSuffix(const std::string& name);
    // Input sorted by startTime: a clip ends where the next begins; of clips starting together the
    // last survives.
    static std::vector<TrackClip> resolveClipOverlaps(std::vector<TrackClip> clips);

    // ---- Mixer ------------------------------------------------------------------------------

    const TrackIDSet& mutedTrackIDs() const { return mutedTrackIDs_; }
    void setMutedTrackIDs(TrackIDSet ids);
    const TrackIDSet& soloedTrackIDs() const { return soloedTrackIDs_; }
    void setSoloedTrackIDs(TrackIDSet ids);
    const DecibelsByTrack& faderDB() const { return faderDB_; }
    void setFaderDB(DecibelsByTrack levels);
    // The fader of one track, clamped to −60 … +12 dB; repeated changes of one track merge.
    void setFaderDB(const QUuid& track, float dB);
    std::optional<float> normalizeTargetDBFS() const { return normalizeTargetDBFS_; }
    void setNormalizeTargetDBFS(std::optional<float> target);
    std::optional<float> waveformScaleTargetDBFS() const { return waveformScaleTargetDBFS_; }
    void setWaveformScaleTargetDBFS(std::optional<float> target);
    float waveformDisplayScale() const { return waveformDisplayScale_; }
    void setWaveformDisplayScale(float scale);
    const std::map<QUuid, float>& lanePeaks() const { return lanePeaks_; }

    void toggleMute(const std::optional<QUuid>& track);
    void toggleSolo(const std::optional<QUuid>& track);
    void toggleMuteForSelection();
    void soloSelection();
    void clearAllMutes();
    void clearAllSolos();
    void muteSelectionOrClearMutes();
    void soloSelectionOrClearSolos();
    bool hasAnyMute() const { return !mutedTrackIDs_.empty(); }
    bool hasAnySolo() const { return !soloedTrackIDs_.empty(); }
    // Hands the player one gain per track.
    void recomputeLaneGains();
    void recomputeLanePeaks();

    // The tracks' clips with their track's raw mix state, in track and clip order.
    std::vector<ResolvedClip> resolvedClips() const;

    // ---- Transport and commands ---------------------------------------------------------------

    bool isPlaying() const { return isPlaying_; }
    void setIsPlaying(bool playing);
    void play();
    void pause();
    void stop();
    void seek(double seconds);
    // Runs one keyboard action; the zoom actions are the views' own and change nothing here.
    void perform(TimelineShortcut action, double nudgeInterval);
    void deleteSelection();
    void splitClip(const QUuid& clip, double time);
    void trimLeadingSilence(const QUuid& clip);
    void trimTrailingSilence(const QUuid& clip);
    void toggleLoop();
    void toggleFollowPlayhead();
    void toggleSnap();
    void clearSelection(); // the range selection only

    // ---- Selection ----------------------------------------------------------------------------

    const OptionalID& selectedTrackID() const { return selectedTrackID_; }
    void setSelectedTrackID(OptionalID id);
    const TrackIDSet& selectedTrackIDs() const { return selectedTrackIDs_; }
    void setSelectedTrackIDs(TrackIDSet ids);
    const OptionalID& selectedClipID() const { return selectedClipID_; }
    void setSelectedClipID(OptionalID id);
    const OptionalTimeRange& selection() const { return selection_; }
    void setSelection(OptionalTimeRange range);

    void selectTrack(const std::optional<QUuid>& track);
    void toggleTrackSelection(const QUuid& track);
    void selectTrackRange(const QUuid& track);
    void clickTrack(const QUuid& track, bool command, bool shift);
    void clickClip(const QUuid& clip, bool command, bool shift);
    void selectClip(const std::optional<QUuid>& clip);
    void selectRange(double from, double to);

    // ---- Track order and track edits ------------------------------------------------------------

    void removeTrack(const QUuid& track);
    void moveSelectedTracks(const QUuid& track, std::int64_t rows);
    void moveSelection(std::int64_t rows);
    void applyTrackOrder(const std::vector<QUuid>& order);
    void renameTrack(const QUuid& track, const std::string& name);
    void setTrackCategory(const QUuid& track, const TrackCategory& category);
    void regroupByCategory(const std::set<QUuid>& tracks, const TrackCategory& category);

    // ---- Clip edits -------------------------------------------------------------------------------

    void moveClip(const QUuid& track, const QUuid& clip, double requestedStart);
    bool moveClipToLane(const QUuid& clip, const QUuid& destinationTrack);
    void trimClipStart(const QUuid& clip, double requestedStart);
    void trimClipEnd(const QUuid& clip, double requestedEnd);
    void removeClip(const QUuid& clip);
    double activeSnapInterval() const; // 0 when snapping is off

    // ---- Undo -------------------------------------------------------------------------------------

    bool canUndo() const { return canUndo_; }
    void setCanUndo(bool value);
    bool canRedo() const { return canRedo_; }
    void setCanRedo(bool value);
    const OptionalText& undoActionName() const { return undoActionName_; }
    void setUndoActionName(OptionalText name);
    const OptionalText& redoActionName() const { return redoActionName_; }
    void setRedoActionName(OptionalText name);
    bool isUndoEnabled() const { return isUndoEnabled_; }
    void setIsUndoEnabled(bool enabled); // false also clears the history
    bool isRestoringUndo() const { return isRestoringUndo_; }
    const std::vector<TimelineSnapshot>& undoStack() const { return undoStack_; }
    const std::vector<TimelineSnapshot>& redoStack() const { return redoStack_; }
    const std::optional<TimelineSnapshot>& pendingUndo() const { return pendingUndo_; }
    std::int64_t undoGroupDepth() const { return undoGroupDepth_; }
    const OptionalText& undoGroupActionName() const { return undoGroupActionName_; }

    void beginUndoGroup(const std::string& name);
    void endUndoGroup();
    void undo();
    void redo();
    void clearUndoHistory();
    // Commits or discards the pending step; a later turn of the main loop does it after a change.
    void commitPendingUndo();

    // ---- Markers ----------------------------------------------------------------------------------

    const MarkerList& markers() const { return markers_; }
    void setMarkers(MarkerList markers);
    void addMarker(double time);
    std::optional<double> nextMarkerTime(double after) const;
    std::optional<double> previousMarkerTime(double before) const;
    void deleteNearestMarker(double time);
    void removeMarker(const QUuid& marker);
    void renameMarker(const QUuid& marker, const std::string& name);
    void removeAllMarkers();

    // ---- Options: loop, follow, snap, grid and tempo -------------------------------------------

    bool isLooping() const { return isLooping_; }
    void setIsLooping(bool looping);
    bool isFollowingPlayhead() const { return isFollowingPlayhead_; }
    void setIsFollowingPlayhead(bool following);
    double snapInterval() const { return snapInterval_; }
    void assignSnapInterval(double seconds); // plain, unclamped
    void setSnapInterval(double seconds);    // negative and NaN become 0
    bool isSnapEnabled() const { return isSnapEnabled_; }
    void setIsSnapEnabled(bool enabled);
    const Tempo& tempo() const { return tempo_; }
    void setTempo(Tempo tempo);
    void setTempo(double bpm, TempoSource source);
    GridMode gridMode() const { return gridMode_; }
    void setGridMode(GridMode mode);
    const GridDivision& gridDivision() const { return gridDivision_; }
    void setGridDivision(GridDivision division);
    TempoSource tempoSource() const { return tempoSource_; }
    void setTempoSource(TempoSource source);

    void setUserTempo(double bpm);
    void applyDetectedTempo(double bpm);
    // noteValue 0 changes nothing.
    void setTimeSignature(int beats, int noteValue);
    void setBeatsPerBar(int beats);
    double effectiveSnapInterval() const; // ignores isSnapEnabled
    std::optional<TimeRange> loopRange() const;
    void cancelTempoDetection();

    // ---- Tempo detection ----------------------------------------------------------------------

    const OptionalTempoEstimate& tempoEstimate() const { return tempoEstimate_; }
    void setTempoEstimate(OptionalTempoEstimate estimate);
    bool isDetectingTempo() const { return isDetectingTempo_; }
    void setIsDetectingTempo(bool detecting);
    bool isAutoTempoDetectionEnabled() const { return isAutoTempoDetectionEnabled_; }
    void setIsAutoTempoDetectionEnabled(bool enabled);
    const sk::TaskHandle<void>& tempoDetectionTask() const { return tempoDetectionTask_; }

    // Returns when the pass it started has finished or was cancelled.
    QCoro::Task<void> detectTempo(bool adopt);
    // A pass 0.4 s after the last call, when enabled and there are tracks.
    void scheduleAutoTempoDetection();

signals:
    void tracksChanged(const ve::TrackList& tracks);
    void selectedTrackIDChanged();
    void selectedTrackIDsChanged();
    void selectedClipIDChanged();
    void loadErrorChanged();
    void isPlayingChanged();
    void mutedTrackIDsChanged();
    void soloedTrackIDsChanged();
    void faderDBChanged();
    void waveformDisplayScaleChanged();
    void selectionChanged();
    void isLoopingChanged();
    void isFollowingPlayheadChanged();
    void markersChanged();
    void snapIntervalChanged();
    void isSnapEnabledChanged();
    void tempoChanged();
    void gridModeChanged();
    void gridDivisionChanged();
    void tempoSourceChanged();
    void tempoEstimateChanged();
    void isDetectingTempoChanged();
    void canUndoChanged();
    void canRedoChanged();
    void undoActionNameChanged();
    void redoActionNameChanged();

private:
    struct PendingAppend {
        std::uint64_t generation = 0;
        Track track;
    };

    // Loading.
    QCoro::Task<TrackModel> decodeModel(sk::FileURL standardizedURL, std::stop_token stop);
    QCoro::Task<void> enqueueAppend(std::vector<Track> tracks, std::uint64_t generation);
    QCoro::Task<void> flushPendingAppends();
    std::optional<Track> makeTrack(const TrackPlacement& placement,
                                   const std::map<std::string, TrackModel>& modelsByStandardizedPath) const;

    // Undo.
    void registerUndo(const TrackList& previous);
    // The capture every document hook makes: consumes the next key; records the state before this
    // change as the pending step unless recording is off, a restore runs or a step is pending.
    void captureUndo(const std::string& defaultName, const std::function<void(TimelineSnapshot&)>& putBackPrevious);
    void scheduleUndoCommit();
    void publishUndoState();
    void restoreFromStack(std::vector<TimelineSnapshot>& source, std::vector<TimelineSnapshot>& destination);
    TimelineSnapshot makeSnapshot(const std::string& actionName,
                                  const std::optional<TimelineSnapshot::CoalescingKey>& key) const;
    void applySnapshot(const TimelineSnapshot& snapshot);
    void reindexLanes();
    double uptimeSeconds() const;

    // Selection.
    void logSelection(const std::string& label) const;

    // Track order: raise orderVersion, assign, hand the player the tracks and the gains.
    void publishOrder(TrackList order);

    // Transport: isPlaying from the player.
    void refreshPlaying();

    // Commands.
    void trimSilence(const QUuid& clip, const std::function<TrackClip(const TrackClip&)>& transform);

    // Tempo detection.
    QCoro::Task<void> runTempoDetection(bool adopt, bool respectUserTempo, bool requireConfidence, std::stop_token stop,
                                        std::uint64_t pass);
    std::uint64_t holdTempoPass(sk::TaskHandle<void> task); // stores it; returns its pass number

    // Published state.
    TrackList tracks_;
    std::int64_t tracksRevision_ = 0;
    std::size_t tracksKeptByLastChange_ = 0; // the leading tracks the last change left as they were
    std::size_t tracksKeptByNextChange_ = 0; // told to setTracks by a change that only adds after them
    OptionalID selectedTrackID_;
    TrackIDSet selectedTrackIDs_;
    OptionalID selectedClipID_;
    LoadError loadError_;
    bool isPlaying_ = false;
    TrackIDSet mutedTrackIDs_;
    TrackIDSet soloedTrackIDs_;
    DecibelsByTrack faderDB_;
    float waveformDisplayScale_ = 1.0F;
    OptionalTimeRange selection_;
    bool isLooping_ = false;
    bool isFollowingPlayhead_ = true;
    MarkerList markers_;
    double snapInterval_ = 1.0;
    bool isSnapEnabled_ = true;
    Tempo tempo_{120, TimeSignature::fourFour};
    GridMode gridMode_ = GridMode::seconds;
    GridDivision gridDivision_ = GridDivision::note(4);
    TempoSource tempoSource_ = TempoSource::none;
    OptionalTempoEstimate tempoEstimate_;
    bool isDetectingTempo_ = false;
    bool canUndo_ = false;
    bool canRedo_ = false;
    OptionalText undoActionName_;
    OptionalText redoActionName_;

    // Unpublished state.
    bool isReindexingLanes_ = false;
    std::int64_t orderVersion_ = 0;
    std::optional<float> normalizeTargetDBFS_;
    std::optional<float> waveformScaleTargetDBFS_;
    std::map<QUuid, float> lanePeaks_;
    // What each lane's peak was read from, so that a change of the track list reads only the
    // lanes whose clips changed (a load's flush would otherwise read every lane landed before).
    struct ClipPeakSource {
        std::vector<PeakPyramid> pyramids; // shared storage: equal at once when unchanged
        double sampleRate = 0;
        double sourceStart = 0;
        double duration = 0;
        bool operator==(const ClipPeakSource&) const = default;
    };
    std::map<QUuid, std::vector<ClipPeakSource>> lanePeakSources_;
    // The track list's revision when every lane's peak was last brought up to date.
    std::optional<std::int64_t> lanePeaksRevision_;
    std::shared_ptr<const AudioFileLoading> loader_;
    std::shared_ptr<MultiTrackPlaying> player_;
    std::int64_t baseBinSize_;
    std::int64_t decodeBatchWidth_;
    std::shared_ptr<TrackDecodeGate> decodeGate_; // shared with decodes that outlive the engine
    std::uint64_t documentGeneration_ = 0;
    std::vector<PendingAppend> pendingAppends_;
    sk::TaskHandle<void> pendingFlush_;
    bool isAutoTempoDetectionEnabled_ = true;
    sk::TaskHandle<void> tempoDetectionTask_;
    std::uint64_t heldTempoPass_ = 0; // the pass in tempoDetectionTask; 0 when none
    std::uint64_t lastTempoPass_ = 0;
    std::vector<TimelineSnapshot> undoStack_;
    std::vector<TimelineSnapshot> redoStack_;
    std::optional<TimelineSnapshot> pendingUndo_;
    std::optional<TimelineSnapshot::CoalescingKey> nextUndoCoalescingKey_;
    bool isRestoringUndo_ = false;
    bool isUndoEnabled_ = true;
    std::int64_t undoGroupDepth_ = 0;
    OptionalText undoGroupActionName_;

    sk::Clock* clock_;
    sk::Sleeper* sleeper_;
    std::shared_ptr<BackgroundRunner> decodeRunner_;
    std::shared_ptr<BackgroundRunner> analysisRunner_;
    TempoAnalysis tempoAnalysis_;
};

// The form of a file URL that loading compares: the path made lexically normal.
sk::FileURL standardizedFileURL(const sk::FileURL& url);

} // namespace ve

Q_DECLARE_METATYPE(ve::TrackList)
Q_DECLARE_METATYPE(ve::MarkerList)
Q_DECLARE_METATYPE(ve::TrackIDSet)
Q_DECLARE_METATYPE(ve::OptionalID)
Q_DECLARE_METATYPE(ve::DecibelsByTrack)
Q_DECLARE_METATYPE(ve::OptionalTimeRange)
Q_DECLARE_METATYPE(ve::OptionalTempoEstimate)
Q_DECLARE_METATYPE(ve::OptionalText)
Q_DECLARE_METATYPE(ve::Tempo)
Q_DECLARE_METATYPE(ve::GridDivision)

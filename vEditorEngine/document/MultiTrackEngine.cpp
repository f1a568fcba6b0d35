/*
 * Holds the multi-track editor's observable state and its lifecycle. The setters store a value
 * first and then emit the Qt signal, so a slot that reads the engine back sees the new state;
 * those for tracks, mute, solo, fader levels and markers then hand the old value to the undo code.
 * Playback position and playing state come from the player, while the timeline's length is worked
 * out from the clips. Emptying the document runs through the same setters, with the undo-restoring
 * flag raised around them.
 */
#include <vEditorEngine/document/MultiTrackEngine.h>

#include <SystemKit/concurrency/MainThread.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace ve {

namespace {

// The name and width matter only when no runner was passed in; a supplied runner is used as it is.
std::shared_ptr<BackgroundRunner> orDefault(std::shared_ptr<BackgroundRunner> runner, const char* name, int width)
{
    return runner ? std::move(runner) : makeThreadedRunner(name, width);
}

} // namespace

// Members initialise in their declaration order, so decodeBatchWidth_ has to be declared before
// decodeGate_ and decodeRunner_, which read it. The width is raised to at least 1, and the default
// decode runner is capped at 64: a request for 0 gives a gate and runner of 1, a request for 100 a
// gate of 100 and a runner of 64.
MultiTrackEngine::MultiTrackEngine(std::shared_ptr<const AudioFileLoading> loader,
                                   std::shared_ptr<MultiTrackPlaying> player, std::int64_t baseBinSize,
                                   std::int64_t decodeBatchWidth, Services services, QObject* parent)
    : QObject(parent)
    , loader_(std::move(loader))
    , player_(std::move(player))
    , baseBinSize_(baseBinSize)
    , decodeBatchWidth_(std::max<std::int64_t>(1, decodeBatchWidth))
    , decodeGate_(std::make_shared<TrackDecodeGate>(decodeBatchWidth_))
    , clock_(services.clock != nullptr ? services.clock : &sk::systemClock())
    , sleeper_(services.sleeper != nullptr ? services.sleeper : &sk::systemSleeper())
    , decodeRunner_(orDefault(std::move(services.decodeRunner), "com.velto.vEditorEngine.decode",
                              static_cast<int>(std::min<std::int64_t>(decodeBatchWidth_, 64))))
    , analysisRunner_(orDefault(std::move(services.analysisRunner), "com.velto.vEditorEngine.tempo", 1))
    , tempoAnalysis_(services.tempoAnalysis ? std::move(services.tempoAnalysis) : TempoAnalysis(analyseTempo))
{
    sk::requireMainThread("ve::MultiTrackEngine");
}

// Running work holds the engine weakly and stops at its next check; a requested stop makes the
// tempo pass and the flush end sooner.
MultiTrackEngine::~MultiTrackEngine()
{
    tempoDetectionTask_.cancel();
}

// ---- Published properties ----------------------------------------------------------------------

void MultiTrackEngine::setTracks(TrackList tracks)
{
    TrackList previous = std::exchange(tracks_, std::move(tracks));
    ++tracksRevision_;
    // The announced count serves one change only: exchanging it for 0 means a later change without
    // an announcement counts as keeping nothing. An announced 5 with a new list of 3 tracks
    // becomes 3.
    tracksKeptByLastChange_ = std::min(std::exchange(tracksKeptByNextChange_, 0), tracks_.size());
    // Emitted after the revision and the kept count are set, so a slot may already call
    // tracksUnchangedSince.
    emit tracksChanged(tracks_);
    registerUndo(previous);
}

// Looks back one change at most. At revision 7, asking about 7 gives the full track count, about 6
// the count kept by the last change, and about 5 or any other revision 0.
std::size_t MultiTrackEngine::tracksUnchangedSince(std::int64_t revision) const
{
    if (revision == tracksRevision_) {
        return tracks_.size();
    }
    return revision + 1 == tracksRevision_ ? tracksKeptByLastChange_ : 0;
}

// The single selected track and the selected set are separate values; neither setter updates the
// other, so a caller that needs them to agree sets both.
void MultiTrackEngine::setSelectedTrackID(OptionalID id)
{
    selectedTrackID_ = std::move(id);
    emit selectedTrackIDChanged();
}

void MultiTrackEngine::setSelectedTrackIDs(TrackIDSet ids)
{
    selectedTrackIDs_ = std::move(ids);
    emit selectedTrackIDsChanged();
}

void MultiTrackEngine::setSelectedClipID(OptionalID id)
{
    selectedClipID_ = std::move(id);
    emit selectedClipIDChanged();
}

void MultiTrackEngine::setLoadError(LoadError error)
{
    loadError_ = std::move(error);
    emit loadErrorChanged();
}

void MultiTrackEngine::setIsPlaying(bool playing)
{
    isPlaying_ = playing;
    emit isPlayingChanged();
}

// Neither this setter nor those for solo and fader levels recomputes the lane gains; reset does so
// once after all three.
void MultiTrackEngine::setMutedTrackIDs(TrackIDSet ids)
{
    TrackIDSet previous = std::exchange(mutedTrackIDs_, std::move(ids));
    emit mutedTrackIDsChanged();
    // The property already holds the new value, so the lambda puts the old one into the snapshot.
    // It refers to a local and is valid only until this setter returns.
    captureUndo("Mute / Solo", [&previous](TimelineSnapshot& s) { s.mutedTrackIDs = previous; });
}

void MultiTrackEngine::setSoloedTrackIDs(TrackIDSet ids)
{
    TrackIDSet previous = std::exchange(soloedTrackIDs_, std::move(ids));
    emit soloedTrackIDsChanged();
    captureUndo("Mute / Solo", [&previous](TimelineSnapshot& s) { s.soloedTrackIDs = previous; });
}

void MultiTrackEngine::setFaderDB(DecibelsByTrack levels)
{
    DecibelsByTrack previous = std::exchange(faderDB_, std::move(levels));
    emit faderDBChanged();
    captureUndo("Fader", [&previous](TimelineSnapshot& s) { s.faderDB = previous; });
}

void MultiTrackEngine::setWaveformDisplayScale(float scale)
{
    waveformDisplayScale_ = scale;
    emit waveformDisplayScaleChanged();
}

void MultiTrackEngine::setSelection(OptionalTimeRange range)
{
    selection_ = range;
    emit selectionChanged();
}

void MultiTrackEngine::setIsLooping(bool looping)
{
    isLooping_ = looping;
    emit isLoopingChanged();
}

void MultiTrackEngine::setIsFollowingPlayhead(bool following)
{
    isFollowingPlayhead_ = following;
    emit isFollowingPlayheadChanged();
}

void MultiTrackEngine::setMarkers(MarkerList markers)
{
    MarkerList previous = std::exchange(markers_, std::move(markers));
    emit markersChanged();
    captureUndo("Marker", [&previous](TimelineSnapshot& s) { s.markers = previous; });
}

void MultiTrackEngine::assignSnapInterval(double seconds)
{
    snapInterval_ = seconds;
    emit snapIntervalChanged();
}

void MultiTrackEngine::setIsSnapEnabled(bool enabled)
{
    isSnapEnabled_ = enabled;
    emit isSnapEnabledChanged();
}

void MultiTrackEngine::setTempo(Tempo tempo)
{
    tempo_ = tempo;
    emit tempoChanged();
}

void MultiTrackEngine::setGridMode(GridMode mode)
{
    gridMode_ = mode;
    emit gridModeChanged();
}

void MultiTrackEngine::setGridDivision(GridDivision division)
{
    gridDivision_ = division;
    emit gridDivisionChanged();
}

void MultiTrackEngine::setTempoSource(TempoSource source)
{
    tempoSource_ = source;
    emit tempoSourceChanged();
}

void MultiTrackEngine::setTempoEstimate(OptionalTempoEstimate estimate)
{
    tempoEstimate_ = std::move(estimate);
    emit tempoEstimateChanged();
}

void MultiTrackEngine::setIsDetectingTempo(bool detecting)
{
    isDetectingTempo_ = detecting;
    emit isDetectingTempoChanged();
}

// Unlike the property setters above, this one emits no signal, and it neither starts nor cancels a
// detection.
void MultiTrackEngine::setIsAutoTempoDetectionEnabled(bool enabled)
{
    isAutoTempoDetectionEnabled_ = enabled;
}

void MultiTrackEngine::setCanUndo(bool value)
{
    canUndo_ = value;
    emit canUndoChanged();
}

void MultiTrackEngine::setCanRedo(bool value)
{
    canRedo_ = value;
    emit canRedoChanged();
}

void MultiTrackEngine::setUndoActionName(OptionalText name)
{
    undoActionName_ = std::move(name);
    emit undoActionNameChanged();
}

void MultiTrackEngine::setRedoActionName(OptionalText name)
{
    redoActionName_ = std::move(name);
    emit redoActionNameChanged();
}

// ---- Lifecycle ----------------------------------------------------------------------------------

void MultiTrackEngine::reset()
{
    // A load still running belongs to the document being emptied: it adds nothing from now on, and
    // the undo group it opened closes with that document, so the next document's edits are steps
    // of their own.
    ++documentGeneration_;
    undoGroupDepth_ = 0;
    undoGroupActionName_.reset();

    // The earlier flag is kept and put back, not simply cleared, so a reset during a restore
    // leaves that restore's flag raised.
    const bool wasRestoring = std::exchange(isRestoringUndo_, true);
    setTracks({});
    setSelectedClipID(std::nullopt);
    setSelectedTrackID(std::nullopt);
    setSelectedTrackIDs({});
    setMutedTrackIDs({});
    setSoloedTrackIDs({});
    setFaderDB({});
    lanePeaks_.clear();
    lanePeakSources_.clear();
    lanePeaksRevision_.reset();
    // The engine's own setTracks doesn't reach the player, which is emptied separately.
    player_->setTracks({});
    recomputeLaneGains();
    isRestoringUndo_ = wasRestoring;
    // Comes after the setters, so the history ends up empty whatever they did to it.
    clearUndoHistory();
    cancelTempoDetection();
}

void MultiTrackEngine::setOutputDevice(const std::optional<std::string>& uid)
{
    player_->setOutputDevice(uid);
}

// Moves relative to the player's position and stays between 0 and the timeline's end. With a
// duration of 60, 58 plus 5 lands on 60 and 2 minus 5 on 0; an empty timeline gives 0.
void MultiTrackEngine::nudgePlayhead(double seconds)
{
    if (!std::isfinite(seconds)) {
        return;
    }
    double target = player_->currentTime() + seconds;
    // Written as a negation so that NaN, for which every comparison is false, also becomes 0.
    if (!(target > 0)) {
        target = 0;
    }
    target = std::min(target, duration());
    player_->seek(target);
    // Read back after the seek, so the published state matches what the player reports then.
    setIsPlaying(player_->isPlaying());
}

double MultiTrackEngine::currentTime() const
{
    return player_->currentTime();
}

// The latest clip end, not a sum: clips at 0 to 4 and 10 to 15 give 15, gap included. Muted tracks
// count too.
double MultiTrackEngine::duration() const
{
    double end = 0;
    for (const Track& track : tracks_) {
        for (const TrackClip& clip : track.clips) {
            end = std::max(end, clip.startTime + clip.duration);
        }
    }
    return end;
}

// Works on the text of the path alone: "/a/./b/../c.wav" becomes "/a/c.wav". The disk isn't
// consulted, so symbolic links stay unresolved and two routes to one file can still differ.
sk::FileURL standardizedFileURL(const sk::FileURL& url)
{
    return sk::FileURL(url.path().lexically_normal());
}

} // namespace ve

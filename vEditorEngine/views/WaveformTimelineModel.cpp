/*
 * Turns the track list into flat clip snapshots and keeps the temporary displacements that drags,
 * settling cards and gliding or fading rows lay over them. A change of engine and the engine's
 * tracksChanged signal both lead into setTracks, which compares a signature of the clips and, when
 * it differs, extends or rebuilds the snapshots along with the id index, row count and end time
 * derived from them. The preview methods find a clip through that index and pass values to the
 * override store, leaving the snapshots untouched. Until resolveBackend has run, backend is empty
 * and debugOverlay is false.
 */
#include "WaveformTimelineModel.h"

#include <vEditorEngine/document/MultiTrackEngine.h>

#include <SystemKit/logging/Logger.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace ve {

namespace {

const char* caseName(WaveformRenderingBackendResolved backend)
{
    return backend == WaveformRenderingBackendResolved::metal ? "metal" : "shapeLayers";
}

// Sets one row's value, rows not given reading `neutral`; whether it changed.
bool setRowValue(std::vector<double>& rows, int row, double value, double neutral)
{
    if (row < 0) {
        return false;
    }
    const auto at = static_cast<std::size_t>(row);
    if (at >= rows.size()) {
        // A row past the end already reads as neutral, so storing the neutral value there would
        // change nothing.
        if (value == neutral) {
            return false;
        }
        // The gap fills with the neutral value: with two rows stored, setting row 4 grows the list
        // to five and leaves rows 2 and 3 undisplaced.
        rows.resize(at + 1, neutral);
    }
    if (rows[at] == value) {
        return false;
    }
    rows[at] = value;
    return true;
}

} // namespace

WaveformTimelineModel::WaveformTimelineModel(QObject* parent) : QObject(parent)
{
    overrides_.onChange = [this] { emit overrideChanged(); };
}

WaveformTimelineModel::~WaveformTimelineModel()
{
    // The store is a member, so it is destroyed after this body has run; without its callback it
    // can no longer emit through a model that is being torn down.
    overrides_.onChange = nullptr;
}

QObject* WaveformTimelineModel::engineObject() const
{
    return engine_.data();
}

void WaveformTimelineModel::setEngineObject(QObject* engine)
{
    // An object of another type casts to null and so detaches the model, just as passing null
    // does.
    auto* typed = qobject_cast<MultiTrackEngine*>(engine);
    if (typed == engine_) {
        return;
    }
    disconnect(tracksConnection_);
    engine_ = typed;
    // A revision counts the changes of one engine and means nothing to another, so the next read
    // must not compare against it.
    readRevision_.reset();
    if (typed != nullptr) {
        tracksConnection_ = connect(typed, &MultiTrackEngine::tracksChanged, this,
                                    [this](const TrackList& tracks) { setTracks(tracks); });
        // The signal reports later changes only; the list the engine already holds has to be read
        // here.
        setTracks(typed->tracks());
    } else {
        setTracks({});
    }
    emit engineChanged();
}

void WaveformTimelineModel::setTracks(const std::vector<Track>& tracks)
{
    // A row gone with its track leaves no shift or fade to a track that later takes its place;
    // the rows that stay report theirs as their lanes move.
    if (rowShifts_.size() > tracks.size() || rowOpacities_.size() > tracks.size()) {
        // Each list is cut by its own length. Resizing straight to the track count could lengthen
        // the shorter one with zeros, and a zero opacity would hide rows that should be opaque.
        rowShifts_.resize(std::min(rowShifts_.size(), tracks.size()));
        rowOpacities_.resize(std::min(rowOpacities_.size(), tracks.size()));
        emit overrideChanged();
    }
    // The editor's own list tells which of its leading tracks are as they were at the last read:
    // a load's batch then costs its own tracks' clips, not every clip's signature and snapshot.
    std::size_t unchanged = 0;
    // Comparing addresses tells the engine's own list from one a caller passes in; the revision
    // says nothing about the latter, so there no track counts as unchanged.
    if (engine_ && &tracks == &engine_->tracks() && readRevision_) {
        unchanged = engine_->tracksUnchangedSince(*readRevision_);
    }
    readRevision_ = engine_ && &tracks == &engine_->tracks() ? std::optional(engine_->tracksRevision()) : std::nullopt;
    // Holds when every track of the last read is unchanged and still in front. With 10 tracks read
    // and 12 now, at least 10 unchanged, only tracks 10 and 11 are read; an edit to track 3 makes
    // the whole list be read again.
    const bool appends = lastClipsSignature_ && unchanged >= readTracks_ && tracks.size() >= readTracks_;
    const std::int64_t signature = appends
                                       ? ClipRenderSnapshot::clipsSignature(tracks, readTracks_, *lastClipsSignature_)
                                       : ClipRenderSnapshot::clipsSignature(tracks);
    // The new length is stored even if the signature turns out equal, because the tracks have been
    // read either way; the old length is still needed below as the place to append from.
    const std::size_t read = std::exchange(readTracks_, tracks.size());
    // Nothing is emitted for equal clips, and a preview waiting for its edit goes on waiting.
    if (lastClipsSignature_ == signature) {
        return;
    }
    std::size_t firstNew = 0;
    if (appends) {
        firstNew = snapshots_.size();
        ClipRenderSnapshot::appendSnapshots(tracks, read, snapshots_);
    } else {
        // The old snapshots go in as well as the tracks. The index, row count and end time start
        // over, since the loop below only adds to them or raises them and would otherwise keep
        // values of removed clips.
        snapshots_ = ClipRenderSnapshot::snapshots(tracks, snapshots_);
        indexByClip_.clear();
        snapshotRows_ = 0;
        snapshotsEnd_ = 0;
    }
    // After a rebuild this is 0, so a reader of snapshotsKeptByLastChange treats every snapshot as
    // new.
    snapshotsKept_ = firstNew;
    for (std::size_t i = firstNew; i < snapshots_.size(); ++i) {
        const ClipRenderSnapshot& snapshot = snapshots_[i];
        indexByClip_.emplace(snapshot.clipID, static_cast<int>(i)); // the first of two with one id
        // Rows count from 0, so a clip on row 3 makes at least 4 rows.
        snapshotRows_ = std::max(snapshotRows_, snapshot.row + 1);
        // One clip with an infinite or NaN end must not set the end time of the whole timeline.
        if (std::isfinite(snapshot.endTime())) {
            snapshotsEnd_ = std::max(snapshotsEnd_, snapshot.endTime());
        }
    }
    lastClipsSignature_ = signature;
    emit snapshotsChanged();
    // A preview that waited for its edit goes in the pass that shows the edit.
    overrides_.releasePendingCommit();
}

void WaveformTimelineModel::resolveBackend(bool gpuRendererAvailable)
{
    // The first call decides for the life of the model; a later call with another availability has
    // no effect.
    if (resolved_) {
        return;
    }
    constexpr auto requested = WaveformRenderingBackend::automatic;
    // Read here for the log line alone; the decision below looks the environment up through the
    // function it is given.
    const auto value = WaveformRenderingBackends::processEnvironment("VEDITOR_WAVEFORM_BACKEND");
    resolved_ = WaveformRenderingBackends::fromEnvironment(requested, gpuRendererAvailable,
                                                           WaveformRenderingBackends::processEnvironment);
    static const sk::log::Logger logger("vEditorEngine", "waveform-backend");
    logger.info("waveform backend resolved: ", sk::log::pub(caseName(*resolved_)), " (requested: automatic, env: ",
                sk::log::pub(value.value_or("unset")), ", metalAvailable: ", sk::log::pub(gpuRendererAvailable), ")");
    emit backendChanged();
}

bool WaveformTimelineModel::debugOverlay() const
{
    // An unresolved backend also differs from metal, so this covers the time before
    // resolveBackend.
    if (resolved_ != WaveformRenderingBackendResolved::metal) {
        return false;
    }
    if (debugOverlayFlag_) {
        return *debugOverlayFlag_;
    }
    static const bool flag = WaveformRenderingBackends::debugOverlayFromEnvironment(
        WaveformRenderingBackends::processEnvironment);
    return flag;
}

void WaveformTimelineModel::setDebugOverlayFlag(bool on)
{
    debugOverlayFlag_ = on;
    // The overlay flag and the card opacity are both announced by this signal, though the backend
    // itself stays the same.
    emit backendChanged();
}

QString WaveformTimelineModel::backend() const
{
    if (!resolved_) {
        return {};
    }
    // These strings are what QML compares with; the log's name for the second backend,
    // "shapeLayers", is a different one.
    return *resolved_ == WaveformRenderingBackendResolved::metal ? QStringLiteral("metal") : QStringLiteral("shape");
}

QVariantList WaveformTimelineModel::clips() const
{
    QVariantList list;
    list.reserve(static_cast<qsizetype>(snapshots_.size()));
    for (std::size_t i = 0; i < snapshots_.size(); ++i) {
        const ClipRenderSnapshot& snapshot = snapshots_[i];
        // The index is the position in the snapshots: it survives an append, but a rebuild may
        // give it to another clip.
        list.push_back(QVariantMap{{"index", static_cast<int>(i)},
                                   {"row", static_cast<qlonglong>(snapshot.row)},
                                   {"startTime", snapshot.startTime},
                                   {"duration", snapshot.duration},
                                   {"color", static_cast<uint>(snapshot.colorRGB)},
                                   {"channels", static_cast<int>(snapshot.pyramids.size())},
                                   {"sampleRate", snapshot.sampleRate}});
    }
    return list;
}

int WaveformTimelineModel::indexOfClip(const QString& clipID) const
{
    const QUuid id(clipID);
    // Text that is not a UUID parses to the null id and is answered like an unknown clip.
    if (id.isNull()) {
        return -1;
    }
    const auto found = indexByClip_.find(id);
    return found == indexByClip_.end() ? -1 : found->second;
}

double WaveformTimelineModel::sampleRateOfClip(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= snapshots_.size()) {
        return 0;
    }
    return snapshots_[static_cast<std::size_t>(index)].sampleRate;
}

int WaveformTimelineModel::rowCount() const
{
    std::int64_t rows = snapshotRows_;
    // A track without clips has no snapshot, so the engine's count can be the larger: clips down
    // to row 2 in a list of 5 tracks give 5 rows, not 3.
    if (engine_) {
        rows = std::max<std::int64_t>(rows, static_cast<std::int64_t>(engine_->tracks().size()));
    }
    return static_cast<int>(rows);
}

double WaveformTimelineModel::endTime() const
{
    return snapshotsEnd_;
}

void WaveformTimelineModel::previewClipMove(const QString& clipID, double dx, double dy)
{
    const int index = indexOfClip(clipID);
    if (index < 0 || !std::isfinite(dx) || !std::isfinite(dy)) {
        return;
    }
    const ClipRenderSnapshot& clip = snapshots_[static_cast<std::size_t>(index)];
    // The clip keeps its snapshot's start, length and source offset; the drag is carried by the
    // shift in points alone.
    overrides_.setLive({clip.clipID, clip.startTime, clip.duration, clip.sourceStart, dx, dy});
}

void WaveformTimelineModel::previewClipTrim(const QString& clipID, double startTime, double duration,
                                            double sourceStart)
{
    const int index = indexOfClip(clipID);
    if (index < 0 || !std::isfinite(startTime) || !std::isfinite(duration) || !std::isfinite(sourceStart)) {
        return;
    }
    // A trim gives its new times directly, so the shift is zero.
    overrides_.setLive({snapshots_[static_cast<std::size_t>(index)].clipID, startTime, duration, sourceStart, 0, 0});
}

void WaveformTimelineModel::previewClipReturn(const QString& clipID, double startTime, double dx, double dy)
{
    const int index = indexOfClip(clipID);
    if (index < 0 || !std::isfinite(startTime) || !std::isfinite(dx) || !std::isfinite(dy)) {
        return;
    }
    const ClipRenderSnapshot& clip = snapshots_[static_cast<std::size_t>(index)];
    // Only length and source offset come from the snapshot; the start is the caller's, and the
    // shift is measured from that.
    overrides_.setReturning({clip.clipID, startTime, clip.duration, clip.sourceStart, dx, dy});
}

void WaveformTimelineModel::endClipReturn(const QString& clipID)
{
    // No lookup in the index here, so a return can be ended even after its clip has left the
    // snapshots.
    overrides_.endReturn(QUuid(clipID));
}

void WaveformTimelineModel::shiftRow(int row, double dy)
{
    if (std::isfinite(dy) && setRowValue(rowShifts_, row, dy, 0)) {
        emit overrideChanged();
    }
}

void WaveformTimelineModel::fadeRow(int row, double opacity)
{
    // The finite check comes first because clamping lets NaN through. An opacity of 1.3 becomes 1,
    // which for a row not yet stored changes nothing and emits nothing.
    if (std::isfinite(opacity) && setRowValue(rowOpacities_, row, std::clamp(opacity, 0.0, 1.0), 1)) {
        emit overrideChanged();
    }
}

void WaveformTimelineModel::endClipPreview(bool edited)
{
    if (edited) {
        // A committed preview is let go by setTracks, once the edited clips have been announced.
        overrides_.commit();
    } else {
        overrides_.cancel();
    }
}

} // namespace ve

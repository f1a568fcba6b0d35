// Clip edits: moving a clip in time or to another track, trimming its edges, deleting it, and
// deleting the selection. Each edit is one undo step and hands the player the new track list and
// then the gains, since a new list resets every lane to unity gain.

#include <vEditorEngine/document/MultiTrackEngine.h>

#include <vEditorEngine/internal/DocumentLookup.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace ve {

namespace {

using internal::ClipPlace;
using internal::findClip;
using internal::without;

constexpr double shortestTrimmedClip = 0.05; // seconds

// Where a clip may start at the earliest: the end of the clips starting before it, never below 0.
double lowerBound(const Track& track, std::size_t clip)
{
    const double start = track.clips[clip].startTime;
    double previousEnd = 0;
    for (std::size_t c = 0; c < track.clips.size(); ++c) {
        const TrackClip& other = track.clips[c];
        if (c != clip && other.startTime < start) {
            previousEnd = std::max(previousEnd, other.endTime());
        }
    }
    return previousEnd;
}

// The earliest start among the other clips starting at or after `from`; infinity without one.
double nextStart(const Track& track, std::size_t clip, double from)
{
    double next = std::numeric_limits<double>::infinity();
    for (std::size_t c = 0; c < track.clips.size(); ++c) {
        const TrackClip& other = track.clips[c];
        if (c != clip && other.startTime >= from) {
            next = std::min(next, other.startTime);
        }
    }
    return next;
}

} // namespace

double MultiTrackEngine::activeSnapInterval() const
{
    return isSnapEnabled_ ? effectiveSnapInterval() : 0;
}

void MultiTrackEngine::moveClip(const QUuid& track, const QUuid& clip, double requestedStart)
{
    // No number, or an endless time past the last clip, would put the clip where nothing can show
    // or play it.
    if (!std::isfinite(requestedStart)) {
        return;
    }
    const auto t = std::find_if(tracks_.begin(), tracks_.end(), [&](const Track& x) { return x.id == track; });
    if (t == tracks_.end()) {
        return;
    }
    const std::optional<std::size_t> c = internal::indexOfClip(*t, clip);
    if (!c) {
        return;
    }
    const auto ti = static_cast<std::size_t>(t - tracks_.begin());
    const TrackClip& moving = t->clips[*c];
    const double lower = lowerBound(*t, *c);
    const double next = nextStart(*t, *c, moving.startTime);
    const double upper = next - moving.duration >= lower ? next - moving.duration : lower;
    const double snapped = SnapGrid::snap(requestedStart, activeSnapInterval());

    ++orderVersion_;
    double start = snapped <= lower ? lower : snapped;
    if (upper < start) {
        start = upper;
    }
    TrackList list = tracks_;
    list[ti].clips[*c] = moving.moved(start);
    setTracks(std::move(list));
    player_->setTracks(tracks_);
    recomputeLaneGains();
}

bool MultiTrackEngine::moveClipToLane(const QUuid& clip, const QUuid& destinationID)
{
    const QUuid destinationTrack = destinationID; // the argument may be a field this changes
    const std::optional<ClipPlace> place = findClip(tracks_, clip);
    if (!place) {
        return false;
    }
    const auto destination =
        std::find_if(tracks_.begin(), tracks_.end(), [&](const Track& x) { return x.id == destinationTrack; });
    if (destination == tracks_.end()) {
        return false;
    }
    const QUuid sourceID = tracks_[place->track].id;
    if (sourceID == destinationTrack) {
        return false;
    }
    const TrackClip moving = tracks_[place->track].clips[place->clip];
    const bool blocked = std::any_of(destination->clips.begin(), destination->clips.end(), [&](const TrackClip& c) {
        return c.id != moving.id && c.startTime < moving.endTime() && c.endTime() > moving.startTime;
    });
    if (blocked) {
        return false;
    }
    const auto di = static_cast<std::size_t>(destination - tracks_.begin());

    ++orderVersion_;
    TrackList list = tracks_;
    std::vector<TrackClip>& arriving = list[di].clips;
    const auto before = std::find_if(arriving.begin(), arriving.end(),
                                     [&](const TrackClip& c) { return c.startTime > moving.startTime; });
    arriving.insert(before, moving);
    setTracks(list);

    list = tracks_;
    std::vector<TrackClip>& leaving = list[place->track].clips;
    std::erase_if(leaving, [&](const TrackClip& c) { return c.id == moving.id; });
    if (!leaving.empty()) {
        setTracks(std::move(list));
    } else {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(place->track));
        setTracks(std::move(list));
        setMutedTrackIDs(without(mutedTrackIDs_, sourceID));
        setSoloedTrackIDs(without(soloedTrackIDs_, sourceID));
        setFaderDB(without(faderDB_, sourceID));
        lanePeaks_.erase(sourceID);
        lanePeaksRevision_.reset();
        if (selectedTrackID_ == sourceID) {
            setSelectedTrackID(std::nullopt);
        }
        setSelectedTrackIDs(without(selectedTrackIDs_, sourceID));
    }

    if (selectedClipID_ == moving.id) {
        setSelectedTrackID(destinationTrack);
        setSelectedTrackIDs({destinationTrack});
    }
    player_->setTracks(tracks_);
    recomputeLaneGains();
    return true;
}

void MultiTrackEngine::trimClipStart(const QUuid& clip, double requestedStart)
{
    if (std::isnan(requestedStart)) {
        return; // would survive every limit and leave a clip of no number
    }
    const std::optional<ClipPlace> place = findClip(tracks_, clip);
    if (!place) {
        return;
    }
    const Track& track = tracks_[place->track];
    const TrackClip& trimmed = track.clips[place->clip];
    const double snapped = SnapGrid::snap(requestedStart, activeSnapInterval());
    // The file's start and the shortest length are the clip's own limits, the latter winning.
    const double start = std::max(snapped, lowerBound(track, place->clip));
    TrackList list = tracks_;
    list[place->track].clips[place->clip] = trimmed.trimmingStart(start, shortestTrimmedClip);
    setTracks(std::move(list));
    player_->setTracks(tracks_);
    recomputeLaneGains();
}

void MultiTrackEngine::trimClipEnd(const QUuid& clip, double requestedEnd)
{
    if (std::isnan(requestedEnd)) {
        return; // would survive every limit and leave a clip of no number
    }
    const std::optional<ClipPlace> place = findClip(tracks_, clip);
    if (!place) {
        return;
    }
    const Track& track = tracks_[place->track];
    const TrackClip& trimmed = track.clips[place->clip];
    // Clips starting inside this one are no limit; only those from its current end on are.
    const double next = nextStart(track, place->clip, trimmed.endTime());
    const double snapped = SnapGrid::snap(requestedEnd, activeSnapInterval());
    // The shortest length and then the file's end are the clip's own limits, the latter winning.
    const double end = std::min(snapped, next);
    TrackList list = tracks_;
    list[place->track].clips[place->clip] = trimmed.trimmingEnd(end, shortestTrimmedClip);
    setTracks(std::move(list));
    player_->setTracks(tracks_);
    recomputeLaneGains();
}

void MultiTrackEngine::removeClip(const QUuid& clipID)
{
    const QUuid clip = clipID; // the argument may be a field this clears
    const std::optional<ClipPlace> place = findClip(tracks_, clip);
    if (!place) {
        return;
    }
    ++orderVersion_;
    const QUuid trackID = tracks_[place->track].id;
    TrackList list = tracks_;
    std::erase_if(list[place->track].clips, [&](const TrackClip& c) { return c.id == clip; });
    if (!list[place->track].clips.empty()) {
        setTracks(std::move(list));
    } else {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(place->track));
        setTracks(std::move(list));
        if (selectedTrackID_ == trackID) {
            setSelectedTrackID(std::nullopt);
        }
        setSelectedTrackIDs(without(selectedTrackIDs_, trackID));
        setMutedTrackIDs(without(mutedTrackIDs_, trackID));
        setSoloedTrackIDs(without(soloedTrackIDs_, trackID));
    }
    if (selectedClipID_ == clip) {
        setSelectedClipID(std::nullopt);
    }
    player_->setTracks(tracks_);
    recomputeLaneGains();
}

void MultiTrackEngine::deleteSelection()
{
    if (selectedClipID_) {
        const QUuid clip = *selectedClipID_; // the removal clears the field
        removeClip(clip);
        return;
    }
    // A copy: each removal prunes the set being walked.
    const TrackIDSet tracks = selectedTrackIDs_;
    for (const QUuid& track : tracks) {
        removeTrack(track);
    }
}

} // namespace ve

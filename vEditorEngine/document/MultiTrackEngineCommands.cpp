// Transport and editing commands: the player's transport mirrored into isPlaying, the keyboard
// actions, split at a time, the silence trims and the toggles.

#include <vEditorEngine/document/MultiTrackEngine.h>

#include <vEditorEngine/internal/DocumentLookup.h>

#include <algorithm>
#include <cstddef>
#include <utility>

namespace ve {

namespace {

using internal::ClipPlace;
using internal::findClip;

// Handed to the clip's silence trims; the threshold is left to the detector.
constexpr double minimumSilence = 0.5;
// The loading code passes the same 0.5 and 0.3 when it trims a newly added clip. Change both
// places together, or a clip trimmed on adding and one trimmed by command will differ.
constexpr double minimumSound = 0.3;

} // namespace

// Copies the state the player reports instead of assuming that a command took effect, so a play
// the player did not carry out leaves isPlaying false.
void MultiTrackEngine::refreshPlaying()
{
    setIsPlaying(player_->isPlaying());
}

void MultiTrackEngine::play()
{
    player_->play();
    // Read after the command: asked before it, the player would still report the old state.
    refreshPlaying();
}

void MultiTrackEngine::pause()
{
    player_->pause();
    refreshPlaying();
}

void MultiTrackEngine::stop()
{
    player_->stop();
    refreshPlaying();
}

void MultiTrackEngine::seek(double seconds)
{
    player_->seek(seconds);
    refreshPlaying();
}

// Only the two nudge actions use nudgeInterval. There is no default label, so a compiler that
// checks enum switches can report a new action not handled here.
void MultiTrackEngine::perform(TimelineShortcut action, double nudgeInterval)
{
    switch (action) {
    case TimelineShortcut::playPause:
        // Decides by the mirrored flag, not by asking the player, so a stale flag would pick the
        // wrong command.
        if (isPlaying_) {
            pause();
        } else {
            play();
        }
        break;
    case TimelineShortcut::stop:
        stop();
        break;
    case TimelineShortcut::goToStart:
        seek(0);
        break;
    case TimelineShortcut::goToEnd:
        seek(duration());
        break;
    case TimelineShortcut::nudgeBackward: {
        // At 0.3 with an interval of 1 the target is -0.7 and becomes 0; at 2.5 it is 1.5 and
        // stands.
        const double target = currentTime() - nudgeInterval;
        seek(target > 0 ? target : 0); // NaN too goes to the start
        break;
    }
    case TimelineShortcut::nudgeForward:
        // The player holds seeks within its content.
        seek(currentTime() + nudgeInterval);
        break;
    case TimelineShortcut::deleteClip:
        deleteSelection();
        break;
    case TimelineShortcut::splitAtPlayhead:
        if (selectedClipID_) {
            splitClip(*selectedClipID_, currentTime());
        }
        break;
    case TimelineShortcut::trimLeadingSilence:
        if (selectedClipID_) {
            trimLeadingSilence(*selectedClipID_);
        }
        break;
    case TimelineShortcut::trimTrailingSilence:
        if (selectedClipID_) {
            trimTrailingSilence(*selectedClipID_);
        }
        break;
    case TimelineShortcut::addMarker:
        addMarker(currentTime());
        break;
    case TimelineShortcut::nextMarker:
        // With markers at 2 and 5, a playhead at 2 goes to 5; from 5 there is no later marker and
        // the playhead stays.
        if (const std::optional<double> time = nextMarkerTime(currentTime())) {
            seek(*time);
        }
        break;
    case TimelineShortcut::previousMarker:
        if (const std::optional<double> time = previousMarkerTime(currentTime())) {
            seek(*time);
        }
        break;
    case TimelineShortcut::deleteNearestMarker:
        deleteNearestMarker(currentTime());
        break;
    case TimelineShortcut::toggleFollow:
        toggleFollowPlayhead();
        break;
    case TimelineShortcut::toggleLoop:
        toggleLoop();
        break;
    case TimelineShortcut::zoomIn:
    case TimelineShortcut::zoomOut:
    case TimelineShortcut::zoomToSelection:
    case TimelineShortcut::verticalZoomIn:
    case TimelineShortcut::verticalZoomOut:
        // The views apply these to their own zoom.
        break;
    case TimelineShortcut::clearSelection:
        clearSelection();
        break;
    case TimelineShortcut::soloSelection:
        soloSelection();
        break;
    case TimelineShortcut::toggleSnap:
        toggleSnap();
        break;
    }
}

// The id may be a reference to selectedClipID_ itself, as perform passes it, and this method
// replaces the selection. Use it only before that point.
void MultiTrackEngine::splitClip(const QUuid& clip, double time)
{
    const std::optional<ClipPlace> place = findClip(tracks_, clip);
    if (!place) {
        return;
    }
    auto halves = tracks_[place->track].clips[place->clip].split(time);
    // No halves means nothing to split at this time; returning here leaves the order version,
    // tracks, selection and player untouched.
    if (!halves) {
        return;
    }
    ++orderVersion_;
    // Taken now because the left half is moved into the list below.
    const QUuid left = halves->first.id;
    // The edit is made on a copy, so tracks_ holds the old list until setTracks. The indexes in
    // place fit the copy too.
    TrackList tracks = tracks_;
    std::vector<TrackClip>& clips = tracks[place->track].clips;
    // The right half overwrites the original and the left goes in before it: A, B, C split at B
    // gives A, B1, B2, C. Overwrite first, since the insertion invalidates this iterator.
    const auto at = clips.begin() + static_cast<std::ptrdiff_t>(place->clip);
    *at = std::move(halves->second);
    clips.insert(at, std::move(halves->first));
    setTracks(std::move(tracks));
    // Follows setTracks, so the selected id names a clip that is in the list.
    setSelectedClipID(left);
    // A new track list plays every lane at unity until the gains follow.
    player_->setTracks(tracks_);
    recomputeLaneGains();
}

void MultiTrackEngine::trimLeadingSilence(const QUuid& clip)
{
    trimSilence(
        clip, [](const TrackClip& c) { return c.trimmingLeadingSilence(std::nullopt, minimumSilence, minimumSound); });
}

void MultiTrackEngine::trimTrailingSilence(const QUuid& clip)
{
    trimSilence(
        clip, [](const TrackClip& c) { return c.trimmingTrailingSilence(std::nullopt, minimumSilence, minimumSound); });
}

// The clip keeps its id, so its selection stays; an unchanged clip leaves an unchanged document,
// which records no step.
void MultiTrackEngine::trimSilence(const QUuid& clip, const std::function<TrackClip(const TrackClip&)>& transform)
{
    const std::optional<ClipPlace> place = findClip(tracks_, clip);
    if (!place) {
        return;
    }
    TrackList tracks = tracks_;
    TrackClip& target = tracks[place->track].clips[place->clip];
    // The transform returns a new clip and only reads its argument, so assigning the result over
    // that same clip is sound.
    target = transform(target);
    setTracks(std::move(tracks));
    // Runs even when the trim changed nothing, so the gains must be set again in that case too.
    // The local list was moved from, hence tracks_.
    player_->setTracks(tracks_);
    recomputeLaneGains();
}

void MultiTrackEngine::toggleLoop()
{
    // Like the other toggles, hands the negated value to the setter and does not write the field
    // itself.
    setIsLooping(!isLooping_);
}

void MultiTrackEngine::toggleFollowPlayhead()
{
    setIsFollowingPlayhead(!isFollowingPlayhead_);
}

void MultiTrackEngine::toggleSnap()
{
    setIsSnapEnabled(!isSnapEnabled_);
}

void MultiTrackEngine::clearSelection()
{
    setSelection(std::nullopt);
}

} // namespace ve

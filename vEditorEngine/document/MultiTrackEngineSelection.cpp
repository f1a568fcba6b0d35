// Track and clip selection: the clicks of the track headers, lanes and clip cards, and the range
// drag. Every operation leaves the anchor either none or a member of the selected tracks, and every
// change of the track selection writes one log line.

#include <vEditorEngine/document/MultiTrackEngine.h>

#include <vEditorEngine/internal/DocumentLookup.h>

#include <SystemKit/logging/Logger.h>
#include <SystemKit/text/Text.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace ve {

namespace {

using internal::indexOfTrack;
using internal::selectionLogger;

} // namespace

void MultiTrackEngine::selectTrack(const std::optional<QUuid>& track)
{
    setSelectedTrackID(track);
    setSelectedTrackIDs(track ? TrackIDSet{*track} : TrackIDSet{});
    logSelection("selectTrack(replace)");
}

void MultiTrackEngine::toggleTrackSelection(const QUuid& track)
{
    TrackIDSet ids = selectedTrackIDs_;
    const bool nowSelected = !ids.contains(track);
    if (nowSelected) {
        ids.insert(track);
    } else {
        ids.erase(track);
    }
    setSelectedTrackIDs(ids);

    if (nowSelected) {
        setSelectedTrackID(track);
    } else if (selectedTrackID_ == track) {
        // The anchor passes to the topmost remaining selected track; members naming no track only
        // count when nothing else is left, so the anchor always stays a member.
        OptionalID next;
        for (const Track& t : tracks_) {
            if (ids.contains(t.id)) {
                next = t.id;
                break;
            }
        }
        if (!next && !ids.empty()) {
            next = *ids.begin();
        }
        setSelectedTrackID(next);
    }
    logSelection("toggleTrackSelection(⌘)");
}

void MultiTrackEngine::selectTrackRange(const QUuid& track)
{
    if (!selectedTrackID_) {
        selectTrack(track);
        return;
    }
    const std::optional<std::size_t> a = indexOfTrack(tracks_, *selectedTrackID_);
    if (!a) {
        return;
    }
    const std::optional<std::size_t> b = indexOfTrack(tracks_, track);
    if (!b) {
        return;
    }
    TrackIDSet ids;
    for (std::size_t i = std::min(*a, *b); i <= std::max(*a, *b); ++i) {
        ids.insert(tracks_[i].id);
    }
    setSelectedTrackIDs(ids);
    logSelection("selectTrackRange(⇧)");
}

void MultiTrackEngine::clickTrack(const QUuid& track, bool command, bool shift)
{
    if (command) {
        toggleTrackSelection(track);
    } else if (shift) {
        selectTrackRange(track);
    } else {
        selectTrack(track);
    }
}

void MultiTrackEngine::clickClip(const QUuid& clip, bool command, bool shift)
{
    selectionLogger().notice("clickClip command=", sk::log::pub(command), " shift=", sk::log::pub(shift));
    if (!command && !shift) {
        selectClip(clip);
        return;
    }
    const std::optional<internal::ClipPlace> place = internal::findClip(tracks_, clip);
    if (!place) {
        return;
    }
    const QUuid track = tracks_[place->track].id; // the list may change below
    setSelectedClipID(std::nullopt);
    if (command) {
        toggleTrackSelection(track);
    } else {
        selectTrackRange(track);
    }
}

void MultiTrackEngine::selectClip(const std::optional<QUuid>& clip)
{
    setSelectedClipID(clip);
    if (!clip) {
        return;
    }
    const std::optional<internal::ClipPlace> place = internal::findClip(tracks_, *clip);
    if (!place) {
        return;
    }
    const QUuid track = tracks_[place->track].id;
    setSelectedTrackID(track);
    setSelectedTrackIDs({track});
    logSelection("selectClip(collapse)");
}

void MultiTrackEngine::selectRange(double from, double to)
{
    // A time that is no number would survive the clamping and leave a range no view can draw.
    if (std::isnan(from) || std::isnan(to)) {
        return;
    }
    const double step = isSnapEnabled_ ? effectiveSnapInterval() : 0;
    const double a = SnapGrid::snap(from, step);
    const double b = SnapGrid::snap(to, step);
    const double end = std::max(0.0, duration());
    const double lo = std::clamp(std::min(a, b), 0.0, end);
    const double hi = std::clamp(std::max(a, b), 0.0, end);
    setSelection(TimeRange(lo, hi));
}

void MultiTrackEngine::logSelection(const std::string& label) const
{
    std::vector<std::string> names;
    for (const Track& t : tracks_) {
        if (selectedTrackIDs_.contains(t.id)) {
            names.push_back(t.name);
        }
    }
    std::string anchor = "nil";
    if (selectedTrackID_) {
        const std::optional<std::size_t> i = indexOfTrack(tracks_, *selectedTrackID_);
        anchor = i ? tracks_[*i].name : "?";
    }
    selectionLogger().notice(sk::log::pub(label),
                             " → selected=", sk::log::pub(static_cast<std::int64_t>(selectedTrackIDs_.size())), " [",
                             sk::log::pub(sk::text::joined(names, "|")), "] anchor=", sk::log::pub(anchor));
}

} // namespace ve

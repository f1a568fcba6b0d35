// The canvas's clip drags: a drag on a clip's body moves the clip to another lane or in time, or
// selects a time range; a press that never passes the threshold is a click on the clip. The
// selected clip's edges trim it.

#include "MultiTrackLayoutView.h"

#include <vEditorEngine/document/MultiTrackEngine.h>
#include <vEditorEngine/timeline/TimelineScale.h>

#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace ve {

namespace {
// The PC's Ctrl plays the part of Command, Alt of Option and Meta of Control.
bool dragCommand(int modifiers) { return (modifiers & Qt::ControlModifier) != 0; }
bool dragShift(int modifiers) { return (modifiers & Qt::ShiftModifier) != 0; }
bool dragOption(int modifiers) { return (modifiers & Qt::AltModifier) != 0; }
bool dragControl(int modifiers) { return (modifiers & Qt::MetaModifier) != 0; }

// The result points into the track's own clip list, so it holds only until that list changes. Text
// that is no UUID parses to the null id. A null track, such as a lane that does not exist, and a
// clip that is not on the track both give nullptr, and the callers treat the two alike.
const TrackClip* clipOf(const Track* track, const QString& clipId)
{
    if (track == nullptr) {
        return nullptr;
    }
    const QUuid id(clipId);
    const auto found = std::find_if(track->clips.begin(), track->clips.end(),
                                    [&](const TrackClip& clip) { return clip.id == id; });
    return found == track->clips.end() ? nullptr : &*found;
}
} // namespace

void MultiTrackLayoutView::setAllowsClipHorizontalMove(bool allows)
{
    // Setting the value it already has pushes no rows and emits nothing.
    if (allows == allowsClipHorizontalMove_) {
        return;
    }
    allowsClipHorizontalMove_ = allows;
    pushRows();
    emit clipMovesChanged();
}

void MultiTrackLayoutView::setAllowsClipLaneMove(bool allows)
{
    if (allows == allowsClipLaneMove_) {
        return;
    }
    allowsClipLaneMove_ = allows;
    pushRows();
    emit clipMovesChanged();
}

// Reads a map from track id to a list of [lower, upper] pairs. Bad entries are dropped one by one
// rather than failing the whole map: [[1, 2], [3], [5, 4]] leaves just the range 1 to 2. The
// result is built aside and then swapped in whole, so ranges from an earlier call do not linger.
void MultiTrackLayoutView::setLaneDimRanges(const QVariantMap& ranges)
{
    std::map<QUuid, std::vector<DimRange>> parsed;
    for (auto entry = ranges.begin(); entry != ranges.end(); ++entry) {
        const QUuid track(entry.key());
        if (track.isNull()) {
            continue;
        }
        std::vector<DimRange>& lane = parsed[track];
        for (const QVariant& each : entry.value().toList()) {
            const QVariantList bounds = each.toList();
            if (bounds.size() != 2) {
                continue;
            }
            const double lower = bounds.at(0).toDouble();
            const double upper = bounds.at(1).toDouble();
            // Equal bounds pass, so an empty range is kept. The finite checks keep NaN and
            // infinity out of the stored ranges.
            if (std::isfinite(lower) && std::isfinite(upper) && lower <= upper) {
                lane.push_back({lower, upper});
            }
        }
    }
    // The map is kept as it was given, dropped entries included; the parsed form beside it holds
    // the ranges that passed.
    laneDimRangesValue_ = ranges;
    laneDimRanges_ = std::move(parsed);
    pushRows();
    emit laneDimRangesChanged();
}

// Empty while a drag selects a time range as well as when nothing is dragged, since clipDrag_ is
// set for a move alone.
QString MultiTrackLayoutView::clipDragId() const
{
    return clipDrag_ ? clipDrag_->clipID.toString(QUuid::WithoutBraces) : QString();
}

// Called for each pointer move, with dx and dy measured from the press and not from the previous
// call. Nothing in the document changes here: the drag's state is updated for the preview, and
// clipReleased makes the edit.
void MultiTrackLayoutView::clipDragged(int lane, const QString& clipId, double startX, double dx, double dy,
                                       int modifiers)
{
    const TrackClip* clip = clipOf(lanes_.track(lane), clipId);
    if (!engine_ || clip == nullptr || !std::isfinite(dx) || !std::isfinite(dy)) {
        return;
    }
    // The mode is chosen once and then kept until the release or the cancel, so letting go of Meta
    // in mid-drag does not turn a range selection into a move.
    if (!clipDragMode_) {
        clipDragMode_ = ClipBodyDrag::modeFor(dx, dy, dragControl(modifiers), allowsClipHorizontalMove_,
                                              allowsClipLaneMove_);
        // Still too small a movement, or one that is not allowed. The mode stays empty, and a
        // release now counts as a click.
        if (!clipDragMode_) {
            return;
        }
    }
    holdDragRow(lane);
    if (*clipDragMode_ == ClipBodyDrag::Mode::select) {
        rangeSelection_.preview(startX, startX + dx, pointsPerSecond_);
        emit clipDragChanged();
        return;
    }
    const TrackList& tracks = engine_->tracks();
    const std::int64_t target = targetRow(lane, dy, rowHeight(), static_cast<std::int64_t>(tracks.size()));
    // Whether the clip can drop is asked again only when the target lane changes; movement within
    // a lane updates just the offsets below.
    if (!clipDrag_ || clipDrag_->targetLane != target) {
        clipDrag_ = ClipDrag{clip->id, lane, target};
        clipDragDrops_ = canDrop(tracks, target, clip->id);
    }
    clipDragX_ = dx;
    clipDragY_ = dy;
    edgeScroller_.begin();
    emit clipDragChanged();
}

// Ends the press in one of three ways, by the mode clipDragged settled on: a move edits the
// document, a selection is committed, and no mode means a click. All three finish in
// clipDragCancelled, which resets the shared state.
void MultiTrackLayoutView::clipReleased(int lane, const QString& clipId, double startX, double dx, double dy,
                                        int modifiers)
{
    forceActiveFocus(Qt::MouseFocusReason);
    const TrackClip* clip = clipOf(lanes_.track(lane), clipId);
    const std::optional<ClipBodyDrag::Mode> mode = clipDragMode_;
    bool released = false;
    if (engine_ && clip != nullptr) {
        if (mode == ClipBodyDrag::Mode::move) {
            // The preview waits for the edit before the document hears of it, so the update that
            // shows the edit also withdraws the preview. The mode goes first, so that the cancel
            // below does not report the move a second time.
            released = true;
            clipDragMode_.reset();
            emit clipMoveEnded(true);
            const TrackList& tracks = engine_->tracks();
            // Worked out from the release's own dx and dy, not from the last preview, so a final
            // movement that clipDragged never saw still counts.
            const ClipDragEdit edit =
                clipDragEdit(tracks, lane, *clip, dx, dy, rowHeight(), pointsPerSecond_, allowsClipHorizontalMove_,
                             allowsClipLaneMove_);
            // Both ids are copied out before the engine is asked to edit, so nothing reads the
            // clip or its track after the document may have changed.
            const QUuid clipID = clip->id;
            const QUuid trackID = lanes_.track(lane)->id;
            if (edit.kind == ClipDragEdit::Kind::moveToLane) {
                engine_->moveClipToLane(clipID, edit.destinationTrack);
            } else if (edit.kind == ClipDragEdit::Kind::moveInTime && std::isfinite(edit.start)) {
                engine_->moveClip(trackID, clipID, edit.start);
            }
        } else if (mode == ClipBodyDrag::Mode::select) {
            // The commit must come first: the mode is left at select, so clipDragCancelled below
            // clears rangeSelection_.
            rangeSelection_.commit(startX, startX + dx, pointsPerSecond_);
        } else {
            // A click on the clip: Option only seeks; a modifier extends or toggles the selection.
            const bool seeks = !dragCommand(modifiers) && !dragShift(modifiers) && !dragControl(modifiers);
            if (!dragOption(modifiers)) {
                engine_->clickClip(clip->id, dragCommand(modifiers), dragShift(modifiers));
                rangeSelection_.clear();
                if (engine_->selection()) {
                    engine_->clearSelection();
                }
            }
            const std::optional<double> time = TimelineScale::timeAt(startX + dx, pointsPerSecond_);
            if (seeks && time) {
                engine_->seek(std::max(0.0, *time));
                if (!motion_->isPlaying()) {
                    motion_->refreshFromPlayer();
                }
            }
        }
    }
    if (released) {
        emit clipDragChanged();
    }
    // Reached even when the engine or the clip has gone during the drag. A move is then still in
    // its mode, so it is reported as ended without an edit.
    clipDragCancelled();
}

// Also the common end of each release. A second call finds no mode and no drag and so emits
// nothing.
void MultiTrackLayoutView::clipDragCancelled()
{
    edgeScroller_.end();
    holdDragRow(std::nullopt);
    if (clipDragMode_ == ClipBodyDrag::Mode::select) {
        rangeSelection_.clear();
    }
    // Both answers are taken before the reset and the signals sent after it, so a listener that
    // reads clipDragId finds it already empty.
    const bool moving = clipDragMode_ == ClipBodyDrag::Mode::move;
    const bool changed = clipDragMode_.has_value() || clipDrag_.has_value();
    clipDragMode_.reset();
    clipDrag_.reset();
    clipDragDrops_ = false;
    clipDragX_ = 0;
    clipDragY_ = 0;
    if (moving) {
        emit clipMoveEnded(false);
    }
    if (changed) {
        emit clipDragChanged();
    }
}

namespace {
// The shortest clip an edge drag leaves.
constexpr double shortestTrim = 0.05;
} // namespace

// Shows a trim without making it: the clip is trimmed as a copy, announced through
// clipTrimPreviewed and returned as x and width in points. An empty map means there is nothing to
// show, and then no signal goes out either.
QVariantMap MultiTrackLayoutView::clipTrimPreview(int lane, const QString& clipId, bool leading, double dx)
{
    const TrackClip* clip = clipOf(lanes_.track(lane), clipId);
    if (clip == nullptr || !TimelineScale::isUsable(pointsPerSecond_) || !std::isfinite(dx)) {
        return {};
    }
    const double shift = dx / pointsPerSecond_;
    // The trim takes the edge's new time, not the shift. With 100 points per second and dx 50 the
    // shift is 0.5, so a clip from 2 to 5 seconds is asked to start at 2.5 or to end at 5.5.
    const TrackClip trimmed = leading ? clip->trimmingStart(clip->startTime + shift, shortestTrim)
                                      : clip->trimmingEnd(clip->startTime + clip->duration + shift, shortestTrim);
    if (!std::isfinite(trimmed.startTime) || !std::isfinite(trimmed.duration)) {
        return {};
    }
    emit clipTrimPreviewed(clipId, trimmed.startTime, trimmed.duration, trimmed.sourceStart);
    return {{QStringLiteral("x"), trimmed.startTime * pointsPerSecond_},
            {QStringLiteral("width"), trimmed.duration * pointsPerSecond_}};
}

void MultiTrackLayoutView::clipTrimReleased(int lane, const QString& clipId, bool leading, double dx)
{
    forceActiveFocus(Qt::MouseFocusReason);
    // As with a move, the preview waits for the trim before the document hears of it, whether or
    // not a trim is asked for.
    emit clipTrimEnded(true);
    const TrackClip* clip = clipOf(lanes_.track(lane), clipId);
    // A press on the edge that never moved has dx 0 and must not reach the engine as an edit.
    if (!engine_ || clip == nullptr || !TimelineScale::isUsable(pointsPerSecond_) || !std::isfinite(dx) || dx == 0) {
        return;
    }
    const double shift = dx / pointsPerSecond_;
    const QUuid id = clip->id;
    if (leading) {
        engine_->trimClipStart(id, clip->startTime + shift);
    } else {
        engine_->trimClipEnd(id, clip->startTime + clip->duration + shift);
    }
}

// The document needs no undoing, because the previews never wrote to it.
void MultiTrackLayoutView::clipTrimCancelled()
{
    emit clipTrimEnded(false);
}

} // namespace ve

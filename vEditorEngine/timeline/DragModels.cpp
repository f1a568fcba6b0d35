/*
 * Pointer distances become decisions here: free functions turn offsets, modifier keys and the
 * track list into a mode, a row, a drop check or an edit, and keep no state. A body drag is
 * classified by modeFor, while clipDragEdit uses targetRow to work out what its end asks for. The
 * two classes at the bottom hold one flag each and call their callbacks only when set.
 * RangeSelectionController passes both ends of a drag through TimelineScale::timeAt and drops its
 * preview when a commit yields no time.
 */
#include <vEditorEngine/timeline/DragModels.h>

#include <vEditorEngine/timeline/TimelineScale.h>

#include <algorithm>
#include <cmath>

namespace ve {

std::optional<ClipBodyDrag::Mode> ClipBodyDrag::modeFor(double dx, double dy, bool control,
                                                       bool allowsHorizontalMove, bool allowsLaneMove)
{
    // Negated so that a NaN dx also counts as below the threshold.
    if (!(std::max(std::abs(dx), std::abs(dy)) >= startThreshold)) {
        return std::nullopt;
    }
    if (control) {
        return Mode::select;
    }
    // The larger axis decides, and a tie counts as vertical: dx 10 with dy 10 needs allowsLaneMove
    // to be a move.
    const bool horizontal = std::abs(dx) > std::abs(dy);
    const bool allowed = horizontal ? allowsHorizontalMove : allowsLaneMove;
    return allowed ? Mode::move : Mode::select;
}

std::int64_t targetRow(std::int64_t source, double dy, double rowHeight, std::int64_t count)
{
    if (!(rowHeight > 0) || !std::isfinite(dy) || count <= 0) {
        return source;
    }
    // With rows of 40, dy 59 gives 1 step and dy 60 gives 2. The clamp keeps the cast to an
    // integer defined for huge quotients.
    const double steps = std::clamp(std::round(dy / rowHeight), -1e15, 1e15); // round: halves away from zero
    const std::int64_t row = std::max<std::int64_t>(source + static_cast<std::int64_t>(steps), 0);
    return std::min(row, count - 1);
}

bool canDrop(const std::vector<Track>& tracks, std::int64_t targetLane, const QUuid& clip)
{
    if (targetLane < 0 || targetLane >= static_cast<std::int64_t>(tracks.size())) {
        return false;
    }
    const TrackClip* dragged = nullptr;
    for (const Track& track : tracks) {
        const auto found =
            std::find_if(track.clips.begin(), track.clips.end(), [&](const TrackClip& c) { return c.id == clip; });
        if (found != track.clips.end()) {
            dragged = &*found;
            break;
        }
    }
    if (dragged == nullptr) {
        return false;
    }
    const double s = dragged->startTime;
    const double e = s + dragged->duration;
    const std::vector<TrackClip>& lane = tracks[static_cast<std::size_t>(targetLane)].clips;
    return std::none_of(lane.begin(), lane.end(), [&](const TrackClip& other) {
        // Both comparisons are strict, so clips may touch: a clip at 2 to 5 fits before one
        // starting at 5. Skipping its own id lets the clip stay in its lane.
        return other.id != clip && other.startTime < e && other.startTime + other.duration > s;
    });
}

ClipDragEdit clipDragEdit(const std::vector<Track>& tracks, std::int64_t sourceLane, const TrackClip& clip, double dx,
                          double dy, double rowHeight, double pointsPerSecond, bool allowsHorizontalMove,
                          bool allowsLaneMove)
{
    const auto count = static_cast<std::int64_t>(tracks.size());
    const std::int64_t target = targetRow(sourceLane, dy, rowHeight, count);
    // A lane change wins over a move in time, and dx is then ignored. If lane moves are not
    // allowed, the same drag can still move the clip in time.
    if (target != sourceLane && allowsLaneMove && target >= 0 && target < count) {
        return {ClipDragEdit::Kind::moveToLane, tracks[static_cast<std::size_t>(target)].id, 0};
    }
    if (allowsHorizontalMove && TimelineScale::isUsable(pointsPerSecond) && std::isfinite(dx)) {
        return {ClipDragEdit::Kind::moveInTime, {}, clip.startTime + dx / pointsPerSecond};
    }
    return {};
}

LaneClick laneClick(double dx, double dy, double x, double pointsPerSecond, bool command, bool shift, bool control,
                    bool option)
{
    if (!(std::max(std::abs(dx), std::abs(dy)) < laneClickSlop)) {
        return {};
    }
    if (command) {
        return {LaneClick::Kind::toggle, std::nullopt};
    }
    if (shift) {
        return {LaneClick::Kind::extend, std::nullopt};
    }
    if (control || option) {
        return {};
    }
    // Without a usable scale the click still selects; it only does not seek.
    return {LaneClick::Kind::select, TimelineScale::timeAt(x, pointsPerSecond)};
}

void EdgeAutoScroller::begin()
{
    if (isActive_) {
        return;
    }
    // Set before the callback, so a begin() made from inside onBegin returns at once.
    isActive_ = true;
    if (onBegin) {
        onBegin();
    }
}

void EdgeAutoScroller::end()
{
    if (!isActive_) {
        return;
    }
    isActive_ = false;
    if (onEnd) {
        onEnd();
    }
}

void RangeSelectionController::preview(double startX, double currentX, double pointsPerSecond)
{
    const std::optional<double> a = TimelineScale::timeAt(startX, pointsPerSecond);
    const std::optional<double> b = TimelineScale::timeAt(currentX, pointsPerSecond);
    if (!a || !b) {
        return;
    }
    isPreviewing_ = true;
    if (onPreview) {
        onPreview(*a, *b);
    }
}

void RangeSelectionController::commit(double startX, double currentX, double pointsPerSecond)
{
    const std::optional<double> a = TimelineScale::timeAt(startX, pointsPerSecond);
    const std::optional<double> b = TimelineScale::timeAt(currentX, pointsPerSecond);
    if (!a || !b) {
        // No time can be derived, so a running preview is withdrawn instead of being left on
        // screen.
        clear();
        return;
    }
    // The preview ends without onClear, and a clear() that follows a commit does nothing.
    isPreviewing_ = false;
    if (onCommit) {
        onCommit(*a, *b);
    }
}

void RangeSelectionController::clear()
{
    if (!isPreviewing_) {
        return;
    }
    isPreviewing_ = false;
    if (onClear) {
        onClear();
    }
}

} // namespace ve

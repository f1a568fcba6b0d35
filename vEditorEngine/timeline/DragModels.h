#pragma once

// The drags of the canvas: what a drag on a clip's body does (move or select), the clip drag lane
// by lane with its drop check, the reorder drag row by row, the edge auto-scroller switched on
// while either runs, the range selection a select drag previews and commits, and what a click on
// the empty part of a lane does.

#include <vEditorEngine/document/Track.h>

#include <QUuid>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace ve {

namespace ClipBodyDrag {
enum class Mode { move, select };

inline constexpr double startThreshold = 6; // pt

// The mode chosen at the first change past the threshold; none below it (still a click).
std::optional<Mode> modeFor(double dx, double dy, bool control, bool allowsHorizontalMove, bool allowsLaneMove);
} // namespace ClipBodyDrag

struct ClipDrag {
    QUuid clipID;
    std::int64_t sourceLane = 0;
    std::int64_t targetLane = 0;
    bool operator==(const ClipDrag&) const = default;
};

struct ReorderDrag {
    std::int64_t source = 0;
    std::int64_t target = 0;
    bool operator==(const ReorderDrag&) const = default;
};

// The row a vertical distance from `source` points at: the nearest whole number of rows (halves
// away from zero), held within 0 … count − 1; the source itself without a positive row height.
std::int64_t targetRow(std::int64_t source, double dy, double rowHeight, std::int64_t count);

// Whether the clip, at its current start and duration, would overlap no other clip of the lane.
bool canDrop(const std::vector<Track>& tracks, std::int64_t targetLane, const QUuid& clip);

// What the end of a move-mode clip drag asks of the document.
struct ClipDragEdit {
    enum class Kind { none, moveToLane, moveInTime };
    Kind kind = Kind::none;
    QUuid destinationTrack; // moveToLane
    double start = 0;       // moveInTime
    bool operator==(const ClipDragEdit&) const = default;
};
ClipDragEdit clipDragEdit(const std::vector<Track>& tracks, std::int64_t sourceLane, const TrackClip& clip, double dx,
                          double dy, double rowHeight, double pointsPerSecond, bool allowsHorizontalMove,
                          bool allowsLaneMove);

// What a click on a lane's empty area asks: a selection change and, for a plain click, a seek.
struct LaneClick {
    enum class Kind { none, toggle, extend, select };
    Kind kind = Kind::none;
    std::optional<double> seekTime; // a plain click seeks, unless the scale is broken
    bool operator==(const LaneClick&) const = default;
};
inline constexpr double laneClickSlop = 3; // pt: a drag on the empty area is no click
LaneClick laneClick(double dx, double dy, double x, double pointsPerSecond, bool command, bool shift, bool control,
                    bool option);

// Switched on while a clip or a header is dragged; each callback runs once per transition.
class EdgeAutoScroller {
public:
    std::function<void()> onBegin;
    std::function<void()> onEnd;
    bool isActive() const { return isActive_; }
    void begin();
    void end();

private:
    bool isActive_ = false;
};

// Turns a select drag into a live range and, at its end, into the document's range. Times are
// positions over the scale, floored at 0, in the drag's direction.
class RangeSelectionController {
public:
    std::function<void(double, double)> onPreview;
    std::function<void(double, double)> onCommit;
    std::function<void()> onClear;
    bool isPreviewing() const { return isPreviewing_; }
    void preview(double startX, double currentX, double pointsPerSecond);
    void commit(double startX, double currentX, double pointsPerSecond);
    void clear();

private:
    bool isPreviewing_ = false;
};

} // namespace ve

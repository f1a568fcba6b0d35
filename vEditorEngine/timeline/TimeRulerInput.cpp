/*
 * Turns pointer positions on the time ruler into seek, range and rename callbacks, and builds the
 * ruler's ticks and spoken value. A press fixes what the gesture is about, drag previews it and
 * release reports the result. The three share pressStartX_: while it is empty, drag and release do
 * nothing. Positions stay in points until timeAt converts them, so a start position is read with
 * the scale in force at that moment, while a resize anchor is already in seconds.
 */
#include <vEditorEngine/timeline/TimeRulerInput.h>

#include <vEditorEngine/timeline/GridlineLayout.h>
#include <vEditorEngine/timeline/TimelineScale.h>

#include <algorithm>
#include <cmath>

namespace ve {

std::optional<std::size_t> TimeRulerInput::markerAt(const std::vector<Marker>& markers, double x,
                                                    double pointsPerSecond)
{
    std::optional<std::size_t> nearest;
    double nearestDistance = 0;
    for (std::size_t i = 0; i < markers.size(); ++i) {
        const double distance = std::abs(markers[i].time * pointsPerSecond - x);
        // Testing !nearest lets the first candidate in although nearestDistance starts at 0. At
        // 100 points per second, markers at 1.00 s and 1.05 s lie 3 and 2 points from x = 103, so
        // the second wins. A marker whose time is not a number fails the tolerance test and is
        // skipped.
        if (distance <= markerHitTolerance && (!nearest || distance < nearestDistance)) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    return nearest;
}

std::optional<TimeRulerInput::Edge> TimeRulerInput::selectionEdgeAt(const std::optional<TimeRange>& selection,
                                                                    double x, double pointsPerSecond)
{
    // Written as !(end > start) so that an empty or reversed range, or one with a bound that is
    // not a number, has no edges to grab.
    if (!selection || !(selection->end > selection->start) || !TimelineScale::isUsable(pointsPerSecond)) {
        return std::nullopt;
    }
    const double dStart = std::abs(x - selection->start * pointsPerSecond);
    const double dEnd = std::abs(x - selection->end * pointsPerSecond);
    if (!(std::min(dStart, dEnd) <= selectionEdgeTolerance)) {
        return std::nullopt;
    }
    // On a selection narrower than the tolerance both edges are in reach: from 1.00 s to 1.04 s at
    // 100 points per second, x = 103 is 3 from the start and 1 from the end, so the end is taken.
    return dEnd < dStart ? Edge::end : Edge::start;
}

double TimeRulerInput::timeAt(double x) const { return TimelineScale::timeAt(x, pointsPerSecond).value_or(0); }

std::optional<std::size_t> TimeRulerInput::markerHit(double x, std::optional<double> y) const
{
    if (const std::optional<std::size_t> near = markerAt(markers, x, pointsPerSecond)) {
        return near;
    }
    // The label test needs both a height and a way to measure names; without either, only
    // closeness to the line counts.
    if (!y || !labelWidth || !(*y >= labelTop && *y <= labelTop + labelHeight)) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < markers.size(); ++i) {
        if (markers[i].name.empty()) {
            continue;
        }
        // A marker at 2 s, at 100 points per second with a name 30 wide, has its label from 208 to
        // 244, both ends included.
        const double left = markers[i].time * pointsPerSecond + labelOffset;
        if (x >= left && x <= left + labelWidth(markers[i].name) + 6) {
            return i;
        }
    }
    return std::nullopt;
}

bool TimeRulerInput::press(double x, int clickCount, std::optional<double> y)
{
    if (!TimelineScale::isUsable(pointsPerSecond) || !std::isfinite(x)) {
        return false;
    }
    const std::optional<std::size_t> marker = markerHit(x, y);
    if (clickCount == 2 && marker) {
        // Copied, so the reference given to the callback stays valid even if the callback changes
        // markers.
        const QUuid id = markers[*marker].id;
        // With the gesture cleared, the drag and release that follow a double-click neither seek
        // nor select.
        pressStartX_.reset();
        pressedMarker_.reset();
        resizingAnchorTime_.reset();
        if (onRenameMarker) {
            onRenameMarker(id);
        }
        return true;
    }
    pressStartX_ = x;
    didDrag_ = false;
    // An edge takes precedence over a marker at the same place, except for the double-click
    // handled above.
    if (const std::optional<Edge> edge = selectionEdgeAt(selection, x, pointsPerSecond)) {
        // Pressing the start of a 2 s to 5 s selection anchors at 5; dragging to 1 s then reports
        // (5, 1).
        resizingAnchorTime_ = *edge == Edge::start ? selection->end : selection->start;
        pressedMarker_.reset();
        return true;
    }
    resizingAnchorTime_.reset();
    // A copy rather than an index, so changes to the list during the press cannot redirect the
    // seek.
    pressedMarker_ = marker ? std::optional<Marker>(markers[*marker]) : std::nullopt;
    return true;
}

void TimeRulerInput::drag(double x)
{
    if (!pressStartX_ || !std::isfinite(x)) {
        return;
    }
    // Resizing has no threshold: the first movement already previews.
    if (resizingAnchorTime_) {
        didDrag_ = true;
        if (onSelectRangePreview) {
            onSelectRangePreview(*resizingAnchorTime_, timeAt(x));
        }
        return;
    }
    // didDrag_ is not unset until the next press, so a drag that returns to its start still
    // selects a range instead of seeking.
    if (std::abs(x - *pressStartX_) > dragThreshold) {
        didDrag_ = true;
    }
    if (didDrag_ && onSelectRangePreview) {
        onSelectRangePreview(timeAt(*pressStartX_), timeAt(x));
    }
}

void TimeRulerInput::release(double x)
{
    if (!pressStartX_) {
        return;
    }
    const double start = *pressStartX_;
    const std::optional<double> anchor = resizingAnchorTime_;
    const std::optional<Marker> marker = pressedMarker_;
    // Cleared before any callback runs, so a callback that asks isPressed or begins a new press
    // finds the ruler at rest.
    pressStartX_.reset();
    pressedMarker_.reset();
    resizingAnchorTime_.reset();
    const double pointer = std::isfinite(x) ? timeAt(x) : timeAt(start);
    if (anchor) {
        if (onSelectRange) {
            onSelectRange(*anchor, pointer);
        }
    } else if (didDrag_) {
        if (onSelectRange) {
            onSelectRange(timeAt(start), pointer);
        }
    } else if (marker) {
        if (onSeek) {
            // Seeks to the marker's own time, not the pointer's: a press at x = 204 on a marker at
            // 2 s gives 2, not 2.04, at 100 points per second.
            onSeek(marker->time);
        }
    } else if (onSeek) {
        onSeek(timeAt(start));
    }
}

namespace TimeRulerScale {

std::vector<TimeRuler::Tick> secondsTicks(double visibleMinX, double visibleWidth, double pointsPerSecond,
                                          double totalDuration)
{
    if (!TimelineScale::isUsable(pointsPerSecond) || !(visibleWidth >= 1)) {
        return {};
    }
    // Ticks run on past a short document: 1000 points at 100 per second from x = 0 end at 10 s
    // even if the document lasts 4 s.
    const double end = std::max(totalDuration, (visibleMinX + visibleWidth) / pointsPerSecond);
    return TimeRuler::secondsTicks(visibleMinX, visibleWidth, pointsPerSecond, end, TimeRulerInput::secondsSpacing);
}

std::vector<TimeRuler::MusicalTick> musicalTicks(double visibleMinX, double visibleWidth, double pointsPerSecond,
                                                 const Tempo& tempo)
{
    if (!TimelineScale::isUsable(pointsPerSecond) || !(visibleWidth >= 1) ||
        !GridlineLayout::isDrawableTempo(tempo)) {
        return {};
    }
    return TimeRuler::musicalTicks(visibleMinX, visibleWidth, pointsPerSecond, tempo, TimeRulerInput::musicalSpacing);
}

bool isMarkerVisible(double x, double visibleMinX, double visibleMaxX)
{
    return visibleMinX - 60 <= x && x <= visibleMaxX + 1;
}

std::string accessibilityValue(bool musical, double bpm)
{
    if (!musical) {
        return "Minutes and seconds";
    }
    const double rounded = std::isfinite(bpm) ? std::round(bpm) : 0;
    // The clamp keeps the cast within the integer's range, as converting a larger double is
    // undefined.
    return "Bars and beats, Tempo " + std::to_string(static_cast<long long>(std::clamp(rounded, -1e15, 1e15))) +
           " BPM";
}

} // namespace TimeRulerScale
} // namespace ve

#pragma once

// The time ruler as an input surface: a click seeks, a drag past 3 pt previews and selects a
// range, a press within 6 pt of a selection edge resizes the selection from its other edge, a
// click on a marker seeks to it and a double-click on a marker asks to rename it. The ruler
// decides nothing: it reports times (clamped at 0) and its owner acts.

#include <vEditorEngine/document/Marker.h>
#include <vEditorEngine/document/Tempo.h>
#include <vEditorEngine/document/TimeRange.h>
#include <vEditorEngine/document/TimeRuler.h>

#include <QUuid>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ve {

class TimeRulerInput {
public:
    static constexpr double markerHitTolerance = 6;
    static constexpr double selectionEdgeTolerance = 6;
    static constexpr double dragThreshold = 3;
    static constexpr double secondsSpacing = 80;
    static constexpr double musicalSpacing = 56;

    enum class Edge { start, end };

    double pointsPerSecond = 100;
    std::optional<TimeRange> selection;
    std::vector<Marker> markers;

    std::function<void(double)> onSeek;
    std::function<void(double, double)> onSelectRange;        // anchor, pointer; not ordered
    std::function<void(double, double)> onSelectRangePreview; // anchor, pointer; not ordered
    std::function<void(const QUuid&)> onRenameMarker;
    // The width of a marker's name as drawn on its label; without it only the line and flag are
    // the marker's.
    std::function<double(const std::string&)> labelWidth;

    // The label of a marker: from 8 pt right of its line, 13 pt high from 1 pt down, the name's
    // width plus 6 wide.
    static constexpr double labelOffset = 8;
    static constexpr double labelTop = 1;
    static constexpr double labelHeight = 13;

    // The nearest marker within 6 pt (the earlier in the list on a tie).
    static std::optional<std::size_t> markerAt(const std::vector<Marker>& markers, double x, double pointsPerSecond);
    // The edge within 6 pt, the start on a tie.
    static std::optional<Edge> selectionEdgeAt(const std::optional<TimeRange>& selection, double x,
                                               double pointsPerSecond);

    // The marker a press at (x, y) is on: the nearest within 6 pt, else (at the label's height)
    // the first whose name label holds the point.
    std::optional<std::size_t> markerHit(double x, std::optional<double> y) const;

    // False when the ruler takes no input (no usable scale): the press goes on to what is below.
    // With the press's height, a press on a marker's name label is on the marker.
    bool press(double x, int clickCount, std::optional<double> y = std::nullopt);
    void drag(double x);
    void release(double x);
    bool isPressed() const { return pressStartX_.has_value(); }

private:
    double timeAt(double x) const;

    std::optional<double> pressStartX_;
    bool didDrag_ = false;
    std::optional<Marker> pressedMarker_;
    std::optional<double> resizingAnchorTime_;
};

namespace TimeRulerScale {
// The seconds ticks filling the visible width whatever the document's length.
std::vector<TimeRuler::Tick> secondsTicks(double visibleMinX, double visibleWidth, double pointsPerSecond,
                                          double totalDuration);
// Bars and beats; none for a tempo that cannot be laid out.
std::vector<TimeRuler::MusicalTick> musicalTicks(double visibleMinX, double visibleWidth, double pointsPerSecond,
                                                 const Tempo& tempo);
// Whether a marker at x is drawn: 60 pt of slack on the left keep the labels of markers just off
// screen visible.
bool isMarkerVisible(double x, double visibleMinX, double visibleMaxX);
// "Minutes and seconds", or "Bars and beats, Tempo 120 BPM".
std::string accessibilityValue(bool musical, double bpm);
} // namespace TimeRulerScale

} // namespace ve

// The canvas's ruler: its ticks in seconds or bars and beats, the document's markers, and the
// presses the ruler input turns into seeks, ranges, resizes and marker renames.

#include "MultiTrackLayoutView.h"

#include <vEditorEngine/document/MultiTrackEngine.h>
#include <vEditorEngine/timeline/TimeRulerInput.h>
#include <vEditorEngine/timeline/TimelineScale.h>

#include <QVariantMap>

namespace ve {

// Each x is measured from the viewport's left edge: a tick at 520 with scrollX_ at 500 is given as
// 20. Without an engine the ruler falls back to seconds over a duration of 0.
QVariantList MultiTrackLayoutView::rulerTicks() const
{
    QVariantList ticks;
    const bool musical = engine_ && engine_->gridMode() == MultiTrackEngine::GridMode::musical;
    if (musical) {
        for (const TimeRuler::MusicalTick& tick :
             TimeRulerScale::musicalTicks(scrollX_, viewportWidth(), pointsPerSecond_, engine_->tempo())) {
            ticks.push_back(QVariantMap{{"x", tick.x - scrollX_},
                                        {"label", QString::fromStdString(tick.label)},
                                        {"isBar", tick.isBar}});
        }
        return ticks;
    }
    // Ticks in seconds carry isBar as true, so both kinds of ruler give maps with the same keys.
    for (const TimeRuler::Tick& tick : TimeRulerScale::secondsTicks(scrollX_, viewportWidth(), pointsPerSecond_,
                                                                    engine_ ? engine_->duration() : 0)) {
        ticks.push_back(
            QVariantMap{{"x", tick.x - scrollX_}, {"label", QString::fromStdString(tick.label)}, {"isBar", true}});
    }
    return ticks;
}

QVariantList MultiTrackLayoutView::rulerMarkers() const
{
    QVariantList markers;
    if (!engine_ || !TimelineScale::isUsable(pointsPerSecond_)) {
        return markers;
    }
    for (const Marker& marker : engine_->markers()) {
        // Visibility is tested in timeline points, before the scroll is taken off. At 100 points
        // per second a marker at 3 seconds has x 300, and with scrollX_ at 250 it is given as 50.
        const double x = marker.time * pointsPerSecond_;
        if (!TimeRulerScale::isMarkerVisible(x, scrollX_, scrollX_ + viewportWidth())) {
            continue;
        }
        markers.push_back(QVariantMap{{"x", x - scrollX_},
                                      {"name", QString::fromStdString(marker.name)},
                                      {"markerId", marker.id.toString(QUuid::WithoutBraces)}});
    }
    return markers;
}

QString MultiTrackLayoutView::rulerAccessibilityValue() const
{
    const bool musical = engine_ && engine_->gridMode() == MultiTrackEngine::GridMode::musical;
    return QString::fromStdString(TimeRulerScale::accessibilityValue(musical, engine_ ? engine_->tempo().bpm : 120));
}

// Here x is passed on as it comes, with no scroll added, unlike in rulerMarkerAt. A negative y
// stands for a press whose height is not known.
void MultiTrackLayoutView::rulerPressed(double x, int clickCount, double y)
{
    forceActiveFocus(Qt::MouseFocusReason);
    // ruler_ holds its own copy of the scale, so it must be brought up to date before the press is
    // read.
    ruler_.pointsPerSecond = pointsPerSecond_;
    ruler_.press(x, clickCount, y >= 0 ? std::optional<double>(y) : std::nullopt);
}

// Asks a throwaway input, filled with the current scale, markers and label width, so that the
// question cannot disturb a press under way in ruler_.
bool MultiTrackLayoutView::rulerMarkerAt(double viewportX, double y) const
{
    if (!engine_ || !TimelineScale::isUsable(pointsPerSecond_)) {
        return false;
    }
    TimeRulerInput probe;
    probe.pointsPerSecond = pointsPerSecond_;
    probe.markers = engine_->markers();
    probe.labelWidth = ruler_.labelWidth;
    return probe.markerHit(viewportX + scrollX_, y).has_value();
}

void MultiTrackLayoutView::rulerDragged(double x) { ruler_.drag(x); }

void MultiTrackLayoutView::rulerReleased(double x) { ruler_.release(x); }

} // namespace ve

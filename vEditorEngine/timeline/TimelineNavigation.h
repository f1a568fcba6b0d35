#pragma once

// The arithmetic of moving around the canvas: zoom about a focal time, zoom to the selection or to
// fit, the zoom animation's easing, vertical zoom about an anchor, page-following of the playhead,
// revealing it after a jump and the drag auto-scroll step. Scroll positions are held within the
// document; a scale or viewport that is not positive (or not a number) asks for nothing.

#include <vEditorEngine/document/TimeRange.h>
#include <vEditorEngine/document/TimelineGeometry.h>

#include <optional>

namespace ve {

struct ZoomLimits {
    double lower = 10;
    double upper = 20000;
};

struct ZoomRequest {
    double pointsPerSecond = 0;
    double focalTime = 0; // s
    double viewportX = 0; // where the focal time stays, points from the viewport's left edge
    bool operator==(const ZoomRequest&) const = default;
};

namespace TimelineNavigation {

inline constexpr double zoomInFactor = 1.5;
inline constexpr double zoomDuration = 0.18;      // s
inline constexpr double fitMargin = 1.02;         // the whole timeline plus 2 %
inline constexpr double dragScrollEdge = 32;      // pt inside the body's top or bottom edge
inline constexpr double dragScrollStep = 16;      // pt per tick
inline constexpr double revealMarginCap = 80;     // pt
inline constexpr double revealMarginFraction = 0.15;
inline constexpr double animationThreshold = 0.5; // pt/s: closer targets apply at once

// Raised to the lower limit, then lowered to the upper; NaN gives the lower limit.
double clampZoom(double pointsPerSecond, ZoomLimits limits);
// 0 … max(0, document − viewport).
double clampScroll(double target, double documentExtent, double viewportExtent);
// The scroll x that keeps the focal time at the viewport x after a zoom to `pointsPerSecond`.
double focalScrollX(const ZoomRequest& zoom, double documentWidth, double viewportWidth);
// Cubic ease-out of the animation's progress 0 … 1.
double easeOutCubic(double progress);

// About the viewport's centre; none without a scale, a viewport wider than 1 pt or a duration.
std::optional<ZoomRequest> zoomBy(double factor, double pointsPerSecond, double scrollX, double viewportWidth,
                                  double duration);
// The selection's start at the left edge, the selection filling the viewport.
std::optional<ZoomRequest> zoomToSelection(const std::optional<TimeRange>& selection, double duration,
                                           double viewportWidth);
std::optional<ZoomRequest> zoomToFit(double duration, double viewportWidth);
// One pinch step: the scale times 1 + magnification, the time under the pointer kept there.
std::optional<ZoomRequest> pinchZoom(double magnification, double pointsPerSecond, double documentX, double scrollX);

// The scroll x the body pages to when the playhead at `time` leaves the follow band; none when it
// stays (or nothing can follow).
std::optional<double> followTarget(double time, double pointsPerSecond, double scrollX, double viewportWidth,
                                   double documentWidth, const PlayheadFollowConfiguration& configuration);
// The scroll x that brings the playhead inside a margin of the viewport; none when already inside.
std::optional<double> revealTarget(double time, double pointsPerSecond, double scrollX, double viewportWidth,
                                   double documentWidth);
// -16 within 32 pt under the body's top edge, +16 within 32 pt above its bottom, else 0.
double dragAutoScrollStep(double pointerY, double bodyTop, double bodyBottom);

struct VerticalZoomStep {
    double zoom = 1;
    double ratio = 1;
    double lanesHeight = 0;
    double scrollY = 0;
};
// A new vertical zoom within the limits, the lanes scaled by the ratio and the anchor kept at the
// same viewport y; none when the zoom is not positive or does not change.
std::optional<VerticalZoomStep> verticalZoom(double requested, double current, ZoomLimits limits,
                                             double lanesHeight, double trailingHeight, double anchorY,
                                             double anchorViewportY, double viewportHeight);

} // namespace TimelineNavigation

// The running zoom animation: from the scale at its start to the target over 0.18 s, cubic
// ease-out, the focal time held at its viewport x.
class ZoomAnimation {
public:
    void start(double fromPPS, const ZoomRequest& target, double now);
    void stop() { running_ = false; }
    bool isRunning() const { return running_; }
    // The step for the frame at `now`; the last one is exactly the target and ends the animation.
    ZoomRequest tick(double now);

private:
    bool running_ = false;
    double startPPS_ = 0;
    ZoomRequest target_;
    double startHost_ = 0;
};

} // namespace ve

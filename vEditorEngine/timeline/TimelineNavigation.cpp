/*
 * Computes zoom and scroll targets without holding any view state; only ZoomAnimation remembers
 * something between calls. The zoom functions return a ZoomRequest that pairs a scale with a focal
 * time and the viewport x where that time stays. focalScrollX turns such a request into a scroll
 * position. The requested scales are not limited here, so clampZoom is a separate step. An empty
 * result means that there is nothing to do.
 */
#include <vEditorEngine/timeline/TimelineNavigation.h>

#include <algorithm>
#include <cmath>

namespace ve {
namespace TimelineNavigation {

double clampZoom(double pointsPerSecond, ZoomLimits limits)
{
    // Tested first because std::max and std::min would pass a NaN in their first argument straight
    // through. An infinite scale needs no such test and ends at the upper limit.
    if (std::isnan(pointsPerSecond)) {
        return limits.lower;
    }
    return std::min(std::max(pointsPerSecond, limits.lower), limits.upper);
}

double clampScroll(double target, double documentExtent, double viewportExtent)
{
    // A document shorter than the viewport gives a limit of 0, which pins the scroll to the start.
    const double limit = std::max(0.0, documentExtent - viewportExtent);
    if (std::isnan(target)) {
        return 0;
    }
    return std::min(std::isnan(limit) ? 0.0 : limit, std::max(0.0, target));
}

double focalScrollX(const ZoomRequest& zoom, double documentWidth, double viewportWidth)
{
    return clampScroll(zoom.focalTime * zoom.pointsPerSecond - zoom.viewportX, documentWidth, viewportWidth);
}

double easeOutCubic(double progress)
{
    // Progress that is not a number counts as finished, since std::clamp would hand it on.
    const double p = std::clamp(std::isnan(progress) ? 1.0 : progress, 0.0, 1.0);
    // Fast at first, slow at the end: half the time covers 1 - 0.125 = 0.875 of the way.
    return 1 - (1 - p) * (1 - p) * (1 - p);
}

std::optional<ZoomRequest> zoomBy(double factor, double pointsPerSecond, double scrollX, double viewportWidth,
                                  double duration)
{
    if (!(pointsPerSecond > 0) || !(viewportWidth > 1) || !(duration > 0) || !std::isfinite(factor)) {
        return std::nullopt;
    }
    const double half = viewportWidth / 2;
    // With scale 100, scroll 200, width 800 and factor 1.5, the centre is at 6 s and the new scale
    // is 150; focalScrollX then gives 900 - 400 = 500, unless the document's end limits it.
    return ZoomRequest{factor * pointsPerSecond, (scrollX + half) / pointsPerSecond, half};
}

std::optional<ZoomRequest> zoomToSelection(const std::optional<TimeRange>& selection, double duration,
                                           double viewportWidth)
{
    if (!selection || !(selection->end - selection->start > 0) || !(duration > 0) || !(viewportWidth > 1)) {
        return std::nullopt;
    }
    // A 4 s selection in 800 points asks for 200 points per second. The duration only decides
    // whether there is a request at all.
    return ZoomRequest{viewportWidth / (selection->end - selection->start), selection->start, 0};
}

std::optional<ZoomRequest> zoomToFit(double duration, double viewportWidth)
{
    if (!(duration > 0) || !(viewportWidth > 1)) {
        return std::nullopt;
    }
    // 10 s in 800 points gives about 78.4 points per second, so the timeline takes some 784 points
    // and leaves a little room at the right.
    return ZoomRequest{viewportWidth / (duration * fitMargin), 0, 0};
}

std::optional<ZoomRequest> pinchZoom(double magnification, double pointsPerSecond, double documentX, double scrollX)
{
    if (!(pointsPerSecond > 0) || !std::isfinite(magnification) || !std::isfinite(documentX)) {
        return std::nullopt;
    }
    // documentX counts from the document's start, so subtracting the scroll gives the pointer's
    // place in the viewport. A magnification of -1 or less yields a scale of zero or below, which
    // clampZoom raises to the lower limit.
    return ZoomRequest{(magnification + 1) * pointsPerSecond, documentX / pointsPerSecond, documentX - scrollX};
}

std::optional<double> followTarget(double time, double pointsPerSecond, double scrollX, double viewportWidth,
                                   double documentWidth, const PlayheadFollowConfiguration& configuration)
{
    if (!(pointsPerSecond > 0) || !(viewportWidth > 0) || !(documentWidth > 0) || !std::isfinite(time)) {
        return std::nullopt;
    }
    const double x = time * pointsPerSecond;
    const double fraction = (x - scrollX) / viewportWidth;
    // Both ends of the band belong to it. The negated form also returns nothing when the fraction
    // is not a number.
    if (!(fraction < configuration.minFraction || fraction > configuration.triggerFraction)) {
        return std::nullopt;
    }
    const double target = clampScroll(x - configuration.recenterFraction * viewportWidth, documentWidth,
                                      viewportWidth);
    // Near either end of the document the clamp can lead back to the current position; reporting
    // none avoids a scroll without movement.
    if (target == scrollX) {
        return std::nullopt;
    }
    return target;
}

std::optional<double> revealTarget(double time, double pointsPerSecond, double scrollX, double viewportWidth,
                                   double documentWidth)
{
    if (!(pointsPerSecond > 0) || !(viewportWidth > 0) || !std::isfinite(time)) {
        return std::nullopt;
    }
    const double x = time * pointsPerSecond;
    // A viewport of 400 points has a margin of 60, one of 1000 is capped at 80.
    const double margin = std::min(revealMarginCap, revealMarginFraction * viewportWidth);
    double target = scrollX;
    if (x < scrollX + margin) {
        target = x - margin;
    } else if (x > scrollX + viewportWidth - margin) {
        // Moves just far enough to put the playhead on the margin: at scroll 0 and width 1000, x =
        // 950 lies past 920 and gives 30.
        target = x - viewportWidth + margin;
    }
    target = clampScroll(target, documentWidth, viewportWidth);
    if (target == scrollX) {
        return std::nullopt;
    }
    return target;
}

double dragAutoScrollStep(double pointerY, double bodyTop, double bodyBottom)
{
    // The top is tested first, so it wins where the two zones overlap in a body under 64 points
    // high. A pointer outside the body does not scroll.
    if (bodyTop <= pointerY && pointerY < bodyTop + dragScrollEdge) {
        return -dragScrollStep;
    }
    if (bodyBottom - dragScrollEdge < pointerY && pointerY <= bodyBottom) {
        return dragScrollStep;
    }
    return 0;
}

std::optional<VerticalZoomStep> verticalZoom(double requested, double current, ZoomLimits limits,
                                             double lanesHeight, double trailingHeight, double anchorY,
                                             double anchorViewportY, double viewportHeight)
{
    if (!(current > 0) || !std::isfinite(current)) {
        return std::nullopt;
    }
    const double zoom = clampZoom(requested, limits);
    // Compared after clamping, so asking for more while already at a limit changes nothing.
    if (zoom == current) {
        return std::nullopt;
    }
    VerticalZoomStep step;
    step.zoom = zoom;
    step.ratio = zoom / current;
    // Only the lanes scale; trailingHeight enters the document height unchanged.
    step.lanesHeight = std::max(0.0, lanesHeight * step.ratio);
    const double documentHeight = std::max(0.0, step.lanesHeight + trailingHeight);
    // Going from zoom 1 to 2 with the anchor at 300 in the document and 100 in the viewport gives
    // 600 - 100 = 500 before clamping.
    step.scrollY = clampScroll(anchorY * step.ratio - anchorViewportY, documentHeight, viewportHeight);
    return step;
}

} // namespace TimelineNavigation

// A start during a running animation replaces it. The time must be in seconds and from the same
// clock as the one passed to tick.
void ZoomAnimation::start(double fromPPS, const ZoomRequest& target, double now)
{
    running_ = true;
    startPPS_ = fromPPS;
    target_ = target;
    startHost_ = now;
}

ZoomRequest ZoomAnimation::tick(double now)
{
    // May be negative if now precedes the start; easeOutCubic then holds the starting scale.
    const double p = std::min(1.0, (now - startHost_) / TimelineNavigation::zoomDuration);
    ZoomRequest step = target_;
    if (p >= 1 || std::isnan(p)) {
        running_ = false;
        return step;
    }
    const double eased = TimelineNavigation::easeOutCubic(p);
    // Only the scale is eased; the focal time and its viewport x are the target's from the first
    // frame. From 100 to 200, the frame at 0.09 s is at 187.5.
    step.pointsPerSecond = startPPS_ + (target_.pointsPerSecond - startPPS_) * eased;
    return step;
}

} // namespace ve

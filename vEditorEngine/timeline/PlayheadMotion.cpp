/*
 * While playing, tick() advances a smoothed clock, corrects it against the player's time and
 * places the view through the host; while paused, the player's time is used directly. Jumps are
 * covered by glides, each with a flag raised at its start and lowered by its own DelayedPerform.
 * Those flags and the dragging flag decide which placements are let through, so a path that moves
 * the view has to respect them. Seeks go out through the host, and lastTime_ records the time last
 * placed or aimed at.
 */
#include <vEditorEngine/timeline/PlayheadMotion.h>

#include <vEditorEngine/timeline/TimelineScale.h>

#include <algorithm>
#include <cmath>

namespace ve {

// The host is kept by reference and must outlive this object. Separate timers let one glide
// restart without cancelling another's finish.
PlayheadMotion::PlayheadMotion(PlayheadHost& host, sk::Sleeper& sleeper, QObject* parent)
    : QObject(parent), host_(host), seekFinish_(sleeper), pausedSeekFinish_(sleeper), loopBackFinish_(sleeper)
{
}

void PlayheadMotion::setSleeper(sk::Sleeper& sleeper)
{
    seekFinish_.setSleeper(sleeper);
    pausedSeekFinish_.setSleeper(sleeper);
    loopBackFinish_.setSleeper(sleeper);
}

double PlayheadMotion::xFor(double time, double scrollX) const
{
    // A broken scale leaves the line at the scroll offset rather than at no number at all.
    const double pps = std::isfinite(pointsPerSecond) ? pointsPerSecond : 0;
    // The result is the view's left edge, with the handle centred on the time: 2 s at 80 points
    // per second, scrolled by 30, gives 160 - 30 - 6 = 124.
    const double x = (std::isfinite(time) ? time : 0) * pps - scrollX - handleWidth / 2;
    return std::isfinite(x) ? x : -scrollX - handleWidth / 2;
}

void PlayheadMotion::placePlayhead(bool animated, double time)
{
    if (isDragging_) {
        return;
    }
    host_.placeView(xFor(time, host_.scrollX()), animated ? glideDuration : 0);
    lastTime_ = time;
}

void PlayheadMotion::refreshFromPlayer()
{
    if (!isAnimatingPausedSeek_) {
        placePlayhead(false, playerTime());
    }
}

void PlayheadMotion::syncPlayhead()
{
    if (isDragging_ || isGliding()) {
        return;
    }
    placePlayhead(false, isPlaying_ ? smoothedTime_ : playerTime());
}

void PlayheadMotion::setPlaying(bool playing)
{
    isPlaying_ = playing;
    if (playing) {
        // Clock and frame time restart together, so the first tick does not count the time spent
        // paused.
        smoothedTime_ = playerTime();
        lastTickHost_ = host_.mediaNow();
        host_.startTicks();
        return;
    }
    host_.stopTicks();
    // A paused seek still gliding is left to finish instead of being snapped into place.
    if (!isAnimatingPausedSeek_) {
        placePlayhead(false, playerTime());
    }
}

void PlayheadMotion::tick()
{
    // During these glides the clock stands still, and the loop and end checks below wait as well.
    if (isAnimatingLoopBack_ || isAnimatingSeek_) {
        return;
    }
    const double now = host_.mediaNow();
    // After a stall of 2 s the clock advances by only 0.1 s; the drift check then deals with the
    // rest.
    const double dt = std::min(maxTickStep, now - lastTickHost_);
    lastTickHost_ = now;
    const double t = playerTime();
    smoothedTime_ += dt;
    if (std::abs(t - smoothedTime_) > driftLimit) {
        seekGlide(t);
        return;
    }
    // With the clock at 10.10 and the player at 10.00, this gives 10.085, closing the gap without
    // a visible jump.
    smoothedTime_ += (t - smoothedTime_) * correction;
    placePlayhead(false, smoothedTime_);
    host_.followIfNeeded(smoothedTime_);

    if (loopRange && loopRange->start < loopRange->end) {
        // Tested on the player's own time, not the smoothed one. The flag stops further ticks past
        // the end from seeking again until the wrap has taken effect.
        if (t >= loopRange->end) {
            if (!loopFired_) {
                loopFired_ = true;
                host_.seekPlayer(loopRange->start);
                loopBack(loopRange->start, loopRange->end);
            }
        } else {
            loopFired_ = false;
        }
        // A valid loop range takes precedence, so the end-of-timeline stop is not checked.
        return;
    }
    if (duration > 0 && t >= duration) {
        if (!reachedEnd_) {
            reachedEnd_ = true;
            host_.stopPlayer();
        }
    } else if (t < duration) {
        reachedEnd_ = false;
    }
}

void PlayheadMotion::seekGlide(double time)
{
    if (!TimelineScale::isUsable(pointsPerSecond)) {
        smoothedTime_ = time;
        return;
    }
    isAnimatingSeek_ = true;
    // Aims where playback will be when the glide ends: a jump to 5 s glides to 5.18.
    const double target = time + glideDuration;
    double scrollX = host_.scrollX();
    // When the body is about to page, the view is placed against the scroll it will arrive at, not
    // the present one.
    if (const std::optional<double> paged = host_.followScroll(target)) {
        scrollX = *paged;
        host_.animateScroll(*paged);
    }
    host_.placeView(xFor(target, scrollX), glideDuration);
    smoothedTime_ = target;
    lastTime_ = target;
    seekFinish_.schedule(this, secondsDuration(glideDuration), [this] {
        isAnimatingSeek_ = false;
        lastTickHost_ = host_.mediaNow(); // the glide's time is not counted by the next tick
    });
}

void PlayheadMotion::loopBack(double start, double end)
{
    if (!TimelineScale::isUsable(pointsPerSecond)) {
        return;
    }
    isAnimatingLoopBack_ = true;
    // A loop shorter than the glide stops at its end: 2 to 2.1 targets 2.1, not 2.2.
    const double target = std::min(end, start + loopBackDuration);
    host_.placeView(xFor(target, host_.scrollX()), loopBackDuration);
    loopBackFinish_.schedule(this, secondsDuration(loopBackDuration), [this] {
        isAnimatingLoopBack_ = false;
        loopFired_ = false;
    });
    lastTime_ = target;
}

void PlayheadMotion::requestSeek(bool glide, double time)
{
    if (!host_.hasEngine()) {
        return;
    }
    if (host_.hasRangeSelection()) {
        // The first click with a selection present only removes the selection.
        host_.clearRangeSelection();
        return;
    }
    host_.seekPlayer(time);
    if (glide && !isPlaying_) {
        // Raised before placing, so that refreshFromPlayer() and syncPlayhead() do not cut the
        // glide short.
        isAnimatingPausedSeek_ = true;
        placePlayhead(true, time);
        pausedSeekFinish_.schedule(this, secondsDuration(glideDuration), [this] { isAnimatingPausedSeek_ = false; });
    }
}

void PlayheadMotion::scrubBegan() { isDragging_ = true; }

void PlayheadMotion::scrubMoved(double x)
{
    if (!isDragging_ || !host_.hasEngine() || host_.hasRangeSelection()) {
        return;
    }
    // The pane's x plus the scroll offset gives the position over the whole timeline.
    if (const std::optional<double> time = TimelineScale::timeAt(x + host_.scrollX(), pointsPerSecond)) {
        host_.seekPlayer(*time);
    }
}

void PlayheadMotion::scrubEnded(double x)
{
    // Cleared first, because placePlayhead() ignores calls while dragging.
    isDragging_ = false;
    if (const std::optional<double> time = TimelineScale::timeAt(x + host_.scrollX(), pointsPerSecond)) {
        requestSeek(false, *time);
        placePlayhead(false, *time);
    }
}

} // namespace ve

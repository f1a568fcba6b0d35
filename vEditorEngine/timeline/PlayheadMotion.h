#pragma once

// How the playhead moves: placed at the player's time while paused, on a smoothed clock while
// playing (advanced by each frame, at most 0.1 s, and pulled 15 % towards the player), with glides
// that hide jumps (a catch-up glide above 0.25 s of drift, a paused seek from the ruler, the loop
// back), one loop wrap per pass, one stop at the end of the timeline, and the scrub of its head.

#include <vEditorEngine/document/TimeRange.h>
#include <vEditorEngine/timeline/DelayedPerform.h>

#include <QObject>

#include <optional>

namespace ve {

// What the playhead asks of the canvas around it.
class PlayheadHost {
public:
    virtual ~PlayheadHost() = default;
    virtual bool hasEngine() const = 0;
    virtual double playerTime() const = 0;  // 0 without an engine
    virtual void seekPlayer(double time) = 0; // the engine's playing flag follows the player
    virtual void stopPlayer() = 0;
    virtual bool hasRangeSelection() const = 0;
    virtual void clearRangeSelection() = 0; // eased out over 0.2 s
    virtual double scrollX() const = 0;
    virtual double mediaNow() const = 0; // s
    virtual void startTicks() = 0;      // the frame driver; a running one ignores a second start
    virtual void stopTicks() = 0;
    virtual void followIfNeeded(double time) = 0;
    // The scroll x the body would page to for a playhead at the time; none when it would not.
    virtual std::optional<double> followScroll(double time) = 0;
    virtual void animateScroll(double x) = 0;
    // The view's left edge in the playhead pane; an animation of `duration` s (ease-out), or none.
    virtual void placeView(double x, double duration) = 0;
};

class PlayheadMotion final : public QObject {
public:
    static constexpr double handleWidth = 12;
    static constexpr double glideDuration = 0.18;   // s
    static constexpr double loopBackDuration = 0.2; // s
    static constexpr double driftLimit = 0.25;      // s
    static constexpr double maxTickStep = 0.1;      // s
    static constexpr double correction = 0.15;

    PlayheadMotion(PlayheadHost& host, sk::Sleeper& sleeper, QObject* parent = nullptr);

    void setSleeper(sk::Sleeper& sleeper);

    double pointsPerSecond = 80;
    double duration = 0;
    std::optional<TimeRange> loopRange;

    void setPlaying(bool playing);
    void tick();
    void placePlayhead(bool animated, double time);
    void refreshFromPlayer();
    void syncPlayhead();
    void requestSeek(bool glide, double time);

    void scrubBegan();
    void scrubMoved(double x); // x in the playhead pane
    void scrubEnded(double x);

    bool isPlaying() const { return isPlaying_; }
    bool isDragging() const { return isDragging_; }
    bool isGliding() const { return isAnimatingSeek_ || isAnimatingPausedSeek_ || isAnimatingLoopBack_; }
    double smoothedTime() const { return smoothedTime_; }
    double lastTime() const { return lastTime_; }
    double xFor(double time, double scrollX) const;

private:
    void seekGlide(double time);
    void loopBack(double start, double end);
    double playerTime() const { return host_.hasEngine() ? host_.playerTime() : 0; }

    PlayheadHost& host_;
    DelayedPerform seekFinish_;
    DelayedPerform pausedSeekFinish_;
    DelayedPerform loopBackFinish_;
    bool isPlaying_ = false;
    bool isDragging_ = false;
    bool reachedEnd_ = false;
    bool loopFired_ = false;
    bool isAnimatingLoopBack_ = false;
    bool isAnimatingSeek_ = false;
    bool isAnimatingPausedSeek_ = false;
    double lastTime_ = 0;
    double smoothedTime_ = 0;
    double lastTickHost_ = 0;
};

} // namespace ve

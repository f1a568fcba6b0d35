#pragma once

// Moves and resizes one window to a new content size by itself, frame by frame: an ease-out curve
// with overshoot, the new frame centred on the old one and kept inside the screen's available
// area, and the final minimum and maximum content sizes applied only when the movement ends, so
// that constraints never fight the animation. The movement starts once the desktop has reported
// the frame set before it and ends once it has reported the last one (or has kept either
// unreported for `settleLimit`), so that nothing measures the window on a frame it has already
// left. Main thread only.
//
// The window, the frame ticks and the clock are injected: the application drives a QQuickWindow
// from a 120 Hz timer and the system clock; tests drive a fake window on virtual time.

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>

#include <SystemKit/time/Clock.h>

#include <functional>
#include <limits>
#include <memory>
#include <optional>

class QWindow;

namespace quenda::shell {

// An unlimited content dimension: the greatest finite double, not infinity.
inline constexpr double unlimitedWindowDimension = std::numeric_limits<double>::max();

// What the animator needs of a window. Frames are outer frames (decorations included) in screen
// coordinates with y growing downwards; content sizes exclude the decorations.
class ResizableWindow {
public:
    virtual ~ResizableWindow() = default;
    // False once the window is gone; the animator then stops touching it.
    virtual bool exists() const = 0;
    virtual QRectF frame() const = 0;
    virtual void setFrame(const QRectF& frame) = 0;
    // The outer frame of a content rectangle of this size (the decorations added).
    virtual QSizeF frameSizeForContentSize(const QSizeF& contentSize) const = 0;
    // The available area of the window's screen, or of the primary screen; none without a screen.
    virtual std::optional<QRectF> availableScreenArea() const = 0;
    virtual void setContentMinimumSize(const QSizeF& size) = 0;
    virtual void setContentMaximumSize(const QSizeF& size) = 0;
    virtual QSizeF contentSize() const = 0;
    virtual bool isFullScreen() const = 0;
    virtual bool isMinimized() const = 0;
    // The same window (for telling an adopted window from another).
    virtual QWindow* qwindow() const = 0;
    // Whether the desktop has reported the last frame set as the window's own. A window system
    // applies frames later and reports each in turn, so until then the window's size (and what
    // its content measures) can still be one of the frames before; a window that takes its
    // frames at once has always reported them.
    virtual bool hasReportedLastFrame() const { return true; }
};

// A QWindow (the main window is a QQuickWindow) seen through ResizableWindow. It holds the window
// weakly. `chromeHeight` is the height of what the window shows above its content (the menu bar
// drawn inside the window): content sizes and constraints leave it out.
std::shared_ptr<ResizableWindow> makeResizableWindow(QWindow* window, std::function<double()> chromeHeight = {});

// Repeating ticks at a fixed interval; at most one running.
class FrameTicker {
public:
    virtual ~FrameTicker() = default;
    virtual void start(std::chrono::nanoseconds interval, std::function<void()> tick) = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
};

// Ticks from a precise QTimer on the main thread (it keeps firing while a menu is tracked or the
// window is dragged: Qt has no separate run-loop modes).
std::unique_ptr<FrameTicker> makeTimerFrameTicker();

class WindowResizeAnimator : public QObject {
    Q_OBJECT

public:
    struct EndConstraints {
        QSizeF minSize;
        QSizeF maxSize;
    };

    // 120 ticks a second.
    static constexpr std::chrono::nanoseconds tickInterval{8'333'333};
    // How long the last frame may go unreported before the movement ends anyway (a window manager
    // that keeps a frame of its own reports none).
    static constexpr std::chrono::milliseconds settleLimit{2000};

    explicit WindowResizeAnimator(std::unique_ptr<FrameTicker> ticker = makeTimerFrameTicker(),
                                  const sk::Clock& clock = sk::systemClock(), QObject* parent = nullptr);
    ~WindowResizeAnimator() override;

    ResizableWindow* window() const;
    void setWindow(std::shared_ptr<ResizableWindow> window);
    // From the start until the desktop has reported the last frame.
    bool isAnimating() const { return ticker_->isRunning(); }

    // Stops the running animation where it is; the completion is dropped without running.
    void cancelAnimation();
    // Sets the window at once. Resizable: minimum `minimum` (or the size), maximum unlimited;
    // otherwise fixed at the size.
    void applyContentSize(const QSizeF& size, std::optional<QSizeF> minimum, bool resizable);
    // Starts an animation; the caller cancels the previous one and sets the constraints that hold
    // while it runs.
    void animateContentSize(const QSizeF& size, double duration, double overshoot, EndConstraints endConstraints,
                            std::function<void()> completion = {});

    // The frame of `size` centred on `currentFrame`, moved (never resized) into the available
    // screen area: maximum edges first, then minimum edges, so a frame larger than the area is
    // aligned with its minimum (left, top) edges.
    static QRectF clampedFrame(const std::optional<QRectF>& screenArea, const QSizeF& size, const QRectF& currentFrame);
    // 1 + (c + 1)(p − 1)³ + c(p − 1)²: 0 at p = 0, 1 at p = 1, beyond 1 in between for c > 0.
    static double easedValue(double progress, double overshoot);
    static QRectF interpolatedFrame(const QRectF& from, const QRectF& target, double eased);

    // One tick of the running animation (the ticker calls it).
    void advanceAnimation();

signals:
    void animationFinished();

private:
    void beginMovement();
    void finishAnimation();
    QRectF targetFrameFor(const QSizeF& contentSize) const;

    std::unique_ptr<FrameTicker> ticker_;
    const sk::Clock& clock_;
    std::shared_ptr<ResizableWindow> window_;
    QRectF fromFrame_;
    QRectF targetFrame_;
    sk::MonotonicInstant startTime_{};
    double duration_ = 0;
    double overshoot_ = 0;
    // The content size asked for; the movement starts once the desktop has reported the frame
    // set before it (its frame then measured), or at this instant.
    QSizeF targetSize_;
    std::optional<sk::MonotonicInstant> startDeadline_;
    // The last frame is set; the ticks wait for the desktop to report it, until this instant.
    std::optional<sk::MonotonicInstant> settleDeadline_;
    EndConstraints endConstraints_;
    std::function<void()> completion_;
};

} // namespace quenda::shell

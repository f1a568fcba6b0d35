/*
 * Moves a window from its present frame to one sized for new content, in eased steps driven by a
 * ticker and timed by a clock. The desktop applies geometry with a delay, so the window adapter
 * compares the last frame set with the last one reported. An animation may therefore wait before
 * its first step and again after its last, each wait bounded by a deadline. Only then are the end
 * constraints set, the completion called and the signal sent. The animator talks to the window and
 * the ticker through interfaces, whose Qt versions are made here.
 */
#include <Quenda2/shell/WindowResizeAnimator.h>

#include <Quenda2/shell/WindowPlacement.h>

#include <QGuiApplication>
#include <QMargins>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace quenda::shell {

namespace {

// Qt's largest window size (QWINDOWSIZE_MAX), which stands for "unlimited".
constexpr int windowResizeQtMaximum = (1 << 24) - 1;

// Large values are capped before the cast, since converting a double beyond the range of int is
// undefined. Negative values become 0, and 799.6 becomes 800.
int windowResizeWholePoints(double value)
{
    if (value >= static_cast<double>(windowResizeQtMaximum)) {
        return windowResizeQtMaximum;
    }
    return static_cast<int>(std::round(std::max(0.0, value)));
}

QSize windowResizeQtSize(const QSizeF& size)
{
    return {windowResizeWholePoints(size.width()), windowResizeWholePoints(size.height())};
}

// The window's rectangle as the desktop last reported it. QWindow's own geometry takes a frame as
// it is set and each report as it comes, so after a run of frames it can go back to an earlier
// one while the reports catch up; the move and resize events carry the reports alone.
class ReportedGeometry final : public QObject {
public:
    // Starts from the geometry the window has now, so there is a rectangle to compare with before
    // the first report arrives.
    explicit ReportedGeometry(QWindow& window) : reported_(window.geometry()) { window.installEventFilter(this); }
    QRect reported() const { return reported_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Move) {
            // Position and size arrive in separate events, so each one changes its half of the
            // rectangle and leaves the other.
            reported_.moveTopLeft(static_cast<QMoveEvent*>(event)->pos());
        } else if (event->type() == QEvent::Resize) {
            reported_.setSize(static_cast<QResizeEvent*>(event)->size());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QRect reported_;
};

// Adapts a QWindow to the interface the animator uses. The window is not owned and may be
// destroyed at any time, so each method tests the pointer and has an answer for a missing window.
// Chrome is extra height inside the window that does not count as content; it is added to content
// sizes going in and taken off in contentSize.
class QtResizableWindow final : public ResizableWindow {
public:
    QtResizableWindow(QWindow* window, std::function<double()> chromeHeight)
        : window_(window)
        , chromeHeight_(std::move(chromeHeight))
    {
        if (window != nullptr) {
            reports_ = std::make_unique<ReportedGeometry>(*window);
        }
    }

    bool exists() const override { return window_ != nullptr; }
    QRectF frame() const override { return window_ != nullptr ? QRectF(window_->frameGeometry()) : QRectF(); }
    void setFrame(const QRectF& frame) override
    {
        if (window_ == nullptr) {
            return;
        }
        // The window manager lets a window grow past the screen: every frame is fitted onto the
        // screen it lands on, as the Mac's windows are.
        const std::optional<QRectF> area = windowPlacement::availableAreaFor(*window_, frame);
        const QRectF fitted = area ? windowPlacement::fittedOnScreen(frame, *area) : frame;
        const QMargins margins = window_->frameMargins();
        const QRect outer(static_cast<int>(std::round(fitted.x())), static_cast<int>(std::round(fitted.y())),
                          windowResizeWholePoints(fitted.width()), windowResizeWholePoints(fitted.height()));
        // setGeometry takes the rectangle without decorations. An outer frame of 800 by 630 at
        // 100, 100 with a top margin of 30 is set as 800 by 600 at 100, 130. It is remembered in
        // this form because the move and resize events report the same rectangle.
        lastSet_ = outer.marginsRemoved(margins);
        window_->setGeometry(*lastSet_);
    }
    QSizeF frameSizeForContentSize(const QSizeF& contentSize) const override
    {
        // Content of 800 by 600 with a chrome of 40 and a top margin of 30 needs a frame of 800 by
        // 670.
        const QMargins margins = window_ != nullptr ? window_->frameMargins() : QMargins();
        return {contentSize.width() + margins.left() + margins.right(),
                contentSize.height() + chrome() + margins.top() + margins.bottom()};
    }
    std::optional<QRectF> availableScreenArea() const override
    {
        QScreen* screen = window_ != nullptr ? window_->screen() : nullptr;
        if (screen == nullptr) {
            screen = QGuiApplication::primaryScreen();
        }
        if (screen == nullptr) {
            return std::nullopt;
        }
        return QRectF(screen->availableGeometry());
    }
    void setContentMinimumSize(const QSizeF& size) override
    {
        if (window_ == nullptr) {
            return;
        }
        // No minimum beyond the screen: the window must still fit it.
        QSizeF minimum = withChrome(size);
        if (const std::optional<QRectF> area = availableScreenArea()) {
            const QMargins margins = window_->frameMargins();
            // The decorations need room as well, so they are taken from the area first, but never
            // to below 0.
            minimum = minimum.boundedTo({std::max(0.0, area->width() - margins.left() - margins.right()),
                                         std::max(0.0, area->height() - margins.top() - margins.bottom())});
        }
        window_->setMinimumSize(windowResizeQtSize(minimum));
    }
    void setContentMaximumSize(const QSizeF& size) override
    {
        if (window_ != nullptr) {
            window_->setMaximumSize(windowResizeQtSize(withChrome(size)));
        }
    }
    QSizeF contentSize() const override
    {
        return window_ != nullptr ? QSizeF(window_->width(), std::max(0.0, window_->height() - chrome())) : QSizeF();
    }
    bool isFullScreen() const override
    {
        return window_ != nullptr && window_->windowStates().testFlag(Qt::WindowFullScreen);
    }
    bool isMinimized() const override
    {
        return window_ != nullptr && window_->windowStates().testFlag(Qt::WindowMinimized);
    }
    QWindow* qwindow() const override { return window_; }
    bool hasReportedLastFrame() const override
    {
        // True also when there is nothing to wait for: no window, or no frame set yet. The match
        // must be exact, and a desktop may put the window somewhere else, so a caller that waits
        // for this needs a time limit.
        return window_ == nullptr || !lastSet_ || reports_ == nullptr || reports_->reported() == *lastSet_;
    }

private:
    // Asked afresh on each use, so a changed chrome height counts at once. A missing callback or a
    // negative height counts as 0.
    double chrome() const { return chromeHeight_ ? std::max(0.0, chromeHeight_()) : 0.0; }
    QSizeF withChrome(const QSizeF& size) const
    {
        // An unlimited height stays as it is, so that adding the chrome does not alter the value
        // that means no limit.
        return {size.width(), size.height() >= unlimitedWindowDimension ? size.height() : size.height() + chrome()};
    }

    QPointer<QWindow> window_;
    std::function<double()> chromeHeight_;
    std::unique_ptr<ReportedGeometry> reports_;
    // The rectangle last given to setGeometry, without decorations; empty until the first
    // setFrame.
    std::optional<QRect> lastSet_;
};

class QtTimerFrameTicker final : public FrameTicker {
public:
    QtTimerFrameTicker()
    {
        // Qt's default coarse timers may be off by about 5 percent, which would make the steps
        // uneven.
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (tick_) {
                auto tick = tick_; // the tick may stop (and restart) the ticker
                tick();
            }
        });
    }
    void start(std::chrono::nanoseconds interval, std::function<void()> tick) override
    {
        tick_ = std::move(tick);
        // The cast drops fractions: 16.7 ms becomes 16 ms, and anything under 1 ms becomes 0. A
        // timer of 0 would fire on every pass of the event loop, so 1 ms is the least.
        timer_.start(std::chrono::duration_cast<std::chrono::milliseconds>(interval).count() > 0
                         ? std::chrono::duration_cast<std::chrono::milliseconds>(interval)
                         : std::chrono::milliseconds(1));
    }
    void stop() override
    {
        timer_.stop();
        // Lets go of whatever the callback captured.
        tick_ = {};
    }
    bool isRunning() const override { return timer_.isActive(); }

private:
    QTimer timer_;
    std::function<void()> tick_;
};

} // namespace

std::shared_ptr<ResizableWindow> makeResizableWindow(QWindow* window, std::function<double()> chromeHeight)
{
    return std::make_shared<QtResizableWindow>(window, std::move(chromeHeight));
}

std::unique_ptr<FrameTicker> makeTimerFrameTicker()
{
    return std::make_unique<QtTimerFrameTicker>();
}

WindowResizeAnimator::WindowResizeAnimator(std::unique_ptr<FrameTicker> ticker, const sk::Clock& clock, QObject* parent)
    : QObject(parent)
    , ticker_(std::move(ticker))
    , clock_(clock)
{
}

WindowResizeAnimator::~WindowResizeAnimator()
{
    ticker_->stop();
}

ResizableWindow* WindowResizeAnimator::window() const
{
    // Null both when no window was set and when the one set is gone. Methods here test this before
    // they use window_ directly.
    return window_ != nullptr && window_->exists() ? window_.get() : nullptr;
}

void WindowResizeAnimator::setWindow(std::shared_ptr<ResizableWindow> window)
{
    window_ = std::move(window);
}

// Drops the animation where it stands: the window keeps the frame of the last step, the completion
// is not called, and animationFinished is not sent.
void WindowResizeAnimator::cancelAnimation()
{
    ticker_->stop();
    startDeadline_.reset();
    settleDeadline_.reset();
    completion_ = {};
}

// The window must exist; callers have tested that. The frame grows or shrinks about the centre of
// the present one.
QRectF WindowResizeAnimator::targetFrameFor(const QSizeF& contentSize) const
{
    return clampedFrame(window_->availableScreenArea(), window_->frameSizeForContentSize(contentSize),
                        window_->frame());
}

// Ends any running animation and sets the size in one step. For a resizable window the given
// minimum applies, or the size itself without one, and the maximum is lifted; otherwise minimum
// and maximum are both the size, which fixes it.
void WindowResizeAnimator::applyContentSize(const QSizeF& size, std::optional<QSizeF> minimum, bool resizable)
{
    cancelAnimation();
    if (window() == nullptr) {
        return;
    }
    window_->setFrame(targetFrameFor(size));
    if (resizable) {
        window_->setContentMinimumSize(minimum.value_or(size));
        window_->setContentMaximumSize({unlimitedWindowDimension, unlimitedWindowDimension});
    } else {
        window_->setContentMinimumSize(size);
        window_->setContentMaximumSize(size);
    }
}

// A call during a running animation replaces it: the earlier completion is overwritten without
// being called, and the new movement starts from wherever the window is then.
void WindowResizeAnimator::animateContentSize(const QSizeF& size, double duration, double overshoot,
                                              EndConstraints endConstraints, std::function<void()> completion)
{
    if (window() == nullptr) {
        // Nothing to move: the animation ends at once, as on its first tick without a window.
        ticker_->stop();
        completion_ = std::move(completion);
        endConstraints_ = endConstraints;
        finishAnimation();
        return;
    }
    settleDeadline_.reset();
    startDeadline_.reset();
    // Kept as a content size, because the target frame may have to be worked out later, in
    // beginMovement.
    targetSize_ = size;
    if (window_->hasReportedLastFrame()) {
        beginMovement();
    } else {
        // Measured now, the window would give a frame it has already left (and its decorations
        // worked out from that frame): the movement starts from where the desktop has put it.
        startDeadline_ = clock_.monotonicNow() + settleLimit;
    }
    duration_ = duration;
    overshoot_ = overshoot;
    endConstraints_ = endConstraints;
    completion_ = std::move(completion);
    QPointer<WindowResizeAnimator> self(this);
    // The ticker runs during the waits too, since it is the ticks that notice the desktop's report
    // or the deadline.
    ticker_->start(tickInterval, [self] {
        if (self != nullptr) {
            self->advanceAnimation();
        }
    });
}

void WindowResizeAnimator::beginMovement()
{
    startDeadline_.reset();
    targetFrame_ = targetFrameFor(targetSize_);
    fromFrame_ = window_->frame();
    // The clock starts here and not in animateContentSize, so a wait for the desktop takes nothing
    // from the duration.
    startTime_ = clock_.monotonicNow();
}

// One tick does the work of one phase: waiting to start, waiting to settle, or moving. At most one
// of the two deadlines is set at a time, and with neither set the window is moving.
void WindowResizeAnimator::advanceAnimation()
{
    if (window() == nullptr) {
        finishAnimation();
        return;
    }
    if (startDeadline_) {
        // The wait also ends at the deadline itself, so a desktop that never confirms the frame
        // cannot hold the animation up. The first step then comes with the next tick.
        if (window_->hasReportedLastFrame() || !(clock_.monotonicNow() < *startDeadline_)) {
            beginMovement();
        }
        return;
    }
    if (settleDeadline_) {
        if (window_->hasReportedLastFrame() || !(clock_.monotonicNow() < *settleDeadline_)) {
            finishAnimation();
        }
        return;
    }
    const double elapsed = std::chrono::duration<double>(clock_.monotonicNow() - startTime_).count();
    // No duration ends on the first tick, even one that comes at the very instant of the start.
    double progress = duration_ > 0 ? elapsed / std::max(duration_, std::numeric_limits<double>::denorm_min()) : 1;
    // A late tick is held at the end: 0.45 s into a duration of 0.3 s gives 1.5, which becomes 1.
    if (!(progress < 1)) {
        progress = 1;
    }
    window_->setFrame(interpolatedFrame(fromFrame_, targetFrame_, easedValue(progress, overshoot_)));
    if (progress >= 1) {
        // Set once more without interpolation, which can miss the target by a rounding error.
        window_->setFrame(targetFrame_);
        if (window_->hasReportedLastFrame()) {
            finishAnimation();
        } else {
            // The end constraints wait until the desktop has caught up or this deadline has
            // passed.
            settleDeadline_ = clock_.monotonicNow() + settleLimit;
        }
    }
}

// Reached at the end of a movement and also when the window is missing, so the completion and the
// signal come in both cases; only the constraints need a window.
void WindowResizeAnimator::finishAnimation()
{
    ticker_->stop();
    startDeadline_.reset();
    settleDeadline_.reset();
    if (window() != nullptr) {
        window_->setContentMinimumSize(endConstraints_.minSize);
        window_->setContentMaximumSize(endConstraints_.maxSize);
    }
    // Moved out before the call, because the completion may start another animation, whose own
    // completion must not be cleared here. The animator must still exist when it returns, as the
    // signal is sent next.
    auto completion = std::move(completion_);
    completion_ = {};
    if (completion) {
        completion();
    }
    emit animationFinished();
}

QRectF WindowResizeAnimator::clampedFrame(const std::optional<QRectF>& screenArea, const QSizeF& size,
                                          const QRectF& currentFrame)
{
    const QPointF centre = currentFrame.center();
    QRectF frame(centre.x() - size.width() * 0.5, centre.y() - size.height() * 0.5, size.width(), size.height());
    if (!screenArea) {
        return frame;
    }
    const QRectF& area = *screenArea;
    // Right is corrected before left, and bottom before top, so a frame too large for the area
    // ends up aligned to its left and top edges. On an area from 0 to 1000, a width of 1200
    // centred at 500 runs from -100 to 1100, moves to -200, then to 0. The size is not reduced
    // here; the Qt window's setFrame does that.
    if (frame.right() > area.right()) {
        frame.moveRight(area.right());
    }
    if (area.left() > frame.left()) {
        frame.moveLeft(area.left());
    }
    if (frame.bottom() > area.bottom()) {
        frame.moveBottom(area.bottom());
    }
    if (area.top() > frame.top()) {
        frame.moveTop(area.top());
    }
    return frame;
}

// Gives 0 at progress 0 and 1 at progress 1. With no overshoot, progress 0.5 gives 0.875; with an
// overshoot of 2 it gives 1.125, past the target, and the curve then comes back to 1.
double WindowResizeAnimator::easedValue(double progress, double overshoot)
{
    const double t = progress - 1;
    return 1 + (overshoot + 1) * t * t * t + overshoot * t * t;
}

QRectF WindowResizeAnimator::interpolatedFrame(const QRectF& from, const QRectF& target, double eased)
{
    // The eased value is not limited to 1, so an overshoot carries on beyond the target: from 800
    // to 1000 at 1.125 gives 1025.
    const auto mix = [eased](double a, double b) { return a + (b - a) * eased; };
    return {mix(from.x(), target.x()), mix(from.y(), target.y()), mix(from.width(), target.width()),
            mix(from.height(), target.height())};
}

} // namespace quenda::shell

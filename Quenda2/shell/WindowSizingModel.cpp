/*
 * Turns changes of the size class, and the sizes the content reports, into constraints and
 * animated resizes of one window held by the animator. Entering the dashboard freezes the layout,
 * queues a numbered flight for the next event loop turn, and thaws the layout when the animation
 * completes; leaving starts its resize at once. Each path cancels the running animation before
 * starting another, and full-screen or minimised windows get new constraints without being moved.
 */
#include <Quenda2/shell/WindowSizingModel.h>

#include <Quenda2/shell/WindowPlacement.h>

#include <QPointer>
#include <QWindow>

#include <algorithm>

namespace quenda::shell {

using namespace windowSizing;

namespace {

constexpr QSizeF windowSizingUnlimited{unlimitedWindowDimension, unlimitedWindowDimension};

} // namespace

WindowSizingModel::WindowSizingModel(QObject* parent)
    : WindowSizingModel(makeTimerFrameTicker(), sk::systemClock(), parent)
{
}

// The animator keeps the clock by reference, so the clock must outlive this model.
WindowSizingModel::WindowSizingModel(std::unique_ptr<FrameTicker> ticker, const sk::Clock& clock, QObject* parent)
    : QObject(parent)
    , animator_(std::move(ticker), clock)
{
}

WindowSizingModel::~WindowSizingModel() = default;

void WindowSizingModel::setWindowSizeClass(int sizeClass)
{
    // A value other than 1 counts as login: 7 becomes 0, and does nothing if the class is login
    // already.
    const int normalised = sizeClass == dashboard ? dashboard : login;
    if (normalised == sizeClass_) {
        return;
    }
    sizeClass_ = normalised;
    emit windowSizeClassChanged();
    // frozenContentSize depends on the size class too, so its readers must be told even when
    // frozenSize_ itself stays the same.
    emit frozenSizeChanged();
    if (sizeClass_ == dashboard) {
        enterDashboard();
    } else {
        leaveDashboard();
    }
}

void WindowSizingModel::setLoginHeightAllowed(bool allowed)
{
    if (allowed != loginHeightAllowed_) {
        // Only opens or closes the gate that fitLoginHeight checks; no resize starts here, so the
        // height has to be reported again after the gate opens.
        loginHeightAllowed_ = allowed;
        emit loginHeightAllowedChanged();
    }
}

void WindowSizingModel::setReduceMotion(bool reduceMotion)
{
    if (reduceMotion != reduceMotion_) {
        reduceMotion_ = reduceMotion;
        emit reduceMotionChanged();
    }
}

void WindowSizingModel::setChromeHeight(double height)
{
    if (height != chromeHeight_) {
        chromeHeight_ = height;
        emit chromeHeightChanged();
    }
}

void WindowSizingModel::setFrozenSize(std::optional<QSizeF> size)
{
    // The content minimum reads as 0 while frozen, so freezing changes it as well: the width goes
    // from 760 to 0 and back. Hence both signals.
    if (size != frozenSize_) {
        frozenSize_ = size;
        emit frozenSizeChanged();
        emit contentMinimumChanged();
    }
}

void WindowSizingModel::adoptWindow(QWindow* window)
{
    if (window != nullptr) {
        QPointer<WindowSizingModel> self(this);
        // The height is read through the callback instead of being passed as a number, so later
        // changes of the menu bar count. The guarded pointer covers a window wrapper that outlives
        // this model.
        adoptResizableWindow(
            makeResizableWindow(window, [self] { return self != nullptr ? self->chromeHeight_ : 0.0; }));
    }
}

void WindowSizingModel::adoptResizableWindow(std::shared_ptr<ResizableWindow> window)
{
    ResizableWindow* current = animator_.window();
    // Wrappers are compared by the QWindow behind them, so a second wrapper of the same window is
    // not another one. A null on either side is.
    const bool another = current == nullptr || window == nullptr || current->qwindow() != window->qwindow();
    if (another) {
        animator_.cancelAnimation();
    }
    animator_.setWindow(std::move(window));
    emit windowChanged();
    // A new main window opens in the middle of its screen, as a desktop program's new window does.
    // Its frame is never kept, so every start opens it at the same place; the window manager's
    // own placement (a cascade, the pointer) would move it from run to run. The same window
    // adopted again stays where the user put it.
    if (ResizableWindow* adopted = animator_.window(); adopted != nullptr && another) {
        // Without a screen there is nothing to centre on, and the window keeps its position.
        if (const std::optional<QRectF> area = adopted->availableScreenArea()) {
            adopted->setFrame(windowPlacement::centredOnScreen(adopted->frame().size(), *area));
        }
    }
    // Adoption sizes the window without animation. At the dashboard, the minimum set first is then
    // raised to the reported one, unless the layout is still frozen.
    if (sizeClass_ == dashboard) {
        animator_.applyContentSize(dashboardContentSize, dashboardMinimumContentSize, true);
        applyDashboardMinimum();
    } else {
        animator_.applyContentSize(loginContentSize, std::nullopt, false);
    }
}

void WindowSizingModel::enterDashboard()
{
    // The number identifies this request; each later entry or exit raises the counter and so makes
    // the queued call stale.
    const std::uint64_t flight = ++flightGeneration_;
    setFrozenSize(dashboardContentSize);
    // One turn later, so that the main content is in place before the window moves.
    QPointer<WindowSizingModel> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, flight] {
            if (self != nullptr) {
                self->flyToDashboard(flight);
            }
        },
        Qt::QueuedConnection);
}

void WindowSizingModel::flyToDashboard(std::uint64_t flight)
{
    // Entering, leaving and entering again within one turn queues flights 1 and 3 while the
    // counter stands at 3, so only the last one runs.
    if (flight != flightGeneration_) {
        return; // the state changed again meanwhile
    }
    animator_.cancelAnimation();
    ResizableWindow* window = animator_.window();
    if (window == nullptr) {
        setFrozenSize(std::nullopt);
        return;
    }
    // No animation runs here, so no completion will thaw the layout. It has to be thawed before
    // applyDashboardMinimum, which does nothing while a size is frozen.
    if (window->isFullScreen() || window->isMinimized()) {
        window->setContentMinimumSize(dashboardMinimumContentSize);
        window->setContentMaximumSize(windowSizingUnlimited);
        setFrozenSize(std::nullopt);
        applyDashboardMinimum();
        return;
    }
    // The window starts near 340 points wide, below the dashboard's 760, so the small login
    // minimum holds during the flight and the larger one follows at the end.
    window->setContentMinimumSize(loginContentSize);
    window->setContentMaximumSize(windowSizingUnlimited);
    const ResizeCurve curve = towardsDashboard(reduceMotion_);
    QPointer<WindowSizingModel> self(this);
    animator_.animateContentSize(dashboardContentSize, curve.duration, curve.overshoot,
                                 {dashboardMinimumContentSize, windowSizingUnlimited}, [self] {
                                     // Thawing comes first for the same reason as above, and the
                                     // ticker must have stopped by now, as applyDashboardMinimum
                                     // also returns while it runs. Minimums reported during the
                                     // flight take effect here.
                                     if (self != nullptr) {
                                         self->setFrozenSize(std::nullopt);
                                         self->applyDashboardMinimum();
                                     }
                                 });
}

void WindowSizingModel::leaveDashboard()
{
    // Discards a flight that is queued but has not started.
    ++flightGeneration_;
    ResizableWindow* window = animator_.window();
    // The departing main content keeps its size while it fades out.
    setFrozenSize(window != nullptr ? window->contentSize() : dashboardContentSize);
    // Drops the completion of an unfinished flight, which would otherwise thaw the layout and set
    // a dashboard minimum on the login window.
    animator_.cancelAnimation();
    if (window == nullptr) {
        return;
    }
    if (window->isFullScreen() || window->isMinimized()) {
        window->setContentMinimumSize(loginContentSize);
        window->setContentMaximumSize(loginContentSize);
        return;
    }
    window->setContentMinimumSize(loginContentSize);
    window->setContentMaximumSize(windowSizingUnlimited);
    const ResizeCurve curve = towardsLogin(reduceMotion_);
    // Equal end constraints leave the window at a fixed size. With no completion the frozen size
    // stays set, but frozenContentSize reports it as empty at login.
    animator_.animateContentSize(loginContentSize, curve.duration, curve.overshoot,
                                 {loginContentSize, loginContentSize});
}

void WindowSizingModel::fitLoginHeight(double neededHeight)
{
    if (!loginHeightAllowed_ || sizeClass_ != login) {
        return;
    }
    ResizableWindow* window = animator_.window();
    // Without a window the current height counts as 0. This check precedes the cancel, so a
    // request that changes nothing leaves a running resize alone.
    const auto height = loginHeightChange(neededHeight, window != nullptr ? window->contentSize().height() : 0);
    if (!height) {
        return;
    }
    animator_.cancelAnimation();
    if (window == nullptr) {
        return;
    }
    // Only the height follows the content: a need of 612.3 in a window 495 high gives 340 by 613.
    const QSizeF target(loginContentSize.width(), *height);
    if (window->isFullScreen() || window->isMinimized()) {
        window->setContentMinimumSize(target);
        window->setContentMaximumSize(target);
        return;
    }
    window->setContentMinimumSize(loginContentSize);
    window->setContentMaximumSize(windowSizingUnlimited);
    const ResizeCurve curve = towardsLogin(reduceMotion_);
    animator_.animateContentSize(target, curve.duration, curve.overshoot, {target, target});
}

void WindowSizingModel::reportDashboardMinWidth(double width)
{
    // The value is stored even when it can't be applied yet, at login or in flight;
    // applyDashboardMinimum picks it up later.
    if (const auto taken = reportedDashboardMinimum(width); taken && *taken != dashboardMinWidth_) {
        dashboardMinWidth_ = *taken;
        emit contentMinimumChanged();
        applyDashboardMinimum();
    }
}

void WindowSizingModel::reportDashboardMinHeight(double height)
{
    if (const auto taken = reportedDashboardMinimum(height); taken && *taken != dashboardMinHeight_) {
        dashboardMinHeight_ = *taken;
        emit contentMinimumChanged();
        applyDashboardMinimum();
    }
}

void WindowSizingModel::applyDashboardMinimum()
{
    ResizableWindow* window = animator_.window();
    if (window == nullptr || sizeClass_ != dashboard || frozenSize_ || animator_.isAnimating()) {
        return;
    }
    // The larger value wins in each dimension: a reported width of 300 still gives 342, while 760
    // is used as it is.
    window->setContentMinimumSize({std::max(dashboardMinimumContentSize.width(), dashboardMinWidth_),
                                   std::max(dashboardMinimumContentSize.height(), dashboardMinHeight_)});
}

} // namespace quenda::shell

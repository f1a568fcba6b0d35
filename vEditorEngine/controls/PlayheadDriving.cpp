/*
 * Drives a tick callback from a Qt Quick window's render loop. start() connects to the window's
 * afterAnimating signal, and frame() then asks for another frame and limits the tick rate. stop()
 * cuts the connection, also on destruction, because the connected lambda holds a bare `this`.
 */
#include <vEditorEngine/controls/PlayheadDriving.h>

#include <vEditorEngine/controls/ControlsSupport.h>

namespace ve {

FrameClockPlayheadDriver::FrameClockPlayheadDriver(QQuickItem* view, float preferredFPS)
    : view_(view)
    , preferredFPS_(preferredFPS)
{
}

FrameClockPlayheadDriver::~FrameClockPlayheadDriver()
{
    stop();
}

void FrameClockPlayheadDriver::start()
{
    if (isRunning() || !view_ || view_->window() == nullptr) {
        return;
    }
    window_ = view_->window();
    // A negative value means no tick yet, so the first frame after a start is never held back.
    lastTick_ = -1;
    connection_ = QObject::connect(window_, &QQuickWindow::afterAnimating, window_, [this] { frame(); });
    window_->update();
}

void FrameClockPlayheadDriver::stop()
{
    QObject::disconnect(connection_);
    connection_ = {};
    window_.clear();
}

void FrameClockPlayheadDriver::frame()
{
    if (!window_) {
        return;
    }
    // Keep the frames coming while running.
    window_->update();
    const double now = controlsSteadySeconds();
    // A small slack, so a display at exactly the preferred rate does not drop every other frame.
    if (preferredFPS_ > 0 && lastTick_ >= 0 && now - lastTick_ < 0.9 / preferredFPS_) {
        // At 60 FPS the limit is 15 ms: a frame after 16.7 ms ticks, one after 8.3 ms does not.
        return;
    }
    lastTick_ = now;
    if (onTick) {
        onTick();
    }
}

std::unique_ptr<PlayheadDriving> makePlayheadDriver(QQuickItem* view, float preferredFPS)
{
    return std::make_unique<FrameClockPlayheadDriver>(view, preferredFPS);
}

} // namespace ve

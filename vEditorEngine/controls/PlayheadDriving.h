#pragma once

// A per-frame tick source for what follows the playhead (the timeline's playhead, the rolling
// readouts). Ticks reach onTick on the main thread; a new driver has no handler and is not
// running. The owner sets onTick, then starts it, and stops it when playback stops.

#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

#include <functional>
#include <memory>

namespace ve {

class PlayheadDriving {
public:
    virtual ~PlayheadDriving() = default;
    std::function<void()> onTick;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
};

// Ticks with the frames of the view's window: each frame the window animates delivers one tick and
// asks for the next frame, at most `preferredFPS` times a second when that is above 0. Holds the
// view weakly: a view that is gone (or has no window) when started yields no ticks.
class FrameClockPlayheadDriver final : public PlayheadDriving {
public:
    FrameClockPlayheadDriver(QQuickItem* view, float preferredFPS);
    ~FrameClockPlayheadDriver() override;

    void start() override;
    void stop() override;
    bool isRunning() const override { return static_cast<bool>(connection_); }
    float preferredFPS() const { return preferredFPS_; }

private:
    void frame();

    QPointer<QQuickItem> view_;
    QPointer<QQuickWindow> window_;
    float preferredFPS_;
    QMetaObject::Connection connection_;
    double lastTick_ = -1; // seconds on the window's frame clock
};

// A new driver for the view, not started, with no tick handler.
std::unique_ptr<PlayheadDriving> makePlayheadDriver(QQuickItem* view, float preferredFPS);

} // namespace ve

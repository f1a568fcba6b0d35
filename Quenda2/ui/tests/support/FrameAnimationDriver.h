#pragma once

// The animation clock of the QML tests. While it lives, every animation of its thread (QML
// animations, behaviours, springs, transitions, Qt's own) runs on frames of virtual time, each
// exactly 1000/60 ms however long a loaded machine takes between them. As in the program, where
// the render loop advances the animations once per frame it draws, a frame is ticked after each
// frame a shown Qt Quick window draws (and at once when none is shown); so each tick meets the
// layout (polish) of the frame before it, and a few turns of the event loop are a few frames at
// most, far short of any transition.
//
// Qt stops the driver while the only animations running are pauses (PauseAnimation): a pause on
// its own runs on the real clock, so a test waits on the state that follows it.
//
// It takes the place of the thread's default driver, which Qt Quick's render loops on the GUI
// thread use; the threaded render loop installs a driver of its own (the QML fixture asks for the
// basic one).

#include <QAnimationDriver>
#include <QBasicTimer>

namespace quenda::ui::test {

class FrameAnimationDriver final : public QAnimationDriver {
public:
    static constexpr double frameMilliseconds = 1000.0 / 60.0;

    // Installs itself for the thread; the destructor gives the thread its default driver back.
    FrameAnimationDriver();
    ~FrameAnimationDriver() override;
    FrameAnimationDriver(const FrameAnimationDriver&) = delete;
    FrameAnimationDriver& operator=(const FrameAnimationDriver&) = delete;

    // The virtual milliseconds since the animations last started running.
    qint64 elapsed() const override;
    // The frames ticked since the driver was made.
    qint64 frames() const { return m_frames; }
    // While held no frame is ticked, however many the windows draw: a test reads the state its
    // last step left, not some frames into the transition that step started, which a loaded
    // machine would otherwise reach by drawing more frames meanwhile. Released, ticking goes on.
    void hold();
    void release();

protected:
    void start() override;
    void stop() override;
    void timerEvent(QTimerEvent* event) override;

private:
    void awaitFrame();
    void frameDrawn();

    // Runs the next tick at the loop's next turn, outside the drawing that asked for it.
    QBasicTimer m_ticker;
    qint64 m_framesSinceStart = 0;
    qint64 m_frames = 0;
    bool m_held = false;
};

} // namespace quenda::ui::test

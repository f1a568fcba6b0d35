#include "FrameAnimationDriver.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimerEvent>

#include <cmath>

namespace quenda::ui::test {

FrameAnimationDriver::FrameAnimationDriver()
{
    install();
}

FrameAnimationDriver::~FrameAnimationDriver()
{
    // While this object is whole: uninstalling stops the driver through its own stop().
    uninstall();
}

qint64 FrameAnimationDriver::elapsed() const
{
    return std::llround(static_cast<double>(m_framesSinceStart) * frameMilliseconds);
}

void FrameAnimationDriver::start()
{
    // The animation system reads elapsed() as the time since this start, added to its own.
    m_framesSinceStart = 0;
    QAnimationDriver::start();
    awaitFrame();
}

void FrameAnimationDriver::stop()
{
    m_ticker.stop();
    QAnimationDriver::stop();
}

// Asks every shown Qt Quick window for a frame: the first one drawn ticks. With none shown, the
// loop's next turn ticks.
void FrameAnimationDriver::awaitFrame()
{
    bool drawing = false;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        auto* quick = qobject_cast<QQuickWindow*>(window);
        if (quick == nullptr || !quick->isExposed()) {
            continue;
        }
        connect(quick, &QQuickWindow::frameSwapped, this, &FrameAnimationDriver::frameDrawn, Qt::UniqueConnection);
        quick->update();
        drawing = true;
    }
    if (!drawing && !m_held) {
        m_ticker.start(0, Qt::PreciseTimer, this);
    }
}

void FrameAnimationDriver::hold()
{
    m_held = true;
    m_ticker.stop();
}

void FrameAnimationDriver::release()
{
    m_held = false;
    if (isRunning()) {
        awaitFrame();
    }
}

void FrameAnimationDriver::frameDrawn()
{
    if (isRunning() && !m_held && !m_ticker.isActive()) {
        m_ticker.start(0, Qt::PreciseTimer, this);
    }
}

void FrameAnimationDriver::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_ticker.timerId()) {
        QAnimationDriver::timerEvent(event);
        return;
    }
    m_ticker.stop();
    ++m_framesSinceStart;
    ++m_frames;
    advance();
    // The last animation may have ended in this frame.
    if (isRunning()) {
        awaitFrame();
    }
}

} // namespace quenda::ui::test

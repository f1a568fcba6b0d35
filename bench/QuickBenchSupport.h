#pragma once

// What the Qt Quick benchmarks share: a QGuiApplication made before any other Qt object, frames
// drawn when asked for rather than paced by the display, and a wait for the next swapped frame.

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSurfaceFormat>

#include <chrono>
#include <cstdlib>

namespace bench {

// Returns null when another benchmark of the run already made a plain QCoreApplication: a Qt
// Quick benchmark then has to run on its own (--benchmark_filter).
inline QGuiApplication* quickApplication()
{
    if (QCoreApplication::instance() == nullptr) {
        if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr) {
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            setenv("QT_QUICK_BACKEND", "software", 1);
        }
        // The time measured is the work, not the wait for the display's next refresh.
        setenv("QSG_RENDER_LOOP", "basic", 0);
        QSurfaceFormat format = QSurfaceFormat::defaultFormat();
        format.setSwapInterval(0);
        QSurfaceFormat::setDefaultFormat(format);
        static int argc = 1;
        static char name[] = "quenda_bench";
        static char* argv[] = {name, nullptr};
        new QGuiApplication(argc, argv); // lives until the process ends
    }
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance());
}

// Notes when the window swaps a frame; `wait()` turns the event loop until it has.
class FrameSwaps {
public:
    explicit FrameSwaps(QQuickWindow& window)
        : connection_(QObject::connect(
              &window, &QQuickWindow::frameSwapped, &window,
              [this] {
                  at = std::chrono::steady_clock::now();
                  swapped = true;
              },
              Qt::DirectConnection))
    {
    }
    // A window that outlives the counter (a screen scrolled by several passes) must not note its
    // later frames into it.
    ~FrameSwaps() { QObject::disconnect(connection_); }
    FrameSwaps(const FrameSwaps&) = delete;
    FrameSwaps& operator=(const FrameSwaps&) = delete;
    void wait()
    {
        while (!swapped) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        }
        swapped = false;
    }
    std::chrono::steady_clock::time_point at;

private:
    QMetaObject::Connection connection_;
    bool swapped = false;
};

} // namespace bench

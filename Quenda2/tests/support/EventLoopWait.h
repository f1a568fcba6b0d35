#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace quenda::test {

// Runs the main event loop until `done` holds, for work that finishes on other threads and
// reports back through the loop; a watchdog turns a hang into a failure.
inline void runUntil(const std::function<bool()>& done)
{
    bool timedOut = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] { timedOut = true; });
    watchdog.start(std::chrono::seconds(20));
    while (!done() && !timedOut) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    ASSERT_FALSE(timedOut) << "the awaited state never came";
}

} // namespace quenda::test

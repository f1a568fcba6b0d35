#pragma once

// Driving virtual time while PTSL replies arrive from gRPC's threads as posted events: time moves
// only once the main thread has been quiet for a moment, and then only to the next sleep's
// deadline, at most 250 ms at a time, so that a reply late in real time meets a few extra polls,
// never its own time-out. While it waits for that quiet moment the main thread blocks until an
// event comes, leaving the cores to the threads that answer. Nor does time move while `holdTime`
// says a reply is on its way (ProToolsWorld::callInMotion), however long it takes to land.

#include <SystemKit/time/VirtualTime.h>

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace quenda::test {

// Counts every event the main thread delivers: how the driver tells that it has gone quiet.
class MainThreadActivity final : public QObject {
public:
    MainThreadActivity() { QCoreApplication::instance()->installEventFilter(this); }
    ~MainThreadActivity() override { QCoreApplication::instance()->removeEventFilter(this); }
    std::uint64_t count() const { return count_; }

    // Delivers the main thread's events, blocking until one arrives or `atMost` has passed; the
    // wake-up that ends the wait is not counted.
    void waitForEvents(std::chrono::milliseconds atMost) const
    {
        const int timer = waker_.startTimer(atMost, Qt::PreciseTimer);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        waker_.killTimer(timer);
    }

protected:
    bool eventFilter(QObject* watched, QEvent*) override
    {
        if (watched != &waker_) {
            ++count_;
        }
        return false;
    }

private:
    std::uint64_t count_ = 0;
    mutable QObject waker_; // its timer only ends a wait
};

// Runs the main loop and virtual time until `until` holds; false once `limit` of virtual time or
// `watchdog` of real time has passed.
template <class Until>
bool runUntilQuiet(sk::VirtualTime& time, const MainThreadActivity& activity, Until until,
                   std::chrono::nanoseconds limit = std::chrono::seconds(60),
                   std::chrono::seconds watchdog = std::chrono::seconds(30),
                   const std::function<bool()>& holdTime = {})
{
    using Real = std::chrono::steady_clock;
    constexpr auto quietFor = std::chrono::milliseconds(15);
    constexpr auto longestStep = std::chrono::milliseconds(250);
    const sk::MonotonicInstant end = time.monotonicNow() + limit;
    const Real::time_point giveUp = Real::now() + watchdog;
    std::uint64_t seen = activity.count();
    Real::time_point lastActive = Real::now();
    for (;;) {
        time.runUntilIdle();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (until()) {
            return true;
        }
        if (Real::now() > giveUp || time.monotonicNow() >= end) {
            return false;
        }
        if (activity.count() != seen) {
            seen = activity.count();
            lastActive = Real::now();
            continue;
        }
        const std::optional<sk::MonotonicInstant> deadline = time.nextDeadline();
        const auto quietSoFar = Real::now() - lastActive;
        if (quietSoFar < quietFor || !deadline || (holdTime && holdTime())) {
            const auto rest = std::chrono::ceil<std::chrono::milliseconds>(quietFor - quietSoFar);
            activity.waitForEvents(std::clamp<std::chrono::milliseconds>(rest, std::chrono::milliseconds(1), quietFor));
            continue;
        }
        time.advance(std::clamp<std::chrono::nanoseconds>(*deadline - time.monotonicNow(), std::chrono::nanoseconds(0),
                                                          longestStep));
        lastActive = Real::now();
    }
}

} // namespace quenda::test

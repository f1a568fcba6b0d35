#include <SystemKit/time/Sleeper.h>

#include <SystemKit/concurrency/MainThread.h>
#include <SystemKit/time/internal/PendingSleep.h>

#include <QTimer>

#include <algorithm>
#include <limits>
#include <thread>

namespace sk {

namespace {

// QTimer counts whole milliseconds in an int: round up so that it never fires before the
// deadline, and cap very long waits (the timer is re-armed until the deadline is reached).
std::chrono::milliseconds timerInterval(std::chrono::nanoseconds remaining)
{
    using std::chrono::milliseconds;
    constexpr auto longest = milliseconds(std::numeric_limits<int>::max());
    if (remaining >= longest) {
        return longest;
    }
    return std::max(std::chrono::ceil<milliseconds>(remaining), milliseconds(0));
}

} // namespace

QCoro::Task<SleepResult> RealSleeper::sleep(std::chrono::nanoseconds duration, std::stop_token stop)
{
    return sleepUntil(addingSaturated(systemClock().monotonicNow(), duration), std::move(stop));
}

QCoro::Task<SleepResult> RealSleeper::sleepUntil(MonotonicInstant deadline, std::stop_token stop)
{
    requireMainThread("sk::RealSleeper::sleepUntil");
    if (stop.stop_requested()) {
        co_return SleepResult::cancelled;
    }
    auto pending = std::make_shared<internal::PendingSleep>();

    // The timer lives in this frame, so it dies with the sleep: a cancelled sleep's timer
    // cannot fire after the coroutine has moved on, and one firing before that finds the
    // sleep settled.
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    const auto armOrSettle = [&timer, pending, deadline] {
        const auto now = systemClock().monotonicNow();
        if (deadline <= now) {
            pending->settle(SleepResult::elapsed);
        } else {
            timer.start(timerInterval(deadline - now));
        }
    };
    QObject::connect(&timer, &QTimer::timeout, armOrSettle);
    armOrSettle();

    internal::SleepWait wait(std::move(pending), std::move(stop));
    co_return co_await wait;
}

void RealSleeper::pause(std::chrono::nanoseconds duration)
{
    if (duration > std::chrono::nanoseconds::zero()) {
        std::this_thread::sleep_for(duration);
    }
}

Sleeper& systemSleeper()
{
    static RealSleeper sleeper;
    return sleeper;
}

} // namespace sk

#pragma once

#include <SystemKit/time/Clock.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <stop_token>

namespace sk {

// How a sleep ended. A cancelled sleep reports it instead of throwing: callers decide
// whether cancellation is an error.
enum class SleepResult { elapsed, cancelled };

// Where the program waits. Injected everywhere so that tests run on virtual time.
//
// Sleeps are started and resumed on the main thread; a stop may be requested from any
// thread. A stop already requested when a sleep starts returns `cancelled` at once, without
// suspending. Otherwise the sleep always suspends and resumes through the main event loop,
// once, even when its duration is zero or negative (it then ends `elapsed` on the next turn
// of the loop) and even when its stop races its deadline.
class Sleeper {
public:
    virtual ~Sleeper() = default;

    virtual QCoro::Task<SleepResult> sleep(std::chrono::nanoseconds duration, std::stop_token stop = {}) = 0;
    // Until the clock's monotonic time reaches `deadline`.
    virtual QCoro::Task<SleepResult> sleepUntil(MonotonicInstant deadline, std::stop_token stop = {}) = 0;

    // Blocks the calling thread for `duration`: the few places that must hold the main
    // thread still (between a key press and a read) use it. Nothing else runs meanwhile.
    virtual void pause(std::chrono::nanoseconds duration) = 0;
};

// Real time: a precise QTimer on the main thread, measured on the system monotonic clock.
class RealSleeper final : public Sleeper {
public:
    QCoro::Task<SleepResult> sleep(std::chrono::nanoseconds duration, std::stop_token stop = {}) override;
    QCoro::Task<SleepResult> sleepUntil(MonotonicInstant deadline, std::stop_token stop = {}) override;
    void pause(std::chrono::nanoseconds duration) override;
};

// The process-wide real sleeper, paired with systemClock().
Sleeper& systemSleeper();

} // namespace sk

#pragma once

#include <SystemKit/time/Date.h>

#include <chrono>
#include <iosfwd>

namespace sk {

// The two steady timelines. Their instants are distinct types so that a deadline taken on
// one cannot be compared by mistake with a reading of the other; both subtract to and add
// std::chrono durations.
struct MonotonicTimeline {};  // stops while the system sleeps
struct ContinuousTimeline {}; // keeps counting while the system sleeps
using MonotonicInstant = std::chrono::time_point<MonotonicTimeline, std::chrono::nanoseconds>;
using ContinuousInstant = std::chrono::time_point<ContinuousTimeline, std::chrono::nanoseconds>;

// `instant + duration`, held at the end of the timeline instead of overflowing, so that
// "sleep for the longest duration" means "until further notice".
MonotonicInstant addingSaturated(MonotonicInstant instant, std::chrono::nanoseconds duration);

// Readable in test failures and logs: seconds since the timeline's epoch, e.g. "2.5s".
std::ostream& operator<<(std::ostream& out, MonotonicInstant instant);
std::ostream& operator<<(std::ostream& out, ContinuousInstant instant);

// Where the program reads time. Injected everywhere so that tests run on virtual time.
// Readable from any thread.
class Clock {
public:
    virtual ~Clock() = default;
    // Steady; does not advance while the system sleeps. Deadlines and back-offs use it.
    virtual MonotonicInstant monotonicNow() const = 0;
    // Steady; advances while the system sleeps (CLOCK_BOOTTIME on Linux).
    virtual ContinuousInstant continuousNow() const = 0;
    // Wall-clock time; may jump when the user or the network changes the system clock.
    virtual Date now() const = 0;
};

class SystemClock final : public Clock {
public:
    MonotonicInstant monotonicNow() const override;
    ContinuousInstant continuousNow() const override;
    Date now() const override;
};

// The process-wide real clock.
Clock& systemClock();

} // namespace sk

#include <SystemKit/time/Clock.h>

#include <ctime>
#include <limits>
#include <ostream>

namespace sk {

namespace {

std::chrono::nanoseconds readPosixClock(clockid_t id)
{
    timespec ts{};
    clock_gettime(id, &ts);
    return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

std::ostream& printSeconds(std::ostream& out, std::chrono::nanoseconds sinceEpoch)
{
    return out << std::chrono::duration<double>(sinceEpoch).count() << 's';
}

} // namespace

MonotonicInstant addingSaturated(MonotonicInstant instant, std::chrono::nanoseconds duration)
{
    using Rep = std::chrono::nanoseconds::rep;
    const Rep base = instant.time_since_epoch().count();
    const Rep delta = duration.count();
    if (delta > 0 && base > std::numeric_limits<Rep>::max() - delta) {
        return MonotonicInstant::max();
    }
    if (delta < 0 && base < std::numeric_limits<Rep>::min() - delta) {
        return MonotonicInstant::min();
    }
    return instant + duration;
}

std::ostream& operator<<(std::ostream& out, MonotonicInstant instant)
{
    return printSeconds(out, instant.time_since_epoch());
}

std::ostream& operator<<(std::ostream& out, ContinuousInstant instant)
{
    return printSeconds(out, instant.time_since_epoch());
}

MonotonicInstant SystemClock::monotonicNow() const
{
    // CLOCK_MONOTONIC is also what QTimer measures with, so deadlines and timers agree.
    return MonotonicInstant(readPosixClock(CLOCK_MONOTONIC));
}

ContinuousInstant SystemClock::continuousNow() const
{
    return ContinuousInstant(readPosixClock(CLOCK_BOOTTIME));
}

Date SystemClock::now() const
{
    return Date::fromSystemTime(std::chrono::system_clock::now());
}

Clock& systemClock()
{
    // Never destroyed: threads that run to the end of the process (the hang watchdog) read it
    // while the statics are being torn down.
    static SystemClock* const clock = new SystemClock();
    return *clock;
}

} // namespace sk

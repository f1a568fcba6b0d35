/*
 * Turns floating-point seconds into whole nanoseconds and waits for a duration on the given
 * sleeper, reporting a cancelled wait as an exception.
 */
#include <uikit-helpers/timing/TaskSleepDuration.h>

#include <SystemKit/concurrency/Cancellation.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace quenda::uikit {

TaskSleepDuration TaskSleepDuration::seconds(double count)
{
    if (!std::isfinite(count) || !(count > 0)) {
        return {0};
    }
    // In double arithmetic, as the count is given: 0.3 s is 300,000,000 ns, not one less.
    const double product = count * 1'000'000'000.0;
    // The limit is 2^64 itself, which a double holds exactly; converting a product that large to
    // 64 bits would be undefined.
    if (product >= 18446744073709551616.0) {
        return {maximum};
    }
    return {static_cast<std::uint64_t>(product)};
}

QCoro::Task<void> sleep(TaskSleepDuration duration, sk::Sleeper& sleeper, std::stop_token stop)
{
    using Rep = std::chrono::nanoseconds::rep;
    // The chrono count is signed, so a larger value would turn into a negative wait.
    constexpr auto longest = static_cast<std::uint64_t>(std::numeric_limits<Rep>::max());
    const std::chrono::nanoseconds wait(static_cast<Rep>(std::min(duration.nanoseconds, longest)));
    const sk::SleepResult result = co_await sleeper.sleep(wait, std::move(stop));
    if (result == sk::SleepResult::cancelled) {
        throw sk::CancellationError();
    }
}

} // namespace quenda::uikit

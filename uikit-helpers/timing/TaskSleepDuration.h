#pragma once

// A pause for asynchronous code, built from a count in any unit without ever overflowing, and
// the sleep that waits for it on the injected sleeper.

#include <SystemKit/time/Sleeper.h>

#include <QCoro/QCoroTask>

#include <concepts>
#include <cstdint>
#include <limits>
#include <stop_token>
#include <type_traits>

namespace quenda::uikit {

// Every integer type, the 128-bit ones too (the strict language mode leaves them out of
// std::integral).
template <typename T>
concept SleepCount = std::integral<T> || std::same_as < std::remove_cv_t<T>,
__int128 > || std::same_as<std::remove_cv_t<T>, unsigned __int128>;

struct TaskSleepDuration {
    std::uint64_t nanoseconds = 0;

    static constexpr std::uint64_t maximum = std::numeric_limits<std::uint64_t>::max();

    // A count of any integer type: zero or less is no pause; a product past 64 bits is the
    // longest pause. (The nanoseconds constructor is fromNanoseconds: the field has the name.)
    template <SleepCount Count> static constexpr TaskSleepDuration fromNanoseconds(Count count)
    {
        return scaled(count, 1);
    }
    template <SleepCount Count> static constexpr TaskSleepDuration microseconds(Count count)
    {
        return scaled(count, 1'000);
    }
    template <SleepCount Count> static constexpr TaskSleepDuration milliseconds(Count count)
    {
        return scaled(count, 1'000'000);
    }
    template <SleepCount Count> static constexpr TaskSleepDuration seconds(Count count)
    {
        return scaled(count, 1'000'000'000);
    }
    // Not finite or not above zero is no pause; 2^64 ns or more is the longest; else truncated.
    static TaskSleepDuration seconds(double count);
    static TaskSleepDuration seconds(float count) { return seconds(static_cast<double>(count)); }

    bool operator==(const TaskSleepDuration&) const = default;

private:
    template <SleepCount Count> static constexpr TaskSleepDuration scaled(Count count, std::uint64_t multiplier)
    {
        if constexpr (std::is_same_v<Count, bool>) {
            return {count ? multiplier : 0};
        } else {
            if (count <= 0) {
                return {0};
            }
            // Widened to the larger unsigned type first, so a 128-bit count is clamped, not cut.
            using Wide = std::conditional_t<(sizeof(Count) > sizeof(std::uint64_t)), unsigned __int128, std::uint64_t>;
            const Wide wide = static_cast<Wide>(count);
            const std::uint64_t clamped = wide > Wide(maximum) ? maximum : static_cast<std::uint64_t>(wide);
            std::uint64_t product = 0;
            if (__builtin_mul_overflow(clamped, multiplier, &product)) {
                return {maximum};
            }
            return {product};
        }
    }
};

// Suspends the calling coroutine for the duration on `sleeper`. A stop on `stop` ends the wait
// at once with sk::CancellationError. A pause past the sleeper's range (about 292 years) waits
// that range.
QCoro::Task<void> sleep(TaskSleepDuration duration, sk::Sleeper& sleeper, std::stop_token stop = {});

} // namespace quenda::uikit

#pragma once

#include <SystemKit/time/Clock.h>
#include <SystemKit/time/Sleeper.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QEventLoop;

namespace sk {

namespace internal {
class PendingSleep;
}

// Clock and sleeper for tests: time stands still until the test moves it, and sleeps end
// only when it does. Wall, monotonic and continuous time move together; the steady ones
// start at zero.
//
// Driving it (main thread): start the code under test, `waitForPendingSleeps(n)` until it
// has reached its sleeps, then `advance(...)`. Clock readings are safe from any thread.
// Sleeps not yet resumed when it is destroyed never resume (their coroutines stay
// suspended), so no coroutine wakes into a finished test.
class VirtualTime final : public Clock, public Sleeper {
public:
    // 2024-01-01 00:00:00 UTC.
    static constexpr Date defaultStartDate{725760000.0};

    explicit VirtualTime(Date start = defaultStartDate);
    ~VirtualTime() override;
    VirtualTime(const VirtualTime&) = delete;
    VirtualTime& operator=(const VirtualTime&) = delete;

    MonotonicInstant monotonicNow() const override;
    ContinuousInstant continuousNow() const override;
    Date now() const override;

    QCoro::Task<SleepResult> sleep(std::chrono::nanoseconds duration, std::stop_token stop = {}) override;
    QCoro::Task<SleepResult> sleepUntil(MonotonicInstant deadline, std::stop_token stop = {}) override;
    // Moves time forward at once; sleeps that become due resume on the next turns of the
    // event loop (in deadline order), as they would after a real blocking pause.
    void pause(std::chrono::nanoseconds duration) override;

    // From any thread: time moves forward by `duration` at once, as it passes while another
    // thread works (a slow read of another application); sleeps that became due resume on the
    // main thread when its loop next turns.
    void spend(std::chrono::nanoseconds duration);

    // Moves time forward by `duration`, after letting work already queued on the main loop
    // run (it may be on its way to a sleep). Every sleep due within it resumes in deadline
    // order (ties in the order they started), with the clock set to its deadline, and the
    // work it starts (new sleeps included) runs before time moves on. So a poll that sleeps
    // 2 s between checks makes 5 checks in `advance(10s)`.
    void advance(std::chrono::nanoseconds duration);
    // Advances to the earliest pending deadline; false when nothing sleeps.
    bool advanceToNextDeadline();

    // Sleeps waiting for time to move (cancelled and resumed ones are not counted).
    std::size_t pendingSleepCount() const;
    std::optional<MonotonicInstant> nextDeadline() const;

    // Runs the main event loop until at least `count` sleeps are pending; false when the
    // watchdog (real time, only against hangs) ran out first.
    bool waitForPendingSleeps(std::size_t count = 1, std::chrono::milliseconds watchdog = std::chrono::seconds(5));
    // Processes main-thread events, and those they cause, until none is left and no work handed
    // to another thread is in progress (WorkInProgress.h): time does not move under it.
    void runUntilIdle();

private:
    using Key = std::pair<MonotonicInstant, std::uint64_t>; // deadline, order of starting
    using Pending = std::map<Key, std::shared_ptr<internal::PendingSleep>>;

    void moveTo(MonotonicInstant instant);
    void prune() const;
    std::shared_ptr<internal::PendingSleep> takeDue(MonotonicInstant limit, MonotonicInstant& deadline);
    void notifyWaiters();

    const Date start_;
    std::atomic<std::chrono::nanoseconds::rep> elapsed_{0};
    // Main thread only. Cancelled sleeps leave here lazily (a stop may come from any thread).
    mutable Pending pending_;
    // Every sleep not yet finished, pending or queued to resume, to abandon on destruction.
    mutable std::vector<std::weak_ptr<internal::PendingSleep>> unfinished_;
    std::uint64_t nextOrder_ = 0;
    struct Waiter {
        std::size_t count;
        QEventLoop* loop;
    };
    std::vector<Waiter*> waiters_;
    // Lets spend()'s posted settling find this clock only while it lives (main thread).
    std::shared_ptr<VirtualTime*> self_ = std::make_shared<VirtualTime*>(this);
};

} // namespace sk

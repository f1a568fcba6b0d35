#pragma once

#include <SystemKit/time/Sleeper.h>

#include <atomic>
#include <coroutine>
#include <memory>
#include <optional>
#include <stop_token>

namespace sk::internal {

// One sleep that ends exactly once: the first of "deadline reached" and "stop requested"
// settles it, from any thread; the loser finds it settled and does nothing. The sleeping
// coroutine is then resumed on the main thread through the event loop, never on the stack
// of a stop callback or a timer, so neither is still running when its frame goes away.
class PendingSleep : public std::enable_shared_from_this<PendingSleep> {
public:
    // Returns whether this call settled the sleep. Any thread.
    bool settle(SleepResult result);
    // Main thread: the sleep will never resume, even if already settled (its timeline is
    // gone and whoever slept on it must not wake into a world that has moved on).
    void abandon();
    bool isSettled() const { return settled_.load(std::memory_order_acquire); }

    // Main thread: the coroutine that waits, and its departure (its frame is going away).
    void attach(std::coroutine_handle<> waiter) { waiter_ = waiter; }
    void detach() { waiter_ = nullptr; }
    SleepResult result() const { return result_; }

private:
    void resume(SleepResult result);

    std::atomic<bool> settled_{false};
    std::coroutine_handle<> waiter_;            // main thread only
    SleepResult result_ = SleepResult::elapsed; // main thread only
};

// The wait of one coroutine on one PendingSleep: `SleepWait wait{pending, stop};
// co_await wait;` suspends until `pending` settles, and a stop request settles it as
// cancelled. Always suspends, so even a sleep settled beforehand resumes through the event
// loop. Kept as a named local of the sleeping frame; what the compiler copies is only the
// small awaiter pointing at it.
class SleepWait {
public:
    SleepWait(std::shared_ptr<PendingSleep> pending, std::stop_token stop);
    SleepWait(const SleepWait&) = delete;
    SleepWait& operator=(const SleepWait&) = delete;
    ~SleepWait();

    struct Awaiter {
        SleepWait* wait;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiter) const { wait->suspend(waiter); }
        SleepResult await_resume() const { return wait->resumed(); }
    };
    Awaiter operator co_await() & { return Awaiter{this}; }

private:
    void suspend(std::coroutine_handle<> waiter);
    SleepResult resumed();

    struct Cancel {
        std::shared_ptr<PendingSleep> pending;
        void operator()() const noexcept { pending->settle(SleepResult::cancelled); }
    };

    std::shared_ptr<PendingSleep> pending_;
    std::stop_token stop_;
    std::optional<std::stop_callback<Cancel>> onStop_;
};

} // namespace sk::internal

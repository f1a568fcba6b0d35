/*
 * Parks coroutines in a shared list until the latch opens, is destroyed or their stop token fires.
 * The list and the two flags sit in one State under one mutex, co-owned by the latch, its awaiters
 * and their stop callbacks. Whoever removes a waiter from the list gains the sole right to resume
 * it, so a handle is posted to the main thread at most once.
 */
#include <SystemKit/concurrency/AsyncLatch.h>

#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/concurrency/MainThread.h>

#include <coroutine>
#include <mutex>
#include <vector>

namespace sk {

namespace {

struct Waiter {
    std::coroutine_handle<> handle;
    bool cancelled = false;
};

} // namespace

struct AsyncLatch::State {
    std::mutex mutex;
    bool open = false;
    bool abandoned = false; // the latch object is gone without having opened
    std::vector<std::shared_ptr<Waiter>> waiters;

    // Takes `waiter` out of the list; false when someone else already settled it.
    bool take(const std::shared_ptr<Waiter>& waiter)
    {
        // The caller holds `mutex`. Erasing keeps the remaining waiters in the order they began
        // waiting.
        for (auto it = waiters.begin(); it != waiters.end(); ++it) {
            if (*it == waiter) {
                waiters.erase(it);
                return true;
            }
        }
        return false;
    }

    void settleAll(bool cancelled)
    {
        std::vector<std::shared_ptr<Waiter>> settled;
        {
            std::lock_guard lock(mutex);
            // Emptied under the lock, so an OnStop that comes later finds nothing to take and
            // returns; the loop below then owns these waiters and needs no lock.
            settled.swap(waiters);
        }
        for (auto& waiter : settled) {
            waiter->cancelled = cancelled;
            postToMain([h = waiter->handle] { h.resume(); });
        }
    }
};

namespace {

struct OnStop {
    std::shared_ptr<AsyncLatch::State> state;
    std::shared_ptr<Waiter> waiter;
    void operator()() const noexcept
    {
        {
            std::lock_guard lock(state->mutex);
            if (!state->take(waiter)) {
                return;
            }
        }
        // Set before the post, because the coroutine may resume and read it as soon as the job is
        // queued.
        waiter->cancelled = true;
        postToMain([h = waiter->handle] { h.resume(); });
    }
};

class LatchAwaiter {
public:
    LatchAwaiter(std::shared_ptr<AsyncLatch::State> state, std::stop_token stop)
        : state_(std::move(state))
        , stop_(std::move(stop))
    {
    }

    bool await_ready()
    {
        std::lock_guard lock(state_->mutex);
        // Tested before the stop token: waiting on an open latch succeeds even when stop was
        // already requested.
        if (state_->open) {
            return true;
        }
        failed_ = state_->abandoned || stop_.stop_requested();
        return failed_;
    }

    bool await_suspend(std::coroutine_handle<> h)
    {
        waiter_ = std::make_shared<Waiter>();
        waiter_->handle = h;
        // Registered before the waiter is listed, so a stop requested now is seen below and
        // one requested later finds the waiter to settle.
        onStop_ = std::make_unique<std::stop_callback<OnStop>>(stop_, OnStop{state_, waiter_});
        std::lock_guard lock(state_->mutex);
        // Checked again, as the latch may have opened or gone since await_ready. Returning false
        // continues the coroutine at once, with no waiter listed.
        if (state_->open) {
            return false;
        }
        if (state_->abandoned || stop_.stop_requested()) {
            failed_ = true;
            return false;
        }
        state_->waiters.push_back(waiter_);
        return true;
    }

    void await_resume()
    {
        if (failed_ || (waiter_ && waiter_->cancelled)) {
            throw CancellationError();
        }
    }

private:
    std::shared_ptr<AsyncLatch::State> state_;
    std::stop_token stop_;
    std::shared_ptr<Waiter> waiter_;
    std::unique_ptr<std::stop_callback<OnStop>> onStop_; // on the heap: GCC moves awaiters
    bool failed_ = false;
};

// The coroutine frame holds its own reference to the state, so a wait can outlive the latch.
QCoro::Task<void> waitOn(std::shared_ptr<AsyncLatch::State> state, std::stop_token stop)
{
    co_await LatchAwaiter(std::move(state), std::move(stop));
}

} // namespace

AsyncLatch::AsyncLatch() : state_(std::make_shared<State>()) {}

AsyncLatch::~AsyncLatch()
{
    {
        std::lock_guard lock(state_->mutex);
        if (state_->open) {
            return;
        }
        state_->abandoned = true;
    }
    // Called after the lock is released, since settleAll locks the same non-recursive mutex.
    state_->settleAll(true);
}

void AsyncLatch::open()
{
    {
        std::lock_guard lock(state_->mutex);
        if (state_->open) {
            return;
        }
        state_->open = true;
    }
    state_->settleAll(false);
}

bool AsyncLatch::isOpen() const
{
    std::lock_guard lock(state_->mutex);
    return state_->open;
}

QCoro::Task<void> AsyncLatch::wait(std::stop_token stop) const
{
    return waitOn(state_, std::move(stop));
}

} // namespace sk

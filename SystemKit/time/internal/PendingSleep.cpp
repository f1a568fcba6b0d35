#include <SystemKit/time/internal/PendingSleep.h>

#include <SystemKit/concurrency/MainThread.h>

namespace sk::internal {

bool PendingSleep::settle(SleepResult result)
{
    if (settled_.exchange(true, std::memory_order_acq_rel)) {
        return false;
    }
    postToMain([self = shared_from_this(), result] { self->resume(result); });
    return true;
}

void PendingSleep::abandon()
{
    settled_.store(true, std::memory_order_release);
    waiter_ = nullptr;
}

void PendingSleep::resume(SleepResult result)
{
    // The waiter is gone when its coroutine frame was destroyed while it slept.
    const auto waiter = std::exchange(waiter_, nullptr);
    if (waiter) {
        result_ = result;
        waiter.resume();
    }
}

SleepWait::SleepWait(std::shared_ptr<PendingSleep> pending, std::stop_token stop)
    : pending_(std::move(pending))
    , stop_(std::move(stop))
{
}

SleepWait::~SleepWait()
{
    // Unregistering waits for a stop callback running on another thread, so nothing
    // touches this sleep after the frame that holds it is gone.
    onStop_.reset();
    pending_->detach();
}

void SleepWait::suspend(std::coroutine_handle<> waiter)
{
    pending_->attach(waiter);
    if (stop_.stop_possible()) {
        // Runs Cancel at once when the stop was requested meanwhile; it only queues the
        // resumption, so suspending here is still correct.
        onStop_.emplace(stop_, Cancel{pending_});
    }
}

SleepResult SleepWait::resumed()
{
    onStop_.reset();
    return pending_->result();
}

} // namespace sk::internal

#include <SystemKit/concurrency/AsyncChannel.h>

#include <SystemKit/concurrency/MainThread.h>
#include <SystemKit/errors/ContractViolation.h>

namespace sk::detail {

void ChannelStateBase::resumeOnMain(std::coroutine_handle<> h)
{
    if (h) {
        postToMain([h] { h.resume(); });
    }
}

void ChannelStateBase::stop()
{
    std::coroutine_handle<> pending;
    {
        std::lock_guard lock(mutex);
        if (stopped) {
            return;
        }
        stopped = true;
        failure = nullptr;
        dropBufferLocked();
        pending = std::exchange(waiter, {});
    }
    // Outside the lock: termination callbacks may call back into the channel.
    termination.request_stop();
    resumeOnMain(pending);
}

void ChannelStateBase::end(std::exception_ptr error)
{
    std::coroutine_handle<> pending;
    {
        std::lock_guard lock(mutex);
        if (finished || stopped) {
            return;
        }
        finished = true;
        failure = std::move(error);
        pending = std::exchange(waiter, {});
    }
    termination.request_stop();
    resumeOnMain(pending);
}

ReceiveScope::ReceiveScope(ChannelStateBase& state) : state_(state)
{
    {
        std::lock_guard lock(state_.mutex);
        if (!state_.receiving) {
            state_.receiving = true;
            return;
        }
    }
    // Two waiters on one consumer: the second would take the first's place and one of them
    // would never resume. The first is left untouched.
    throwContractViolation("sk::AsyncChannel::Consumer::next", "called while another next() is under way");
}

ReceiveScope::~ReceiveScope()
{
    std::lock_guard lock(state_.mutex);
    state_.receiving = false;
    // Still listed only when the next() is dropped while it waits: its frame is going away.
    state_.waiter = {};
}

ChannelAwaiter::ChannelAwaiter(std::shared_ptr<ChannelStateBase> state, std::stop_token cancel)
    : state_(std::move(state))
    , cancel_(std::move(cancel))
{
}

bool ChannelAwaiter::await_ready()
{
    if (cancel_.stop_requested()) {
        state_->stop();
        return true;
    }
    std::lock_guard lock(state_->mutex);
    return state_->readyLocked();
}

bool ChannelAwaiter::await_suspend(std::coroutine_handle<> h)
{
    // Registered before the wait is listed: a stop now has already stopped the channel below.
    onStop_ = std::make_unique<std::stop_callback<OnStop>>(cancel_, OnStop{state_});
    std::lock_guard lock(state_->mutex);
    if (state_->readyLocked()) {
        return false;
    }
    state_->waiter = h;
    return true;
}

} // namespace sk::detail

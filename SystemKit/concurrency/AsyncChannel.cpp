#include <SystemKit/concurrency/AsyncChannel.h>

#include <SystemKit/concurrency/MainThread.h>

#include <QtGlobal>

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

ChannelAwaiter::ChannelAwaiter(std::shared_ptr<ChannelStateBase> state, std::stop_token cancel)
    : state_(std::move(state)), cancel_(std::move(cancel))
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
    Q_ASSERT_X(!state_->waiter, "sk::AsyncChannel", "one next() at a time");
    state_->waiter = h;
    return true;
}

} // namespace sk::detail

/*
 * Implements a first-in, first-out lock for coroutines on the main thread. acquire() takes a free
 * gate at once or suspends in a queue; release() and cancelWaiter() take a waiter out of that
 * queue and post its resumption. Removal from the queue decides the outcome, so each waiter is
 * resumed once, either granted or cancelled.
 */
#include <VeltoProToolsKit/session/SessionGate.h>

#include <SystemKit/concurrency/MainThread.h>

#include <algorithm>
#include <coroutine>
#include <deque>

namespace ptk {

namespace {

// Shared by the queue, the awaiter and the posted resumption's caller; `granted` is written before
// the resumption is posted and read by acquire() afterwards.
struct Waiter {
    std::int64_t id = 0;
    std::coroutine_handle<> continuation;
    bool granted = false;
};

// Resumes a waiter through the event loop, never inside release() or cancelWaiter().
void resume(const std::shared_ptr<Waiter>& waiter, bool granted)
{
    waiter->granted = granted;
    const std::coroutine_handle<> h = waiter->continuation;
    sk::postToMain([h] { h.resume(); });
}

} // namespace

struct SessionGate::State {
    bool busy = false;
    std::deque<std::shared_ptr<Waiter>> waiters;
    std::int64_t nextID = 0;

    void cancelWaiter(std::int64_t id)
    {
        const auto it = std::find_if(waiters.begin(), waiters.end(), [id](const auto& w) { return w->id == id; });
        if (it == waiters.end()) {
            return; // already handed the gate
        }
        const std::shared_ptr<Waiter> waiter = *it;
        waiters.erase(it);
        resume(waiter, false);
    }
};

namespace {

class WaitAwaiter {
public:
    WaitAwaiter(std::shared_ptr<SessionGate::State> state, std::shared_ptr<Waiter> waiter)
        : state_(std::move(state))
        , waiter_(std::move(waiter))
    {
    }
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h)
    {
        waiter_->continuation = h;
        state_->waiters.push_back(waiter_);
    }
    void await_resume() const noexcept {}

private:
    std::shared_ptr<SessionGate::State> state_;
    std::shared_ptr<Waiter> waiter_;
};

// Touches no gate state on the stopping thread: the removal runs as a job of its own on the
// main thread, so a release that runs first wins.
struct OnStop {
    // Weak, so a pending stop job does not keep the state alive and does nothing once it is gone.
    std::weak_ptr<SessionGate::State> gate;
    std::int64_t id;
    void operator()() const noexcept
    {
        sk::postToMain([gate = gate, id = id] {
            if (const auto state = gate.lock()) {
                state->cancelWaiter(id);
            }
        });
    }
};

} // namespace

SessionGate::SessionGate() : state_(std::make_shared<State>()) {}
SessionGate::~SessionGate() = default;

QCoro::Task<bool> SessionGate::acquire(std::stop_token stop)
{
    // The frame's own reference keeps the state valid across the wait even if the gate object is
    // destroyed.
    const std::shared_ptr<State> state = state_;
    if (!state->busy) {
        state->busy = true;
        co_return true;
    }
    auto waiter = std::make_shared<Waiter>();
    waiter->id = state->nextID++;
    // With a stop already requested, the callback runs inside this constructor. It only posts a
    // job, so the waiter is queued below before the removal looks for it.
    const std::stop_callback onStop(stop, OnStop{state, waiter->id});
    co_await WaitAwaiter(state, waiter);
    co_return waiter->granted;
}

void SessionGate::release()
{
    if (state_->waiters.empty()) {
        state_->busy = false;
        return;
    }
    const std::shared_ptr<Waiter> next = state_->waiters.front();
    state_->waiters.pop_front();
    // `busy` stays true during the handover, so a caller arriving before the waiter resumes has to
    // queue.
    resume(next, true);
}

void SessionGate::cancelWaiter(std::int64_t id)
{
    state_->cancelWaiter(id);
}

bool SessionGate::isBusy() const
{
    return state_->busy;
}

std::size_t SessionGate::waiterCount() const
{
    return state_->waiters.size();
}

} // namespace ptk

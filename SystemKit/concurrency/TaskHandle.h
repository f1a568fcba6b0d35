#pragma once

#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/concurrency/MainThread.h>

#include <QCoro/QCoroTask>
#include <QMetaObject>

#include <atomic>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stop_token>
#include <type_traits>
#include <utility>
#include <vector>

class QObject;

namespace sk {

namespace detail {

// What every TaskHandle<T> shares; touched on the main thread only, except the stop source.
class TaskStateBase {
public:
    std::stop_source stop;
    std::exception_ptr error;
    std::atomic<bool> finished{false};
    std::vector<std::coroutine_handle<>> awaiters;
    QMetaObject::Connection ownerWatch;

    // Marks the task finished and resumes its awaiters, in the order they began to await.
    void complete();
    // Requests stop when `owner` is destroyed (or at once when it is null).
    void watchOwner(QObject* owner);
};

template <class T> class TaskState : public TaskStateBase {
public:
    std::optional<T> value;
};
template <> class TaskState<void> : public TaskStateBase {};

struct TaskStateAwaiter {
    explicit TaskStateAwaiter(TaskStateBase& s) : state(s) {} // not an aggregate: see ActorCellAwaiter
    TaskStateBase& state;
    bool await_ready() const noexcept { return state.finished; }
    void await_suspend(std::coroutine_handle<> h) { state.awaiters.push_back(h); }
    void await_resume() const noexcept {}
};

} // namespace detail

// A started task kept in a field, cancelled later and awaited by several: Swift's Task.
//
// Handles are cheap copies of one reference to the task. The body starts on the main thread
// at the next turn of the event loop (as a Swift Task does), so the caller can store the
// handle first. It receives a stop token that cancel() triggers; stopping is cooperative.
// The body keeps running when every handle is dropped — dropping never cancels.
// Every awaiter of value() gets a copy of the one result (so T is copyable), or the one error
// rethrown.
//
// A default-constructed handle is empty (a nil task): isFinished() is true, isCancelled()
// false, cancel() does nothing, and awaiting value() throws CancellationError.
// Main thread only, except cancel(), which any thread may call.
template <class T> class TaskHandle {
public:
    TaskHandle() = default;

    // `body(std::stop_token)` returns QCoro::Task<T>. The body object is kept alive until the
    // task finishes, so a lambda's captures outlive every await inside it.
    template <class F> static TaskHandle start(F body)
    {
        auto state = std::make_shared<detail::TaskState<T>>();
        drive(state, std::move(body));
        return TaskHandle(std::move(state));
    }

    // As start(body), holding `owner` weakly: its destruction requests stop. The body keeps
    // a QPointer to the owner and checks it (or the stop token) after each await.
    template <class F> static TaskHandle start(QObject* owner, F body)
    {
        auto state = std::make_shared<detail::TaskState<T>>();
        state->watchOwner(owner);
        drive(state, std::move(body));
        return TaskHandle(std::move(state));
    }

    void cancel() const
    {
        if (state_) {
            state_->stop.request_stop();
        }
    }
    bool isCancelled() const { return state_ && state_->stop.stop_requested(); }
    bool isFinished() const { return !state_ || state_->finished; }
    bool isEmpty() const { return !state_; }
    explicit operator bool() const { return state_ != nullptr; }

    // The body's result (copied) or its error; at once when the task already finished.
    QCoro::Task<T> value() const { return awaitResult(state_); }

    // Same task, whichever copy of the handle.
    friend bool operator==(const TaskHandle& a, const TaskHandle& b) { return a.state_ == b.state_; }

private:
    using State = detail::TaskState<T>;

    explicit TaskHandle(std::shared_ptr<State> state) : state_(std::move(state)) {}

    template <class F> static QCoro::Task<void> drive(std::shared_ptr<State> state, F body);
    static QCoro::Task<T> awaitResult(std::shared_ptr<State> state);

    std::shared_ptr<State> state_;
};

template <class T> template <class F> QCoro::Task<void> TaskHandle<T>::drive(std::shared_ptr<State> state, F body)
{
    // This frame owns the state and the body until the end: dropped handles leave it running.
    co_await resumeOnMain();
    const std::stop_token token = state->stop.get_token();
    try {
        if constexpr (std::is_void_v<T>) {
            co_await body(token);
        } else {
            state->value.emplace(co_await body(token));
        }
    } catch (...) {
        state->error = std::current_exception();
    }
    if (!isMainThread()) {
        co_await resumeOnMain();
    }
    state->complete();
}

template <class T> QCoro::Task<T> TaskHandle<T>::awaitResult(std::shared_ptr<State> state)
{
    if (!state) {
        throw CancellationError();
    }
    co_await detail::TaskStateAwaiter(*state);
    if (state->error) {
        std::rethrow_exception(state->error);
    }
    if constexpr (!std::is_void_v<T>) {
        // Through a const reference: QCoro moves from a non-const lvalue handed to co_return,
        // which would empty the one result that every awaiter shares.
        const T& result = *state->value;
        co_return result;
    }
}

} // namespace sk

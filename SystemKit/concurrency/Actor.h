#pragma once

#include <SystemKit/concurrency/WorkInProgress.h>

#include <QCoro/QCoroTask>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>

namespace sk {

namespace detail {

// The rendezvous of one Actor::run call: the job's outcome and the caller waiting for it.
class ActorCellBase {
public:
    std::exception_ptr error;
    // Called on the actor's thread once the outcome is stored.
    void complete();
    // The caller's side: always resumes on the main thread through the event loop.
    void resumeWhenDone(std::coroutine_handle<> h);

private:
    std::mutex mutex_;
    bool done_ = false;
    std::coroutine_handle<> waiter_;
};

template <class R> class ActorCell : public ActorCellBase {
public:
    std::optional<R> value;
};
template <> class ActorCell<void> : public ActorCellBase {};

// Has a constructor on purpose: GCC 12 destroys the members of an aggregate-initialized
// temporary awaiter twice when it is co_awaited.
struct ActorCellAwaiter {
    explicit ActorCellAwaiter(std::shared_ptr<ActorCellBase> c) : cell(std::move(c)) {}
    std::shared_ptr<ActorCellBase> cell;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const { cell->resumeWhenDone(h); }
    void await_resume() const noexcept {}
};

} // namespace detail

// An object whose jobs run one at a time, first in first out, on its own thread: Swift's
// actor. Callers `co_await actor.run([]{ ...; return value; })` and are resumed on the main
// thread, always through the event loop, with the job's result or its exception.
//
// Jobs are plain functions: a job that must await is split into several run() calls.
// Destruction blocks until every job already submitted has run (queued jobs run, as a Swift
// actor's queued work keeps it alive, and so do jobs those jobs submit); their callers are
// resumed afterwards as usual. So a job must never wait on the main thread, and no job may
// destroy its own actor (that ends the process). A job submitted once the queue has run dry
// during destruction is refused, never queued and lost: run()'s caller gets
// sk::CancellationError, post() returns false.
class Actor {
public:
    enum class Priority { normal, low };
    // Whether a test's virtual time waits for its jobs before moving on (see WorkInProgress.h):
    // for work that stands in for time passing, such as reads of another application.
    enum class Pacing { untracked, workInProgress };

    explicit Actor(std::string name = "actor", Priority priority = Priority::normal, Pacing pacing = Pacing::untracked);
    ~Actor();
    Actor(const Actor&) = delete;
    Actor& operator=(const Actor&) = delete;

    // Callable from any thread; the job is queued at the call, not at the first await.
    template <class F> auto run(F job) -> QCoro::Task<std::invoke_result_t<F&>>
    {
        using R = std::invoke_result_t<F&>;
        auto cell = std::make_shared<detail::ActorCell<R>>();
        const bool tracked = isTracked();
        if (tracked) {
            workInProgress::begin();
        }
        // Held by shared_ptr so that move-only jobs fit in a std::function.
        const bool accepted = post([cell, tracked, fn = std::make_shared<F>(std::move(job))]() mutable {
            try {
                if constexpr (std::is_void_v<R>) {
                    (*fn)();
                } else {
                    cell->value.emplace((*fn)());
                }
            } catch (...) {
                cell->error = std::current_exception();
            }
            fn.reset(); // the job's captures die on the actor's thread, before the caller resumes
            cell->complete();
            if (tracked) {
                workInProgress::end();
            }
        });
        if (!accepted) {
            refuse(*cell);
            if (tracked) {
                workInProgress::end();
            }
        }
        return awaitCell<R>(std::move(cell));
    }

    // Queues a job nobody awaits. An exception escaping it is logged and dropped. False when
    // the actor has stopped taking jobs: the job is then dropped unrun, on the calling thread.
    bool post(std::function<void()> job);

    // True on the actor's own thread, inside one of its jobs.
    bool isCurrent() const;
    bool isTracked() const;

private:
    // Completes a refused job's cell with CancellationError.
    static void refuse(detail::ActorCellBase& cell);

    template <class R> static QCoro::Task<R> awaitCell(std::shared_ptr<detail::ActorCell<R>> cell)
    {
        co_await detail::ActorCellAwaiter(cell);
        if (cell->error) {
            std::rethrow_exception(cell->error);
        }
        if constexpr (!std::is_void_v<R>) {
            co_return std::move(*cell->value);
        }
    }

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace sk

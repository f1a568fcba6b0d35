#pragma once

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace quenda::test {

namespace detail {
template <class T> struct RunState {
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> result{};
};

// Owns the task and the shared state in its own frame, so a task that finishes after the
// watchdog gave up touches nothing that is gone.
template <class T> QCoro::Task<void> runAndSignal(QCoro::Task<T> task, std::shared_ptr<RunState<T>> state)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
        } else {
            state->result.emplace(co_await task);
        }
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
    state->loop.quit();
}
} // namespace detail

// Runs the main thread's event loop until `task` completes and returns its result (or
// rethrows its error). A generous watchdog turns a hang into a failure instead of a
// stuck test run; it never paces the test.
template <class T> T runTask(QCoro::Task<T> task, std::chrono::milliseconds watchdog = std::chrono::seconds(20))
{
    auto state = std::make_shared<detail::RunState<T>>();
    auto running = detail::runAndSignal(std::move(task), state);

    if (!state->done) {
        QTimer timer;
        timer.setSingleShot(true);
        bool timedOut = false;
        QObject::connect(&timer, &QTimer::timeout, &state->loop, [&] {
            timedOut = true;
            state->loop.quit();
        });
        timer.start(watchdog);
        state->loop.exec();
        if (timedOut && !state->done) {
            throw std::runtime_error("runTask: the task did not complete (watchdog)");
        }
    }
    if (state->error) {
        std::rethrow_exception(state->error);
    }
    if constexpr (!std::is_void_v<T>) {
        return std::move(*state->result);
    }
}

// Processes the events already queued on the main thread (and those they queue) until
// none remain; used to let posted continuations run without waiting on time.
inline void drainEvents(int rounds = 16)
{
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, 0);
    }
}

} // namespace quenda::test

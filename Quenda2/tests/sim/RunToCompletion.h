#pragma once

// Runs a task to its end on a test's virtual time: time moves to the next deadline while the task
// sleeps, and otherwise the main loop waits in real time for the next event (a PTSL reply comes
// from the server's own threads), with a real-time watchdog against hangs.

#include <SystemKit/time/Clock.h>
#include <SystemKit/time/VirtualTime.h>

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace quenda::test {

// How a task run to its end came out. A task of no value leaves `true` as its result.
template <class T> struct Completion {
    bool finished = false; // false: the watchdog gave up first
    std::optional<T> result;
    std::exception_ptr failure;
    // On the clock that drove it: when it finished, else when the watchdog gave up.
    sk::MonotonicInstant endedAt{};

    // What it returned; what it threw is thrown again; T{} when it did not finish.
    T take()
    {
        if (failure) {
            std::rethrow_exception(failure);
        }
        return result ? std::move(*result) : T{};
    }
};

template <class T> using CompletionOf = Completion<std::conditional_t<std::is_void_v<T>, bool, T>>;

namespace detail {
template <class T>
QCoro::Task<void> settle(QCoro::Task<T> task, std::shared_ptr<CompletionOf<T>> completion, const sk::Clock& clock)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            completion->result = true;
        } else {
            T value = co_await std::move(task);
            completion->result = std::move(value);
        }
    } catch (...) {
        completion->failure = std::current_exception();
    }
    completion->endedAt = clock.monotonicNow();
    completion->finished = true;
}
} // namespace detail

// Runs `task` (already started: it ran up to its first wait when it was made) until it returns or
// throws, or `watchdog` of real time has passed. `between` runs on each turn before time moves;
// time does not move while `holdTime` says a reply is on its way (ProToolsWorld::callInMotion).
template <class T>
CompletionOf<T> runToCompletion(QCoro::Task<T> task, sk::VirtualTime& time, std::chrono::milliseconds watchdog,
                                const std::function<void()>& between = {}, const std::function<bool()>& holdTime = {})
{
    auto completion = std::make_shared<CompletionOf<T>>();
    // Finishes on its own: its frame owns what it needs.
    [[maybe_unused]] auto running = detail::settle(std::move(task), completion, time);
    QElapsedTimer elapsed;
    elapsed.start();
    while (!completion->finished && elapsed.elapsed() < watchdog.count()) {
        time.runUntilIdle();
        if (completion->finished) {
            break;
        }
        if (between) {
            between();
        }
        if (time.pendingSleepCount() > 0 && !(holdTime && holdTime())) {
            time.advanceToNextDeadline();
            continue;
        }
        // A PTSL reply on its way: wait for its event; the guard wakes the loop for the watchdog.
        QTimer guard;
        guard.setSingleShot(true);
        guard.start(std::chrono::milliseconds(5));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    if (!completion->finished) {
        completion->endedAt = time.monotonicNow();
    }
    return std::move(*completion);
}

} // namespace quenda::test

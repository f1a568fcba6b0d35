#pragma once

#include <QCoreApplication>
#include <QEventLoop>

#include <QCoro/QCoroTask>

#include <chrono>
#include <exception>
#include <string>

namespace bench {

// benchmark_main makes no Qt application; results that come back to the main thread need one.
inline void ensureApplication()
{
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "quenda_bench";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv); // lives until the process ends
    }
}

// Milliseconds from `start` to now on the steady clock.
inline double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

namespace detail {

inline QCoro::Task<void> signalWhenDone(QCoro::Task<void> task, std::string* error, bool* done, QEventLoop* loop)
{
    try {
        co_await task;
    } catch (const std::exception& failure) {
        *error = failure.what();
    }
    *done = true;
    loop->quit();
}

} // namespace detail

// Runs the main thread's event loop until `task` ends, as the application does; its error as text.
inline std::string runOnLoop(QCoro::Task<void> task)
{
    QEventLoop loop;
    std::string error;
    bool done = false;
    const QCoro::Task<void> running = detail::signalWhenDone(std::move(task), &error, &done, &loop);
    if (!done) {
        loop.exec();
    }
    return error;
}

} // namespace bench

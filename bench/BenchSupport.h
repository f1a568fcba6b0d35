#pragma once

#include <QCoreApplication>
#include <QEventLoop>

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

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

// A measured step timed beside its floor in every iteration. The iteration's time is the step's;
// the counters give the mean of each ("<name>Ms") and the ratio of the two, the figure a goal is
// set on.
class BesideFloor {
public:
    BesideFloor(std::string floorName, std::string measuredName)
        : floorName_(std::move(floorName))
        , measuredName_(std::move(measuredName))
    {
    }

    void add(benchmark::State& state, double floorMs, double measuredMs)
    {
        state.SetIterationTime(measuredMs / 1000.0);
        floorTotal_ += floorMs;
        measuredTotal_ += measuredMs;
    }

    void report(benchmark::State& state) const
    {
        const auto iterations = static_cast<double>(state.iterations());
        state.counters[floorName_ + "Ms"] = floorTotal_ / iterations;
        state.counters[measuredName_ + "Ms"] = measuredTotal_ / iterations;
        state.counters["ratio"] = measuredTotal_ / floorTotal_;
    }

private:
    std::string floorName_;
    std::string measuredName_;
    double floorTotal_ = 0;
    double measuredTotal_ = 0;
};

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

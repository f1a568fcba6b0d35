#pragma once

// Blocking jobs run side by side on a few threads of their own, their results brought back to the
// main thread.

#include <SystemKit/concurrency/Actor.h>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sk {

namespace detail {

template <class R> struct ThreadedBatch {
    std::vector<std::function<R()>> jobs;
    std::size_t next = 0;
    std::vector<R> finished; // in the order they finished
};

// Takes the next job not yet started until none is left.
template <class R> QCoro::Task<void> threadedWorker(Actor& thread, std::shared_ptr<ThreadedBatch<R>> batch)
{
    while (batch->next < batch->jobs.size()) {
        auto running = thread.run(std::move(batch->jobs[batch->next++]));
        batch->finished.push_back(co_await std::move(running));
    }
}

} // namespace detail

// Runs the jobs on min(jobs, width) threads named "<name> 1", "<name> 2", ..., each taking the next
// job as its last one finishes, so that at most `width` run at once. Main thread; each result
// comes back there, and the results are in the order the jobs finished. A job that throws ends the
// whole run with its error, so jobs that may fail return their failure instead.
template <class R>
QCoro::Task<std::vector<R>> runOnThreads(std::vector<std::function<R()>> jobs, std::size_t width, std::string name,
                                         Actor::Pacing pacing = Actor::Pacing::untracked)
{
    auto batch = std::make_shared<detail::ThreadedBatch<R>>();
    batch->jobs = std::move(jobs);
    const std::size_t count = std::min(batch->jobs.size(), std::max<std::size_t>(width, 1));
    std::vector<std::unique_ptr<Actor>> threads;
    std::vector<QCoro::Task<void>> running;
    for (std::size_t i = 0; i < count; ++i) {
        threads.push_back(std::make_unique<Actor>(name + " " + std::to_string(i + 1), Actor::Priority::normal, pacing));
        running.push_back(detail::threadedWorker<R>(*threads.back(), batch));
    }
    for (QCoro::Task<void>& worker : running) {
        co_await worker;
    }
    co_return std::move(batch->finished);
}

} // namespace sk

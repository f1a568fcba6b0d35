/*
 * Keeps waiting work in a map sorted by deadline, from which a single thread takes the earliest
 * entry. schedule and stop change the map under mutex_ and wake that thread to look again.
 */
#include <ProToolsSimulator/simulator/RealTimeScheduler.h>

#include <algorithm>

namespace ptsim {

RealTimeScheduler::RealTimeScheduler() : thread_([this] { run(); }) {}

RealTimeScheduler::~RealTimeScheduler()
{
    stop();
}

void RealTimeScheduler::schedule(std::chrono::nanoseconds delay, std::function<void()> work)
{
    {
        std::lock_guard lock(mutex_);
        if (stopping_) {
            return;
        }
        // A negative delay counts as zero, so the work is due at once.
        const auto due = std::chrono::steady_clock::now() + std::max(delay, std::chrono::nanoseconds::zero());
        waiting_.emplace(std::chrono::time_point_cast<std::chrono::steady_clock::duration>(due), std::move(work));
    }
    // The new work may be due before the one the thread is sleeping for.
    changed_.notify_all();
}

void RealTimeScheduler::stop()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        waiting_.clear();
    }
    changed_.notify_all();
    // Work may itself call stop on the scheduler's thread, and a thread cannot join itself.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) {
        thread_.join();
    }
}

void RealTimeScheduler::run()
{
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (waiting_.empty()) {
            changed_.wait(lock);
            continue;
        }
        // Copied, because stop may clear the map while the wait has the lock released.
        const auto due = waiting_.begin()->first;
        if (std::chrono::steady_clock::now() < due) {
            changed_.wait_until(lock, due);
            continue;
        }
        std::function<void()> work = std::move(waiting_.begin()->second);
        waiting_.erase(waiting_.begin());
        // Work runs unlocked so that it can call schedule or stop.
        lock.unlock();
        work();
        lock.lock();
    }
}

} // namespace ptsim

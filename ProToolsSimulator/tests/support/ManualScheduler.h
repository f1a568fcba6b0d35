#pragma once

// Pro Tools' timed work (its renders) on a test's virtual time: it waits until the test moves time
// past it, then runs on the test's thread with the clock at its instant.

#include <ProToolsSimulator/simulator/ProTools.h>

#include <SystemKit/time/VirtualTime.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <utility>

namespace ptsim::test {

class ManualScheduler {
public:
    explicit ManualScheduler(sk::VirtualTime& time) : time_(time) {}
    ~ManualScheduler()
    {
        if (proTools_ != nullptr) {
            proTools_->setScheduler({});
        }
    }
    ManualScheduler(const ManualScheduler&) = delete;
    ManualScheduler& operator=(const ManualScheduler&) = delete;

    // Becomes Pro Tools' scheduler, with the time as its clock.
    void install(ProTools& proTools)
    {
        proTools_ = &proTools;
        proTools.setClock(time_);
        proTools.setScheduler([this](std::chrono::nanoseconds delay, std::function<void()> work) {
            {
                std::lock_guard lock(mutex_);
                waiting_.emplace(time_.monotonicNow() + delay, std::move(work));
            }
            changed_.notify_all();
        });
    }

    // Moves time forward by `duration`, running the work that falls due on the way in order.
    void advance(std::chrono::nanoseconds duration)
    {
        const sk::MonotonicInstant until = time_.monotonicNow() + duration;
        for (;;) {
            std::function<void()> work;
            sk::MonotonicInstant due;
            {
                std::lock_guard lock(mutex_);
                if (waiting_.empty() || waiting_.begin()->first > until) {
                    break;
                }
                due = waiting_.begin()->first;
                work = std::move(waiting_.begin()->second);
                waiting_.erase(waiting_.begin());
            }
            if (due > time_.monotonicNow()) {
                time_.advance(due - time_.monotonicNow());
            }
            work();
        }
        if (until > time_.monotonicNow()) {
            time_.advance(until - time_.monotonicNow());
        }
    }

    std::size_t waiting() const
    {
        std::lock_guard lock(mutex_);
        return waiting_.size();
    }

    // Work asked for on a PTSL thread: true once this much waits (the watchdog only against hangs).
    bool waitForWaiting(std::size_t count, std::chrono::milliseconds watchdog = std::chrono::seconds(10))
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, watchdog, [&] { return waiting_.size() >= count; });
    }

private:
    sk::VirtualTime& time_;
    ProTools* proTools_ = nullptr;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::multimap<sk::MonotonicInstant, std::function<void()>> waiting_;
};

} // namespace ptsim::test

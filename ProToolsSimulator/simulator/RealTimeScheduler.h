#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace ptsim {

// Pro Tools' timed work in real time, for the ptsim process: one thread of its own runs each piece
// of work once its delay has passed on the steady clock, in deadline order (equal deadlines in the
// order given). Work still waiting when it stops is dropped. Safe from any thread.
class RealTimeScheduler {
public:
    RealTimeScheduler();
    ~RealTimeScheduler();
    RealTimeScheduler(const RealTimeScheduler&) = delete;
    RealTimeScheduler& operator=(const RealTimeScheduler&) = delete;

    void schedule(std::chrono::nanoseconds delay, std::function<void()> work);
    // Waits for the work running now, if any; later work is dropped.
    void stop();

private:
    void run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> waiting_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace ptsim

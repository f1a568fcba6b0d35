#pragma once

// Sits between the presenter's tick source (frame updates or a timer, on any thread) and its frame
// on the main thread: at most one frame waits for the main thread, ticks meanwhile are dropped,
// and a waiting frame is voided when its generation of ticking ends.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace quenda::onboarding {

class PresenterFrameGate final : public std::enable_shared_from_this<PresenterFrameGate> {
public:
    static std::shared_ptr<PresenterFrameGate> create(std::uint64_t generation = 0);

    // Any thread. The work runs on the main thread one queued call later, unless a frame is
    // already waiting (this tick is dropped) or the generation has ended by then.
    void schedule(std::function<void()> work);
    // Any thread: ends the current generation, so a waiting frame does not run.
    void invalidate();

    bool pending() const;
    std::uint64_t generation() const;

private:
    explicit PresenterFrameGate(std::uint64_t generation);
    void runScheduled(std::uint64_t token, const std::function<void()>& work);

    mutable std::mutex lock_;
    std::uint64_t generation_;
    bool pending_ = false;
};

} // namespace quenda::onboarding

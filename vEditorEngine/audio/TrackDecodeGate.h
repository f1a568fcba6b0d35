#pragma once

// Bounds how many files the editor decodes at once, across all of its loads: a counting gate on
// the main thread whose waiters are served strictly in arrival order. Every decode holds one
// permit around its call into the loader:
//     co_await gate.acquire(); check for cancellation; load; gate.release();
// releasing on every way out after a successful acquire.

#include <QCoro/QCoroTask>

#include <coroutine>
#include <cstdint>
#include <deque>
#include <memory>

namespace ve {

class TrackDecodeGate {
public:
    // Starts with `permits` free (not negative; std::invalid_argument otherwise).
    explicit TrackDecodeGate(std::int64_t permits);
    // Waiters still queued resume with sk::CancellationError: no permit can reach them now.
    ~TrackDecodeGate();
    TrackDecodeGate(const TrackDecodeGate&) = delete;
    TrackDecodeGate& operator=(const TrackDecodeGate&) = delete;

    // Main thread only. Takes a free permit at once when nobody waits; otherwise queues the
    // caller, which resumes holding the permit a release handed it. A waiter's cancellation is
    // not observed: it is served in its turn and should release at once.
    QCoro::Task<void> acquire();
    // Main thread only. Hands the permit straight to the oldest waiter, which resumes in a later
    // turn of the event loop (never inside this call); with nobody waiting, frees it. There is no
    // upper bound: a release without an acquire raises the free count past its start.
    void release();

    std::int64_t availablePermits() const { return available_; }
    std::int64_t waiterCount() const { return static_cast<std::int64_t>(waiters_.size()); }

    struct Waiter;

private:
    class Turn;

    std::int64_t available_;
    std::deque<std::shared_ptr<Waiter>> waiters_; // oldest first; non-empty only with no permit free
    std::shared_ptr<int> alive_;                  // expires with the gate, for hand-offs in flight
};

} // namespace ve

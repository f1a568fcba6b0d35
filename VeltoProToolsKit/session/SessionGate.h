#pragma once

#include <QCoro/QCoroTask>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stop_token>

namespace ptk {

// Lets one session query at a time talk to Pro Tools, so that the commands of different
// screens never interleave. Waiters are served strictly first in, first out; releasing hands
// the gate straight to the oldest waiter, so a newcomer never overtakes the queue.
// Main thread only, except that a waiter's stop may be requested from any thread.
class SessionGate {
public:
    SessionGate();
    ~SessionGate();
    SessionGate(const SessionGate&) = delete;
    SessionGate& operator=(const SessionGate&) = delete;

    // True when the caller now holds the gate (at once when it is free, whatever `stop` says);
    // false when `stop` was requested while the caller waited: it then holds nothing. A stop
    // that arrives after a release handed the gate over changes nothing.
    QCoro::Task<bool> acquire(std::stop_token stop = {});
    // Called once by the holder: hands the gate to the oldest waiter, or frees it.
    void release();
    // Removes a still-waiting caller and resumes it with false; the gate's own stop handling
    // calls it, on a later turn of the event loop than the stop itself.
    void cancelWaiter(std::int64_t id);

    bool isBusy() const;
    std::size_t waiterCount() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace ptk

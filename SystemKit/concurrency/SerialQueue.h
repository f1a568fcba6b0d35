#pragma once

// A queue of jobs run one at a time, as soon as possible or once a delay has passed on an injected
// clock: a serial dispatch queue with deadlines.

#include <SystemKit/time/Clock.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>

namespace sk {

class VirtualTime;

class SerialQueue {
public:
    virtual ~SerialQueue() = default;
    // Callable from any thread. Jobs run in the order of their deadlines, ties in the order they
    // were handed over; `async` is a delay of zero.
    virtual void async(std::function<void()> job) = 0;
    virtual void asyncAfter(std::chrono::nanoseconds delay, std::function<void()> job) = 0;
    // True inside one of the queue's jobs.
    virtual bool isCurrent() const = 0;
};

// One thread of its own, named by the label. Deadlines are read on `clock`, which must advance by
// itself (a real clock). Destruction waits for a running job and drops the jobs still queued.
class SerialWorker final : public SerialQueue {
public:
    explicit SerialWorker(std::string label, const Clock& clock = systemClock());
    ~SerialWorker() override;
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    void async(std::function<void()> job) override;
    void asyncAfter(std::chrono::nanoseconds delay, std::function<void()> job) override;
    bool isCurrent() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Tests: every job runs on the main thread when a sleep of its delay on the virtual time ends, so
// that one VirtualTime::advance interleaves the queue's jobs with the test's other sleepers in a
// fixed order (deadline, then hand-over). Hand jobs over on the main thread (jobs may hand over
// further jobs). Jobs not yet run when the queue goes are dropped.
class VirtualSerialQueue final : public SerialQueue {
public:
    explicit VirtualSerialQueue(VirtualTime& time);
    ~VirtualSerialQueue() override;
    VirtualSerialQueue(const VirtualSerialQueue&) = delete;
    VirtualSerialQueue& operator=(const VirtualSerialQueue&) = delete;

    void async(std::function<void()> job) override;
    void asyncAfter(std::chrono::nanoseconds delay, std::function<void()> job) override;
    bool isCurrent() const override;

    // Jobs handed over and not yet run.
    int pendingCount() const;

    struct State;

private:
    VirtualTime& time_;
    std::shared_ptr<State> state_;
    std::stop_source stop_;
};

} // namespace sk

#pragma once

#include <QCoro/QCoroTask>

#include <memory>
#include <stop_token>

namespace sk {

// A one-shot event: coroutines wait until someone opens it. Tests use it as the gate of a
// fake ("resolve when the test says so"); production code as a "ready" signal.
//
// open() may be called from any thread and more than once. Waiters are resumed on the main
// thread in the order they began waiting, through the event loop — never inside open() —
// so the code that opens the gate finishes its own step first. Waiting on an open latch
// continues at once. A latch destroyed before it opened resumes its waiters with
// CancellationError: the event can no longer happen.
class AsyncLatch {
public:
    AsyncLatch();
    ~AsyncLatch();
    AsyncLatch(const AsyncLatch&) = delete;
    AsyncLatch& operator=(const AsyncLatch&) = delete;

    void open();
    bool isOpen() const;

    // Completes when the latch opens; throws CancellationError if `stop` is requested first.
    QCoro::Task<void> wait(std::stop_token stop = {}) const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace sk

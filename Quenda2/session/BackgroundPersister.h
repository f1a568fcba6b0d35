#pragma once

#include <SystemKit/concurrency/SerialChain.h>

#include <QCoro/QCoroTask>

#include <functional>

namespace quenda {

// Runs every store's writes off the main thread, one at a time, in the order they were handed
// over: one chain for the library, the queue and the recents alike. Each write carries its own
// copy of the store and the data, so the last write handed over is the last one on disk.
// Destruction waits for the writes already handed over; none is cancelled.
class BackgroundPersister {
public:
    BackgroundPersister();

    // Main thread only; returns at once.
    void enqueue(std::function<void()> write);

    // For tests: completes on the main thread once every write handed over before the call has
    // run. The program itself never waits for the disk.
    QCoro::Task<void> drainedForTesting();

private:
    sk::SerialChain chain_;
};

} // namespace quenda

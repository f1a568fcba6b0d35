#include <SystemKit/concurrency/WorkInProgress.h>

#include <SystemKit/concurrency/MainThread.h>

#include <atomic>

namespace sk::workInProgress {

namespace {
std::atomic<std::size_t> inFlight{0};
}

void begin()
{
    inFlight.fetch_add(1, std::memory_order_acq_rel);
}

void end()
{
    if (inFlight.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        // A main thread blocked waiting for events learns that nothing is left to wait for.
        postToMain([] {});
    }
}

std::size_t count()
{
    return inFlight.load(std::memory_order_acquire);
}

} // namespace sk::workInProgress

/*
 * Puts all writes on one low-priority serial chain. Because enqueue demands the main thread, the
 * order of calls there settles the order of writes.
 */
#include <Quenda2/session/BackgroundPersister.h>

#include <SystemKit/concurrency/MainThread.h>

namespace quenda {

BackgroundPersister::BackgroundPersister() : chain_("background-persister", {}, sk::Actor::Priority::low) {}

void BackgroundPersister::enqueue(std::function<void()> write)
{
    sk::requireMainThread("quenda::BackgroundPersister::enqueue");
    chain_.enqueue(std::move(write));
}

QCoro::Task<void> BackgroundPersister::drainedForTesting()
{
    return chain_.drained();
}

} // namespace quenda

#include <Quenda2/queue/QueueManager.h>

// The run of the queue: starting and stopping it, the engine that takes the queued jobs one at a
// time through the runner, session-switch approval, and the end-of-run summary.
//
// STUB: not built yet. These bodies only keep the manager's declared surface linkable; the
// engine lands in the next step and replaces every one of them.

namespace quenda {

void QueueManager::start(Subset subset)
{
    // STUB: the engine is not built yet; a start is accepted by nobody and changes nothing.
    (void)subset;
}

void QueueManager::stop()
{
    // STUB: without an engine there is no run to stop.
}

void QueueManager::approveSessionSwitch()
{
    // STUB: approving a switch restarts the run with the last restriction once the engine exists.
}

} // namespace quenda

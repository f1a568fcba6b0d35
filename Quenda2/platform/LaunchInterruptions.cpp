/*
 * Hands out the one record of launch interruptions, built on first use, main thread only.
 */
#include <Quenda2/platform/LaunchInterruptions.h>

#include <SystemKit/concurrency/MainThread.h>

namespace quenda {

LaunchInterruptions& LaunchInterruptions::shared()
{
    sk::requireMainThread("quenda::LaunchInterruptions::shared");
    static LaunchInterruptions record;
    return record;
}

} // namespace quenda

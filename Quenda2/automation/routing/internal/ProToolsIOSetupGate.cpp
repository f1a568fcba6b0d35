#include <Quenda2/automation/routing/ProToolsRouteDiscovery.h>

namespace quenda {

ProToolsRouteDiscovery::IOSetupGate& ProToolsRouteDiscovery::IOSetupGate::shared()
{
    // One I/O Setup window, so one gate for the whole process, made on first use.
    static IOSetupGate gate;
    return gate;
}

QCoro::Task<void> ProToolsRouteDiscovery::IOSetupGate::acquire()
{
    // No stop token: a cancelled waiter keeps its place and still gets the gate in turn; its
    // discovery then returns at once and releases it.
    co_await gate_.acquire();
}

void ProToolsRouteDiscovery::IOSetupGate::release()
{
    gate_.release();
}

bool ProToolsRouteDiscovery::IOSetupGate::isHeld() const
{
    return gate_.isBusy();
}

} // namespace quenda

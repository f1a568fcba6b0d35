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

QCoro::Task<ProToolsRouteDiscovery::IOSetupGate::Hold> ProToolsRouteDiscovery::IOSetupGate::hold(std::stop_token stop)
{
    if (stop.stop_requested() && gate_.isBusy()) {
        co_return Hold();
    }
    auto acquiring = gate_.acquire(stop);
    const bool granted = co_await std::move(acquiring);
    co_return granted ? Hold(*this) : Hold();
}

void ProToolsRouteDiscovery::IOSetupGate::release()
{
    gate_.release();
}

bool ProToolsRouteDiscovery::IOSetupGate::isHeld() const
{
    return gate_.isBusy();
}

std::size_t ProToolsRouteDiscovery::IOSetupGate::waiterCount() const
{
    return gate_.waiterCount();
}

ProToolsRouteDiscovery::IOSetupGate::Hold& ProToolsRouteDiscovery::IOSetupGate::Hold::operator=(Hold&& other) noexcept
{
    if (this != &other) {
        release();
        gate_ = std::exchange(other.gate_, nullptr);
    }
    return *this;
}

void ProToolsRouteDiscovery::IOSetupGate::Hold::release()
{
    if (IOSetupGate* gate = std::exchange(gate_, nullptr)) {
        gate->release();
    }
}

} // namespace quenda

#include <ProToolsSimulator/simulator/SessionSwitchFault.h>

#include <ProToolsSimulator/ptsl/CallRecord.h>

#include <utility>

namespace ptsim {

SessionSwitchFault::SessionSwitchFault(ProTools& proTools) : proTools_(proTools)
{
    proTools_.server().setCallObserver([this](const CallRecord& call) {
        if (!armed_ || call.kind != CallKind::unary) {
            return;
        }
        running_ = ++seen_;
    });
    // Pro Tools tells its observers after every command, before the command's reply is sent.
    observer_ = proTools_.addStateObserver([this] { afterStateChange(); });
}

SessionSwitchFault::~SessionSwitchFault()
{
    proTools_.removeStateObserver(observer_);
    proTools_.server().setCallObserver({});
}

void SessionSwitchFault::arm(std::size_t afterCall, std::filesystem::path other)
{
    {
        std::lock_guard lock(mutex_);
        other_ = std::move(other);
    }
    fired_ = false;
    seen_ = 0;
    running_ = 0;
    afterCall_ = afterCall;
    armed_ = true;
}

void SessionSwitchFault::disarm()
{
    armed_ = false;
    running_ = 0;
}

void SessionSwitchFault::afterStateChange()
{
    const std::size_t call = running_.exchange(0);
    if (call == 0 || call != afterCall_ || fired_.exchange(true)) {
        return;
    }
    std::optional<std::filesystem::path> other;
    {
        std::lock_guard lock(mutex_);
        other = other_;
    }
    if (other) {
        proTools_.openSession(*other);
    }
}

} // namespace ptsim

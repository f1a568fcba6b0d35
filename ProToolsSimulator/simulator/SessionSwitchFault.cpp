/*
 * Makes something go wrong right after a chosen unary call has run. The call observer numbers the
 * calls while armed, and the state observer, told before the reply goes out, compares that number
 * with the one asked for and fires once.
 */
#include <ProToolsSimulator/simulator/SessionSwitchFault.h>

#include <ProToolsSimulator/ptsl/CallRecord.h>

#include <chrono>
#include <utility>

namespace ptsim {

SessionSwitchFault::SessionSwitchFault(ProTools& proTools) : proTools_(proTools)
{
    proTools_.server().setCallObserver([this](const CallRecord& call) {
        if (!armed_ || call.kind != CallKind::unary) {
            return;
        }
        // Numbers start at 1 after arming, so arming for call 0 never fires.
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
    armWith(afterCall, Kind::otherSessionOpens, std::move(other));
}

void SessionSwitchFault::arm(std::size_t afterCall, Kind kind)
{
    armWith(afterCall, kind, std::nullopt);
}

void SessionSwitchFault::armWith(std::size_t afterCall, Kind kind, std::optional<std::filesystem::path> other)
{
    {
        std::lock_guard lock(mutex_);
        other_ = std::move(other);
    }
    kind_ = kind;
    fired_ = false;
    seen_ = 0;
    running_ = 0;
    afterCall_ = afterCall;
    // Set last, so that no call is counted before the new settings are in place.
    armed_ = true;
}

// Stops the counting only; a drop-calls switch that has already been set stays on.
void SessionSwitchFault::disarm()
{
    armed_ = false;
    running_ = 0;
}

void SessionSwitchFault::afterStateChange()
{
    // Taking the number resets it to 0, so changes outside a call are ignored. Armed for call 2,
    // the first call yields 1 and passes, the second yields 2 and fires; the notification from
    // openSession below then finds 0 and returns.
    const std::size_t call = running_.exchange(0);
    if (call == 0 || call != afterCall_ || fired_.exchange(true)) {
        return;
    }
    switch (kind_.load()) {
    case Kind::otherSessionOpens: {
        std::optional<std::filesystem::path> other;
        {
            std::lock_guard lock(mutex_);
            other = other_;
        }
        if (other) {
            proTools_.openSession(*other);
        }
        break;
    }
    case Kind::connectionDrops:
        proTools_.faults().setDropCalls(true);
        break;
    case Kind::proToolsQuits:
        // Nothing reaches Pro Tools after this call, though its program around it goes only once
        // the quit handler has run.
        proTools_.faults().setDropCalls(true);
        // With a scheduler set, the quit runs apart from this callback, so the current call can go
        // on to its reply.
        proTools_.runAfter(std::chrono::nanoseconds(0), [this] { proTools_.quitOnItsOwn(); });
        break;
    }
}

} // namespace ptsim

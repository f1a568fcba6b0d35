#include <vEditorEngine/audio/TrackDecodeGate.h>

#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/concurrency/MainThread.h>
#include <SystemKit/errors/ContractViolation.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

namespace ve {

struct TrackDecodeGate::Waiter {
    std::coroutine_handle<> handle;
    bool abandoned = false; // the gate went before a permit reached it
};

namespace {

// Resumes the waiter in a later turn of the main thread's event loop, so that whoever released
// finishes its own step first.
void resumeLater(std::shared_ptr<TrackDecodeGate::Waiter> waiter, std::weak_ptr<int> alive)
{
    sk::postToMain([waiter = std::move(waiter), alive = std::move(alive)] {
        if (alive.expired()) {
            waiter->abandoned = true;
        }
        waiter->handle.resume();
    });
}

} // namespace

// Has a constructor on purpose: GCC destroys the members of an aggregate-initialised awaiter
// too early when it is a temporary of co_await.
class TrackDecodeGate::Turn {
public:
    Turn(TrackDecodeGate& gate, std::shared_ptr<Waiter> waiter) : gate_(gate), waiter_(std::move(waiter)) {}

    bool await_ready() const noexcept { return false; }
    // Queued in the same turn as the test for a free permit, so no release comes in between.
    void await_suspend(std::coroutine_handle<> handle)
    {
        waiter_->handle = handle;
        gate_.waiters_.push_back(waiter_);
    }
    void await_resume() const
    {
        if (waiter_->abandoned) {
            throw sk::CancellationError();
        }
    }

private:
    TrackDecodeGate& gate_;
    std::shared_ptr<Waiter> waiter_;
};

TrackDecodeGate::TrackDecodeGate(std::int64_t permits) : available_(permits), alive_(std::make_shared<int>(0))
{
    if (permits < 0) {
        throw std::invalid_argument("TrackDecodeGate: " + std::to_string(permits) + " permits");
    }
}

TrackDecodeGate::~TrackDecodeGate()
{
    alive_.reset();
    for (auto& waiter : waiters_) {
        waiter->abandoned = true;
        resumeLater(std::move(waiter), {});
    }
}

QCoro::Task<void> TrackDecodeGate::acquire()
{
    sk::requireMainThread("ve::TrackDecodeGate::acquire");
    if (available_ > 0) {
        --available_;
        co_return;
    }
    Turn turn(*this, std::make_shared<Waiter>());
    co_await turn;
}

void TrackDecodeGate::release()
{
    sk::requireMainThread("ve::TrackDecodeGate::release");
    if (!waiters_.empty()) {
        std::shared_ptr<Waiter> oldest = std::move(waiters_.front());
        waiters_.pop_front();
        resumeLater(std::move(oldest), alive_);
        return;
    }
    if (available_ == std::numeric_limits<std::int64_t>::max()) {
        sk::terminateOnContractViolation("ve::TrackDecodeGate::release", "the free permits overflow");
    }
    ++available_;
}

} // namespace ve

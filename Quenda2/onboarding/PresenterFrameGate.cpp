/*
 * Passes ticks to the main thread through one slot, `pending_`, and a generation number, both
 * guarded by `lock_`. `schedule` claims the slot and queues a call carrying the generation as its
 * token; `runScheduled` runs the work if that token still matches, then frees the slot.
 * `invalidate` moves the generation on, which voids the queued call without having to find it.
 */
#include <Quenda2/onboarding/PresenterFrameGate.h>

#include <QCoreApplication>
#include <QMetaObject>

namespace quenda::onboarding {

std::shared_ptr<PresenterFrameGate> PresenterFrameGate::create(std::uint64_t generation)
{
    return std::shared_ptr<PresenterFrameGate>(new PresenterFrameGate(generation));
}

PresenterFrameGate::PresenterFrameGate(std::uint64_t generation)
    : generation_(generation)
{
}

void PresenterFrameGate::schedule(std::function<void()> work)
{
    std::uint64_t token = 0;
    {
        std::lock_guard guard(lock_);
        if (pending_) {
            return;
        }
        pending_ = true;
        token = generation_;
    }
    auto* app = QCoreApplication::instance();
    // With no application there is no queue to post to, so the claimed slot is given back, unless
    // an `invalidate` in between has already freed it.
    if (!app) {
        std::lock_guard guard(lock_);
        if (generation_ == token) {
            pending_ = false;
        }
        return;
    }
    // The queued call holds the gate weakly, so it does not keep a dropped gate alive.
    std::weak_ptr<PresenterFrameGate> gate = weak_from_this();
    QMetaObject::invokeMethod(
        app,
        [gate, token, work = std::move(work)] {
            if (const auto self = gate.lock()) {
                self->runScheduled(token, work);
            }
        },
        Qt::QueuedConnection);
}

void PresenterFrameGate::runScheduled(std::uint64_t token, const std::function<void()>& work)
{
    bool run = false;
    {
        std::lock_guard guard(lock_);
        run = pending_ && generation_ == token;
    }
    // Outside the lock: the frame may itself schedule or invalidate.
    if (run && work) {
        work();
    }
    std::lock_guard guard(lock_);
    // The slot stays taken while the work runs, so ticks arriving then are dropped. If the work
    // invalidated the gate, the slot now belongs to the newer generation and must not be cleared
    // here.
    if (generation_ == token) {
        pending_ = false;
    }
}

void PresenterFrameGate::invalidate()
{
    std::lock_guard guard(lock_);
    ++generation_; // unsigned: wraps to 0 after the largest value
    pending_ = false;
}

bool PresenterFrameGate::pending() const
{
    std::lock_guard guard(lock_);
    return pending_;
}

std::uint64_t PresenterFrameGate::generation() const
{
    std::lock_guard guard(lock_);
    return generation_;
}

} // namespace quenda::onboarding

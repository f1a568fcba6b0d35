/*
 * Settles a call once: answer and markCancelled compete for ended_ under the mutex, and whichever
 * sets it first wins while the other returns false.
 */
#include <ProToolsSimulator/ptsl/PendingReply.h>

namespace ptsim {

PendingReply::PendingReply(CallRecord request, Deliver deliver)
    : request_(std::move(request))
    , deliver_(std::move(deliver))
{
}

bool PendingReply::answer(Reply reply)
{
    Deliver deliver;
    {
        std::lock_guard lock(mutex_);
        if (ended_) {
            return false;
        }
        ended_ = true;
        deliver = std::move(deliver_);
        deliver_ = nullptr;
    }
    changed_.notify_all();
    // Outside the lock: the transport may report the call's end on this very thread.
    deliver(std::move(reply));
    return true;
}

bool PendingReply::isCancelled() const
{
    std::lock_guard lock(mutex_);
    return cancelled_;
}

bool PendingReply::waitUntilCancelled(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    // An answered call can no longer become cancelled, so waiting on one lasts the whole timeout
    // and returns false.
    return changed_.wait_for(lock, timeout, [this] { return cancelled_; });
}

bool PendingReply::markCancelled()
{
    bool wasOpen = false;
    {
        std::lock_guard lock(mutex_);
        wasOpen = !ended_;
        if (wasOpen) {
            ended_ = true;
            cancelled_ = true;
            // Frees whatever the callback captured; answer checks ended_ first and so never calls
            // the empty function.
            deliver_ = nullptr;
        }
    }
    changed_.notify_all();
    return wasOpen;
}

} // namespace ptsim

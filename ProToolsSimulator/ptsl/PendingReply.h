#pragma once

#include <ProToolsSimulator/ptsl/CallRecord.h>
#include <ProToolsSimulator/ptsl/Reply.h>
#include <ProToolsSimulator/ptsl/Wait.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace ptsim {

namespace internal {
class UnaryReactor;
}

// A unary call whose answer is given later, from any thread: how a scripted Pro Tools keeps
// a client waiting (a slow command, a dialog that never comes) and sees it give up.
class PendingReply {
public:
    using Deliver = std::function<void(Reply)>;

    PendingReply(CallRecord request, Deliver deliver);

    const CallRecord& request() const { return request_; }

    // Sends the answer; false when the call already ended (answered, cancelled, server stopped).
    bool answer(Reply reply);

    // True once the client cancelled, its deadline passed, or the server stopped, unanswered.
    bool isCancelled() const;
    bool waitUntilCancelled(std::chrono::milliseconds timeout = defaultWaitTimeout) const;

private:
    friend class internal::UnaryReactor;
    // Returns true when the call was still unanswered, so the transport must end it.
    bool markCancelled();

    const CallRecord request_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    Deliver deliver_;
    bool ended_ = false;
    bool cancelled_ = false;
};

} // namespace ptsim

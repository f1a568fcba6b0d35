#pragma once

// What a driver of virtual time must know of the PTSL calls: whether Pro Tools is at work on one
// in real time or has answered one whose answer has not reached its caller yet. Moving time then
// would let a watch of virtual time (a hang bound, a call's time-out) run out before an answer
// that is in fact being given; the answer comes from gRPC's threads in real time, however long a
// loaded machine makes that. A call Pro Tools keeps (a held reply, a render waiting on virtual
// time) holds nothing.
//
// The client's transport is wrapped to number each call (the header's task id) and to note when
// the caller has its answer; the simulated Pro Tools tells each call's progress.

#include <VeltoProToolsKit/transport/PTSLTransport.h>

#include <ProToolsSimulator/ptsl/CallRecord.h>
#include <ProToolsSimulator/ptsl/CallScript.h>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace quenda::test {

class RepliesOnTheirWay {
public:
    // A call on its way to a listening Pro Tools arrives within this much real time; one that
    // does not waits for a connection on virtual time, which must move for it.
    static constexpr std::chrono::milliseconds arrival{50};

    // On the main thread, as the client's call leaves; its number for the header.
    std::int64_t sending()
    {
        std::lock_guard lock(mutex_);
        const std::int64_t number = ++last_;
        open_[number] = Call{Stage::sent, Real::now()};
        return number;
    }
    // On the main thread, once the caller has its answer (or its failure).
    void received(std::int64_t number)
    {
        std::lock_guard lock(mutex_);
        open_.erase(number);
    }
    // On the server's threads. A call its caller has already let go of (it stopped it) is
    // forgotten: it will never take its reply.
    void progressed(const ptsim::CallRecord& call, ptsim::CallProgress progress)
    {
        std::int64_t number = 0;
        const std::string& text = call.header.taskId;
        if (std::from_chars(text.data(), text.data() + text.size(), number).ec != std::errc()) {
            return;
        }
        std::lock_guard lock(mutex_);
        const auto found = open_.find(number);
        if (found == open_.end()) {
            return;
        }
        Stage& stage = found->second.stage;
        switch (progress) {
        case ptsim::CallProgress::serving:
            stage = Stage::serving;
            break;
        case ptsim::CallProgress::served:
            if (stage == Stage::serving) {
                stage = Stage::kept; // answered later, from virtual time or by the test
            }
            break;
        case ptsim::CallProgress::replied:
            stage = Stage::replied;
            break;
        }
    }
    // True while a call is being served or its answer is on its way, or a call has just left
    // for a Pro Tools that listens.
    bool any(bool listening) const
    {
        std::lock_guard lock(mutex_);
        const Real::time_point now = Real::now();
        for (const auto& [number, call] : open_) {
            if (call.stage == Stage::serving || call.stage == Stage::replied
                || (call.stage == Stage::sent && listening && now - call.sentAt < arrival)) {
                return true;
            }
        }
        return false;
    }

private:
    using Real = std::chrono::steady_clock;
    enum class Stage { sent, serving, kept, replied };
    struct Call {
        Stage stage = Stage::sent;
        Real::time_point sentAt;
    };

    mutable std::mutex mutex_;
    std::int64_t last_ = 0;
    std::map<std::int64_t, Call> open_;
};

// The client's transport, numbering its unary calls for RepliesOnTheirWay.
class NumberingPTSLTransport final : public ptk::PTSLTransport {
public:
    NumberingPTSLTransport(std::shared_ptr<ptk::PTSLTransport> inner, std::shared_ptr<RepliesOnTheirWay> replies)
        : inner_(std::move(inner))
        , replies_(std::move(replies))
    {
    }

    QCoro::Task<ptk::PTSLResponse> send(ptk::PTSLRequest request, std::stop_token stop = {}) override
    {
        // Held by the frame: the transport may go while the call is out.
        const std::shared_ptr<ptk::PTSLTransport> inner = inner_;
        const std::shared_ptr<RepliesOnTheirWay> replies = replies_;
        const std::int64_t number = replies->sending();
        request.taskId = number;
        try {
            ptk::PTSLResponse response = co_await inner->send(std::move(request), std::move(stop));
            replies->received(number);
            co_return response;
        } catch (...) {
            replies->received(number);
            throw;
        }
    }

    ptk::PTSLResponseStream stream(ptk::PTSLRequest request) override { return inner_->stream(std::move(request)); }

private:
    std::shared_ptr<ptk::PTSLTransport> inner_;
    std::shared_ptr<RepliesOnTheirWay> replies_;
};

} // namespace quenda::test

#pragma once

#include <ProToolsSimulator/ptsl/CallRecord.h>
#include <ProToolsSimulator/ptsl/HostVersion.h>
#include <ProToolsSimulator/ptsl/PendingReply.h>
#include <ProToolsSimulator/ptsl/Reply.h>
#include <ProToolsSimulator/ptsl/StreamController.h>
#include <ProToolsSimulator/ptsl/Wait.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace ptsl {
class Request;
}

namespace ptsim {

namespace internal {
class PTSLService;
}

// Answers a request; runs on a gRPC thread, so it must not wait on the test's main thread.
using Handler = std::function<Reply(const CallRecord&)>;
// Answers later through the PendingReply, from any thread.
using DeferredHandler = std::function<void(const CallRecord&, std::shared_ptr<PendingReply>)>;
// Drives a streaming call through its controller (push, finish, fail), now or later.
using StreamHandler = std::function<void(const CallRecord&, std::shared_ptr<StreamController>)>;
using CallObserver = std::function<void(const CallRecord&)>;
// Where a unary call stands on the server's side: its handler runs (`serving`), the handler has
// returned (`served`: answered, or kept for later), its reply or its end has left (`replied`).
enum class CallProgress { serving, served, replied };
using ProgressObserver = std::function<void(const CallRecord&, CallProgress)>;

// What the simulated PTSL service answers and what it has been asked: the handlers scripted
// per command number with a default for the rest (the default personality until a test or a
// richer model replaces it), the log of every call and the open streams. It outlives each
// listener, so a restart serves the same script. Safe from any thread.
//
// Unary calls: a deferred handler for the command, else its handler, else the default handler.
// Streaming calls: the command's stream handler, else the default stream handler, which sends
// the unary answer as the only message and finishes. A body that is not a JSON object is
// refused with a PTSL error payload before any handler sees it.
class CallScript {
public:
    explicit CallScript(HostVersion host);
    CallScript(const CallScript&) = delete;
    CallScript& operator=(const CallScript&) = delete;

    const HostVersion& host() const { return host_; }

    void setHandler(int command, Handler handler);
    void setDeferredHandler(int command, DeferredHandler handler);
    void setDefaultHandler(Handler handler);
    void setStreamHandler(int command, StreamHandler handler);
    void setDefaultStreamHandler(StreamHandler handler);
    void clearHandlers(int command);
    void setCallObserver(CallObserver observer);
    // Sees each unary call's progress (a reply, or the end of a cancelled call, before the
    // client can have it): a test's driver of virtual time learns when Pro Tools is at work in
    // real time and when an answer is on its way. Called on the thread that makes the progress.
    void setProgressObserver(ProgressObserver observer);

    std::vector<CallRecord> calls() const;
    CallRecord call(std::size_t index) const; // throws std::out_of_range
    std::size_t callCount() const;
    // True once at least `count` calls have arrived.
    bool waitForCalls(std::size_t count, std::chrono::milliseconds timeout = defaultWaitTimeout) const;
    // The controller of the streaming call number `streamIndex` (0: the first stream opened),
    // waiting for it to arrive; nullptr on timeout.
    std::shared_ptr<StreamController> waitForStream(std::size_t streamIndex,
                                                    std::chrono::milliseconds timeout = defaultWaitTimeout) const;

private:
    // The service side: only the gRPC service logs and serves calls.
    friend class internal::PTSLService;
    // Logs the request and returns its record.
    CallRecord record(const ptsl::Request& request, CallKind kind);
    void addStream(std::shared_ptr<StreamController> stream);
    void serveUnary(const CallRecord& call, const std::shared_ptr<PendingReply>& pending);
    void noteProgress(const CallRecord& call, CallProgress progress) const;
    void serveStream(const CallRecord& call, const std::shared_ptr<StreamController>& stream);
    Reply answerNow(const CallRecord& call);

    // Keeps the gRPC runtime up while a simulator exists, so a stop and restart does not shut
    // it down and bring it back (its shutdown may wait seconds for closing sockets).
    const std::shared_ptr<const void> runtime_;
    const HostVersion host_;
    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    std::map<int, Handler> handlers_;
    std::map<int, DeferredHandler> deferredHandlers_;
    std::map<int, StreamHandler> streamHandlers_;
    Handler defaultHandler_;
    StreamHandler defaultStreamHandler_;
    CallObserver observer_;
    ProgressObserver progressObserver_;
    std::vector<CallRecord> calls_;
    std::vector<std::shared_ptr<StreamController>> streams_;
};

} // namespace ptsim

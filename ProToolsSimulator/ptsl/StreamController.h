#pragma once

#include <ProToolsSimulator/ptsl/CallRecord.h>
#include <ProToolsSimulator/ptsl/HostVersion.h>
#include <ProToolsSimulator/ptsl/Reply.h>
#include <ProToolsSimulator/ptsl/Wait.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace ptsl {
class Response;
}

namespace ptsim {

namespace internal {
class StreamReactor;
class StreamSink;
} // namespace internal

// The open end of one server-streaming call. Replies are sent in push order, one at a time;
// finish() or fail() ends the stream once the pushed replies are out. Usable from any thread.
class StreamController {
public:
    StreamController(CallRecord request, HostVersion host);
    ~StreamController();

    const CallRecord& request() const { return request_; }

    // Each returns false once the stream is ending or ended (finished, failed, cancelled).
    // A reply carrying a callFailure ends the stream with that status.
    bool push(Reply reply);
    bool finish();
    bool fail(grpc::Status status);

    // The client cancelled, its deadline passed, the connection dropped or the server stopped.
    bool isCancelled() const;
    bool waitUntilCancelled(std::chrono::milliseconds timeout = defaultWaitTimeout) const;
    // Every operation of the call is over (the transport let go of it).
    bool waitUntilDone(std::chrono::milliseconds timeout = defaultWaitTimeout) const;

private:
    friend class internal::StreamReactor;
    void attach(internal::StreamSink* sink);
    void onWriteDone(bool ok);
    void onCancel();
    void onDone();
    void pump();

    const CallRecord request_;
    const HostVersion host_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    internal::StreamSink* sink_ = nullptr; // valid until the transport is asked to finish
    std::deque<Reply> queued_;
    std::unique_ptr<ptsl::Response> inFlight_;
    bool writing_ = false;
    bool ending_ = false; // finish() or fail() asked for
    grpc::Status endStatus_;
    bool finishSent_ = false;
    bool cancelled_ = false;
    bool done_ = false;
};

} // namespace ptsim

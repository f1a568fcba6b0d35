#pragma once

// One gRPC call of the transport each. A call is started on the main thread and runs on the
// event-loop thread from then on; its outcome reaches the main thread through the event loop.

#include <VeltoProToolsKit/client/PTSLEnvelope.h>
#include <VeltoProToolsKit/client/PTSLError.h>
#include <VeltoProToolsKit/transport/internal/CompletionLoop.h>

#include <PTSLSchema/ptsl.grpc.pb.h>

#include <SystemKit/concurrency/AsyncChannel.h>

#include <grpcpp/client_context.h>
#include <grpcpp/support/async_stream.h>
#include <grpcpp/support/async_unary_call.h>

#include <atomic>
#include <condition_variable>
#include <coroutine>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace ptk::internal {

class CallBase;

// The calls in flight, kept alive until their last operation completes, so that shutting
// down can cancel them all and wait for the last one.
class CallTracker {
public:
    void add(std::shared_ptr<CallBase> call);
    // Returns the tracker's reference, so the caller decides when the call may go.
    std::shared_ptr<CallBase> remove(const CallBase* call);
    void cancelAll();
    void waitUntilEmpty();

private:
    std::mutex mutex_;
    std::condition_variable emptied_;
    std::vector<std::shared_ptr<CallBase>> calls_;
};

class CallBase : public Completion, public std::enable_shared_from_this<CallBase> {
public:
    CallBase(PTSLCommand command, CallTracker& tracker) : command(command), tracker_(tracker) {}
    virtual ~CallBase() = default;
    CallBase(const CallBase&) = delete;
    CallBase& operator=(const CallBase&) = delete;

    const PTSLCommand command;
    grpc::ClientContext context;
    ptsl::Request request;

    // Main thread, before the call starts: the call is made while no connection is up and
    // waits for one; the returned token stops when the call ends.
    std::stop_token waitForConnection();
    bool isWaitingForConnection() const { return waitingForConnection_.load(); }
    // Main thread: it got its connection; only the answer is awaited from now on.
    void connected() { waitingForConnection_ = false; }
    // Main thread: the wait ran out without a connection. The call is cancelled and reports
    // `failure` instead of gRPC's cancelled status.
    void expireConnectionWait(grpc::Status failure);

    bool isFinished() const { return finished_.load(); }

protected:
    // Event-loop thread, when the call's last operation has completed.
    void markFinished();
    // The status the call reports, given the one it ended with.
    grpc::Status outcome(const grpc::Status& status);
    // Event-loop thread: no longer in flight; hold the result until done with the call.
    std::shared_ptr<CallBase> retire() { return tracker_.remove(this); }

    CallTracker& tracker_;

private:
    std::atomic<bool> finished_{false};
    std::atomic<bool> waitingForConnection_{false};
    std::stop_source connectionWait_{std::nostopstate};
    std::mutex expiryMutex_;
    std::optional<grpc::Status> expiry_;
};

// A unary call whose coroutine resumes on the main thread when it ends.
class UnaryCall final : public CallBase {
public:
    using CallBase::CallBase;

    // Starts the call in await_suspend, once the awaiting coroutine can be resumed.
    class Awaiter {
    public:
        Awaiter(UnaryCall& call, ptsl::PTSL::Stub& stub, grpc::CompletionQueue* queue)
            : call_(call)
            , stub_(stub)
            , queue_(queue)
        {
        }
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiter) { call_.start(stub_, queue_, waiter); }
        void await_resume() const noexcept {}

    private:
        UnaryCall& call_;
        ptsl::PTSL::Stub& stub_;
        grpc::CompletionQueue* queue_;
    };

    // Main thread, once resumed: the reply, or throws PTSLError::connectionFailed.
    PTSLResponse takeResult();

    void complete(bool ok) override;

private:
    void start(ptsl::PTSL::Stub& stub, grpc::CompletionQueue* queue, std::coroutine_handle<> waiter);

    std::unique_ptr<grpc::ClientAsyncResponseReader<ptsl::Response>> reader_;
    ptsl::Response reply_;
    grpc::Status status_;
    std::coroutine_handle<> waiter_;
    std::optional<PTSLResponse> response_;
    std::optional<PTSLError> failure_;
};

// A server-streaming call feeding a channel: replies in order, then its end or its failure.
// When the consumer stops, the call is cancelled and no further reply is read.
class StreamCall final : public CallBase {
public:
    using Producer = sk::AsyncChannel<PTSLResponse>::Producer;

    StreamCall(PTSLCommand command, CallTracker& tracker, Producer producer);

    void start(ptsl::PTSL::Stub& stub, grpc::CompletionQueue* queue);
    // Ends the stream with `refusal` without starting the call.
    void reject(PTSLError refusal);

    void complete(bool ok) override;

private:
    enum class Step { starting, reading, finishing };
    struct CancelOnStop {
        StreamCall* call;
        void operator()() const noexcept;
    };
    void finish();

    Producer producer_;
    std::unique_ptr<grpc::ClientAsyncReader<ptsl::Response>> reader_;
    ptsl::Response reply_;
    grpc::Status status_;
    Step step_ = Step::starting;
    std::atomic<bool> consumerStopped_{false};
    std::optional<std::stop_callback<CancelOnStop>> onConsumerStop_;
};

} // namespace ptk::internal

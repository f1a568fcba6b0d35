/*
 * Carries gRPC calls from registration to their last completion. Starting a call adds it to the
 * tracker, whose reference keeps it alive while gRPC holds its bare address as a tag. Completions
 * then arrive on the event-loop thread: a unary call has one, a stream goes through start, reads
 * and finish. Both close with markFinished, outcome and retire, in that order.
 */
#include <VeltoProToolsKit/transport/internal/PTSLCalls.h>

#include <VeltoProToolsKit/client/PTSLError.h>
#include <VeltoProToolsKit/transport/internal/PTSLWire.h>

#include <SystemKit/concurrency/MainThread.h>

#include <algorithm>

namespace ptk::internal {

// ---- CallTracker --------------------------------------------------------------------------

void CallTracker::add(std::shared_ptr<CallBase> call)
{
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
}

std::shared_ptr<CallBase> CallTracker::remove(const CallBase* call)
{
    std::shared_ptr<CallBase> removed;
    {
        std::lock_guard lock(mutex_);
        const auto found =
            std::find_if(calls_.begin(), calls_.end(), [call](const auto& c) { return c.get() == call; });
        if (found != calls_.end()) {
            removed = std::move(*found);
            calls_.erase(found);
        }
        if (calls_.empty()) {
            // Notified under the lock, so that a waiter cannot see the list empty and destroy the
            // tracker while emptied_ is still in use.
            emptied_.notify_all();
        }
    }
    return removed;
}

void CallTracker::cancelAll()
{
    std::lock_guard lock(mutex_);
    for (const auto& call : calls_) {
        call->context.TryCancel();
    }
}

void CallTracker::waitUntilEmpty()
{
    std::unique_lock lock(mutex_);
    emptied_.wait(lock, [this] { return calls_.empty(); });
}

// ---- CallBase -----------------------------------------------------------------------------

std::stop_token CallBase::waitForConnection()
{
    // Makes gRPC hold the call until a connection is up instead of failing it as unavailable when
    // an attempt fails.
    context.set_wait_for_ready(true);
    waitingForConnection_ = true;
    connectionWait_ = std::stop_source();
    return connectionWait_.get_token();
}

void CallBase::expireConnectionWait(grpc::Status failure)
{
    waitingForConnection_ = false;
    {
        // Stored before the cancel: the completion may run on the other thread at once, and
        // outcome would find only gRPC's cancelled status.
        std::lock_guard lock(expiryMutex_);
        expiry_ = std::move(failure);
    }
    context.TryCancel();
}

void CallBase::markFinished()
{
    finished_ = true;
    waitingForConnection_ = false;
    if (connectionWait_.stop_possible()) {
        connectionWait_.request_stop();
    }
}

grpc::Status CallBase::outcome(const grpc::Status& status)
{
    // Only a cancelled status is replaced. A reply that beat the expired wait is still reported as
    // ok.
    if (status.error_code() == grpc::StatusCode::CANCELLED) {
        std::lock_guard lock(expiryMutex_);
        if (expiry_) {
            return *expiry_;
        }
    }
    return status;
}

// ---- UnaryCall ----------------------------------------------------------------------------

void UnaryCall::start(ptsl::PTSL::Stub& stub, grpc::CompletionQueue* queue, std::coroutine_handle<> waiter)
{
    waiter_ = waiter;
    tracker_.add(shared_from_this());
    reader_ = stub.PrepareAsyncSendGrpcRequest(&context, request, queue);
    reader_->StartCall();
    // The loop casts the tag back to Completion*, so that exact base pointer must go in.
    reader_->Finish(&reply_, &status_, static_cast<Completion*>(this));
}

void UnaryCall::complete(bool)
{
    // Finish always completes with ok; the status tells how the call went.
    markFinished();
    const grpc::Status status = outcome(status_);
    if (status.ok()) {
        response_ = makeResponse(reply_, command);
    } else {
        failure_ = callFailure(status);
    }
    // Leaving the tracker drops its reference; self keeps the members valid while waiter_ is read
    // below.
    const auto self = retire();
    sk::postToMain([waiter = waiter_] { waiter.resume(); });
}

PTSLResponse UnaryCall::takeResult()
{
    // complete() has set exactly one of the two; the result is moved out, so take it once.
    if (!response_) {
        throw std::move(*failure_);
    }
    return std::move(*response_);
}

// ---- StreamCall ---------------------------------------------------------------------------

StreamCall::StreamCall(PTSLCommand command, CallTracker& tracker, Producer producer)
    : CallBase(command, tracker)
    , producer_(std::move(producer))
{
}

void StreamCall::CancelOnStop::operator()() const noexcept
{
    call->consumerStopped_ = true;
    call->context.TryCancel();
}

void StreamCall::start(ptsl::PTSL::Stub& stub, grpc::CompletionQueue* queue)
{
    tracker_.add(shared_from_this());
    onConsumerStop_.emplace(producer_.stopToken(), CancelOnStop{this});
    reader_ = stub.PrepareAsyncSendGrpcStreamingRequest(&context, request, queue);
    reader_->StartCall(static_cast<Completion*>(this));
}

void StreamCall::reject(PTSLError refusal)
{
    producer_.fail(std::make_exception_ptr(std::move(refusal)));
}

// One operation is pending at a time, so step_ tells which one ended. For two replies: starting,
// reading, reading, then a read with ok false leads to Finish, whose status decides how the stream
// ends.
void StreamCall::complete(bool ok)
{
    switch (step_) {
    case Step::starting:
        break;
    case Step::reading:
        if (ok && !producer_.send(makeResponse(reply_, command))) {
            consumerStopped_ = true;
        }
        break;
    case Step::finishing:
        finish();
        return;
    }
    if (ok && !consumerStopped_) {
        step_ = Step::reading;
        reader_->Read(&reply_, static_cast<Completion*>(this));
        return;
    }
    step_ = Step::finishing;
    reader_->Finish(&status_, static_cast<Completion*>(this));
}

void StreamCall::finish()
{
    markFinished();
    const grpc::Status status = outcome(status_);
    // After the consumer stopped, the channel drops whatever comes: nobody receives it.
    if (status.ok()) {
        producer_.finish();
    } else {
        producer_.fail(std::make_exception_ptr(callFailure(status)));
    }
    // Waits out a stop callback running on another thread, which holds a bare pointer to this
    // call, before the tracker lets go.
    onConsumerStop_.reset();
    const auto self = retire();
}

} // namespace ptk::internal

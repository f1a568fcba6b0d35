/*
 * Queues the messages of one streaming call and hands them to the transport one at a time. push
 * and fail record what is wanted, attach supplies the sink, and the transport reports back through
 * onWriteDone, onCancel and onDone. Apart from onDone, each of these ends in pump, which picks the
 * next step. Messages pushed before attach wait in the queue. Two pushes and a finish thus become
 * write, onWriteDone, write, onWriteDone, finish. mutex_ guards the changing state and is not held
 * while the sink is called.
 */
#include <ProToolsSimulator/ptsl/StreamController.h>

#include <ProToolsSimulator/internal/Reactors.h>
#include <ProToolsSimulator/internal/Wire.h>

namespace ptsim {

StreamController::StreamController(CallRecord request, HostVersion host) : request_(std::move(request)), host_(host) {}

StreamController::~StreamController() = default;

bool StreamController::push(Reply reply)
{
    // A failure reply sends no message: it ends the stream with its status, after what is already
    // queued.
    if (reply.callFailure) {
        return fail(*reply.callFailure);
    }
    {
        std::lock_guard lock(mutex_);
        if (ending_ || cancelled_ || finishSent_) {
            return false;
        }
        queued_.push_back(std::move(reply));
    }
    pump();
    return true;
}

bool StreamController::finish()
{
    return fail(grpc::Status::OK);
}

bool StreamController::fail(grpc::Status status)
{
    {
        std::lock_guard lock(mutex_);
        if (ending_ || cancelled_ || finishSent_) {
            return false;
        }
        // The first end wins, and queued messages still go out before it, since pump looks at
        // ending_ last.
        ending_ = true;
        endStatus_ = std::move(status);
    }
    pump();
    return true;
}

bool StreamController::isCancelled() const
{
    std::lock_guard lock(mutex_);
    return cancelled_;
}

bool StreamController::waitUntilCancelled(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [this] { return cancelled_; });
}

bool StreamController::waitUntilDone(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [this] { return done_; });
}

void StreamController::attach(internal::StreamSink* sink)
{
    {
        std::lock_guard lock(mutex_);
        sink_ = sink;
    }
    pump();
}

void StreamController::onWriteDone(bool ok)
{
    {
        std::lock_guard lock(mutex_);
        writing_ = false;
        // The sink was given a bare pointer to this message, so it may be freed only now that the
        // write has ended.
        inFlight_.reset();
        if (!ok) {
            // The stream is broken: nothing more can reach the client.
            cancelled_ = true;
            queued_.clear();
        }
    }
    changed_.notify_all();
    pump();
}

void StreamController::onCancel()
{
    {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
        queued_.clear();
    }
    changed_.notify_all();
    // With a write outstanding this pump does nothing, and the one in onWriteDone sends the
    // finish.
    pump();
}

void StreamController::onDone()
{
    {
        std::lock_guard lock(mutex_);
        done_ = true;
        sink_ = nullptr;
    }
    changed_.notify_all();
}

// Starts the next transport operation, if any: one write at a time, and the finish only once
// no write is outstanding. Decided under the lock, done outside it, because gRPC may report
// the operation's end on another thread before the call returns.
void StreamController::pump()
{
    internal::StreamSink* sink = nullptr;
    const ptsl::Response* write = nullptr;
    grpc::Status finishStatus;
    {
        std::lock_guard lock(mutex_);
        if (sink_ == nullptr || finishSent_ || writing_) {
            return;
        }
        // Cancellation comes first, so CANCELLED replaces a status given to fail whose finish has
        // not gone out yet.
        if (cancelled_) {
            finishStatus = grpc::Status(grpc::StatusCode::CANCELLED, "the stream was cancelled");
        } else if (!queued_.empty()) {
            inFlight_ = std::make_unique<ptsl::Response>(internal::buildResponse(queued_.front(), request_, host_));
            queued_.pop_front();
            writing_ = true;
            write = inFlight_.get();
        } else if (ending_) {
            finishStatus = endStatus_;
        } else {
            return;
        }
        sink = sink_;
        if (write == nullptr) {
            // Set before the lock is dropped, so a pump on another thread cannot finish a second
            // time.
            finishSent_ = true;
            sink_ = nullptr;
        }
    }
    if (write != nullptr) {
        sink->startWrite(write);
    } else {
        sink->finish(std::move(finishStatus));
    }
}

} // namespace ptsim

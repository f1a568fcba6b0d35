/*
 * Logs incoming calls, picks the handler that answers each one and lets other threads wait for
 * calls and streams to arrive. A unary call tries the command's deferred handler, then its
 * immediate one, then the default; a stream tries its own handlers first and otherwise takes the
 * unary path. One mutex guards the handlers, the log and the stream list, and arrived_ is
 * signalled whenever the log or the list grows.
 */
#include <ProToolsSimulator/internal/ServerCore.h>

#include <ProToolsSimulator/internal/Wire.h>
#include <ProToolsSimulator/ptsl/DefaultPersonality.h>

#include <SystemKit/errors/Describe.h>

#include <grpc/grpc.h>

#include <exception>
#include <stdexcept>

namespace ptsim::internal {

namespace {

// A handler that throws must not take the server down: the client gets a PTSL failure.
Reply handlerFailure(const CallRecord& call, const std::string& what)
{
    return Reply::failed({{"PT_UnknownError", "The simulator's handler for command " +
                                                  std::to_string(call.command()) + " failed: " + what}});
}


} // namespace

GrpcRuntimeHold::GrpcRuntimeHold()
{
    // gRPC counts these calls: the runtime goes down only when every grpc_init has been matched by
    // a grpc_shutdown.
    grpc_init();
}

GrpcRuntimeHold::~GrpcRuntimeHold()
{
    grpc_shutdown();
}

// The personality is captured by value and so lives inside the handler; setDefaultHandler replaces
// both together.
ServerCore::ServerCore(HostVersion host)
    : host_(host)
    , defaultHandler_([personality = DefaultPersonality(host)](const CallRecord& call) {
        return personality.answer(call);
    })
{
}

// A deferred handler for the same command still wins, because serveUnary looks there first. An
// empty function stored here does not fall back to the default: answerNow finds the entry and
// replies with a failure.
void ServerCore::setHandler(int command, Handler handler)
{
    std::lock_guard lock(mutex_);
    handlers_[command] = std::move(handler);
}

void ServerCore::setDeferredHandler(int command, DeferredHandler handler)
{
    std::lock_guard lock(mutex_);
    deferredHandlers_[command] = std::move(handler);
}

void ServerCore::setDefaultHandler(Handler handler)
{
    std::lock_guard lock(mutex_);
    defaultHandler_ = std::move(handler);
}

void ServerCore::setStreamHandler(int command, StreamHandler handler)
{
    std::lock_guard lock(mutex_);
    streamHandlers_[command] = std::move(handler);
}

void ServerCore::setDefaultStreamHandler(StreamHandler handler)
{
    std::lock_guard lock(mutex_);
    defaultStreamHandler_ = std::move(handler);
}

// Puts the command back on the default handlers, which stay as they are.
void ServerCore::clearHandlers(int command)
{
    std::lock_guard lock(mutex_);
    handlers_.erase(command);
    deferredHandlers_.erase(command);
    streamHandlers_.erase(command);
}

void ServerCore::setCallObserver(CallObserver observer)
{
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

CallRecord ServerCore::record(const ptsl::Request& request, CallKind kind)
{
    CallObserver observer;
    CallRecord call;
    {
        std::lock_guard lock(mutex_);
        // The index is the log size before the push, so the first call gets 0 and call(0) finds
        // it. Size and push share one lock, or two calls arriving together could get the same
        // index.
        call = recordRequest(request, kind, calls_.size());
        calls_.push_back(call);
        observer = observer_;
    }
    // All waiters are woken, since they may be waiting for different counts or for a stream.
    arrived_.notify_all();
    // Called without the lock, so the observer may read the log or set handlers without a
    // deadlock. The call is already in the log by then, but calls arriving together may reach the
    // observer out of index order.
    if (observer) {
        observer(call);
    }
    return call;
}

void ServerCore::addStream(std::shared_ptr<StreamController> stream)
{
    {
        std::lock_guard lock(mutex_);
        streams_.push_back(std::move(stream));
    }
    arrived_.notify_all();
}

// Handlers are copied out and run without the lock, so they may script the server themselves.
void ServerCore::serveUnary(const CallRecord& call, const std::shared_ptr<PendingReply>& pending)
{
    // A refused body never reaches a handler, though the call stays in the log.
    if (call.bodyError) {
        pending->answer(refusedBodyReply(call));
        return;
    }
    DeferredHandler deferred;
    {
        std::lock_guard lock(mutex_);
        if (auto found = deferredHandlers_.find(call.command()); found != deferredHandlers_.end()) {
            deferred = found->second;
        }
    }
    if (!deferred) {
        pending->answer(answerNow(call));
        return;
    }
    // The handler may answer now or keep the pending reply for later. Only a throw during this
    // call becomes a failure reply; what is done later with the pending reply is outside this try.
    try {
        deferred(call, pending);
    } catch (...) {
        pending->answer(handlerFailure(call, sk::describe(std::current_exception())));
    }
}

void ServerCore::serveStream(const CallRecord& call, const std::shared_ptr<StreamController>& stream)
{
    if (call.bodyError) {
        stream->push(refusedBodyReply(call));
        stream->finish();
        return;
    }
    StreamHandler handler;
    {
        std::lock_guard lock(mutex_);
        if (auto found = streamHandlers_.find(call.command()); found != streamHandlers_.end()) {
            handler = found->second;
        } else {
            handler = defaultStreamHandler_;
        }
    }
    // An empty function stored for the command also ends up here, without trying the default
    // stream handler.
    if (!handler) {
        // Unscripted streams answer as the unary call would, in one message.
        auto pending = std::make_shared<PendingReply>(call, [stream](Reply reply) {
            stream->push(std::move(reply));
            stream->finish();
        });
        serveUnary(call, pending);
        return;
    }
    try {
        handler(call, stream);
    } catch (...) {
        stream->push(handlerFailure(call, sk::describe(std::current_exception())));
        stream->finish();
    }
}

Reply ServerCore::answerNow(const CallRecord& call)
{
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        if (auto found = handlers_.find(call.command()); found != handlers_.end()) {
            handler = found->second;
        } else {
            handler = defaultHandler_;
        }
    }
    // Reached when the chosen function is empty; calling it would throw std::bad_function_call,
    // and this reply names the cause more plainly.
    if (!handler) {
        return handlerFailure(call, "no handler is set");
    }
    try {
        return handler(call);
    } catch (...) {
        return handlerFailure(call, sk::describe(std::current_exception()));
    }
}

std::vector<CallRecord> ServerCore::calls() const
{
    std::lock_guard lock(mutex_);
    return calls_;
}

// Returns a copy, as a reference into the log could dangle once a later call makes it grow.
CallRecord ServerCore::call(std::size_t index) const
{
    std::lock_guard lock(mutex_);
    if (index >= calls_.size()) {
        throw std::out_of_range("no call number " + std::to_string(index) + " has arrived");
    }
    return calls_[index];
}

std::size_t ServerCore::callCount() const
{
    std::lock_guard lock(mutex_);
    return calls_.size();
}

// True as soon as at least `count` calls are logged, counting those from before the wait: with
// three logged, waiting for two returns at once. False means the time ran out.
bool ServerCore::waitForCalls(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, timeout, [&] { return calls_.size() >= count; });
}

// The index counts streams only, from 0, in the order they were added: after two unary calls the
// first stream is still 0. Null means the time ran out.
std::shared_ptr<StreamController> ServerCore::waitForStream(std::size_t streamIndex,
                                                            std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    if (!arrived_.wait_for(lock, timeout, [&] { return streams_.size() > streamIndex; })) {
        return nullptr;
    }
    return streams_[streamIndex];
}

} // namespace ptsim::internal

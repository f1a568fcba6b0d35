/*
 * Logs each arriving call and picks the code that answers it. record numbers a call and wakes the
 * waiters; serveUnary or serveStream refuses a bad body or looks up a handler by command number
 * and runs it. A stream without a stream handler goes through serveUnary, so it ends in the same
 * deferred, plain and default lookup. One mutex guards the handler maps, the observers, the call
 * log and the streams. It is released before a handler or observer runs, because one thread cannot
 * lock a std::mutex twice.
 */
#include <ProToolsSimulator/ptsl/CallScript.h>

#include <ProToolsSimulator/internal/Wire.h>
#include <ProToolsSimulator/ptsl/DefaultPersonality.h>

#include <SystemKit/errors/Describe.h>

#include <grpc/grpc.h>

#include <exception>
#include <stdexcept>

namespace ptsim {

namespace {

// A handler that throws must not take the server down: the client gets a PTSL failure.
Reply handlerFailure(const CallRecord& call, const std::string& what)
{
    return Reply::failed({{"PT_UnknownError", "The simulator's handler for command " + std::to_string(call.command())
                                                  + " failed: " + what}});
}

std::shared_ptr<const void> holdGrpcRuntime()
{
    // grpc_init and grpc_shutdown are counted, so this holds one use of the runtime. A shared_ptr
    // runs its deleter even for a null pointer, so the shutdown comes with the last owner.
    grpc_init();
    return std::shared_ptr<const void>(nullptr, [](const void*) { grpc_shutdown(); });
}

} // namespace

// runtime_ is declared first, so it is initialised first and destroyed last of the members, after
// the handlers and streams. The default handler captures its own DefaultPersonality and needs
// nothing from this object.
CallScript::CallScript(HostVersion host)
    : runtime_(holdGrpcRuntime())
    , host_(host)
    , defaultHandler_(
          [personality = DefaultPersonality(host)](const CallRecord& call) { return personality.answer(call); })
{
}

// Replaces the command's earlier handler for later lookups; a call that has already copied the old
// one still runs it. An empty handler stays in the map and hides the default, so answerNow fails
// the call until clearHandlers removes the entry.
void CallScript::setHandler(int command, Handler handler)
{
    std::lock_guard lock(mutex_);
    handlers_[command] = std::move(handler);
}

void CallScript::setDeferredHandler(int command, DeferredHandler handler)
{
    std::lock_guard lock(mutex_);
    deferredHandlers_[command] = std::move(handler);
}

void CallScript::setDefaultHandler(Handler handler)
{
    std::lock_guard lock(mutex_);
    defaultHandler_ = std::move(handler);
}

void CallScript::setStreamHandler(int command, StreamHandler handler)
{
    std::lock_guard lock(mutex_);
    streamHandlers_[command] = std::move(handler);
}

void CallScript::setDefaultStreamHandler(StreamHandler handler)
{
    std::lock_guard lock(mutex_);
    defaultStreamHandler_ = std::move(handler);
}

void CallScript::clearHandlers(int command)
{
    std::lock_guard lock(mutex_);
    handlers_.erase(command);
    deferredHandlers_.erase(command);
    streamHandlers_.erase(command);
}

void CallScript::setCallObserver(CallObserver observer)
{
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

void CallScript::setProgressObserver(ProgressObserver observer)
{
    std::lock_guard lock(mutex_);
    progressObserver_ = std::move(observer);
}

void CallScript::noteProgress(const CallRecord& call, CallProgress progress) const
{
    ProgressObserver observer;
    {
        std::lock_guard lock(mutex_);
        observer = progressObserver_;
    }
    if (observer) {
        observer(call, progress);
    }
}

CallRecord CallScript::record(const ptsl::Request& request, CallKind kind)
{
    CallObserver observer;
    CallRecord call;
    {
        std::lock_guard lock(mutex_);
        // The size is read under the same lock as the push_back, so a call's index is its position
        // in calls_: the third call gets 2.
        call = internal::recordRequest(request, kind, calls_.size());
        calls_.push_back(call);
        observer = observer_;
    }
    arrived_.notify_all();
    if (observer) {
        observer(call);
    }
    return call;
}

void CallScript::addStream(std::shared_ptr<StreamController> stream)
{
    {
        std::lock_guard lock(mutex_);
        streams_.push_back(std::move(stream));
    }
    arrived_.notify_all();
}

// Handlers are copied out and run without the lock, so they may script the server themselves.
void CallScript::serveUnary(const CallRecord& call, const std::shared_ptr<PendingReply>& pending)
{
    noteProgress(call, CallProgress::serving);
    // Its destructor reports served on every way out below, including the refusal and a handler
    // that threw.
    struct Served {
        const CallScript& script;
        const CallRecord& call;
        ~Served() { script.noteProgress(call, CallProgress::served); }
    } served{*this, call};
    if (call.bodyError) {
        pending->answer(internal::refusedBodyReply(call));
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
    try {
        deferred(call, pending);
    } catch (...) {
        // If the handler answered before it threw, this second answer returns false and the client
        // keeps the first.
        pending->answer(handlerFailure(call, sk::describe(std::current_exception())));
    }
}

void CallScript::serveStream(const CallRecord& call, const std::shared_ptr<StreamController>& stream)
{
    if (call.bodyError) {
        stream->push(internal::refusedBodyReply(call));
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
    // The callback below owns a share of the stream, so a deferred handler may still answer after
    // this method has returned.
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
        // Messages pushed before the throw still go out first; if the handler had already finished
        // the stream, both calls return false and do nothing.
        stream->push(handlerFailure(call, sk::describe(std::current_exception())));
        stream->finish();
    }
}

Reply CallScript::answerNow(const CallRecord& call)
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
    if (!handler) {
        return handlerFailure(call, "no handler is set");
    }
    try {
        return handler(call);
    } catch (...) {
        return handlerFailure(call, sk::describe(std::current_exception()));
    }
}

std::vector<CallRecord> CallScript::calls() const
{
    std::lock_guard lock(mutex_);
    return calls_;
}

CallRecord CallScript::call(std::size_t index) const
{
    std::lock_guard lock(mutex_);
    if (index >= calls_.size()) {
        throw std::out_of_range("no call number " + std::to_string(index) + " has arrived");
    }
    return calls_[index];
}

std::size_t CallScript::callCount() const
{
    std::lock_guard lock(mutex_);
    return calls_.size();
}

bool CallScript::waitForCalls(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    // The predicate is checked before sleeping, so calls that came earlier count and a count of 0
    // returns at once.
    return arrived_.wait_for(lock, timeout, [&] { return calls_.size() >= count; });
}

std::shared_ptr<StreamController> CallScript::waitForStream(std::size_t streamIndex,
                                                            std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    // Streams are counted apart from calls: after one unary call and then one stream, that stream
    // is call 1 but stream 0.
    if (!arrived_.wait_for(lock, timeout, [&] { return streams_.size() > streamIndex; })) {
        return nullptr;
    }
    return streams_[streamIndex];
}

} // namespace ptsim

/*
 * Keeps one session state behind the PTSL server and changes it under mutex_, whether a call or a
 * user action asks for it. A unary call passes through serveUnary, which may hold it, then
 * dispatch and answer; answerInState finishes a due load, applies the refusals, runs the handler
 * and publishes its events. A session that is slow to load waits in loading_, outside the state,
 * so the session checks find none open. Observers are told only after mutex_ is released, because
 * they read the state through inspect, which takes it again.
 */
#include <ProToolsSimulator/simulator/ProTools.h>

#include <ProToolsSimulator/host/Commands.h>
#include <ProToolsSimulator/model/SessionFile.h>
#include <ProToolsSimulator/simulator/BounceRun.h>

#include <grpcpp/support/status.h>

#include <algorithm>

namespace ptsim {

namespace {

Reply refused(const std::string& type, const std::string& message)
{
    return Reply::failed({{type, message, false}});
}

std::string commandName(int command)
{
    const CommandInfo* info = findCommand(command);
    return info != nullptr ? info->name : "command " + std::to_string(command);
}

// Wraps an event as a reply whose event_data_json is a string holding JSON text, hence the dump
// inside the dump: the client parses the body first and that string second.
Reply eventReply(const SessionEvent& event)
{
    Reply reply = Reply::completed(
        nlohmann::ordered_json{{"event", {{"event_id", event.eventId}, {"event_data_json", event.data.dump()}}}}
            .dump());
    // The reply is built as completed, then marked in progress, because the stream stays open and
    // more events may follow.
    reply.header->status = taskStatus::inProgress;
    return reply;
}

} // namespace

// The parameter is moved from in the first initializer, so everything after it reads options_
// instead. The bounce runner gets a reference to this object while it is still being built.
ProTools::ProTools(ProToolsOptions options)
    : options_(std::move(options))
    , host_(options_.host)
    , handlers_(allCommandHandlers())
    , bounces_(std::make_unique<BounceRunner>(*this))
    , server_(std::make_unique<PTSLServer>(options_.host))
{
    state_.templatesFolder = options_.templatesFolder;
    state_.volumeName = options_.volumeName;
    // Known commands get a handler that may answer later, which held replies and ExportMix rely
    // on. Ids outside the table go to the default handler, which answers on the spot and so can be
    // neither held nor deferred.
    for (const CommandInfo& info : knownCommands()) {
        server_->setDeferredHandler(info.id, [this](const CallRecord& call, std::shared_ptr<PendingReply> pending) {
            serveUnary(call, pending);
        });
    }
    server_->setDefaultHandler([this](const CallRecord& call) { return answer(call); });
    server_->setStreamHandler(
        command::pollEvents,
        [this](const CallRecord& call, std::shared_ptr<StreamController> stream) { servePollEvents(call, stream); });
}

ProTools::~ProTools()
{
    server_->stop();
}

void ProTools::serveUnary(const CallRecord& call, const std::shared_ptr<PendingReply>& pending)
{
    // A held command has not run at all: the call waits with its pending reply, and its refusals
    // are decided on the state at release time, not at arrival.
    if (faults_.holdReply(call.command())) {
        {
            std::lock_guard lock(heldMutex_);
            held_.push_back({call, pending});
        }
        heldChanged_.notify_all();
        return;
    }
    dispatch(call, pending);
}

void ProTools::dispatch(const CallRecord& call, const std::shared_ptr<PendingReply>& pending)
{
    if (call.command() == command::exportMix) {
        serveExportMix(call, pending);
        return;
    }
    pending->answer(answer(call));
}

// Makes the checks that need no session state, so it runs without mutex_. The order decides which
// refusal wins: a dropped call fails as a gRPC status before its header version is looked at, and
// a bad version is reported before an unsupported command.
std::optional<Reply> ProTools::refusalBeforeRunning(const CallRecord& call) const
{
    const int command = call.command();
    if (faults_.dropCall(command)) {
        return Reply::failedCall(grpc::Status(grpc::StatusCode::UNAVAILABLE, "Socket closed"));
    }
    if (faults_.refusesHeaderVersion(call.header.version, call.header.versionMinor)) {
        return refused(errorType::versionMismatch, "The request header version " + std::to_string(call.header.version)
                                                       + "." + std::to_string(call.header.versionMinor) + "."
                                                       + std::to_string(call.header.versionRevision)
                                                       + " is not supported by Pro Tools "
                                                       + versionText(host_.version()));
    }
    if (!host_.supports(command)) {
        return refused(errorType::unsupportedCommand,
                       commandName(command) + " is not supported by Pro Tools " + versionText(host_.version()));
    }
    return std::nullopt;
}

// Reads state_, so the caller holds mutex_. The first match wins: an unregistered connection is
// reported even when the host is also busy, and a missing session comes last.
std::optional<Reply> ProTools::refusalInState(const CallRecord& call) const
{
    const int command = call.command();
    const CommandInfo* info = findCommand(command);
    if (info->needsConnection && !state_.connections.contains(call.header.sessionId)) {
        return refused(errorType::unknownError, "Unknown connection '" + call.header.sessionId
                                                    + "': register with RegisterConnection before sending "
                                                    + info->name);
    }
    if (faults_.hostBusy(command)) {
        return refused(errorType::hostIsBusy, "Pro Tools is busy with another operation.");
    }
    // This failure carries a failed status and nothing else, unlike the refusals built by refused,
    // which carry an error entry.
    if (faults_.failWithoutPayload(command)) {
        Reply reply;
        reply.header->status = taskStatus::failed;
        return reply;
    }
    if (info->needsSession && (faults_.noOpenSession() || !state_.session)) {
        return refused(errorType::noOpenedSession, "No session is open in Pro Tools.");
    }
    return std::nullopt;
}

// A refusal made before running returns without telling observers, since the state was not
// touched. A refusal from answerInState still tells them, because a due load may have finished on
// the way.
Reply ProTools::answer(const CallRecord& call, const CommandHandler* handler)
{
    if (auto refusal = refusalBeforeRunning(call)) {
        return *refusal;
    }
    Reply reply = answerInState(call, handler);
    // Both calls come after answerInState has released mutex_. followPlayback locks it again, and
    // a std::mutex must not be locked twice by one thread.
    notifyObservers();
    followPlayback();
    return reply;
}

// Runs one command from start to end under mutex_, which is what keeps commands one at a time. The
// handler must therefore not call ProTools methods that take this lock.
Reply ProTools::answerInState(const CallRecord& call, const CommandHandler* handler)
{
    std::lock_guard lock(mutex_);
    // A load whose time has come is finished first, so that this command already finds its session
    // open.
    settleLoadLocked();
    if (auto refusal = refusalInState(call)) {
        return *refusal;
    }
    if (faults_.failsCall(call.command(), call.rawBody)) {
        // A test's failing call: refused like Pro Tools' own failures, the session untouched.
        return refused(errorType::unknownError, commandName(call.command()) + " failed in Pro Tools.");
    }
    const auto found = handlers_.find(call.command());
    // The table is consulted even when a replacement handler is given, so a replacement works only
    // for a command that has an entry of its own.
    if (found == handlers_.end()) {
        return refused(errorType::invalidParameter, commandName(call.command()) + " is answered only as a stream");
    }
    const CommandHandler& run = handler != nullptr ? *handler : found->second;
    Context context{call, host_, faults_, state_, {}, {}};
    // clock() takes timingMutex_ while mutex_ is held. Keep that order: code holding timingMutex_
    // must not go on to take mutex_, or two threads could block each other.
    context.clock = &clock();
    Reply reply;
    try {
        reply = Reply::completed(run(context));
        // Warnings do not fail the command: the reply stays completed and carries them in its
        // error payload.
        if (!context.warnings.empty()) {
            reply.error = errorPayload(context.warnings);
        }
    } catch (const CommandError& error) {
        reply = Reply::failed(error.errors());
    } catch (const std::exception& error) {
        reply = refused(errorType::unknownError, commandName(call.command()) + " failed: " + error.what());
    }
    // Deferring comes before publishing because it takes the opened or created event out of the
    // list. This also runs after a handler has thrown, so events it had already added to the
    // context are still sent.
    deferLoadLocked(context.events);
    publishLocked(context.events);
    return reply;
}

// A refused stream ends here. An accepted one gets no reply yet: it is stored with its connection
// id and stays open for publishLocked to push to.
void ProTools::servePollEvents(const CallRecord& call, const std::shared_ptr<StreamController>& stream)
{
    std::optional<Reply> refusal = refusalBeforeRunning(call);
    std::lock_guard lock(mutex_);
    settleLoadLocked();
    if (!refusal) {
        refusal = refusalInState(call);
    }
    if (refusal) {
        // A call failure ends the stream with a gRPC status; other refusals are sent as an
        // ordinary reply, after which the stream is finished.
        if (refusal->callFailure) {
            stream->fail(*refusal->callFailure);
        } else {
            stream->push(*refusal);
            stream->finish();
        }
        return;
    }
    state_.eventStreams.push_back({call.header.sessionId, stream});
    streamsChanged_.notify_all();
}

// Goes event by event over the open streams, so each stream gets the events in list order. Streams
// are also pruned here, and only here as events pass, so with an empty list a cancelled stream
// stays stored.
void ProTools::publishLocked(const std::vector<SessionEvent>& events)
{
    for (const SessionEvent& event : events) {
        std::erase_if(state_.eventStreams, [&](const EventStream& open) {
            const auto subscribed = state_.subscriptions.find(open.connectionId);
            if (subscribed == state_.subscriptions.end() || !subscribed->second.contains(event.eventId)) {
                // A stream without a subscription to this event is skipped but kept, unless its
                // client has cancelled it.
                return open.stream->isCancelled();
            }
            // The predicate does the sending: a failed push means the stream is removed.
            return !open.stream->push(eventReply(event));
        });
    }
}

std::optional<Session> ProTools::session() const
{
    std::lock_guard lock(mutex_);
    return state_.session;
}

std::size_t ProTools::connectionCount() const
{
    std::lock_guard lock(mutex_);
    return state_.connections.size();
}

// Skips cancelled streams, which remain in the list until publishLocked next removes them.
std::size_t ProTools::eventStreamCount() const
{
    std::lock_guard lock(mutex_);
    std::size_t open = 0;
    for (const EventStream& stream : state_.eventStreams) {
        open += stream.stream->isCancelled() ? 0 : 1;
    }
    return open;
}

bool ProTools::waitForEventStreams(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    return streamsChanged_.wait_for(lock, timeout, [&] {
        std::size_t open = 0;
        for (const EventStream& stream : state_.eventStreams) {
            open += stream.stream->isCancelled() ? 0 : 1;
        }
        return open >= count;
    });
}

// If the file is refused, the exception leaves before anything is published and observers are not
// told.
void ProTools::openSession(const std::filesystem::path& sessionFile)
{
    {
        std::lock_guard lock(mutex_);
        settleLoadLocked();
        std::vector<SessionEvent> events = openSessionFile(state_, sessionFile);
        deferLoadLocked(events);
        publishLocked(events);
    }
    notifyObservers();
}

void ProTools::createSession(const NewSession& wanted)
{
    {
        std::lock_guard lock(mutex_);
        settleLoadLocked();
        // The namespace is spelled out because the member function of the same name would
        // otherwise hide the free one.
        std::vector<SessionEvent> events = ptsim::createSession(state_, wanted);
        deferLoadLocked(events);
        publishLocked(events);
    }
    notifyObservers();
}

void ProTools::closeSession(bool save)
{
    {
        std::lock_guard lock(mutex_);
        settleLoadLocked();
        publishLocked(ptsim::closeSession(state_, save));
    }
    notifyObservers();
}

std::optional<std::filesystem::path> ProTools::saveOpenSession()
{
    // Under the lock, so that the file holds the session as one moment left it, and two saves
    // never write the same file at once.
    std::optional<std::filesystem::path> saved;
    bool loaded = false;
    {
        std::lock_guard lock(mutex_);
        loaded = settleLoadLocked();
        if (state_.session) {
            saveSession(*state_.session);
            saved = state_.session->sessionFile();
        }
    }
    // Saving is not reported to observers by itself; they are told only when settling finished a
    // load and so opened a session.
    if (loaded) {
        notifyObservers();
    }
    return saved;
}

bool ProTools::editSession(const std::function<void(Session&)>& edit)
{
    {
        std::lock_guard lock(mutex_);
        settleLoadLocked();
        if (!state_.session) {
            return false;
        }
        // The edit runs under mutex_ and must not call back into ProTools. It publishes no session
        // events; only observers learn of the change.
        edit(*state_.session);
    }
    notifyObservers();
    return true;
}

// Tokens count up and are not reused after a removal, so an old token cannot remove a newer
// observer.
std::size_t ProTools::addStateObserver(StateObserver observer)
{
    std::lock_guard lock(observersMutex_);
    const std::size_t token = nextObserver_++;
    observers_.emplace(token, std::make_shared<const StateObserver>(std::move(observer)));
    return token;
}

void ProTools::removeStateObserver(std::size_t token)
{
    std::lock_guard lock(observersMutex_);
    observers_.erase(token);
}

void ProTools::inspect(const std::function<void(const ProToolsState&)>& read) const
{
    std::lock_guard lock(mutex_);
    read(state_);
}

void ProTools::runUserCommand(const std::function<std::vector<SessionEvent>(ProToolsState&)>& command)
{
    {
        std::lock_guard lock(mutex_);
        settleLoadLocked();
        std::vector<SessionEvent> events = command(state_);
        deferLoadLocked(events);
        publishLocked(events);
    }
    notifyObservers();
}

// Copies the list under observersMutex_ and calls the observers without it, so an observer may add
// or remove observers itself. The shared pointers keep one alive if it is removed during the
// round, so it may still be called once after its removal.
void ProTools::notifyObservers() const
{
    std::vector<std::shared_ptr<const StateObserver>> observers;
    {
        std::lock_guard lock(observersMutex_);
        for (const auto& [token, observer] : observers_) {
            observers.push_back(observer);
        }
    }
    for (const auto& observer : observers) {
        (*observer)();
    }
}

// Takes the streams out under the lock and fails them after releasing it. The open session is left
// as it is.
void ProTools::forgetConnections()
{
    std::vector<EventStream> streams;
    {
        std::lock_guard lock(mutex_);
        state_.connections.clear();
        state_.subscriptions.clear();
        streams.swap(state_.eventStreams);
    }
    for (const EventStream& open : streams) {
        open.stream->fail(grpc::Status(grpc::StatusCode::UNAVAILABLE, "Pro Tools restarted"));
    }
}

void ProTools::loadAtOnce()
{
    std::lock_guard lock(mutex_);
    loadingMode_ = LoadingMode::immediate;
    loadingClock_ = nullptr;
}

void ProTools::holdLoading()
{
    std::lock_guard lock(mutex_);
    loadingMode_ = LoadingMode::held;
    loadingClock_ = nullptr;
}

// Sets the delay for sessions opened from now on. The clock is kept by address, so it must outlive
// its use here.
void ProTools::loadAfter(const sk::Clock& clock, std::chrono::nanoseconds delay)
{
    std::lock_guard lock(mutex_);
    loadingMode_ = LoadingMode::delayed;
    loadingClock_ = &clock;
    loadingDelay_ = delay;
}

std::optional<std::filesystem::path> ProTools::loadingSessionFile() const
{
    std::lock_guard lock(mutex_);
    if (!loading_) {
        return std::nullopt;
    }
    return loading_->session.sessionFile();
}

bool ProTools::finishLoading()
{
    {
        std::lock_guard lock(mutex_);
        if (!loading_) {
            return false;
        }
        finishLoadLocked();
    }
    notifyObservers();
    return true;
}

// Does nothing when loads are immediate, no session is open or the events hold no opened or
// created one. Otherwise the session leaves state_ and session checks fail until the load ends.
void ProTools::deferLoadLocked(std::vector<SessionEvent>& events)
{
    if (loadingMode_ == LoadingMode::immediate || !state_.session) {
        return;
    }
    // Searches from the back, so the latest opened or created event is the one held back.
    const auto loaded = std::find_if(events.rbegin(), events.rend(), [](const SessionEvent& event) {
        return event.eventId == eventId::sessionOpened || event.eventId == eventId::sessionCreated;
    });
    if (loaded == events.rend()) {
        return;
    }
    // The event is copied here because the erase below destroys the original. In held mode
    // finishesAt stays empty, so settleLoadLocked never ends that load.
    PendingLoad load{std::move(*state_.session), *loaded, std::nullopt};
    if (loadingMode_ == LoadingMode::delayed && loadingClock_ != nullptr) {
        load.finishesAt = sk::addingSaturated(loadingClock_->monotonicNow(), loadingDelay_);
    }
    state_.session.reset();
    // Turns the reverse iterator into a forward one to the same element. With three events and the
    // match at index 1, base() of the next position is index 1, so events 0 and 2 remain and are
    // published now.
    events.erase(std::next(loaded).base());
    loading_ = std::move(load);
}

bool ProTools::settleLoadLocked()
{
    if (!loading_ || !loading_->finishesAt || loadingClock_ == nullptr
        || loadingClock_->monotonicNow() < *loading_->finishesAt) {
        return false;
    }
    finishLoadLocked();
    return true;
}

// The callers have checked that loading_ holds a load. It is emptied before the event goes out, so
// the state already shows the session open when subscribers hear of it.
void ProTools::finishLoadLocked()
{
    PendingLoad load = std::move(*loading_);
    loading_.reset();
    // Whatever was open meanwhile was closed by the open that started this load.
    state_.session = std::move(load.session);
    publishLocked({load.event});
}

std::size_t ProTools::heldReplyCount() const
{
    std::lock_guard lock(heldMutex_);
    return held_.size();
}

bool ProTools::waitForHeldReplies(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(heldMutex_);
    return heldChanged_.wait_for(lock, timeout, [&] { return held_.size() >= count; });
}

// Takes the whole list before running it, so commands can be dispatched without heldMutex_. Calls
// held meanwhile join the new list and wait for the next release; dispatch does not ask the hold
// switch again.
std::size_t ProTools::releaseHeldReplies()
{
    std::vector<Held> released;
    {
        std::lock_guard lock(heldMutex_);
        released.swap(held_);
    }
    for (Held& held : released) {
        dispatch(held.call, held.pending);
    }
    heldChanged_.notify_all();
    return released.size();
}

} // namespace ptsim

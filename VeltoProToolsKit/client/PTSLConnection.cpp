/*
 * Registers with Pro Tools, sends commands and decides from each reply or failure whether the
 * registration still holds. connect() runs at most one handshake at a time; it tries header
 * versions in turn, stores the session id and learns the host version. Commands go through
 * sendEncoded(), which sorts error payloads into warnings, tolerated refusals and thrown
 * PTSLErrors, and which may re-register and resend a command once when Pro Tools has forgotten the
 * connection. An empty session id means "not registered" throughout. Coroutines hold a shared_ptr
 * to the connection and check for closing after their awaits, since state can change while they
 * wait.
 */
#include <VeltoProToolsKit/client/PTSLConnection.h>

#include <VeltoProToolsKit/bodies/BodyConventions.h>
#include <VeltoProToolsKit/client/PTSLLogger.h>

#include <SystemKit/coding/CodingError.h>
#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/errors/Describe.h>
#include <SystemKit/text/Text.h>

#include <algorithm>
#include <utility>

namespace ptk {
namespace {

using sk::log::priv;
using sk::log::pub;

constexpr std::string_view defaultVersionMismatchText = "Pro Tools rejected the PTSL request-header version";
constexpr std::string_view unknownHostVersionText = "unknown (pre-2025.06 or unreadable)";

bool containsIgnoringCase(std::string_view text, std::string_view part)
{
    return sk::text::lowercased(text).find(sk::text::lowercased(part)) != std::string::npos;
}

bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

// Entries that lack the chosen field are skipped, so an empty list, or one where no entry has the
// field, gives false.
template <class Field, class Test> bool anyEntry(const std::vector<PTSLCommandError>& errors, Field field, Test test)
{
    return std::any_of(errors.begin(), errors.end(), [&](const PTSLCommandError& entry) {
        const std::optional<std::string>& value = entry.*field;
        return value.has_value() && test(*value);
    });
}

// Warnings and informational entries do not fail a command.
bool isTolerable(const PTSLCommandError& entry)
{
    // Either sign is enough: an entry marked as a warning passes whatever its type, and a PT_Info
    // type passes without the mark.
    return entry.isWarning == true || (entry.commandErrorType && contains(*entry.commandErrorType, "PT_Info"));
}

// What a failure of an exchange says about the connection; read from the error's case and the
// transport's fault, never from its text.
enum class FailureClass {
    headerRefused,    // the host cannot read this request-header version
    timedOut,         // no answer in time; the connection stands
    deadlineExceeded, // gRPC gave up waiting: no answer, and the connection is in doubt
    transient,        // turned away while too many calls waited, or cancelled by its caller
    connectionLost,   // the connection, and the registration with it, is gone
    other,            // says nothing about the connection
};

// Rethrows the stored exception to get its type back, so `failure` must not be null. Anything but
// a PTSLError ends as `other`, which leaves the registration alone.
FailureClass classify(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const PTSLError& error) {
        switch (error.kind()) {
        case PTSLError::Case::protocolVersionMismatch:
            return FailureClass::headerRefused;
        case PTSLError::Case::timeout:
            return FailureClass::timedOut;
        case PTSLError::Case::notConnected:
            return FailureClass::connectionLost;
        case PTSLError::Case::connectionFailed:
            // connectionFailed alone does not tell whether the registration survived; the fault
            // does. Without a specific fault the connection is taken as lost.
            switch (error.fault()) {
            case PTSLError::Fault::tooManyWaiters:
            case PTSLError::Fault::cancelled:
                return FailureClass::transient;
            case PTSLError::Fault::deadlineExceeded:
                return FailureClass::deadlineExceeded;
            case PTSLError::Fault::unspecified:
                return FailureClass::connectionLost;
            }
            return FailureClass::connectionLost;
        case PTSLError::Case::commandFailed:
        case PTSLError::Case::noOpenSession:
            return FailureClass::other;
        }
    } catch (...) {
    }
    return FailureClass::other;
}

// Whether registration moves on to the next header version after a failure with `candidate`.
bool triesNextCandidate(FailureClass failure, const PTSLHeaderVersion& candidate)
{
    // A refused header is a clear answer about the format, so the next one is worth trying
    // whichever candidate was refused.
    if (failure == FailureClass::headerRefused) {
        return true;
    }
    // A host that cannot read the newest header may leave the request unanswered.
    return candidate == PTSLHeaderVersion::v2025_10
           && (failure == FailureClass::timedOut || failure == FailureClass::deadlineExceeded);
}

// Puts the current version first, because it is the likeliest to work, and drops repeats so that
// no format is tried twice. Starting from version 4 the order is 4, 5, then v2025_10.
std::vector<PTSLHeaderVersion> headerCandidates(const PTSLHeaderVersion& current)
{
    std::vector<PTSLHeaderVersion> candidates;
    const auto add = [&](const PTSLHeaderVersion& version) {
        if (std::find(candidates.begin(), candidates.end(), version) == candidates.end()) {
            candidates.push_back(version);
        }
    };
    add(current);
    add(PTSLHeaderVersion{5, std::nullopt, std::nullopt});
    add(PTSLHeaderVersion{4, std::nullopt, std::nullopt});
    add(PTSLHeaderVersion::v2025_10);
    return candidates;
}

} // namespace

namespace PTSLResponseError {

bool mentionsVersionMismatch(const std::vector<PTSLCommandError>& errors)
{
    // Looks at the error type, not the message, and ignores case.
    return anyEntry(errors, &PTSLCommandError::commandErrorType,
                    [](const std::string& type) { return containsIgnoringCase(type, "SDK_VersionMismatch"); });
}

bool mentionsRegisterConnection(const std::vector<PTSLCommandError>& errors)
{
    // Here the message is searched: a refusal that tells the caller to use RegisterConnection is
    // taken to mean that the connection id is unknown.
    return anyEntry(errors, &PTSLCommandError::commandErrorMessage,
                    [](const std::string& message) { return containsIgnoringCase(message, "RegisterConnection"); });
}

bool mentionsNoOpenedSession(const std::vector<PTSLCommandError>& errors)
{
    return anyEntry(errors, &PTSLCommandError::commandErrorType,
                    [](const std::string& type) { return contains(type, PTSLError::noOpenSessionErrorType); });
}

} // namespace PTSLResponseError

// Sends nothing; registration waits for connect(). The object must be owned by a shared_ptr before
// a coroutine starts, since they call shared_from_this().
PTSLConnection::PTSLConnection(std::string host, std::int64_t port, std::shared_ptr<PTSLTransport> transport,
                               std::string label, PTSLHeaderVersion headerVersion, sk::Sleeper& sleeper)
    : host_(std::move(host))
    , port_(port)
    , transport_(std::move(transport))
    , label_(std::move(label))
    , sleeper_(sleeper)
    , headerVersion_(std::move(headerVersion))
{
}

bool PTSLConnection::hostIsAtLeast2025_06() const
{
    // An unknown version counts as older, so callers get false until a handshake has learnt the
    // version, and again after adoptNewHost().
    return hostVersion_.has_value() && *hostVersion_ >= PTSLVersion::v2025_06;
}

void PTSLConnection::close()
{
    // Final, as a requested stop cannot be withdrawn. Calls that wait on the transport notice it
    // when they resume and reach throwIfClosed().
    closing_.request_stop();
}

void PTSLConnection::throwIfClosed() const
{
    if (isClosed()) {
        throw sk::CancellationError();
    }
}

PTSLError PTSLConnection::malformedReplyBody(const std::exception& decodingError)
{
    // A DecodingError offers its own description; other exceptions give only what(). Both become
    // commandFailed, so callers of a decode deal with a single error type.
    const auto* coding = dynamic_cast<const sk::coding::DecodingError*>(&decodingError);
    const std::string description = coding != nullptr ? coding->description() : std::string(decodingError.what());
    return PTSLError::commandFailed("Malformed PTSL response body: " + description);
}

void PTSLConnection::adoptNewHost(std::optional<std::string> proToolsVersion)
{
    const std::optional<std::string_view> versionText =
        proToolsVersion ? std::optional<std::string_view>(*proToolsVersion) : std::nullopt;
    // With no version text the choice is left to selectFor(). The result is only a first
    // candidate: registration moves on if the host refuses it.
    headerVersion_ = PTSLHeaderVersion::selectFor(versionText);
    // What reached the process before is no way to the new one: its calls go over a new connection.
    transport_->renewConnection();
    // The empty id makes the next connect() register again, and the cleared probe flag makes that
    // handshake ask for the version anew. Leaving either would carry the old host's state over to
    // the new one.
    sessionId_.clear();
    hostVersion_.reset();
    hostVersionProbed_ = false;
    hostWantsTimelineRolls_ = false;
    ptslLogger().info("PTSL [", pub(label_), "] new Pro Tools host ", pub(proToolsVersion.value_or("unknown")),
                      " → header ", pub(headerVersion_.major), "/", pub(headerVersion_.minor.value_or(0)), "/",
                      pub(headerVersion_.revision.value_or(0)), ", host version to be re-detected");
}

// --- registration ---

QCoro::Task<void> PTSLConnection::connect(std::string companyName, std::string applicationName)
{
    // Keeps the connection alive across the await even if the client that started the call is
    // destroyed meanwhile.
    const std::shared_ptr<PTSLConnection> self = shared_from_this();
    throwIfClosed();
    // An id already held ends the call without traffic. The names passed in are then ignored, as
    // they are when a running handshake is joined.
    if (!sessionId_.empty()) {
        ptslLogger().debug("PTSL connect [", pub(label_), "] → reusing connectionId=", priv(sessionId_));
        co_return;
    }
    if (handshake_) {
        ptslLogger().debug("PTSL connect [", pub(label_), "] → joining the handshake already on the wire");
    } else {
        // Stored before anything else runs, so later callers join this one handshake.
        handshake_ = sk::TaskHandle<void>::start([self, companyName, applicationName](std::stop_token) {
            // runHandshake takes its arguments by value, so its frame does not depend on this
            // lambda's captures.
            return runHandshake(self, companyName, applicationName);
        });
    }
    // A local copy, because runHandshake clears handshake_ before the waiting callers get their
    // result.
    const sk::TaskHandle<void> handshake = handshake_;
    co_await handshake.value();
    throwIfClosed();
}

QCoro::Task<void> PTSLConnection::runHandshake(std::shared_ptr<PTSLConnection> self, std::string companyName,
                                               std::string applicationName)
{
    std::exception_ptr failure;
    try {
        co_await self->registerConnection(std::move(companyName), std::move(applicationName));
    } catch (...) {
        failure = std::current_exception();
    }
    // Cleared after success and failure alike. A failed handshake left here would be joined by
    // later callers, who would get the old error instead of a new attempt.
    self->handshake_ = {};
    if (failure) {
        std::rethrow_exception(failure);
    }
}

QCoro::Task<void> PTSLConnection::registerConnection(std::string companyName, std::string applicationName)
{
    const std::shared_ptr<PTSLConnection> self = shared_from_this();
    throwIfClosed();
    // Remembered before the first request, since reregisterAndResend() needs them later. They stay
    // set even when this registration fails.
    registeredCompanyName_ = companyName;
    registeredApplicationName_ = applicationName;

    // Taken before the loop, which overwrites headerVersion_ with each candidate.
    const std::vector<PTSLHeaderVersion> candidates = headerCandidates(headerVersion_);
    const std::optional<BodyConnection> body(BodyConnection{companyName, applicationName});
    std::optional<PTSLResponse> response;
    for (std::size_t i = 0; i < candidates.size() && !response; ++i) {
        const PTSLHeaderVersion& candidate = candidates[i];
        // sendEncoded() copies headerVersion_ into the request, so it has to be set before the
        // send. The accepted version then stays in force for later commands.
        headerVersion_ = candidate;
        ptslLogger().debug("PTSL connect [", pub(label_), "] → ", priv(host_), ":", priv(port_),
                           " header=", pub(candidate.major), "/", pub(candidate.minor.value_or(0)), "/",
                           pub(candidate.revision.value_or(0)));
        std::exception_ptr failure;
        SendOptions options;
        // Keeps sendEncoded() from answering a refusal with connect(), which would join this very
        // handshake and wait for itself.
        options.insideHandshake = true;
        options.stop = callStop_;
        Encode encode = [body] { return encodeBody(body); };
        try {
            response = co_await sendEncoded(PTSLCommand::registerConnection, std::move(encode), std::move(options));
        } catch (...) {
            failure = std::current_exception();
        }
        // Checked before the failure is looked at, so closing ends the handshake with
        // CancellationError and no further candidate is tried.
        throwIfClosed();
        if (!failure) {
            break;
        }
        // Failures that do not point at the header end the search at once; a lost connection, for
        // example, is not retried with another format.
        if (!triesNextCandidate(classify(failure), candidate)) {
            std::rethrow_exception(failure);
        }
        ptslLogger().info("PTSL registration did not accept header version ", pub(candidate.major),
                          " — trying the next supported format");
        // The last candidate has failed too, so its error is the one reported. This also
        // guarantees that `response` holds a value once the loop is left.
        if (i + 1 == candidates.size()) {
            std::rethrow_exception(failure);
        }
    }

    try {
        const Reply reply = decodeReply<Reply>(*response);
        if (reply.session_id) {
            sessionId_ = *reply.session_id;
        }
    } catch (const PTSLError&) {
        // An unreadable reply leaves the connection id as it was.
    }
    ptslLogger().debug("PTSL registered [", pub(label_), "] → connectionId=", priv(sessionId_));
    co_await learnHostVersion(std::move(*response));
    throwIfClosed();
}

QCoro::Task<void> PTSLConnection::learnHostVersion(PTSLResponse registration)
{
    const std::shared_ptr<PTSLConnection> self = shared_from_this();
    // This host has been asked before. A re-registration only fills in a version that is still
    // unknown, and costs no second GetPTSLVersion.
    if (hostVersionProbed_) {
        if (!hostVersion_) {
            hostVersion_ = registration.hostVersion;
        }
        co_return;
    }
    // Stays true when the query fails for a reason other than a stop, so a host that cannot answer
    // is not asked again at each re-registration.
    hostVersionProbed_ = true;
    hostVersion_ = registration.hostVersion;
    // The extra request is made only if the registration reply carried no version.
    if (!hostVersion_) {
        SendOptions options;
        options.insideHandshake = true;
        options.stop = callStop_;
        // Copied because `options` is moved into the send, while the handler below still needs the
        // token.
        const std::stop_token stop = options.stop;
        Encode encode = [] { return encodeBody(std::optional<Empty>()); };
        try {
            const PTSLResponse reply =
                co_await sendEncoded(PTSLCommand::getPTSLVersion, std::move(encode), std::move(options));
            if (const std::optional<PTSLVersion> version = decodeReply<PTSLVersionReply>(reply).hostVersion()) {
                hostVersion_ = version;
            }
        } catch (const sk::CancellationError&) {
            // Comes from a closed connection and must reach the caller; the general handler below
            // could take it for a host without the command.
            throw;
        } catch (...) {
            // The token is asked rather than the error, since a stopped call and an unsupported
            // command both arrive here as failures. Closing is checked first, so it is reported as
            // CancellationError.
            if (stop.stop_requested()) {
                throwIfClosed();
                // Stopped, not answered: the version is still to be learnt, so the next connect()
                // runs the whole handshake again instead of keeping a half-made registration.
                hostVersionProbed_ = false;
                sessionId_.clear();
                throw;
            }
            // An older host without GetPTSLVersion, or an unreadable answer: the version stays unknown.
        }
        throwIfClosed();
    }
    const std::string hostText = hostVersion_ ? hostVersion_->description() : std::string(unknownHostVersionText);
    ptslLogger().info("PTSL host version [", pub(label_), "] → ", pub(hostText), ", client ",
                      pub(PTSLVersion::v2025_10.description()));
}

// --- the send routine ---

QCoro::Task<PTSLResponse> PTSLConnection::sendEmptyBody(PTSLCommand command)
{
    return send(command, std::optional<Empty>());
}

// Sends one command and triages the outcome in a fixed order: closed connection, transport
// failure, error payload, reply status. It returns only replies that count as success; everything
// else is thrown, or resent once through reregisterAndResend().
QCoro::Task<PTSLResponse> PTSLConnection::sendEncoded(PTSLCommand command, Encode encode, SendOptions options)
{
    const std::shared_ptr<PTSLConnection> self = shared_from_this();
    throwIfClosed();
    // Each send takes a new number, resends included. If the counter is 7, a refused command goes
    // out as 8, a registration accepted at the first try as 9 and, with no version query needed,
    // the resend as 10.
    ++taskCounter_;
    // Warnings belong to the latest send only, so a caller has to read them before the next
    // command starts.
    warningsOfLastCommand_.clear();
    std::string bodyJSON = encode();
    // Kept so that a late failure can be matched to the id this request used; sessionId_ may have
    // changed by the time the reply arrives.
    const std::string connectionId = sessionId_;
    PTSLRequest request{taskCounter_, command, connectionId, std::move(bodyJSON), headerVersion_};

    std::optional<PTSLResponse> answer;
    std::exception_ptr failure;
    try {
        answer = co_await transport_->send(std::move(request), options.stop);
    } catch (...) {
        failure = std::current_exception();
    }
    // Whatever came back, a closed connection ends the call here.
    throwIfClosed();
    if (failure) {
        // Updates the registration before the error leaves, so a caller that reacts by calling
        // connect() already finds the stale id gone.
        noteTransportFailure(command, connectionId, failure);
        std::rethrow_exception(failure);
    }

    const PTSLResponse& response = *answer;
    const std::string_view name = rawValue(command);
    // A missing payload and an empty one are treated alike; both go straight to the status check.
    const std::string payload = response.errorJSON.value_or(std::string());
    bool tolerated = false;
    if (!payload.empty()) {
        const std::optional<std::vector<PTSLCommandError>> errors = PTSLResponseError::parse(payload);
        // Without readable entries there is nothing to classify, so the raw payload is turned into
        // the message and the command fails.
        if (!errors) {
            ptslLogger().error("PTSL ", pub(name), ": undecodable error payload: ", pub(payload));
            throw PTSLError::commandFailed(ProToolsImportErrors::userMessage(payload));
        }
        // Also true for an empty list, which then logs nothing and leaves the verdict to the reply
        // status. One entry that is neither warning nor information sends the whole list on to the
        // checks below.
        if (std::all_of(errors->begin(), errors->end(), isTolerable)) {
            if (!errors->empty()) {
                for (const PTSLCommandError& entry : *errors) {
                    if (entry.commandErrorMessage) {
                        warningsOfLastCommand_.push_back(*entry.commandErrorMessage);
                    }
                }
                ptslLogger().info("PTSL ", pub(name), " note (non-fatal): ", pub(payload));
            }
        } else if (options.tolerate && options.tolerate(*errors)) {
            ptslLogger().info("PTSL ", pub(name), " tolerated: ", pub(payload));
            // The caller has accepted this refusal as success, so the failing status that may come
            // with it is ignored below. Warnings get no such pass.
            tolerated = true;
        } else {
            // Tested first and given its own error kind, because registration goes on to the next
            // header version only when it sees that kind.
            if (PTSLResponseError::mentionsVersionMismatch(*errors)) {
                std::string text(defaultVersionMismatchText);
                for (const PTSLCommandError& entry : *errors) {
                    if (entry.commandErrorMessage) {
                        // The first entry that has a message supplies the text; the default stays
                        // when none has one.
                        text = *entry.commandErrorMessage;
                        break;
                    }
                }
                throw PTSLError::protocolVersionMismatch(std::move(text));
            }
            if (PTSLResponseError::mentionsRegisterConnection(*errors)) {
                // Pro Tools has forgotten this connection: whatever happens next, it is stale.
                forgetConnection(connectionId);
                // No reason against a retry means the command is resent. Otherwise the reason is
                // logged and control falls through to the throws below.
                const std::optional<std::string> refusal = retryRefusal(command, options);
                if (!refusal) {
                    co_return co_await reregisterAndResend(command, std::move(encode), std::move(options));
                }
                ptslLogger().error("PTSL ", pub(name), " [", pub(label_),
                                   "]: Pro Tools does not know this connection and it will not be retried here (",
                                   pub(*refusal),
                                   ") — the stale registration is dropped so the next connect() re-registers");
            }
            if (PTSLResponseError::mentionsNoOpenedSession(*errors)) {
                throw PTSLError::noOpenSession(std::string(PTSLError::noOpenSessionMessage));
            }
            throw PTSLError::commandFailed(ProToolsImportErrors::userMessage(payload));
        }
    }
    // Catches failures that the entries did not explain. A reply with only warnings but a failed
    // status still throws, with "warnings-only error payload" in its message.
    if (!tolerated && response.status && isFailure(*response.status)) {
        const char* ending = payload.empty() ? "no error payload" : "warnings-only error payload";
        throw PTSLError::commandFailed("PTSL " + std::string(name) + " failed (status "
                                       + std::string(rawValue(*response.status)) + ") with " + ending);
    }
    co_return std::move(*answer);
}

// Decides only whether the registration is kept; the caller rethrows the failure itself.
void PTSLConnection::noteTransportFailure(PTSLCommand command, const std::string& connectionId,
                                          const std::exception_ptr& failure)
{
    switch (classify(failure)) {
    case FailureClass::transient:
        // The request was turned away or cancelled, which says nothing against the session id, so
        // the next command can use it without a new handshake.
        ptslLogger().error("PTSL ", pub(rawValue(command)), ": transient connection failure (",
                           pub(sk::describe(failure)), ") — registration kept");
        break;
    case FailureClass::connectionLost:
    case FailureClass::deadlineExceeded:
        // A passed deadline is handled like a lost connection: registering again costs one
        // handshake, while keeping a dead id would make later commands fail.
        forgetConnection(connectionId);
        break;
    case FailureClass::headerRefused:
    case FailureClass::timedOut:
    case FailureClass::other:
        // Nothing here says the registration is gone.
        break;
    }
}

void PTSLConnection::forgetConnection(const std::string& connectionId)
{
    // Drops the id only if it is still the one the failed request used. When a call sent under id
    // A fails after a new handshake has stored id B, B stays.
    if (sessionId_ == connectionId) {
        sessionId_.clear();
    }
}

// Answers why a refused command must not be resent, or none if it may be. The text goes to the log
// only.
std::optional<std::string> PTSLConnection::retryRefusal(PTSLCommand command, const SendOptions& options) const
{
    // Set to false for the resend, which limits a command to one retry even if Pro Tools refuses
    // the new registration as well. A caller of send() can also rule out the retry from the start.
    if (!options.allowRetry) {
        return "the retry after re-registering was refused too";
    }
    // A retry here would wait for the handshake that is itself waiting for this command.
    if (options.insideHandshake) {
        return "the refusal came from inside the handshake itself";
    }
    if (command == PTSLCommand::registerConnection || command == PTSLCommand::pollEvents) {
        return std::string(rawValue(command)) + " is excluded from the retry";
    }
    // Both names are set by the first registration attempt. reregisterAndResend() dereferences
    // them without a check, so this test has to come before it.
    if (!registeredCompanyName_ || !registeredApplicationName_) {
        return "no registration identity is known yet (perform before any connect)";
    }
    return std::nullopt;
}

// Runs after the refused id has been forgotten. If another call has stored a new id by then,
// connect() returns at once and only the resend is left to do.
QCoro::Task<PTSLResponse> PTSLConnection::reregisterAndResend(PTSLCommand command, Encode encode, SendOptions options)
{
    const std::shared_ptr<PTSLConnection> self = shared_from_this();
    const std::string_view name = rawValue(command);
    ptslLogger().error("PTSL ", pub(name), " [", pub(label_),
                       "]: Pro Tools does not know this connection — re-registering and retrying ", pub(name), " once");
    // Copied before the await, as registration assigns these members again while it runs.
    const std::string companyName = *registeredCompanyName_;
    const std::string applicationName = *registeredApplicationName_;
    std::exception_ptr failure;
    try {
        // A handshake already running (this command may have been refused while it was) is
        // joined, not repeated.
        co_await connect(companyName, applicationName);
    } catch (...) {
        failure = std::current_exception();
    }
    throwIfClosed();
    // The command is not resent without a registration; its caller gets the handshake's error
    // instead of the original refusal.
    if (failure) {
        ptslLogger().error("PTSL ", pub(name), ": re-registration FAILED (", pub(sk::describe(failure)),
                           ") — the registration stays dropped for the next connect()");
        std::rethrow_exception(failure);
    }
    // The caller's tolerance and stop stay in `options`, so the resend is judged and cancelled
    // just like the first attempt.
    options.allowRetry = false;
    // Builds a new request: the body is encoded again, and the session id and header version are
    // those the handshake left.
    PTSLResponse response = co_await sendEncoded(command, std::move(encode), std::move(options));
    throwIfClosed();
    ptslLogger().info("PTSL ", pub(name), " [", pub(label_),
                      "] succeeded after re-registering → connectionId=", priv(sessionId_));
    co_return response;
}

// An ordinary function, not a coroutine, so a closed connection throws here and not at a later
// await. It does not register first: the request carries whatever session id is held now.
PTSLResponseStream PTSLConnection::openEventPoll()
{
    throwIfClosed();
    ++taskCounter_;
    // Goes straight to the transport's stream with an empty body, past the triage in
    // sendEncoded(). It passes no stop and leaves the last command's warnings untouched.
    PTSLRequest request{taskCounter_, PTSLCommand::pollEvents, sessionId_, std::string(), headerVersion_};
    return transport_->stream(std::move(request));
}

} // namespace ptk

#include <VeltoProToolsKit/client/GRPCPTSLClient.h>

#include <VeltoProToolsKit/bodies/BodyConventions.h>
#include <VeltoProToolsKit/client/PTSLError.h>
#include <VeltoProToolsKit/client/PTSLLogger.h>

#include <SystemKit/coding/CodingError.h>
#include <SystemKit/errors/Describe.h>
#include <SystemKit/text/Text.h>

#include <algorithm>
#include <array>
#include <utility>

namespace ptk {
namespace {

using sk::log::priv;
using sk::log::pub;

// Failures of the exchange that come and go without the connection being lost: a call turned
// away while too many wait for the connection, and a call its caller cancelled.
constexpr std::array<std::string_view, 3> transientMarkers{"tooManyWaiters", "was cancelled by the client",
                                                           "CANCELLED"};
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

template <class Field, class Test>
bool anyEntry(const std::vector<PTSLCommandError>& errors, Field field, Test test)
{
    return std::any_of(errors.begin(), errors.end(), [&](const PTSLCommandError& entry) {
        const std::optional<std::string>& value = entry.*field;
        return value.has_value() && test(*value);
    });
}

// Warnings and informational entries do not fail a command.
bool isTolerable(const PTSLCommandError& entry)
{
    return entry.isWarning == true || (entry.commandErrorType && contains(*entry.commandErrorType, "PT_Info"));
}


// Whether registration moves on to the next header version after `error` with `candidate`.
bool triesNextCandidate(const PTSLError& error, const PTSLHeaderVersion& candidate)
{
    if (error.kind() == PTSLError::Case::protocolVersionMismatch) {
        return true;
    }
    if (!(candidate == PTSLHeaderVersion::v2025_10)) {
        return false;
    }
    // A host that cannot read the newest header may leave the request unanswered.
    return error.kind() == PTSLError::Case::timeout
        || (error.kind() == PTSLError::Case::connectionFailed && containsIgnoringCase(error.text(), "deadline"));
}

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

// Keeps `flag` set for the lifetime of the guard, however the scope is left.
class FlagGuard {
public:
    explicit FlagGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagGuard() { flag_ = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& flag_;
};

} // namespace

namespace PTSLResponseError {

bool mentionsVersionMismatch(const std::vector<PTSLCommandError>& errors)
{
    return anyEntry(errors, &PTSLCommandError::commandErrorType,
                    [](const std::string& type) { return containsIgnoringCase(type, "SDK_VersionMismatch"); });
}

bool mentionsRegisterConnection(const std::vector<PTSLCommandError>& errors)
{
    return anyEntry(errors, &PTSLCommandError::commandErrorMessage,
                    [](const std::string& message) { return containsIgnoringCase(message, "RegisterConnection"); });
}

bool mentionsNoOpenedSession(const std::vector<PTSLCommandError>& errors)
{
    return anyEntry(errors, &PTSLCommandError::commandErrorType,
                    [](const std::string& type) { return contains(type, PTSLError::noOpenSessionErrorType); });
}

} // namespace PTSLResponseError

GRPCPTSLClient::GRPCPTSLClient(std::string host, std::int64_t port, std::shared_ptr<PTSLTransport> transport,
                               std::string label, PTSLHeaderVersion headerVersion, sk::Sleeper& sleeper)
    : host_(std::move(host)), port_(port), transport_(std::move(transport)), label_(std::move(label)),
      headerVersion_(std::move(headerVersion)), sleeper_(sleeper), life_(static_cast<void*>(this), [](void*) {})
{
}

// A handshake still in flight is left to run; it finds the client gone and does nothing.
GRPCPTSLClient::~GRPCPTSLClient() = default;

void GRPCPTSLClient::adoptNewHost(std::optional<std::string> proToolsVersion)
{
    const std::optional<std::string_view> versionText =
        proToolsVersion ? std::optional<std::string_view>(*proToolsVersion) : std::nullopt;
    headerVersion_ = PTSLHeaderVersion::selectFor(versionText);
    sessionId_.clear();
    hostVersion_.reset();
    hostVersionProbed_ = false;
    hostWantsTimelineRolls_ = false;
    ptslLogger().info("PTSL [", pub(label_), "] new Pro Tools host ", pub(proToolsVersion.value_or("unknown")),
                      " → header ", pub(headerVersion_.major), "/", pub(headerVersion_.minor.value_or(0)), "/",
                      pub(headerVersion_.revision.value_or(0)), ", host version to be re-detected");
}

bool GRPCPTSLClient::hostIsAtLeast2025_06() const
{
    return hostVersion_.has_value() && *hostVersion_ >= PTSLVersion::v2025_06;
}

QCoro::Task<void> GRPCPTSLClient::detectHostVersion()
{
    // Registration learns the host version; nothing is left to detect.
    co_return;
}

PTSLError GRPCPTSLClient::malformedReplyBody(const std::exception& decodingError)
{
    const auto* coding = dynamic_cast<const sk::coding::DecodingError*>(&decodingError);
    const std::string description = coding != nullptr ? coding->description() : std::string(decodingError.what());
    return PTSLError::commandFailed("Malformed PTSL response body: " + description);
}

// --- connection and registration ---

QCoro::Task<void> GRPCPTSLClient::connect(std::string companyName, std::string applicationName)
{
    if (!sessionId_.empty()) {
        ptslLogger().debug("PTSL connect [", pub(label_), "] → reusing connectionId=", priv(sessionId_));
        co_return;
    }
    if (handshake_) {
        ptslLogger().debug("PTSL connect [", pub(label_), "] → joining the handshake already on the wire");
    } else {
        // Stored before anything else runs, so later callers join this one handshake.
        handshake_ = sk::TaskHandle<void>::start(
            [ref = WeakRef(*this), companyName, applicationName](std::stop_token) -> QCoro::Task<void> {
                GRPCPTSLClient* client = ref.get();
                if (client == nullptr) {
                    co_return;
                }
                std::exception_ptr failure;
                try {
                    co_await client->registerConnection(companyName, applicationName);
                } catch (...) {
                    failure = std::current_exception();
                }
                if (GRPCPTSLClient* still = ref.get()) {
                    still->handshake_ = {};
                }
                if (failure) {
                    std::rethrow_exception(failure);
                }
            });
    }
    const sk::TaskHandle<void> handshake = handshake_;
    co_await handshake.value();
}

QCoro::Task<void> GRPCPTSLClient::registerConnection(std::string companyName, std::string applicationName)
{
    registeredCompanyName_ = companyName;
    registeredApplicationName_ = applicationName;
    const FlagGuard registering(registering_);

    const std::vector<PTSLHeaderVersion> candidates = headerCandidates(headerVersion_);
    const std::optional<BodyConnection> body(BodyConnection{companyName, applicationName});
    std::optional<PTSLResponse> response;
    for (std::size_t i = 0; i < candidates.size() && !response; ++i) {
        const PTSLHeaderVersion& candidate = candidates[i];
        headerVersion_ = candidate;
        ptslLogger().debug("PTSL connect [", pub(label_), "] → ", priv(host_), ":", priv(port_), " header=",
                           pub(candidate.major), "/", pub(candidate.minor.value_or(0)), "/",
                           pub(candidate.revision.value_or(0)));
        std::exception_ptr failure;
        try {
            response = co_await send(PTSLCommand::registerConnection, body);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure) {
            break;
        }
        try {
            std::rethrow_exception(failure);
        } catch (const PTSLError& error) {
            if (!triesNextCandidate(error, candidate)) {
                throw;
            }
        }
        ptslLogger().info("PTSL registration did not accept header version ", pub(candidate.major),
                          " — trying the next supported format");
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
}

QCoro::Task<void> GRPCPTSLClient::learnHostVersion(PTSLResponse registration)
{
    if (hostVersionProbed_) {
        if (!hostVersion_) {
            hostVersion_ = registration.hostVersion;
        }
        co_return;
    }
    hostVersionProbed_ = true;
    hostVersion_ = registration.hostVersion;
    if (!hostVersion_) {
        try {
            const PTSLResponse reply = co_await sendEmptyBody(PTSLCommand::getPTSLVersion);
            if (const std::optional<PTSLVersion> version = decodeReply<PTSLVersionReply>(reply).hostVersion()) {
                hostVersion_ = version;
            }
        } catch (...) {
            // An older host without GetPTSLVersion, or an unreadable answer: the version stays unknown.
        }
    }
    const std::string hostText = hostVersion_ ? hostVersion_->description() : std::string(unknownHostVersionText);
    ptslLogger().info("PTSL host version [", pub(label_), "] → ", pub(hostText), ", client ",
                      pub(PTSLVersion::v2025_10.description()));
}

// --- the send routine ---

QCoro::Task<PTSLResponse> GRPCPTSLClient::sendEmptyBody(PTSLCommand command)
{
    return send(command, std::optional<Empty>());
}

QCoro::Task<PTSLResponse> GRPCPTSLClient::sendEncoded(PTSLCommand command, std::function<std::string()> encode,
                                                      Tolerate tolerate, bool allowRetry)
{
    ++taskCounter_;
    warningsOfLastCommand_.clear();
    std::string bodyJSON = encode();
    PTSLRequest request{taskCounter_, command, sessionId_, std::move(bodyJSON), headerVersion_};

    const std::shared_ptr<PTSLTransport> transport = transport_;
    std::optional<PTSLResponse> answer;
    std::exception_ptr failure;
    try {
        answer = co_await transport->send(std::move(request));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        noteTransportFailure(command, failure);
        std::rethrow_exception(failure);
    }

    const PTSLResponse& response = *answer;
    const std::string_view name = rawValue(command);
    const std::string payload = response.errorJSON.value_or(std::string());
    bool tolerated = false;
    if (!payload.empty()) {
        const std::optional<std::vector<PTSLCommandError>> errors = PTSLResponseError::parse(payload);
        if (!errors) {
            ptslLogger().error("PTSL ", pub(name), ": undecodable error payload: ", pub(payload));
            throw PTSLError::commandFailed(ProToolsImportErrors::userMessage(payload));
        }
        if (std::all_of(errors->begin(), errors->end(), isTolerable)) {
            if (!errors->empty()) {
                for (const PTSLCommandError& entry : *errors) {
                    if (entry.commandErrorMessage) {
                        warningsOfLastCommand_.push_back(*entry.commandErrorMessage);
                    }
                }
                ptslLogger().info("PTSL ", pub(name), " note (non-fatal): ", pub(payload));
            }
        } else if (tolerate && tolerate(*errors)) {
            ptslLogger().info("PTSL ", pub(name), " tolerated: ", pub(payload));
            tolerated = true;
        } else {
            if (PTSLResponseError::mentionsVersionMismatch(*errors)) {
                std::string text(defaultVersionMismatchText);
                for (const PTSLCommandError& entry : *errors) {
                    if (entry.commandErrorMessage) {
                        text = *entry.commandErrorMessage;
                        break;
                    }
                }
                throw PTSLError::protocolVersionMismatch(std::move(text));
            }
            if (PTSLResponseError::mentionsRegisterConnection(*errors)) {
                // Pro Tools has forgotten this connection: whatever happens next, it is stale.
                sessionId_.clear();
                const std::optional<std::string> refusal = retryRefusal(command, allowRetry);
                if (!refusal) {
                    co_return co_await reregisterAndResend(command, std::move(encode), std::move(tolerate));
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
    if (!tolerated && response.status && isFailure(*response.status)) {
        const char* ending = payload.empty() ? "no error payload" : "warnings-only error payload";
        throw PTSLError::commandFailed("PTSL " + std::string(name) + " failed (status "
                                       + std::string(rawValue(*response.status)) + ") with " + ending);
    }
    co_return std::move(*answer);
}

void GRPCPTSLClient::noteTransportFailure(PTSLCommand command, const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const PTSLError& error) {
        if (error.kind() == PTSLError::Case::notConnected) {
            sessionId_.clear();
        } else if (error.kind() == PTSLError::Case::connectionFailed) {
            const bool transient = std::any_of(transientMarkers.begin(), transientMarkers.end(),
                                               [&](std::string_view marker) {
                                                   return containsIgnoringCase(error.text(), marker);
                                               });
            if (transient) {
                ptslLogger().error("PTSL ", pub(rawValue(command)), ": transient connection failure (",
                                   pub(error.text()), ") — registration kept");
            } else {
                sessionId_.clear();
            }
        }
    } catch (...) {
        // Other failures say nothing about the registration.
    }
}

std::optional<std::string> GRPCPTSLClient::retryRefusal(PTSLCommand command, bool allowRetry) const
{
    if (!allowRetry) {
        return "the retry after re-registering was refused too";
    }
    if (registering_) {
        return "the refusal came from inside the handshake itself";
    }
    if (command == PTSLCommand::registerConnection || command == PTSLCommand::pollEvents) {
        return std::string(rawValue(command)) + " is excluded from the retry";
    }
    if (!registeredCompanyName_ || !registeredApplicationName_) {
        return "no registration identity is known yet (perform before any connect)";
    }
    return std::nullopt;
}

QCoro::Task<PTSLResponse> GRPCPTSLClient::reregisterAndResend(PTSLCommand command, std::function<std::string()> encode,
                                                              Tolerate tolerate)
{
    const std::string_view name = rawValue(command);
    ptslLogger().error("PTSL ", pub(name), " [", pub(label_),
                       "]: Pro Tools does not know this connection — re-registering and retrying ", pub(name),
                       " once");
    const std::string companyName = *registeredCompanyName_;
    const std::string applicationName = *registeredApplicationName_;
    std::exception_ptr failure;
    try {
        co_await connect(companyName, applicationName);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        ptslLogger().error("PTSL ", pub(name), ": re-registration FAILED (", pub(sk::describe(failure)),
                           ") — the registration stays dropped for the next connect()");
        std::rethrow_exception(failure);
    }
    PTSLResponse response = co_await sendEncoded(command, std::move(encode), std::move(tolerate), false);
    ptslLogger().info("PTSL ", pub(name), " [", pub(label_), "] succeeded after re-registering → connectionId=",
                      priv(sessionId_));
    co_return response;
}

} // namespace ptk

#pragma once

// The connection half of the PTSL client: registration, the one send routine with its reply
// triage and single re-registration retry, and the state both keep. The client owns it through
// a shared pointer and so does every coroutine that works with it, so it outlives whichever of
// them ends last; the client's destructor closes it.
//
// The rule, for every coroutine of the client: hold the connection, never the client. The
// connection checks after each of its own awaits whether it was closed meanwhile, and ends the
// call with sk::CancellationError; an operation awaits only the connection, so it resumes only
// while the connection is open, and passes a cancellation on instead of swallowing it. Waits that
// may last (the event poll, the poller's sleeps) also stop on closing(), so a closed connection
// does not linger until a reply that may never come.

#include <VeltoProToolsKit/client/BodyEncoding.h>
#include <VeltoProToolsKit/client/PTSLEnvelope.h>
#include <VeltoProToolsKit/client/PTSLError.h>
#include <VeltoProToolsKit/client/PTSLVersion.h>
#include <VeltoProToolsKit/transport/PTSLTransport.h>

#include <SystemKit/concurrency/TaskHandle.h>
#include <SystemKit/time/Sleeper.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace ptk {

// The tests of a decoded error payload that the reply triage makes; each is true as soon as
// one entry matches, and an entry without the examined field never matches.
namespace PTSLResponseError {
bool mentionsVersionMismatch(const std::vector<PTSLCommandError>& errors);    // type, any case
bool mentionsRegisterConnection(const std::vector<PTSLCommandError>& errors); // message, any case
bool mentionsNoOpenedSession(const std::vector<PTSLCommandError>& errors);    // type, exact case
} // namespace PTSLResponseError

class PTSLConnection final : public std::enable_shared_from_this<PTSLConnection> {
public:
    using Tolerate = std::function<bool(const std::vector<PTSLCommandError>&)>;
    using Encode = std::function<std::string()>;

    // How one send is made. A send of the handshake itself is never answered by re-registering:
    // the handshake is what would re-register.
    struct SendOptions {
        Tolerate tolerate;
        bool allowRetry = true;
        bool insideHandshake = false;
        // Cancels the exchange (and the re-registration and resend it may lead to).
        std::stop_token stop;
    };

    PTSLConnection(std::string host, std::int64_t port, std::shared_ptr<PTSLTransport> transport, std::string label,
                   PTSLHeaderVersion headerVersion, sk::Sleeper& sleeper);

    // --- state ---
    const std::string& label() const { return label_; }
    const std::string& sessionId() const { return sessionId_; }
    const PTSLHeaderVersion& headerVersion() const { return headerVersion_; }
    const std::optional<PTSLVersion>& hostVersion() const { return hostVersion_; }
    bool hostIsAtLeast2025_06() const;
    bool hostWantsTimelineRolls() const { return hostWantsTimelineRolls_; }
    void setHostWantsTimelineRolls() { hostWantsTimelineRolls_ = true; }
    const std::vector<std::string>& warningsOfLastCommand() const { return warningsOfLastCommand_; }
    std::int64_t taskCounter() const { return taskCounter_; }
    sk::Sleeper& sleeper() const { return sleeper_; }

    // --- lifetime ---
    // The owner is gone. Idempotent.
    void close();
    bool isClosed() const { return closing_.stop_requested(); }
    std::stop_token closing() const { return closing_.get_token(); }
    // Throws sk::CancellationError once closed.
    void throwIfClosed() const;

    // --- the stop of the job now running (see PTSLClient::exchangeCallStop) ---
    // Every send made from now on takes it, until it is exchanged again; returns the one before.
    std::stop_token exchangeCallStop(std::stop_token stop) { return std::exchange(callStop_, std::move(stop)); }
    const std::stop_token& callStop() const { return callStop_; }

    // --- registration ---
    void adoptNewHost(std::optional<std::string> proToolsVersion);
    QCoro::Task<void> connect(std::string companyName, std::string applicationName);

    // --- the send routine (every command but PollEvents) ---
    template <BodyMessage Body>
    QCoro::Task<PTSLResponse> send(PTSLCommand command, std::optional<Body> body, Tolerate tolerate = {},
                                   bool allowRetry = true)
    {
        // The body is encoded on every attempt, before the request is built; its encoding
        // error passes through unchanged.
        return sendEncoded(
            command, [body = std::move(body)] { return encodeBody(body); },
            SendOptions{std::move(tolerate), allowRetry, false, callStop_});
    }
    QCoro::Task<PTSLResponse> sendEmptyBody(PTSLCommand command);
    QCoro::Task<PTSLResponse> sendEncoded(PTSLCommand command, Encode encode, SendOptions options);

    // PollEvents as a streaming call, outside the send routine: no triage, no warnings, no
    // re-registration.
    PTSLResponseStream openEventPoll();

    // Decodes a reply body into a coded type; throws only PTSLError.
    template <class T> static T decodeReply(const PTSLResponse& response);

private:
    // The one error decodeReply throws: the body does not read as the type asked for.
    static PTSLError malformedReplyBody(const std::exception& decodingError);

    static QCoro::Task<void> runHandshake(std::shared_ptr<PTSLConnection> self, std::string companyName,
                                          std::string applicationName);
    QCoro::Task<void> registerConnection(std::string companyName, std::string applicationName);
    QCoro::Task<void> learnHostVersion(PTSLResponse registration);
    QCoro::Task<PTSLResponse> reregisterAndResend(PTSLCommand command, Encode encode, SendOptions options);
    // The one reading of a failed exchange: drops the registration it used when the
    // connection is in doubt, and logs a transient failure.
    void noteTransportFailure(PTSLCommand command, const std::string& connectionId, const std::exception_ptr& failure);
    std::optional<std::string> retryRefusal(PTSLCommand command, const SendOptions& options) const;
    // Pro Tools no longer knows `connectionId`: forget it unless a newer one replaced it.
    void forgetConnection(const std::string& connectionId);

    const std::string host_;
    const std::int64_t port_;
    const std::shared_ptr<PTSLTransport> transport_;
    const std::string label_;
    sk::Sleeper& sleeper_;
    std::stop_source closing_;
    std::stop_token callStop_;

    std::string sessionId_;
    std::int64_t taskCounter_ = 0;
    PTSLHeaderVersion headerVersion_;
    sk::TaskHandle<void> handshake_;
    std::optional<std::string> registeredCompanyName_;
    std::optional<std::string> registeredApplicationName_;
    std::optional<PTSLVersion> hostVersion_;
    bool hostVersionProbed_ = false;
    bool hostWantsTimelineRolls_ = false;
    std::vector<std::string> warningsOfLastCommand_;
};

template <class T> T PTSLConnection::decodeReply(const PTSLResponse& response)
{
    try {
        return sk::coding::fromJson<T>(response.bodyJSON);
    } catch (const std::exception& error) {
        throw malformedReplyBody(error);
    }
}

} // namespace ptk

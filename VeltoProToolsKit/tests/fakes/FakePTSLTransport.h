#pragma once

// A scripted stand-in for Pro Tools' scripting service, for tests of the PTSL client and of
// anything built on it. Main thread only.
//
//   auto transport = std::make_shared<ptk::FakePTSLTransport>();
//   transport->reply(PTSLCommand::registerConnection, FakePTSLTransport::registered("conn-1"));
//   const auto gate = FakePTSLTransport::gate();
//   transport->reply(PTSLCommand::getTrackList, FakePTSLTransport::ok(R"({"track_list":[]})"), gate);
//   ... start the call, transport->waitForRequests(2), check the client, then gate->open().

#include <VeltoProToolsKit/client/PTSLError.h>
#include <VeltoProToolsKit/client/RegistrationIdentity.h>
#include <VeltoProToolsKit/transport/PTSLTransport.h>

#include <SystemKit/coding/Value.h>
#include <SystemKit/concurrency/AsyncLatch.h>

#include <chrono>
#include <cstddef>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <stop_token>
#include <string>
#include <variant>
#include <vector>

namespace ptk {

// The identity the client tests register with.
inline const RegistrationIdentity testClientIdentity{"Test Co", "Client Tests"};

class FakePTSLTransport final : public PTSLTransport {
public:
    // Holds a scripted answer back until the test opens it.
    using Gate = std::shared_ptr<sk::AsyncLatch>;
    static Gate gate() { return std::make_shared<sk::AsyncLatch>(); }

    // --- replies to script ---
    // A completed reply with this body (and the host version its header reports).
    static PTSLResponse ok(std::string bodyJSON = "{}", std::optional<PTSLVersion> hostVersion = std::nullopt);
    // A RegisterConnection reply that hands out `connectionId`.
    static PTSLResponse registered(const std::string& connectionId,
                                   std::optional<PTSLVersion> hostVersion = std::nullopt);
    // A reply with an error payload and a status.
    static PTSLResponse refused(std::string errorJSON, PTSLTaskStatus status = PTSLTaskStatus::failed);
    // The payload {"errors":[{...}]} of one entry; absent members are left out.
    static std::string errorPayload(std::optional<std::string> type, std::optional<std::string> message,
                                    std::optional<bool> isWarning = std::nullopt);

    // Each call scripts the next answer to `command`; answers go out in the order scripted.
    // Once they are used up the command gets its default answer (see answerByDefault).
    void reply(PTSLCommand command, PTSLResponse response, Gate held = {});
    void fail(PTSLCommand command, std::exception_ptr error, Gate held = {});
    // The transport's failure of the exchange, as a lost or refused gRPC call reports it; with
    // the fault the transport would attach (a lost connection has none).
    void failConnection(PTSLCommand command, std::string text, Gate held = {});
    void failConnection(PTSLCommand command, std::string text, PTSLError::Fault fault, Gate held = {});

    // The answer once the scripted ones are used up; without one, ok() ("{}", completed).
    void answerByDefault(PTSLCommand command, PTSLResponse response);
    void failByDefault(PTSLCommand command, std::exception_ptr error);

    // --- what was sent ---
    struct Sent {
        PTSLRequest request;
        std::optional<sk::coding::Value> body; // the body JSON read back; absent for the empty text
        bool streamed = false;                 // sent through stream(), not send()
    };
    const std::vector<Sent>& sent() const { return sent_; }
    std::vector<PTSLCommand> sentCommands() const;
    std::size_t count(PTSLCommand command) const;
    const Sent& last(PTSLCommand command) const; // the latest request of `command`; it must exist

    // --- streams (one per stream() call, in order) ---
    class Stream {
    public:
        // Replies after the consumer stopped are dropped, as a cancelled call would.
        void push(PTSLResponse response) const;
        void pushBody(std::string bodyJSON) const { push(ok(std::move(bodyJSON))); }
        void finish() const;
        void fail(std::exception_ptr error) const;
        // The consumer stopped reading (the call was cancelled), not ended by the test.
        bool isCancelled() const;
        const PTSLRequest& request() const;

    private:
        friend class FakePTSLTransport;
        struct State;
        std::shared_ptr<State> state_;
    };
    std::size_t streamCount() const { return streams_.size(); }
    Stream stream(std::size_t index) const { return streams_.at(index); }

    // Runs the main event loop until so many requests (or streams) exist; false when the
    // watchdog ran out first. The watchdog only guards against hangs.
    bool waitForRequests(std::size_t count, std::chrono::milliseconds watchdog = std::chrono::seconds(5)) const;
    bool waitForStreams(std::size_t count, std::chrono::milliseconds watchdog = std::chrono::seconds(5)) const;
    bool waitForCancelledStream(std::size_t index, std::chrono::milliseconds watchdog = std::chrono::seconds(5)) const;

    // --- PTSLTransport ---
    // A stopped call fails as the real transport's does: one stopped before it is sent is not
    // recorded and takes no answer; a held one stops waiting for its gate.
    QCoro::Task<PTSLResponse> send(PTSLRequest request, std::stop_token stop = {}) override;
    PTSLResponseStream stream(PTSLRequest request) override;
    // Only counted: the scripted answers stay as they are.
    void renewConnection() override { ++renewals_; }
    int renewals() const { return renewals_; }

private:
    struct Answer {
        std::variant<PTSLResponse, std::exception_ptr> outcome;
        Gate held;
    };
    Answer takeAnswer(PTSLCommand command);
    void record(const PTSLRequest& request, bool streamed);

    std::map<PTSLCommand, std::deque<Answer>> scripted_;
    std::map<PTSLCommand, Answer> defaults_;
    std::vector<Sent> sent_;
    std::vector<Stream> streams_;
    int renewals_ = 0;
};

// So that test failures show an error's case and text.
inline void PrintTo(const PTSLError& error, std::ostream* out)
{
    *out << "PTSLError(" << static_cast<int>(error.kind()) << ", \"" << error.text() << "\", fault "
         << static_cast<int>(error.fault()) << ")";
}

} // namespace ptk

#pragma once

#include <VeltoProToolsKit/transport/PTSLTransport.h>

#include <SystemKit/time/Sleeper.h>

#include <chrono>
#include <memory>
#include <string>

namespace ptk {

// How the transport's channel waits, reconnects and limits; the defaults are what the
// program runs with, tests shorten them.
struct GRPCTransportSettings {
    // A call made while no connection is up waits at most this long for one, then fails.
    // Only getting the connection is limited: the answer is awaited without a deadline, until
    // the caller stops the call.
    std::chrono::milliseconds connectionWait{30'000};
    // Calls waiting for a connection at once, at most; further calls fail at once.
    int maxWaitingCalls = 100;
    // Reconnect back-off: the first delay, then growing to the longest.
    std::chrono::milliseconds reconnectFirstDelay{500};
    std::chrono::milliseconds reconnectLongestDelay{2'000};
    // Time allowed for one connection attempt, at least.
    std::chrono::milliseconds connectAttemptTimeout{20'000};
    int maxReceiveMessageBytes = 4 * 1024 * 1024;
};

// The PTSL transport over one plaintext gRPC channel to Pro Tools, made at the first call
// and kept (reconnecting by itself) until the transport goes or a new Pro Tools process starts.
// Calls run on the channel's one event-loop thread; send, stream, renewal and destruction belong
// to the main thread. The channel's code is a module of its own, opened at the first call; when
// it cannot be opened, every call fails with connectionFailed carrying the loader's reason.
//
// A renewal retires the channel: the next call makes a new one, while the calls and streams
// already on the retired one end there. A retired channel is kept until another is retired,
// which cancels what the first still carries (calls to a process two launches ago). A renewal
// before the next call has made a channel changes nothing, so the clients that share the
// transport may each renew it for the same launch.
//
// Destroying it cancels the calls in flight (their awaiters get connectionFailed, streams
// end with it) and joins the event-loop threads.
class GRPCChannelPTSLTransport final : public PTSLTransport {
public:
    // Opens no connection. `sleeper` times the connection wait.
    explicit GRPCChannelPTSLTransport(std::string host = PTSLEndpoint::host, int port = PTSLEndpoint::port,
                                      GRPCTransportSettings settings = {}, sk::Sleeper& sleeper = sk::systemSleeper());
    ~GRPCChannelPTSLTransport() override;
    GRPCChannelPTSLTransport(const GRPCChannelPTSLTransport&) = delete;
    GRPCChannelPTSLTransport& operator=(const GRPCChannelPTSLTransport&) = delete;

    const std::string& host() const;
    int port() const;

    QCoro::Task<PTSLResponse> send(PTSLRequest request, std::stop_token stop = {}) override;
    PTSLResponseStream stream(PTSLRequest request) override;
    void renewConnection() override;
    // The channel's connection; none before the first call, nor after a renewal until the next.
    bool isConnected() const override;

private:
    PTSLTransport* channel();

    const std::string host_;
    const int port_;
    const GRPCTransportSettings settings_;
    sk::Sleeper& sleeper_;
    std::unique_ptr<PTSLTransport> retired_;
    std::unique_ptr<PTSLTransport> channel_;
};

} // namespace ptk

#pragma once

#include <VeltoProToolsKit/client/PTSLEnvelope.h>

#include <SystemKit/concurrency/AsyncChannel.h>

#include <QCoro/QCoroTask>

namespace ptk {

// The local endpoint of Pro Tools' scripting service.
struct PTSLEndpoint {
    static constexpr const char* host = "127.0.0.1";
    static constexpr int port = 31416;
};

using PTSLResponseStream = sk::AsyncChannel<PTSLResponse>::Consumer;

// The one place the PTSL client touches the network. Failures of the exchange itself are
// thrown as PTSLError::connectionFailed; what Pro Tools reports inside a reply is returned.
class PTSLTransport {
public:
    virtual ~PTSLTransport() = default;

    // A unary call; runs on the main thread.
    virtual QCoro::Task<PTSLResponse> send(PTSLRequest request) = 0;

    // A server-streaming call, started at once. The stream ends normally when Pro Tools ends
    // the call and with the (thrown) error when it fails; stopping the consumer cancels it.
    virtual PTSLResponseStream stream(PTSLRequest request) = 0;
};

// Stands in when no transport to Pro Tools exists: every call fails with notConnected.
class UnavailablePTSLTransport final : public PTSLTransport {
public:
    QCoro::Task<PTSLResponse> send(PTSLRequest request) override;
    PTSLResponseStream stream(PTSLRequest request) override;
};

} // namespace ptk

#pragma once

#include <VeltoProToolsKit/client/PTSLEnvelope.h>
#include <VeltoProToolsKit/client/PTSLError.h>

#include <SystemKit/concurrency/AsyncChannel.h>

#include <QCoro/QCoroTask>

#include <stop_token>

namespace ptk {

// The local endpoint of Pro Tools' scripting service.
struct PTSLEndpoint {
    static constexpr const char* host = "127.0.0.1";
    static constexpr int port = 31416;
};

using PTSLResponseStream = sk::AsyncChannel<PTSLResponse>::Consumer;

// What a call stopped by its caller fails with: connectionFailed carrying gRPC's text for a
// cancelled call, with the cancelled fault.
PTSLError cancelledCallError();

// The one place the PTSL client touches the network. Failures of the exchange itself are
// thrown as PTSLError::connectionFailed; what Pro Tools reports inside a reply is returned.
class PTSLTransport {
public:
    virtual ~PTSLTransport() = default;

    // A unary call; runs on the main thread. A stop requested on `stop` while the call waits
    // for its connection or its answer cancels it; one requested before fails it at once,
    // without a word on the network. Either way it fails as gRPC reports a cancelled call:
    // connectionFailed with the cancelled fault, a failure the send routine takes as passing.
    virtual QCoro::Task<PTSLResponse> send(PTSLRequest request, std::stop_token stop = {}) = 0;

    // A server-streaming call, started at once. The stream ends normally when Pro Tools ends
    // the call and with the (thrown) error when it fails; stopping the consumer cancels it.
    virtual PTSLResponseStream stream(PTSLRequest request) = 0;

    // A new Pro Tools process has started: the calls made from now on reach it over a connection
    // made for it, not one kept from the process before. Calls already made end where they are.
    // Main thread. Nothing to do for a transport that keeps no connection.
    virtual void renewConnection() {}

    // Whether a connection to Pro Tools is up at this moment, as a call made now would find it;
    // false for a transport that keeps none. Main thread.
    virtual bool isConnected() const { return false; }
};

// Stands in when no transport to Pro Tools exists: every call fails with notConnected, but a
// call already stopped fails as stopped.
class UnavailablePTSLTransport final : public PTSLTransport {
public:
    QCoro::Task<PTSLResponse> send(PTSLRequest request, std::stop_token stop = {}) override;
    PTSLResponseStream stream(PTSLRequest request) override;
};

} // namespace ptk

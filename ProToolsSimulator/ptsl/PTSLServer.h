#pragma once

#include <ProToolsSimulator/ptsl/CallRecord.h>
#include <ProToolsSimulator/ptsl/HostVersion.h>
#include <ProToolsSimulator/ptsl/PendingReply.h>
#include <ProToolsSimulator/ptsl/Reply.h>
#include <ProToolsSimulator/ptsl/StreamController.h>
#include <ProToolsSimulator/ptsl/Wait.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace grpc {
class Server;
}

namespace ptsim {

namespace internal {
class ServerCore;
class PTSLService;
} // namespace internal

class PTSLServerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Answers a request; runs on a gRPC thread, so it must not wait on the test's main thread.
using Handler = std::function<Reply(const CallRecord&)>;
// Answers later through the PendingReply, from any thread.
using DeferredHandler = std::function<void(const CallRecord&, std::shared_ptr<PendingReply>)>;
// Drives a streaming call through its controller (push, finish, fail), now or later.
using StreamHandler = std::function<void(const CallRecord&, std::shared_ptr<StreamController>)>;
using CallObserver = std::function<void(const CallRecord&)>;

// The simulated Pro Tools' PTSL service (ptsl.PTSL) over plaintext HTTP/2 on 127.0.0.1.
// Calls are served on gRPC's threads. Every call is logged; what it is answered is scripted
// per command number, with a default for the rest (the default personality until a test or a
// richer model replaces it). A body that is not a JSON object is refused with a PTSL error
// payload before any handler sees it.
//
// Unary calls: a deferred handler for the command, else its handler, else the default handler.
// Streaming calls: the command's stream handler, else the default stream handler, which sends
// the unary answer as the only message and finishes.
class PTSLServer {
public:
    explicit PTSLServer(HostVersion host = {});
    ~PTSLServer();
    PTSLServer(const PTSLServer&) = delete;
    PTSLServer& operator=(const PTSLServer&) = delete;

    // Listens on 127.0.0.1:port (0: an ephemeral port) and returns the port; throws
    // PTSLServerError when it cannot listen (the port is taken). Already running: returns the
    // port it listens on. start, stop and restart are called from one thread (the test's).
    int start(int port = 0);
    // Drops the listener and every open call (clients see the connection go).
    void stop();
    // Stops, then listens again on the same port.
    int restart();
    bool isRunning() const;
    int port() const; // the last port listened on; 0 before the first start

    const HostVersion& host() const { return host_; }

    void setHandler(int command, Handler handler);
    void setDeferredHandler(int command, DeferredHandler handler);
    void setDefaultHandler(Handler handler);
    void setStreamHandler(int command, StreamHandler handler);
    void setDefaultStreamHandler(StreamHandler handler);
    void clearHandlers(int command);
    void setCallObserver(CallObserver observer);

    std::vector<CallRecord> calls() const;
    CallRecord call(std::size_t index) const; // throws std::out_of_range
    std::size_t callCount() const;
    // True once at least `count` calls have arrived.
    bool waitForCalls(std::size_t count, std::chrono::milliseconds timeout = defaultWaitTimeout) const;
    // The controller of the streaming call number `streamIndex` (0: the first stream opened),
    // waiting for it to arrive; nullptr on timeout.
    std::shared_ptr<StreamController>
    waitForStream(std::size_t streamIndex, std::chrono::milliseconds timeout = defaultWaitTimeout) const;

private:
    const HostVersion host_;
    std::shared_ptr<internal::ServerCore> core_;
    std::unique_ptr<internal::PTSLService> service_;
    std::unique_ptr<grpc::Server> server_;
    int port_ = 0;
};

} // namespace ptsim

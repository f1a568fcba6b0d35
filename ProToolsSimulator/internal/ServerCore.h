#pragma once

// What outlives each listener of a PTSLServer: the scripted handlers, the call log and the
// open streams. A restart builds a new gRPC server over the same core.

#include <ProToolsSimulator/ptsl/PTSLServer.h>

#include <VeltoProToolsKit/proto/ptsl.pb.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>

namespace ptsim::internal {

// Keeps the gRPC runtime up while a simulator exists, so a stop and restart does not shut it
// down and bring it back (its shutdown may wait seconds for closing sockets).
class GrpcRuntimeHold {
public:
    GrpcRuntimeHold();
    ~GrpcRuntimeHold();
    GrpcRuntimeHold(const GrpcRuntimeHold&) = delete;
    GrpcRuntimeHold& operator=(const GrpcRuntimeHold&) = delete;
};

class ServerCore {
public:
    explicit ServerCore(HostVersion host);

    const HostVersion& host() const { return host_; }

    void setHandler(int command, Handler handler);
    void setDeferredHandler(int command, DeferredHandler handler);
    void setDefaultHandler(Handler handler);
    void setStreamHandler(int command, StreamHandler handler);
    void setDefaultStreamHandler(StreamHandler handler);
    void clearHandlers(int command);
    void setCallObserver(CallObserver observer);

    // Logs the request and returns its record.
    CallRecord record(const ptsl::Request& request, CallKind kind);
    void addStream(std::shared_ptr<StreamController> stream);

    void serveUnary(const CallRecord& call, const std::shared_ptr<PendingReply>& pending);
    void serveStream(const CallRecord& call, const std::shared_ptr<StreamController>& stream);

    std::vector<CallRecord> calls() const;
    CallRecord call(std::size_t index) const;
    std::size_t callCount() const;
    bool waitForCalls(std::size_t count, std::chrono::milliseconds timeout) const;
    std::shared_ptr<StreamController> waitForStream(std::size_t streamIndex,
                                                    std::chrono::milliseconds timeout) const;

private:
    Reply answerNow(const CallRecord& call);

    const GrpcRuntimeHold runtime_;
    const HostVersion host_;
    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    std::map<int, Handler> handlers_;
    std::map<int, DeferredHandler> deferredHandlers_;
    std::map<int, StreamHandler> streamHandlers_;
    Handler defaultHandler_;
    StreamHandler defaultStreamHandler_;
    CallObserver observer_;
    std::vector<CallRecord> calls_;
    std::vector<std::shared_ptr<StreamController>> streams_;
};

} // namespace ptsim::internal

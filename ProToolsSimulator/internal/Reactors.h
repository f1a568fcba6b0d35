#pragma once

// The transport side of each call: gRPC callback reactors that hand the call's events to its
// PendingReply or StreamController and delete themselves when gRPC is done with the call.

#include <ProToolsSimulator/ptsl/HostVersion.h>
#include <ProToolsSimulator/ptsl/PendingReply.h>
#include <ProToolsSimulator/ptsl/StreamController.h>

#include <PTSLSchema/ptsl.pb.h>

#include <grpcpp/support/server_callback.h>

#include <functional>
#include <memory>

namespace ptsim::internal {

// What a StreamController may ask of its transport; valid until it asks to finish.
class StreamSink {
public:
    virtual ~StreamSink() = default;
    virtual void startWrite(const ptsl::Response* response) = 0;
    virtual void finish(grpc::Status status) = 0;
};

class UnaryReactor final : public grpc::ServerUnaryReactor {
public:
    // `replying` is told of the call just before its reply is sent.
    UnaryReactor(CallRecord call, HostVersion host, ptsl::Response* response,
                 std::function<void(const CallRecord&)> replying);

    std::shared_ptr<PendingReply> pending() const { return pending_; }

    void OnCancel() override;
    void OnDone() override;

private:
    std::shared_ptr<PendingReply> pending_;
    std::function<void(const CallRecord&)> replying_;
};

class StreamReactor final : public grpc::ServerWriteReactor<ptsl::Response>, public StreamSink {
public:
    explicit StreamReactor(std::shared_ptr<StreamController> controller);

    void startWrite(const ptsl::Response* response) override;
    void finish(grpc::Status status) override;

    void OnWriteDone(bool ok) override;
    void OnCancel() override;
    void OnDone() override;

private:
    std::shared_ptr<StreamController> controller_;
};

} // namespace ptsim::internal

#pragma once

#include <PTSLSchema/ptsl.grpc.pb.h>

#include <ProToolsSimulator/ptsl/CallScript.h>

namespace ptsim::internal {

// ptsl.PTSL on gRPC's callback API: each call gets a reactor, so a streaming call learns of
// the client's cancellation as an event instead of by polling.
class PTSLService final : public ptsl::PTSL::CallbackService {
public:
    explicit PTSLService(CallScript& script);

    grpc::ServerUnaryReactor* SendGrpcRequest(grpc::CallbackServerContext* context, const ptsl::Request* request,
                                              ptsl::Response* response) override;
    grpc::ServerWriteReactor<ptsl::Response>* SendGrpcStreamingRequest(grpc::CallbackServerContext* context,
                                                                       const ptsl::Request* request) override;

private:
    CallScript& script_;
};

} // namespace ptsim::internal

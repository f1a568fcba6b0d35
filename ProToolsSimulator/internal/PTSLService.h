#pragma once

#include <VeltoProToolsKit/proto/ptsl.grpc.pb.h>

#include <memory>

namespace ptsim::internal {

class ServerCore;

// ptsl.PTSL on gRPC's callback API: each call gets a reactor, so a streaming call learns of
// the client's cancellation as an event instead of by polling.
class PTSLService final : public ptsl::PTSL::CallbackService {
public:
    explicit PTSLService(std::shared_ptr<ServerCore> core);

    grpc::ServerUnaryReactor* SendGrpcRequest(grpc::CallbackServerContext* context,
                                              const ptsl::Request* request,
                                              ptsl::Response* response) override;
    grpc::ServerWriteReactor<ptsl::Response>* SendGrpcStreamingRequest(grpc::CallbackServerContext* context,
                                                                       const ptsl::Request* request) override;

private:
    std::shared_ptr<ServerCore> core_;
};

} // namespace ptsim::internal

#include <ProToolsSimulator/internal/PTSLService.h>

#include <ProToolsSimulator/internal/Reactors.h>
#include <ProToolsSimulator/internal/ServerCore.h>

namespace ptsim::internal {

PTSLService::PTSLService(std::shared_ptr<ServerCore> core)
    : core_(std::move(core))
{
}

grpc::ServerUnaryReactor* PTSLService::SendGrpcRequest(grpc::CallbackServerContext* /*context*/,
                                                       const ptsl::Request* request,
                                                       ptsl::Response* response)
{
    CallRecord call = core_->record(*request, CallKind::unary);
    auto* reactor = new UnaryReactor(call, core_->host(), response);
    core_->serveUnary(call, reactor->pending());
    return reactor;
}

grpc::ServerWriteReactor<ptsl::Response>*
PTSLService::SendGrpcStreamingRequest(grpc::CallbackServerContext* /*context*/, const ptsl::Request* request)
{
    CallRecord call = core_->record(*request, CallKind::streaming);
    auto stream = std::make_shared<StreamController>(call, core_->host());
    auto* reactor = new StreamReactor(stream);
    core_->addStream(stream);
    core_->serveStream(call, stream);
    return reactor;
}

} // namespace ptsim::internal

/*
 * Turns each incoming call into a logged record and a reactor, then lets the script answer it.
 * Both methods record first, so the call is logged before anything can reply to it. The raw
 * reactor pointers have no owner here: each reactor deletes itself in OnDone.
 */
#include <ProToolsSimulator/internal/PTSLService.h>

#include <ProToolsSimulator/internal/Reactors.h>

namespace ptsim::internal {

PTSLService::PTSLService(CallScript& script) : script_(script) {}

grpc::ServerUnaryReactor* PTSLService::SendGrpcRequest(grpc::CallbackServerContext* /*context*/,
                                                       const ptsl::Request* request, ptsl::Response* response)
{
    CallRecord call = script_.record(*request, CallKind::unary);
    auto* reactor = new UnaryReactor(call, script_.host(), response,
                                     [&script = script_](const CallRecord& replied) {
                                         script.noteProgress(replied, CallProgress::replied);
                                     });
    // The answer may come before the reactor is returned; gRPC holds back a Finish made that
    // early.
    script_.serveUnary(call, reactor->pending());
    return reactor;
}

grpc::ServerWriteReactor<ptsl::Response>*
PTSLService::SendGrpcStreamingRequest(grpc::CallbackServerContext* /*context*/, const ptsl::Request* request)
{
    CallRecord call = script_.record(*request, CallKind::streaming);
    auto stream = std::make_shared<StreamController>(call, script_.host());
    // Building the reactor attaches it to the controller, so this comes before serveStream, whose
    // handler may push at once.
    auto* reactor = new StreamReactor(stream);
    script_.addStream(stream);
    script_.serveStream(call, stream);
    return reactor;
}

} // namespace ptsim::internal

#include <ProToolsSimulator/internal/Reactors.h>

#include <ProToolsSimulator/internal/Wire.h>

namespace ptsim::internal {

UnaryReactor::UnaryReactor(CallRecord call, HostVersion host, ptsl::Response* response,
                           std::function<void(const CallRecord&)> replying)
    : replying_(std::move(replying))
{
    // Runs once, before Finish, so the reactor and the response are still alive.
    auto deliver = [this, host, response, request = call](Reply reply) {
        replying_(request);
        if (reply.callFailure) {
            Finish(*reply.callFailure);
            return;
        }
        *response = buildResponse(reply, request, host);
        Finish(grpc::Status::OK);
    };
    pending_ = std::make_shared<PendingReply>(std::move(call), std::move(deliver));
}

void UnaryReactor::OnCancel()
{
    // Every call must be finished, cancelled or not, for gRPC (and the server's stop) to let go.
    if (pending_->markCancelled()) {
        replying_(pending_->request());
        Finish(grpc::Status(grpc::StatusCode::CANCELLED, "the call was cancelled"));
    }
}

void UnaryReactor::OnDone()
{
    delete this;
}

StreamReactor::StreamReactor(std::shared_ptr<StreamController> controller) : controller_(std::move(controller))
{
    controller_->attach(this);
}

void StreamReactor::startWrite(const ptsl::Response* response)
{
    StartWrite(response);
}

void StreamReactor::finish(grpc::Status status)
{
    Finish(std::move(status));
}

void StreamReactor::OnWriteDone(bool ok)
{
    controller_->onWriteDone(ok);
}

void StreamReactor::OnCancel()
{
    controller_->onCancel();
}

void StreamReactor::OnDone()
{
    controller_->onDone();
    delete this;
}

} // namespace ptsim::internal

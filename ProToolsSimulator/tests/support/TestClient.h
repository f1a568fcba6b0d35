#pragma once

// The test as a PTSL client: the raw generated stub over a plaintext loopback channel.

#include <PTSLSchema/ptsl.grpc.pb.h>

#include <grpcpp/grpcpp.h>

#include <chrono>
#include <memory>
#include <string>

namespace ptsim::test {

// Bounds a call that should have been answered; it never paces a test.
inline constexpr std::chrono::seconds callDeadline{10};

struct TestClientOptions {
    int maxReceiveBytes = 4 * 1024 * 1024; // gRPC's default; -1 lifts the limit
};

class TestClient {
public:
    explicit TestClient(int port, TestClientOptions options = {})
    {
        grpc::ChannelArguments arguments;
        arguments.SetMaxReceiveMessageSize(options.maxReceiveBytes);
        // Reconnect quickly after the server comes back, instead of gRPC's one-second backoff.
        arguments.SetInt(GRPC_ARG_INITIAL_RECONNECT_BACKOFF_MS, 50);
        arguments.SetInt(GRPC_ARG_MIN_RECONNECT_BACKOFF_MS, 50);
        arguments.SetInt(GRPC_ARG_MAX_RECONNECT_BACKOFF_MS, 200);
        channel_ = grpc::CreateCustomChannel("127.0.0.1:" + std::to_string(port), grpc::InsecureChannelCredentials(),
                                             arguments);
        stub_ = ptsl::PTSL::NewStub(channel_);
    }

    ptsl::PTSL::Stub& stub() { return *stub_; }

    // Calls wait for the connection instead of failing on the first refused attempt, which a
    // loaded machine can produce even against a server that is listening.
    static void setDeadline(grpc::ClientContext& context)
    {
        context.set_deadline(std::chrono::system_clock::now() + callDeadline);
        context.set_wait_for_ready(true);
    }

    // One unary call; without waitForReady it fails at once when nothing listens.
    grpc::Status send(const ptsl::Request& request, ptsl::Response& response, bool waitForReady = true)
    {
        grpc::ClientContext context;
        setDeadline(context);
        context.set_wait_for_ready(waitForReady);
        return stub_->SendGrpcRequest(&context, request, &response);
    }

private:
    std::shared_ptr<grpc::Channel> channel_;
    std::unique_ptr<ptsl::PTSL::Stub> stub_;
};

inline ptsl::Request makeRequest(int command, std::string body = {}, std::string taskId = "task-1")
{
    ptsl::Request request;
    request.mutable_header()->set_task_id(std::move(taskId));
    request.mutable_header()->set_command(static_cast<ptsl::CommandId>(command));
    request.mutable_header()->set_version(2025);
    request.mutable_header()->set_version_minor(10);
    request.set_request_body_json(std::move(body));
    return request;
}

} // namespace ptsim::test

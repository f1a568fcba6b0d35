#include <ProToolsSimulator/ptsl/PTSLServer.h>

#include <ProToolsSimulator/internal/PTSLService.h>

#include <grpcpp/grpcpp.h>

#include <limits>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ptsim {

PTSLServer::PTSLServer(HostVersion host) : CallScript(host) {}

PTSLServer::~PTSLServer()
{
    stop();
}

int PTSLServer::start(int port)
{
    if (server_) {
        return port_;
    }
    const std::string address = "127.0.0.1:" + std::to_string(port);
    auto service = std::make_unique<internal::PTSLService>(*this);
    int selectedPort = 0;
    grpc::ServerBuilder builder;
    builder.AddListeningPort(address, grpc::InsecureServerCredentials(), &selectedPort);
    // gRPC shares ports between listeners by default; a second simulator on a taken port
    // must fail instead of silently splitting the calls.
    builder.AddChannelArgument(GRPC_ARG_ALLOW_REUSEPORT, 0);
    // Replies past the client's 4 MiB limit must be sendable, to test the client's refusal.
    builder.SetMaxSendMessageSize(std::numeric_limits<int>::max());
    builder.RegisterService(service.get());
    std::unique_ptr<grpc::Server> server = builder.BuildAndStart();
    if (!server || selectedPort == 0) {
        throw PTSLServerError("cannot listen on " + address + " (is the port taken?)");
    }
    service_ = std::move(service);
    server_ = std::move(server);
    port_ = selectedPort;
    return port_;
}

int PTSLServer::reservePort()
{
    if (server_) {
        return port_;
    }
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (socket < 0) {
        throw PTSLServerError("cannot reserve a port: no socket");
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    const bool bound = ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0
                       && ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    // Bound but never listening, then closed: connections to it are refused from here on.
    ::close(socket);
    if (!bound) {
        throw PTSLServerError("cannot reserve a port on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
    return port_;
}

void PTSLServer::stop()
{
    if (!server_) {
        return;
    }
    // A deadline of now cancels every open call at once; each call ends through its reactor.
    server_->Shutdown(std::chrono::system_clock::now());
    server_->Wait();
    server_.reset();
    service_.reset();
}

int PTSLServer::restart()
{
    const int port = port_;
    stop();
    return start(port);
}

bool PTSLServer::isRunning() const
{
    return server_ != nullptr;
}

int PTSLServer::port() const
{
    return port_;
}

} // namespace ptsim

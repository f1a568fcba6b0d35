#pragma once

// The transport's gRPC side, in a module of its own (lib/libquenda-ptsl-grpc.so) with the gRPC,
// abseil and TLS libraries it brings: the program opens it at its transport's first call, so
// that its start and the plugins Qt opens resolve their symbols against a scope without them.

#include <VeltoProToolsKit/transport/GRPCChannelPTSLTransport.h>

#include <memory>
#include <string>

namespace ptk::internal {

// The module's file and its one entry, a `GRPCChannelFactory`.
inline constexpr const char* grpcChannelModule = "libquenda-ptsl-grpc.so";
inline constexpr const char* grpcChannelEntry = "quendaMakeGRPCChannel";
using GRPCChannelFactory = PTSLTransport* (*)(const std::string& host, int port, const GRPCTransportSettings& settings,
                                              sk::Sleeper& sleeper);

// What GRPCChannelPTSLTransport says of itself, from its first call on.
class GRPCChannel final : public PTSLTransport {
public:
    GRPCChannel(std::string host, int port, GRPCTransportSettings settings, sk::Sleeper& sleeper);
    ~GRPCChannel() override;
    GRPCChannel(const GRPCChannel&) = delete;
    GRPCChannel& operator=(const GRPCChannel&) = delete;

    QCoro::Task<PTSLResponse> send(PTSLRequest request, std::stop_token stop = {}) override;
    PTSLResponseStream stream(PTSLRequest request) override;
    bool isConnected() const override;

private:
    class Core;
    std::shared_ptr<Core> core_;
};

} // namespace ptk::internal

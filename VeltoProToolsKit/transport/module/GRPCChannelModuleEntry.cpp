// The gRPC module's entry: the one symbol the program looks up in it.
#include <VeltoProToolsKit/transport/internal/GRPCChannel.h>

extern "C" ptk::PTSLTransport* quendaMakeGRPCChannel(const std::string& host, int port,
                                                    const ptk::GRPCTransportSettings& settings, sk::Sleeper& sleeper)
{
    return new ptk::internal::GRPCChannel(host, port, settings, sleeper);
}

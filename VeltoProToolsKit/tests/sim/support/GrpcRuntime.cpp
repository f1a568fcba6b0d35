#include <grpc/grpc.h>

namespace {

// gRPC stays initialised for the whole test program. Otherwise it shuts down whenever the last
// server and channel of a test are gone, and its shutdown may wait seconds for sockets that
// are still closing.
struct GrpcRuntime {
    GrpcRuntime() { grpc_init(); }
} const grpcRuntime;

} // namespace

// Unary round trips of GetSessionName against an in-process simulated Pro Tools: through the
// PTSL transport (event-loop thread, results marshalled to the main thread) and, for
// comparison, as a bare grpc++ synchronous call in the same run.
//   build/bench/quenda_bench --benchmark_filter=GetSessionName --benchmark_repetitions=10
#include <VeltoProToolsKit/transport/GRPCChannelPTSLTransport.h>

#include <PTSLSchema/ptsl.grpc.pb.h>
#include <ProToolsSimulator/ptsl/PTSLServer.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>
#include <grpcpp/grpcpp.h>

#include <stdexcept>

#include "BenchSupport.h"

namespace {

constexpr int getSessionName = 42; // the schema's CommandId

// One server for the whole run.
struct Server {
    Server()
    {
        port = server.start(0);
        server.setHandler(getSessionName, [](const ptsim::CallRecord&) {
            return ptsim::Reply::completed(R"({"session_name":"Bench Session"})");
        });
    }
    ptsim::PTSLServer server;
    int port = 0;
};

Server& simulator()
{
    static Server instance;
    return instance;
}

void BM_TransportGetSessionName(benchmark::State& state)
{
    bench::ensureApplication();
    ptk::GRPCChannelPTSLTransport transport("127.0.0.1", simulator().port);
    const ptk::PTSLRequest request{1, ptk::PTSLCommand::getSessionName, "", "", ptk::PTSLHeaderVersion::v2025_10};

    QEventLoop loop;
    bool done = false;
    auto body = [&]() -> QCoro::Task<void> {
        // The first call makes the connection; it is not measured.
        const ptk::PTSLResponse first = co_await transport.send(request);
        if (first.bodyJSON.empty()) {
            state.SkipWithError("no reply body");
        }
        for (auto _ : state) {
            const ptk::PTSLResponse response = co_await transport.send(request);
            benchmark::DoNotOptimize(response.bodyJSON.data());
        }
        done = true;
        loop.quit();
    };
    const QCoro::Task<void> running = body();
    if (!done) {
        loop.exec();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TransportGetSessionName)->UseRealTime();

void BM_BareGrpcGetSessionName(benchmark::State& state)
{
    const auto channel =
        grpc::CreateChannel("127.0.0.1:" + std::to_string(simulator().port), grpc::InsecureChannelCredentials());
    const auto stub = ptsl::PTSL::NewStub(channel);
    ptsl::Request request;
    request.mutable_header()->set_task_id("1");
    request.mutable_header()->set_command(ptsl::CId_GetSessionName);
    request.mutable_header()->set_version(2025);
    request.mutable_header()->set_version_minor(10);

    auto call = [&] {
        grpc::ClientContext context;
        ptsl::Response response;
        const grpc::Status status = stub->SendGrpcRequest(&context, request, &response);
        if (!status.ok()) {
            throw std::runtime_error(status.error_message());
        }
        return response;
    };
    call(); // connects
    for (auto _ : state) {
        const ptsl::Response response = call();
        benchmark::DoNotOptimize(response.response_body_json().data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareGrpcGetSessionName)->UseRealTime();

} // namespace

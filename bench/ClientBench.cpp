// trackList() of the production client on a 512-track session of the simulated Pro Tools, and
// in the same run the raw transport round trip of the very GetTrackList request the client
// sends: their difference is what the client adds (encoding, triage, decoding the tracks).
//   build/bench/quenda_bench --benchmark_filter=TrackList512 --benchmark_repetitions=10
#include <VeltoProToolsKit/client/GRPCPTSLClient.h>
#include <VeltoProToolsKit/transport/GRPCChannelPTSLTransport.h>

#include <ProToolsSimulator/host/Commands.h>
#include <ProToolsSimulator/simulator/ProTools.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "BenchSupport.h"

namespace {

constexpr int trackCount = 512;

// One simulated Pro Tools for the run, with a session of 512 mono audio tracks open.
struct Host {
    Host()
    {
        ptsim::NewSession wanted;
        wanted.name = "Bench";
        wanted.location = folder.path().toStdString();
        proTools.createSession(wanted);
        proTools.editSession([](ptsim::Session& session) {
            for (int i = 0; i < trackCount; ++i) {
                session.tracks.push_back(ptsim::makeTrack("Track " + std::to_string(i + 1)));
            }
        });
        port = proTools.server().start(0);
    }
    QTemporaryDir folder; // removed at exit
    ptsim::ProTools proTools;
    int port = 0;
};

Host& host()
{
    static Host instance;
    return instance;
}

// Runs `body` on the main event loop until it finishes.
void runOnLoop(const std::function<QCoro::Task<void>()>& body)
{
    QEventLoop loop;
    bool done = false;
    auto wrapped = [&]() -> QCoro::Task<void> {
        co_await body();
        done = true;
        loop.quit();
    };
    const QCoro::Task<void> running = wrapped();
    if (!done) {
        loop.exec();
    }
}

// A connected client that has sent one GetTrackList (connection made, host version known).
struct Connected {
    Connected()
        : transport(std::make_shared<ptk::GRPCChannelPTSLTransport>("127.0.0.1", host().port))
        , client("127.0.0.1", host().port, transport, "bench", ptk::PTSLHeaderVersion::v2025_10,
                 ptk::RegistrationIdentity{"Velto!", "Quenda 2"})
    {
    }
    std::shared_ptr<ptk::GRPCChannelPTSLTransport> transport;
    ptk::GRPCPTSLClient client;
};

void BM_ClientTrackList512(benchmark::State& state)
{
    bench::ensureApplication();
    Connected connected;
    runOnLoop([&]() -> QCoro::Task<void> {
        co_await connected.client.connect("Velto!", "Quenda 2");
        if ((co_await connected.client.trackList()).size() != trackCount) {
            state.SkipWithError("unexpected track count");
        }
        for (auto _ : state) {
            const std::vector<ptk::Track> tracks = co_await connected.client.trackList();
            benchmark::DoNotOptimize(tracks.data());
        }
    });
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClientTrackList512)->UseRealTime();

void BM_RawTransportTrackList512(benchmark::State& state)
{
    bench::ensureApplication();
    Connected connected;
    runOnLoop([&]() -> QCoro::Task<void> {
        co_await connected.client.connect("Velto!", "Quenda 2");
        co_await connected.client.trackList();
        // The request exactly as the client sent it: its body, connection id and header.
        const std::string body = host().proTools.server().calls().back().rawBody;
        std::int64_t task = 1'000'000;
        for (auto _ : state) {
            ptk::PTSLRequest request{++task, ptk::PTSLCommand::getTrackList, connected.client.sessionId(), body,
                                     connected.client.headerVersion()};
            const ptk::PTSLResponse response = co_await connected.transport->send(std::move(request));
            benchmark::DoNotOptimize(response.bodyJSON.data());
        }
    });
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RawTransportTrackList512)->UseRealTime();

// Both, alternating call by call, so that the machine's load hits them alike. Counters: the
// mean raw round trip and the mean client call (ms), and client / raw.
void BM_ClientOverRawTrackList512(benchmark::State& state)
{
    bench::ensureApplication();
    Connected connected;
    using Clock = std::chrono::steady_clock;
    Clock::duration raw{};
    Clock::duration client{};
    runOnLoop([&]() -> QCoro::Task<void> {
        co_await connected.client.connect("Velto!", "Quenda 2");
        co_await connected.client.trackList();
        const std::string body = host().proTools.server().calls().back().rawBody;
        std::int64_t task = 2'000'000;
        for (auto _ : state) {
            ptk::PTSLRequest request{++task, ptk::PTSLCommand::getTrackList, connected.client.sessionId(), body,
                                     connected.client.headerVersion()};
            const Clock::time_point start = Clock::now();
            const ptk::PTSLResponse response = co_await connected.transport->send(std::move(request));
            const Clock::time_point between = Clock::now();
            const std::vector<ptk::Track> tracks = co_await connected.client.trackList();
            raw += between - start;
            client += Clock::now() - between;
            benchmark::DoNotOptimize(response.bodyJSON.data());
            benchmark::DoNotOptimize(tracks.data());
        }
    });
    const auto ms = [&](Clock::duration total) {
        return std::chrono::duration<double, std::milli>(total).count() / static_cast<double>(state.iterations());
    };
    state.counters["raw_ms"] = ms(raw);
    state.counters["client_ms"] = ms(client);
    state.counters["client_over_raw"] = ms(client) / ms(raw);
}
BENCHMARK(BM_ClientOverRawTrackList512)->UseRealTime();

} // namespace

// Stereo pair detection over a session of 16 mono pairs, each side one 60-second file at 48 kHz:
// detectPairsInSession merges the 16 pairs at most mergeConcurrency() at a time. Beside it, in the
// same iteration, the same 16 merges run one after another; the concurrent run should take at most
// 1.5 × (that serial time ÷ mergeConcurrency).
//
// Counters: `concurrentMs` (detectPairsInSession, also the reported time), `serialMs` (the merges
// one by one), `concurrency`, `idealMs` = serialMs ÷ concurrency and `ratio` = concurrentMs ÷
// idealMs (the target is ≤ 1.5). The files are written once, in a temporary folder; every merge
// writes into a temporary root of the benchmark's, emptied after each run.
//   build/bench/quenda_bench --benchmark_filter=StereoPairs --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true   (one command line)
#include "BenchSupport.h"

#include <Quenda2/automation/tracks/ProToolsStereoCombine.h>
#include <Quenda2/automation/tracks/StereoPairMerger.h>

#include <QEventLoop>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int pairCount = 16;
constexpr int sampleRate = 48000;
constexpr int seconds = 60;

void writeTone(const fs::path& path, double frequency)
{
    SF_INFO info{};
    info.channels = 1;
    info.samplerate = sampleRate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        throw std::runtime_error("cannot write " + path.string());
    }
    std::vector<float> samples(sampleRate);
    for (int second = 0; second < seconds; ++second) {
        for (int i = 0; i < sampleRate; ++i) {
            const double t = static_cast<double>(second * sampleRate + i) / sampleRate;
            samples[static_cast<std::size_t>(i)] =
                static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * frequency * t));
        }
        sf_writef_float(file, samples.data(), sampleRate);
    }
    sf_close(file);
}

// The session: lanes "Src<n>.L" and "Src<n>.R", each with one clip at the start of its own file.
struct Material {
    Material()
    {
        const fs::path audio = fs::path(folder.path().toStdString()) / "audio";
        fs::create_directories(audio);
        for (int i = 0; i < pairCount; ++i) {
            const std::string stem = "Src" + std::to_string(i);
            const fs::path left = audio / (stem + "_left.wav");
            const fs::path right = audio / (stem + "_right.wav");
            writeTone(left, 110.0 + i);
            writeTone(right, 220.0 + i);
            const double length = seconds;
            lanes.push_back({stem + ".L", {{sk::FileURL(left), 0.0, length, 0.0, stem + "_left"}}});
            lanes.push_back({stem + ".R", {{sk::FileURL(right), 0.0, length, 0.0, stem + "_right"}}});
        }
        root = fs::path(folder.path().toStdString()) / "merges";
    }
    QTemporaryDir folder; // removed at exit
    std::vector<ptk::SessionTrackImport> lanes;
    fs::path root;
};

Material& material()
{
    static Material instance;
    return instance;
}

quenda::ProToolsStereoCombine::SessionPairs detectOnLoop(const std::vector<ptk::SessionTrackImport>& lanes)
{
    QEventLoop loop;
    std::optional<quenda::ProToolsStereoCombine::SessionPairs> result;
    auto run = [&]() -> QCoro::Task<void> {
        result = co_await quenda::ProToolsStereoCombine::detectPairsInSession(lanes, true);
        loop.quit();
    };
    const QCoro::Task<void> running = run();
    if (!result) {
        loop.exec();
    }
    return std::move(*result);
}

void BM_StereoPairsDetectInSession(benchmark::State& state)
{
    bench::ensureApplication();
    Material& m = material();
    quenda::StereoPairMerger::setTemporaryRootForTesting(m.root);
    const double concurrency = static_cast<double>(quenda::ProToolsStereoCombine::mergeConcurrency());
    double serialTotal = 0;
    double concurrentTotal = 0;
    for (auto _ : state) {
        const Clock::time_point serialStart = Clock::now();
        for (int i = 0; i < pairCount; ++i) {
            const auto& left = m.lanes[2 * static_cast<std::size_t>(i)];
            const auto& right = m.lanes[2 * static_cast<std::size_t>(i) + 1];
            benchmark::DoNotOptimize(quenda::StereoPairMerger::merge(left.clips[0].fileURL, right.clips[0].fileURL,
                                                                     "Src" + std::to_string(i)));
        }
        const double serialMs = bench::millisecondsSince(serialStart);
        quenda::StereoPairMerger::removeTemporaryDirectory();

        const Clock::time_point concurrentStart = Clock::now();
        const auto session = detectOnLoop(m.lanes);
        const double concurrentMs = bench::millisecondsSince(concurrentStart);
        quenda::StereoPairMerger::removeTemporaryDirectory();
        if (session.pairs.size() != pairCount) {
            state.SkipWithError("not every pair was interleaved");
            break;
        }
        state.SetIterationTime(concurrentMs / 1000.0);
        serialTotal += serialMs;
        concurrentTotal += concurrentMs;
    }
    const double iterations = static_cast<double>(state.iterations());
    const double serialMs = serialTotal / iterations;
    const double concurrentMs = concurrentTotal / iterations;
    state.counters["serialMs"] = serialMs;
    state.counters["concurrentMs"] = concurrentMs;
    state.counters["concurrency"] = concurrency;
    state.counters["idealMs"] = serialMs / concurrency;
    state.counters["ratio"] = concurrentMs / (serialMs / concurrency);
    quenda::StereoPairMerger::setTemporaryRootForTesting(std::nullopt);
}
BENCHMARK(BM_StereoPairsDetectInSession)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// How the machine lets merges run side by side: mergeConcurrency() threads each merge their share
// of the 16 pairs, and each reports from the kernel's scheduler statistics the time it ran and the
// time it was ready but waited for a processor. `waitShare` = waited ÷ (ran + waited): near 0 on
// an idle machine; when other work fills the processors it grows, and the concurrent figure above
// cannot reach its target whatever the code does.
struct SchedStat {
    double runMs = 0;
    double waitMs = 0;
};

SchedStat threadSchedStat()
{
    std::ifstream in("/proc/thread-self/schedstat");
    double runNs = 0;
    double waitNs = 0;
    in >> runNs >> waitNs;
    return {runNs / 1e6, waitNs / 1e6};
}

void BM_StereoPairsMergeThreads(benchmark::State& state)
{
    Material& m = material();
    quenda::StereoPairMerger::setTemporaryRootForTesting(m.root);
    const std::size_t threads = quenda::ProToolsStereoCombine::mergeConcurrency();
    double runMs = 0;
    double waitMs = 0;
    for (auto _ : state) {
        std::vector<SchedStat> stats(threads);
        std::vector<std::thread> workers;
        const Clock::time_point start = Clock::now();
        for (std::size_t t = 0; t < threads; ++t) {
            workers.emplace_back([&m, &stats, t, threads] {
                const SchedStat before = threadSchedStat();
                for (std::size_t i = t; i < pairCount; i += threads) {
                    quenda::StereoPairMerger::merge(m.lanes[2 * i].clips[0].fileURL,
                                                    m.lanes[2 * i + 1].clips[0].fileURL, "Src" + std::to_string(i));
                }
                const SchedStat after = threadSchedStat();
                stats[t] = {after.runMs - before.runMs, after.waitMs - before.waitMs};
            });
        }
        for (std::thread& worker : workers) {
            worker.join();
        }
        state.SetIterationTime(bench::millisecondsSince(start) / 1000.0);
        quenda::StereoPairMerger::removeTemporaryDirectory();
        for (const SchedStat& s : stats) {
            runMs += s.runMs;
            waitMs += s.waitMs;
        }
    }
    state.counters["ranMs"] = runMs / static_cast<double>(state.iterations());
    state.counters["waitedMs"] = waitMs / static_cast<double>(state.iterations());
    state.counters["waitShare"] = waitMs / (runMs + waitMs);
    quenda::StereoPairMerger::setTemporaryRootForTesting(std::nullopt);
}
BENCHMARK(BM_StereoPairsMergeThreads)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

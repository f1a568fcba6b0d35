// The recognition of an import's files whose names settle nothing: 100 ten-second 44.1 kHz stereo
// 16-bit WAVs "Take 001.wav" … "Take 100.wav" (generated once into a temporary folder) and the
// ten-logit test model.
//
// BM_RecognitionBatchBesideSingleCalls: RecognitionManager::classifyBatch of the 100 files (the names
// read with the shipped vocabulary, the model through a CoreMLAudioAnalysis over one
// RecognitionEngine) beside the sum of the same files' single RecognitionEngine::classify times,
// each from the call to its result back on the main thread, the engine already loaded. The manager
// asks the model for one file at a time on the one engine, so the batch should take at most 1.1 ×
// that sum: what it adds is the names, the ranking and the hops between threads. Counters:
// `singleSumMs`, `batchMs` (also the reported time), `ratio` = batchMs ÷ singleSumMs.
//
// The model is <build root>/test-models/logits10.onnx, which the inference tests' fixture writes;
// when it is missing the benchmark writes the models with the same script first.
//   build/bench/quenda_bench --benchmark_filter=RecognitionBatch
#include "BenchSupport.h"
#include "TakeFolder.h"
#include "TestModels.h"

#include <Quenda2/recognition/AudioFileDiscovery.h>
#include <Quenda2/recognition/CoreMLAudioAnalysis.h>
#include <Quenda2/recognition/RecognitionEngine.h>
#include <Quenda2/recognition/RecognitionManager.h>
#include <Quenda2/recognition/TrackNamingService.h>

#include <QEventLoop>

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

#include <chrono>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int fileCount = 100;
constexpr int sampleRate = 44100;
constexpr int seconds = 10;

const bench::TakeFolder& material()
{
    static const bench::TakeFolder instance(fileCount, seconds, 3, sampleRate);
    return instance;
}

QCoro::Task<void> load(std::shared_ptr<quenda::RecognitionEngine> engine)
{
    auto loading = engine->loadModel();
    co_await std::move(loading);
}

// Each file's single classify, timed from the call to its result back on the main thread.
QCoro::Task<void> timeSingleCalls(std::shared_ptr<quenda::RecognitionEngine> engine, std::vector<sk::FileURL> files,
                                  double* totalMs)
{
    for (const sk::FileURL& file : files) {
        const Clock::time_point start = Clock::now();
        auto classifying = engine->classify(file);
        const quenda::RecognitionEngine::Output output = co_await std::move(classifying);
        *totalMs += bench::millisecondsSince(start);
        benchmark::DoNotOptimize(output.logits.data());
    }
}

// Every file was classified by the model: a failed call would have left its verdict without candidates.
bool allByModel(const quenda::RecognitionManager& manager)
{
    if (manager.results().size() != static_cast<std::size_t>(fileCount)) {
        return false;
    }
    for (const auto& [file, verdict] : manager.results()) {
        if (verdict.candidates.empty()) {
            return false;
        }
    }
    return true;
}

void BM_RecognitionBatchBesideSingleCalls(benchmark::State& state)
{
    bench::ensureApplication();
    const bench::TakeFolder& m = material();
    const fs::path model = bench::tenLogitModel();
    if (model.empty()) {
        state.SkipWithError("the ten-logit test model could not be written");
        return;
    }
    auto engine = std::make_shared<quenda::RecognitionEngine>(model);
    auto analysis = std::make_shared<quenda::CoreMLAudioAnalysis>(quenda::AudioMetadataReader::make(), 0.6,
                                                                  quenda::CoreMLAudioAnalysis::defaultLabels(), engine);
    quenda::RecognitionManager manager(analysis, std::make_shared<quenda::TrackNamingService>(), [] { return true; });
    if (const std::string error = bench::runOnLoop(load(engine)); !error.empty()) {
        state.SkipWithError(("the model did not load: " + error).c_str());
        return;
    }
    double warmUpMs = 0;
    bench::runOnLoop(timeSingleCalls(engine, {m.files.front()}, &warmUpMs));

    double singleTotal = 0;
    double batchTotal = 0;
    for (auto _ : state) {
        double singleMs = 0;
        if (const std::string error = bench::runOnLoop(timeSingleCalls(engine, m.files, &singleMs)); !error.empty()) {
            state.SkipWithError(("a single classify failed: " + error).c_str());
            break;
        }

        manager.reset();
        const Clock::time_point batchStart = Clock::now();
        bench::runOnLoop(manager.classifyBatch(m.files));
        const double batchMs = bench::millisecondsSince(batchStart);
        if (!allByModel(manager)) {
            state.SkipWithError("not every file was classified by the model");
            break;
        }
        state.SetIterationTime(batchMs / 1000.0);
        singleTotal += singleMs;
        batchTotal += batchMs;
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["singleSumMs"] = singleTotal / iterations;
    state.counters["batchMs"] = batchTotal / iterations;
    state.counters["ratio"] = batchTotal / singleTotal;
}
BENCHMARK(BM_RecognitionBatchBesideSingleCalls)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

// The import's recognition of takes whose names settle nothing beside a plain decode of the same
// takes: 100 ten-second 44.1 kHz stereo 16-bit WAVs "Take 001.wav" … "Take 100.wav" (generated once
// into a temporary folder).
//
// BM_RecognitionBesideDecode/<model>: in every iteration, first the floor, each take read whole as
// floats through libsndfile 65,536 frames at a time; then RecognitionManager::classifyBatch of the
// 100 takes (the names read with the shipped vocabulary, the model through a CoreMLAudioAnalysis
// over one RecognitionEngine, already loaded), from the call to its end on the main thread.
//   classLogits: the ten-logit test model, whose audio is prepared the most expensive way (very high
//                quality converter, the 7,700 Hz low-pass, the low-frequency measure); the batch
//                should take at most 15 × the floor.
//   shipped:     the instrument model that ships with the program (high-quality converter only;
//                its inference is most of its time).
// Counters: `decodeMs`, `recognitionMs` (also the reported time), `ratio` = recognitionMs ÷ decodeMs.
// Run it with repetitions and read the medians:
//   build/bench/quenda_recognition_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "BenchSupport.h"
#include "SoundFiles.h"
#include "TakeFolder.h"
#include "TestModels.h"

#include <Quenda2/recognition/AudioFileDiscovery.h>
#include <Quenda2/recognition/CoreMLAudioAnalysis.h>
#include <Quenda2/recognition/RecognitionEngine.h>
#include <Quenda2/recognition/RecognitionManager.h>
#include <Quenda2/recognition/TrackNamingService.h>

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int fileCount = 100;
constexpr int seconds = 10;

const bench::TakeFolder& material()
{
    static const bench::TakeFolder instance(fileCount, seconds, 3, 44100);
    return instance;
}

QCoro::Task<void> load(std::shared_ptr<quenda::RecognitionEngine> engine)
{
    auto loading = engine->loadModel();
    co_await std::move(loading);
}

// Every take was classified by the model: a failed call would have left its verdict without candidates.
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

void recogniseBesideDecode(benchmark::State& state, const fs::path& model)
{
    bench::ensureApplication();
    const bench::TakeFolder& m = material();
    if (model.empty() || !fs::exists(model)) {
        state.SkipWithError("the model could not be found");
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
    // One take first, so that the worker's first inference is not in the figures.
    bench::runOnLoop(manager.classifyBatch({m.files.front()}));

    bench::BesideFloor figures("decode", "recognition");
    for (auto _ : state) {
        const Clock::time_point decodeStart = Clock::now();
        for (const sk::FileURL& file : m.files) {
            bench::plainRead(file.path());
        }
        const double decodeMs = bench::millisecondsSince(decodeStart);

        manager.reset();
        const Clock::time_point start = Clock::now();
        bench::runOnLoop(manager.classifyBatch(m.files));
        const double recognitionMs = bench::millisecondsSince(start);
        if (!allByModel(manager)) {
            state.SkipWithError("not every take was classified by the model");
            break;
        }
        figures.add(state, decodeMs, recognitionMs);
    }
    figures.report(state);
}

void BM_RecognitionBesideDecode_classLogits(benchmark::State& state)
{
    recogniseBesideDecode(state, bench::tenLogitModel());
}
BENCHMARK(BM_RecognitionBesideDecode_classLogits)
    ->Name("BM_RecognitionBesideDecode/classLogits")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

void BM_RecognitionBesideDecode_shipped(benchmark::State& state)
{
    recogniseBesideDecode(state, quenda::SoundClassificationModel::defaultModelFile());
}
BENCHMARK(BM_RecognitionBesideDecode_shipped)
    ->Name("BM_RecognitionBesideDecode/shipped")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

} // namespace

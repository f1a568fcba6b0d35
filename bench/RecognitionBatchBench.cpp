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
#include "SoundFiles.h"

#include <Quenda2/recognition/AudioFileDiscovery.h>
#include <Quenda2/recognition/CoreMLAudioAnalysis.h>
#include <Quenda2/recognition/RecognitionEngine.h>
#include <Quenda2/recognition/RecognitionManager.h>
#include <Quenda2/recognition/TrackNamingService.h>

#include <QEventLoop>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int fileCount = 100;
constexpr int sampleRate = 44100;
constexpr int seconds = 10;

// A chord of three tones over a little noise, different on the two channels.
void writeTake(const fs::path& path)
{
    SF_INFO info{};
    info.channels = 2;
    info.samplerate = sampleRate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    const bench::SoundFile file = bench::openSoundFile(path, SFM_WRITE, info);
    std::vector<float> samples(static_cast<std::size_t>(sampleRate) * 2);
    unsigned noise = 12345;
    for (int second = 0; second < seconds; ++second) {
        for (int i = 0; i < sampleRate; ++i) {
            const double t = static_cast<double>(second * sampleRate + i) / sampleRate;
            noise = noise * 1664525U + 1013904223U;
            const double hiss = (static_cast<double>(noise >> 8) / 16777216.0 - 0.5) * 0.02;
            const double chord = 0.2 * std::sin(2 * std::numbers::pi * 110.0 * t)
                                 + 0.15 * std::sin(2 * std::numbers::pi * 164.8 * t)
                                 + 0.1 * std::sin(2 * std::numbers::pi * 220.0 * t);
            samples[2 * static_cast<std::size_t>(i)] = static_cast<float>(chord + hiss);
            samples[2 * static_cast<std::size_t>(i) + 1] = static_cast<float>(0.8 * chord - hiss);
        }
        sf_writef_float(file.get(), samples.data(), sampleRate);
    }
}

struct Material {
    Material()
    {
        const fs::path audio = fs::path(folder.path().toStdString()) / "audio";
        fs::create_directories(audio);
        for (int i = 1; i <= fileCount; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Take %03d.wav", i);
            const fs::path path = audio / name;
            if (i == 1) {
                writeTake(path);
            } else {
                fs::copy_file(files.front().path(), path);
            }
            files.emplace_back(path);
        }
    }
    QTemporaryDir folder; // removed at exit
    std::vector<sk::FileURL> files;
};

Material& material()
{
    static Material instance;
    return instance;
}

// The build root: the first folder above the executable that holds a CMakeCache.txt.
fs::path buildRoot()
{
    for (fs::path folder = fs::read_symlink("/proc/self/exe").parent_path(); !folder.empty();
         folder = folder.parent_path()) {
        if (fs::exists(folder / "CMakeCache.txt")) {
            return folder;
        }
        if (folder == folder.parent_path()) {
            break;
        }
    }
    return {};
}

// The ten-logit test model, written first when the tests have not written it yet; empty when it
// cannot be had.
fs::path tenLogitModel()
{
    const fs::path root = buildRoot();
    if (root.empty()) {
        return {};
    }
    const fs::path model = root / "test-models" / "logits10.onnx";
    if (!fs::exists(model)) {
        const fs::path script =
            (fs::read_symlink("/proc/self/exe").parent_path() / QUENDA_BENCH_MODEL_SCRIPT).lexically_normal();
        QProcess::execute("/usr/bin/python3", {QString::fromStdString(script.string()),
                                               QString::fromStdString(model.parent_path().string())});
    }
    return fs::exists(model) ? model : fs::path();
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
    const Material& m = material();
    const fs::path model = tenLogitModel();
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

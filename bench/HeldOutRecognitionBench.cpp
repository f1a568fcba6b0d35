// The shipped instrument model on the held-out clips the tests replay (twenty 32 kHz mono 16-bit
// FLACs of a sound font the model never trained on, two per class, 1.9 to 3.5 seconds each).
//
// BM_HeldOutAnalysisBesideDecode: for each clip, CoreMLAudioAnalysis::classify (decode, windows,
// the model, the verdict; the engine already loaded), timed from the call to its result back on
// the main thread, beside a plain libsndfile read of the same file; and the model alone on the
// clip's windows (CoreMLAudioAnalysis::windowLogits), for its share of the analysis.
// The reported time is the analyses of all twenty clips. Counters, per file: `decodeMs`,
// `analysisMs`, `ratio` = analysisMs ÷ decodeMs, `modelMs`, `modelShare` = modelMs ÷ analysisMs;
// and `agreement`, the share of clips whose verdict is the class the training pipeline recorded.
//   taskset -c 6 build/bench/quenda_bench --benchmark_filter=HeldOut
//       --benchmark_repetitions=5 --benchmark_report_aggregates_only=true   (one command line)
#include "BenchSupport.h"
#include "SoundFiles.h"

#include <Quenda2/recognition/AudioFileDiscovery.h>
#include <Quenda2/recognition/CoreMLAudioAnalysis.h>
#include <Quenda2/recognition/RecognitionEngine.h>
#include <Quenda2/recognition/WaveformFeatureExtractor.h>

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using quenda::CoreMLAudioAnalysis;

struct HeldOutClip {
    sk::FileURL file;
    std::string top; // what the training pipeline made of it
};

std::vector<HeldOutClip> heldOutClips()
{
    const fs::path folder =
        (fs::read_symlink("/proc/self/exe").parent_path() / QUENDA_BENCH_HELDOUT_FIXTURES).lexically_normal();
    std::ifstream in(folder / "reference.json");
    std::vector<HeldOutClip> clips;
    if (!in) {
        return clips;
    }
    const nlohmann::json reference = nlohmann::json::parse(in);
    for (const auto& entry : reference.at("clips")) {
        clips.push_back({sk::FileURL(folder / entry.at("file").get<std::string>()), entry.at("top")});
    }
    return clips;
}

QCoro::Task<void> loadModel(std::shared_ptr<quenda::RecognitionEngine> engine,
                            std::shared_ptr<sk::inference::InferenceModel>* model)
{
    auto loading = engine->loadModel();
    *model = co_await std::move(loading);
}

QCoro::Task<void> analyse(CoreMLAudioAnalysis* analysis, sk::FileURL file, std::string* label)
{
    auto classifying = analysis->classify(std::move(file));
    const quenda::AudioClassification verdict = co_await std::move(classifying);
    *label = verdict.label;
}

void BM_HeldOutAnalysisBesideDecode(benchmark::State& state)
{
    bench::ensureApplication();
    const std::vector<HeldOutClip> clips = heldOutClips();
    if (clips.empty()) {
        state.SkipWithError("the held-out clips are missing");
        return;
    }
    auto engine = std::make_shared<quenda::RecognitionEngine>();
    CoreMLAudioAnalysis analysis(quenda::AudioMetadataReader::make(), 0.6, CoreMLAudioAnalysis::defaultLabels(),
                                 engine);
    std::shared_ptr<sk::inference::InferenceModel> model;
    if (const std::string error = bench::runOnLoop(loadModel(engine, &model)); !error.empty()) {
        state.SkipWithError(("the shipped model did not load: " + error).c_str());
        return;
    }
    std::vector<std::vector<sk::inference::Tensor>> windows;
    for (const HeldOutClip& clip : clips) {
        windows.push_back(
            quenda::WaveformFeatureExtractor::windows(clip.file, sk::inference::ElementType::float32, false, false)
                .windows);
    }

    double decodeMs = 0;
    double analysisMs = 0;
    double modelMs = 0;
    int agreeing = 0;
    int files = 0;
    for (auto _ : state) {
        double iterationMs = 0;
        for (std::size_t i = 0; i < clips.size(); ++i) {
            const Clock::time_point decodeStart = Clock::now();
            bench::plainRead(clips[i].file.path());
            decodeMs += bench::millisecondsSince(decodeStart);

            std::string label;
            const Clock::time_point analysisStart = Clock::now();
            const std::string error = bench::runOnLoop(analyse(&analysis, clips[i].file, &label));
            const double ms = bench::millisecondsSince(analysisStart);
            if (!error.empty()) {
                state.SkipWithError(error.c_str());
                return;
            }
            analysisMs += ms;
            iterationMs += ms;
            agreeing += label == clips[i].top ? 1 : 0;

            const Clock::time_point modelStart = Clock::now();
            benchmark::DoNotOptimize(CoreMLAudioAnalysis::windowLogits(*model, windows[i]).data());
            modelMs += bench::millisecondsSince(modelStart);
            ++files;
        }
        state.SetIterationTime(iterationMs / 1000.0);
    }
    const double perFile = files > 0 ? 1.0 / files : 0;
    state.counters["decodeMs"] = decodeMs * perFile;
    state.counters["analysisMs"] = analysisMs * perFile;
    state.counters["ratio"] = decodeMs > 0 ? analysisMs / decodeMs : 0;
    state.counters["modelMs"] = modelMs * perFile;
    state.counters["modelShare"] = analysisMs > 0 ? modelMs / analysisMs : 0;
    state.counters["agreement"] = agreeing * perFile;
}
BENCHMARK(BM_HeldOutAnalysisBesideDecode)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

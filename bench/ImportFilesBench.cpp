// The import's file load, as the drop zone and the editor's "+" run it, over 50 three-second
// 44.1 kHz stereo WAVs ("Take 01.wav" … "Take 50.wav", generated once into a temporary folder, the
// ten-logit test model, the settings' defaults), beside the sum of its stages each measured alone
// on the same files in the same iteration: the folder walk, the stereo-content resolve, the
// recognition batch and the editor's decode of one track per file. What the load adds is the names,
// the order by category and the hops between them, so it should take at most 1.3 × that sum. Each
// run gets a new editor, stereo-content service and recognition results, as a new pass does.
// Counters: `stagesMs`, `loadMs` (also the reported time), `ratio` = loadMs ÷ stagesMs.
//   build/bench/quenda_bench --benchmark_filter=ImportFiles
#include "BenchSupport.h"
#include "TakeFolder.h"
#include "TestModels.h"

#include <Quenda2/content/ContentViewPreview.h>
#include <Quenda2/home/ImportFilesRowLoad.h>
#include <Quenda2/recognition/AudioFileDiscovery.h>
#include <Quenda2/recognition/CoreMLAudioAnalysis.h>
#include <Quenda2/recognition/RecognitionEngine.h>
#include <Quenda2/recognition/RecognitionManager.h>
#include <Quenda2/recognition/StereoContentService.h>
#include <Quenda2/recognition/TrackNamingService.h>
#include <Quenda2/settings/SettingsManager.h>

#include <vEditorEngine/audio/AudioFileLoading.h>
#include <vEditorEngine/document/MultiTrackEngine.h>

#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/time/Sleeper.h>

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int fileCount = 50;

const bench::TakeFolder& material()
{
    static const bench::TakeFolder instance(fileCount, 3, 2);
    return instance;
}

std::unique_ptr<ve::MultiTrackEngine> newEditor()
{
    // As the window's editor: 65536-frame chunks with RMS, base bins of 256, three decodes at a time.
    return std::make_unique<ve::MultiTrackEngine>(std::make_shared<ve::ExtAudioFileLoader>(65536, true),
                                                  std::make_shared<quenda::content::SilentMixPlayer>(), 256, 3);
}

// Everything a load reads besides the editor, made once.
struct World {
    explicit World(const fs::path& model)
        : engine(std::make_shared<quenda::RecognitionEngine>(model))
        , recognition(std::make_shared<quenda::CoreMLAudioAnalysis>(quenda::AudioMetadataReader::make(), 0.6,
                                                                    quenda::CoreMLAudioAnalysis::defaultLabels(),
                                                                    engine),
                      naming, [] { return true; })
    {
    }
    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
    quenda::SettingsManager settings{
        *defaults, quenda::SettingsManager::Environment{material().root() / "support",
                                                        [] { return std::optional<quenda::ProToolsTemplateContent>{}; }}};
    std::shared_ptr<quenda::TrackNamingService> naming = std::make_shared<quenda::TrackNamingService>();
    std::shared_ptr<quenda::RecognitionEngine> engine;
    quenda::RecognitionManager recognition;
};

QCoro::Task<void> loadModel(std::shared_ptr<quenda::RecognitionEngine> engine)
{
    auto loading = engine->loadModel();
    co_await std::move(loading);
}

QCoro::Task<void> timeStages(World& world, std::vector<sk::FileURL> files, double* totalMs)
{
    Clock::time_point start = Clock::now();
    auto walking = quenda::ImportFilesRowLoad::collectAudioFilesBounded(
        files, quenda::ImportFilesRowLoad::defaultAudioFileLimit, {});
    const quenda::ImportFilesRowLoad::Collection collection = co_await std::move(walking);
    *totalMs += bench::millisecondsSince(start);

    quenda::StereoContentService stereo(world.settings);
    start = Clock::now();
    auto resolving = stereo.resolve(collection.files);
    const std::vector<sk::FileURL> resolved = co_await std::move(resolving);
    *totalMs += bench::millisecondsSince(start);

    world.recognition.reset();
    start = Clock::now();
    auto classifying = world.recognition.classifyBatch(resolved);
    co_await std::move(classifying);
    *totalMs += bench::millisecondsSince(start);

    const std::unique_ptr<ve::MultiTrackEngine> editor = newEditor();
    std::vector<ve::TrackPlacement> placements;
    for (const sk::FileURL& file : resolved) {
        placements.push_back(ve::TrackPlacement{file.path().stem().string(),
                                                {"Unclassified", 0x808080},
                                                {ve::ClipPlacement{QUuid::createUuid(), file, 0, 0, {}, {}}}});
    }
    start = Clock::now();
    auto decoding = editor->loadAudioFiles(std::move(placements));
    co_await std::move(decoding);
    *totalMs += bench::millisecondsSince(start);
    benchmark::DoNotOptimize(editor->tracks().size());
}

QCoro::Task<void> timeLoad(World& world, std::vector<sk::FileURL> files, double* totalMs, std::size_t* tracks)
{
    const std::unique_ptr<ve::MultiTrackEngine> editor = newEditor();
    quenda::StereoContentService stereo(world.settings);
    world.recognition.reset();
    sk::Sleeper& sleeper = sk::systemSleeper();
    const quenda::ImportFilesRowLoad::Services services{*editor, world.recognition, world.settings, stereo,
                                                        *world.naming, sleeper};
    const Clock::time_point start = Clock::now();
    auto loading = quenda::ImportFilesRowLoad::loadAudio(services, std::move(files), {});
    co_await std::move(loading);
    *totalMs += bench::millisecondsSince(start);
    *tracks = editor->tracks().size();
}

void BM_ImportFilesBesideItsStages(benchmark::State& state)
{
    bench::ensureApplication();
    const bench::TakeFolder& m = material();
    const fs::path model = bench::tenLogitModel();
    if (model.empty()) {
        state.SkipWithError("the ten-logit test model could not be written");
        return;
    }
    World world(model);
    if (const std::string error = bench::runOnLoop(loadModel(world.engine)); !error.empty()) {
        state.SkipWithError(("the model did not load: " + error).c_str());
        return;
    }
    double warmUpMs = 0;
    std::size_t tracks = 0;
    bench::runOnLoop(timeLoad(world, {m.files.front()}, &warmUpMs, &tracks));

    bench::BesideFloor figures("stages", "load");
    for (auto _ : state) {
        double stagesMs = 0;
        double loadMs = 0;
        if (const std::string error = bench::runOnLoop(timeStages(world, m.files, &stagesMs)); !error.empty()) {
            state.SkipWithError(("a stage failed: " + error).c_str());
            return;
        }
        if (const std::string error = bench::runOnLoop(timeLoad(world, m.files, &loadMs, &tracks)); !error.empty()) {
            state.SkipWithError(("the load failed: " + error).c_str());
            return;
        }
        if (tracks != static_cast<std::size_t>(fileCount)) {
            state.SkipWithError("the load did not make a track of every file");
            return;
        }
        figures.add(state, stagesMs, loadMs);
    }
    figures.report(state);
}
BENCHMARK(BM_ImportFilesBesideItsStages)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

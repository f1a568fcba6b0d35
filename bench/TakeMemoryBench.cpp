// What a take costs once it is open in the import editor, and what the editor gives back when it is
// cleared. The editor is made as the content screen makes it (65536-frame chunks with RMS, base
// bins of 256, three decodes at a time, the streaming mix player, here on an offline output at the
// 48 kHz a desktop's output usually runs at), and the takes come in through the drop zone's load
// (folder walk, stereo content, recognition with the ten-logit test model, names, categories), so
// that everything kept per take is counted: the pyramids, the tracks, the player's lanes, the
// recognition's and stereo content's verdicts. Waveform tiles belong to the views, whose cache is
// bounded on its own, and are not drawn here.
//
// Every repetition opens 50 three-second 44.1 kHz stereo takes, clears the editor as leaving the
// session screens does (stop, reset, the analyses reset), then opens 500 and clears again; the
// process is read at each step once the player's lanes are in place and the tempo pass is over.
// The idle figure is read once, after one take was opened and cleared (what a first load loads for
// the whole run) and before the first repetition: what a load leaves behind counts against the next. The goal: at most 2 × the decoded samples per take over idle (a take's 132,300
// frames × 2 channels as 32-bit floats, `decodedMBPerTake`), threads the same at 0, 50 and 500
// takes, and RSS and threads back near idle after each clear.
// Counters (medians of the repetitions): idleMB, idleThreads; for 50 and 500 takes rssMB<N>,
// mbPerTake<N>, ratio<N> (mbPerTake ÷ decodedMBPerTake), threads<N>, clearedMB<N>,
// clearedThreads<N>; heapMB<N> and clearedHeapMB<N> are the allocator's bytes in use.
//   build/bench/quenda_take_memory_bench --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
#include "BenchSupport.h"
#include "TakeFolder.h"
#include "TestModels.h"

#include <Quenda2/home/ImportFilesRowLoad.h>
#include <Quenda2/recognition/CoreMLAudioAnalysis.h>
#include <Quenda2/recognition/RecognitionEngine.h>
#include <Quenda2/recognition/RecognitionManager.h>
#include <Quenda2/recognition/StereoContentService.h>
#include <Quenda2/recognition/TrackNamingService.h>
#include <Quenda2/settings/SettingsManager.h>

#include <vEditorEngine/audio/AudioFileLoading.h>
#include <vEditorEngine/audio/StreamingMixPlayer.h>
#include <vEditorEngine/document/MultiTrackEngine.h>

#include <SystemKit/audio/OfflineAudioOutput.h>
#include <SystemKit/concurrency/SerialQueue.h>
#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/time/Sleeper.h>

#include <QFile>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int takeSeconds = 3;
constexpr int takeRate = 44100;
constexpr int takeChannels = 2;
constexpr int fewTakes = 50;
constexpr int manyTakes = 500;
constexpr double decodedMBPerTake =
    static_cast<double>(takeSeconds) * takeRate * takeChannels * sizeof(float) / (1024.0 * 1024.0);

const bench::TakeFolder& material()
{
    static const bench::TakeFolder instance(manyTakes, takeSeconds, 3, takeRate);
    return instance;
}

struct Reading {
    double rssMB = 0;
    double threads = 0;
    double heapMB = 0;
};

// This process's resident memory and threads from /proc, and the allocator's bytes in use.
Reading readProcess()
{
    Reading reading;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Threads:")) {
                reading.threads = line.mid(8).trimmed().toDouble();
            } else if (line.startsWith("VmRSS:")) {
                reading.rssMB = line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
            }
        }
    }
    const struct mallinfo2 heap = ::mallinfo2();
    reading.heapMB = static_cast<double>(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0);
    return reading;
}

// Everything the load reads besides the editor, made once, as the application holds it.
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
    quenda::StereoContentService stereo{settings};
};

// The content screen's editor, its player prefetching on a worker the benchmark can post behind.
struct Editor {
    Editor()
    {
        devices->setOutputs({sk::audio::OutputDeviceInfo{"bench", "Bench output", 2, 48000}});
        devices->setDefaultOutputId("bench");
        engine = std::make_unique<ve::MultiTrackEngine>(
            std::make_shared<ve::ExtAudioFileLoader>(65536, true),
            std::make_shared<ve::StreamingMixPlayer>(ve::MixerConfiguration::defaults(),
                                                     std::make_shared<sk::audio::OfflineAudioOutput>(devices),
                                                     prefetch),
            256, 3);
    }

    // Turns the event loop until the prefetch worker has run everything handed to it so far: the
    // lanes of the latest track list are configured (with their first fill) by then. Jobs run in
    // the order of their deadlines, so one due later than the player's repositioning runs after it.
    void waitForLanes() const
    {
        auto done = std::make_shared<std::atomic<bool>>(false);
        prefetch->asyncAfter(std::chrono::milliseconds(50), [done] { done->store(true); });
        while (!done->load()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        }
    }

    std::shared_ptr<sk::audio::FakeOutputDeviceSource> devices = std::make_shared<sk::audio::FakeOutputDeviceSource>();
    std::shared_ptr<sk::SerialWorker> prefetch = std::make_shared<sk::SerialWorker>("bench.prefetch");
    std::unique_ptr<ve::MultiTrackEngine> engine;
};

QCoro::Task<void> loadModel(std::shared_ptr<quenda::RecognitionEngine> engine)
{
    auto loading = engine->loadModel();
    co_await std::move(loading);
}

QCoro::Task<void> load(World& world, ve::MultiTrackEngine& engine, std::vector<sk::FileURL> files)
{
    sk::Sleeper& sleeper = sk::systemSleeper();
    const quenda::ImportFilesRowLoad::Services services{engine,          world.recognition, world.settings,
                                                        world.stereo,    *world.naming,     sleeper};
    auto loading = quenda::ImportFilesRowLoad::loadAudio(services, std::move(files), {});
    co_await std::move(loading);
}

struct Opened {
    Reading open;
    Reading cleared;
};

// Opens `count` takes, reads the process once the lanes are in place and the tempo pass the load
// started has ended, clears as leaving the session screens does and reads again.
std::optional<Opened> openAndClear(World& world, Editor& editor, int count, std::string& error)
{
    ve::MultiTrackEngine& engine = *editor.engine;
    const std::vector<sk::FileURL> files(material().files.begin(), material().files.begin() + count);
    // Noted from the start, so that a pass of an earlier batch of this load counts too.
    bool tempoPass = false;
    const QMetaObject::Connection watching =
        QObject::connect(&engine, &ve::MultiTrackEngine::isDetectingTempoChanged, &engine,
                         [&engine, &tempoPass] { tempoPass = tempoPass || engine.isDetectingTempo(); });
    error = bench::runOnLoop(load(world, engine, files));
    if (error.empty() && engine.tracks().size() != static_cast<std::size_t>(count)) {
        error = "the load did not make a track of every take";
    }
    while (error.empty() && (!tempoPass || engine.isDetectingTempo())) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    QObject::disconnect(watching);
    if (!error.empty()) {
        return std::nullopt;
    }
    editor.waitForLanes();
    Opened opened{readProcess(), {}};

    engine.stop();
    engine.reset();
    world.recognition.reset();
    world.stereo.reset();
    editor.waitForLanes();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    opened.cleared = readProcess();
    return opened;
}

// One take count's figures as counters.
void report(benchmark::State& state, int count, const Opened& opened, const Reading& idle)
{
    const Reading& open = opened.open;
    const Reading& cleared = opened.cleared;

    const std::string n = std::to_string(count);
    const double perTake = (open.rssMB - idle.rssMB) / count;
    state.counters["rssMB" + n] = open.rssMB;
    state.counters["mbPerTake" + n] = perTake;
    state.counters["ratio" + n] = perTake / decodedMBPerTake;
    state.counters["threads" + n] = open.threads;
    state.counters["heapMB" + n] = open.heapMB;
    state.counters["clearedMB" + n] = cleared.rssMB;
    state.counters["clearedThreads" + n] = cleared.threads;
    state.counters["clearedHeapMB" + n] = cleared.heapMB;
}

void BM_TakeMemory(benchmark::State& state)
{
    bench::ensureApplication();
    (void)material();
    const fs::path model = bench::tenLogitModel();
    if (model.empty()) {
        state.SkipWithError("the ten-logit test model could not be written");
        return;
    }
    static World world(model);
    static bool modelLoaded = false;
    if (!modelLoaded) {
        if (const std::string error = bench::runOnLoop(loadModel(world.engine)); !error.empty()) {
            state.SkipWithError(("the model did not load: " + error).c_str());
            return;
        }
        modelLoaded = true;
    }
    static Editor editor;
    // Idle: the editor made, one take opened and cleared (what a first load loads for the whole run:
    // the model's first inference, the decoders), nothing open; read once for every repetition.
    static std::string warmUpError;
    static const Reading idle = [] {
        openAndClear(world, editor, 1, warmUpError);
        return readProcess();
    }();
    if (!warmUpError.empty()) {
        state.SkipWithError(("the first take did not open: " + warmUpError).c_str());
        return;
    }

    for (auto _ : state) {
        for (const int count : {fewTakes, manyTakes}) {
            std::string error;
            const std::optional<Opened> opened = openAndClear(world, editor, count, error);
            if (!opened) {
                state.SkipWithError(error.c_str());
                return;
            }
            report(state, count, *opened, idle);
        }
    }
    state.counters["idleMB"] = idle.rssMB;
    state.counters["idleThreads"] = idle.threads;
    state.counters["decodedMBPerTake"] = decodedMBPerTake;
}
BENCHMARK(BM_TakeMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

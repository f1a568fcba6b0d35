// The stereo content of an import over 60-second 48 kHz stereo 24-bit WAVs whose two channels are
// the same signal (generated once into a temporary folder).
//
// BM_StereoContentDetectBesidePlainRead: StereoContentDetector::detect of one file beside a plain
// libsndfile read of the same file as floats, 65,536 frames at a time, to its end. The detector
// reads the whole file once, so it should take at most 1.3 × the plain read. Counters: `readMs`,
// `detectMs` (also the reported time), `ratio` = detectMs ÷ readMs.
//
// BM_StereoContentResolveBesideSerial: StereoContentService::resolve of 16 such files with the rule
// for mono content at monoSum, beside the same 16 detections and downmixes run one after another
// on one thread. The service works on stereoContentWidth() files at a time, so it should take at
// most 1.5 × (the serial time ÷ that width). Counters: `serialMs`, `resolveMs` (also the reported
// time), `width`, `idealMs` = serialMs ÷ width, `ratio` = resolveMs ÷ idealMs. Every conversion
// writes into a temporary folder of the benchmark's, emptied after each run.
//   taskset -c 4,5,6,7 build/bench/quenda_bench --benchmark_filter=StereoContent
//       --benchmark_repetitions=5 --benchmark_report_aggregates_only=true   (one command line)
#include "BenchSupport.h"
#include "SoundFiles.h"

#include <Quenda2/platform/SystemInfo.h>
#include <Quenda2/recognition/ChannelDownmixer.h>
#include <Quenda2/recognition/StereoContentDetector.h>
#include <Quenda2/recognition/StereoContentService.h>
#include <Quenda2/settings/ImportDefaults.h>
#include <Quenda2/settings/SettingsManager.h>

#include <SystemKit/defaults/UserDefaults.h>

#include <QEventLoop>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

#include <sndfile.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int fileCount = 16;
constexpr int sampleRate = 48000;
constexpr int seconds = 60;
constexpr sf_count_t chunkFrames = 65536;
constexpr float silenceThreshold = 0.0001F;

using bench::openSoundFile;
using SndFile = bench::SoundFile;

// A tone, the same on both channels.
void writeFakeStereo(const fs::path& path)
{
    SF_INFO info{};
    info.channels = 2;
    info.samplerate = sampleRate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    const SndFile file = openSoundFile(path, SFM_WRITE, info);
    std::vector<float> samples(static_cast<std::size_t>(sampleRate) * 2);
    for (int second = 0; second < seconds; ++second) {
        for (int i = 0; i < sampleRate; ++i) {
            const double t = static_cast<double>(second * sampleRate + i) / sampleRate;
            const auto value = static_cast<float>(0.45 * std::sin(2 * std::numbers::pi * 220.0 * t));
            samples[2 * static_cast<std::size_t>(i)] = value;
            samples[2 * static_cast<std::size_t>(i) + 1] = value;
        }
        sf_writef_float(file.get(), samples.data(), sampleRate);
    }
}

struct Material {
    Material()
    {
        const fs::path audio = fs::path(folder.path().toStdString()) / "audio";
        fs::create_directories(audio);
        for (int i = 0; i < fileCount; ++i) {
            const fs::path path = audio / ("Src" + std::to_string(i) + ".wav");
            if (i == 0) {
                writeFakeStereo(path);
            } else {
                fs::copy_file(files.front().path(), path);
            }
            files.emplace_back(path);
        }
        converted = fs::path(folder.path().toStdString()) / "converted";
    }
    QTemporaryDir folder; // removed at exit
    std::vector<sk::FileURL> files;
    fs::path converted;
};

Material& material()
{
    static Material instance;
    return instance;
}

void plainRead(const fs::path& path)
{
    SF_INFO info{};
    const SndFile input = openSoundFile(path, SFM_READ, info);
    std::vector<float> buffer(static_cast<std::size_t>(chunkFrames) * static_cast<std::size_t>(info.channels));
    while (sf_readf_float(input.get(), buffer.data(), chunkFrames) > 0) {
        benchmark::DoNotOptimize(buffer.data());
    }
}

void BM_StereoContentDetectBesidePlainRead(benchmark::State& state)
{
    const Material& m = material();
    const sk::FileURL& file = m.files.front();
    double readTotal = 0;
    double detectTotal = 0;
    for (auto _ : state) {
        const Clock::time_point readStart = Clock::now();
        plainRead(file.path());
        const double readMs = bench::millisecondsSince(readStart);

        const Clock::time_point detectStart = Clock::now();
        const quenda::FakeToMono verdict = quenda::StereoContentDetector::detect(file, silenceThreshold);
        const double detectMs = bench::millisecondsSince(detectStart);
        if (verdict != quenda::FakeToMono::fakeStereo) {
            state.SkipWithError("the file was not judged fake stereo");
            break;
        }
        state.SetIterationTime(detectMs / 1000.0);
        readTotal += readMs;
        detectTotal += detectMs;
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["readMs"] = readTotal / iterations;
    state.counters["detectMs"] = detectTotal / iterations;
    state.counters["ratio"] = detectTotal / readTotal;
}
BENCHMARK(BM_StereoContentDetectBesidePlainRead)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(4);

QCoro::Task<void> resolveInto(quenda::StereoContentService* service, std::vector<sk::FileURL> files,
                              std::optional<std::vector<sk::FileURL>>* result, QEventLoop* loop)
{
    auto resolving = service->resolve(std::move(files));
    *result = co_await std::move(resolving);
    loop->quit();
}

// The service's resolve, driven by the main thread's event loop as the application does.
std::vector<sk::FileURL> resolveOnLoop(quenda::StereoContentService& service, const std::vector<sk::FileURL>& files)
{
    QEventLoop loop;
    std::optional<std::vector<sk::FileURL>> result;
    const QCoro::Task<void> running = resolveInto(&service, files, &result, &loop);
    if (!result) {
        loop.exec();
    }
    return std::move(*result);
}

// The settings of an application whose only stereo rule sums mono content.
struct SumSettings {
    SumSettings()
    {
        quenda::ImportDefaults defaults = settings.importDefaults();
        defaults.stereoContent = {quenda::StereoContentAction::monoSum, quenda::StereoContentAction::noConversion,
                                  quenda::StereoContentAction::noConversion, quenda::StereoContentAction::splitStereo};
        settings.setImportDefaults(defaults);
    }
    QTemporaryDir support;
    std::unique_ptr<sk::UserDefaults> store = sk::UserDefaults::inMemory();
    quenda::SettingsManager settings{*store,
                                     {.applicationSupportDirectory = fs::path(support.path().toStdString()),
                                      .bakedContent = [] { return std::optional<quenda::ProToolsTemplateContent>(); }}};
};

void BM_StereoContentResolveBesideSerial(benchmark::State& state)
{
    bench::ensureApplication();
    const Material& m = material();
    SumSettings sum;
    quenda::SystemInfo::setImportTempDirectoryForTesting(m.converted);
    const double width = quenda::stereoContentWidth();
    double serialTotal = 0;
    double resolveTotal = 0;
    for (auto _ : state) {
        // Each timing starts with nothing of the earlier writes still waiting for the disk.
        ::sync();
        const Clock::time_point serialStart = Clock::now();
        for (const sk::FileURL& file : m.files) {
            if (quenda::StereoContentDetector::detect(file, silenceThreshold) == quenda::FakeToMono::fakeStereo) {
                benchmark::DoNotOptimize(quenda::ChannelDownmixer::downmix(file, quenda::ChannelDownmixer::Mode::sum));
            }
        }
        const double serialMs = bench::millisecondsSince(serialStart);
        quenda::SystemInfo::removeImportTempDirectory();
        ::sync();

        quenda::StereoContentService service(sum.settings);
        const Clock::time_point resolveStart = Clock::now();
        const std::vector<sk::FileURL> resolved = resolveOnLoop(service, m.files);
        const double resolveMs = bench::millisecondsSince(resolveStart);
        const bool allConverted = resolved.size() == m.files.size() && service.verdicts().size() == m.files.size();
        quenda::SystemInfo::removeImportTempDirectory();
        if (!allConverted) {
            state.SkipWithError("not every file was converted");
            break;
        }
        state.SetIterationTime(resolveMs / 1000.0);
        serialTotal += serialMs;
        resolveTotal += resolveMs;
    }
    const auto iterations = static_cast<double>(state.iterations());
    const double serialMs = serialTotal / iterations;
    const double resolveMs = resolveTotal / iterations;
    state.counters["serialMs"] = serialMs;
    state.counters["resolveMs"] = resolveMs;
    state.counters["width"] = width;
    state.counters["idealMs"] = serialMs / width;
    state.counters["ratio"] = resolveMs / (serialMs / width);
    quenda::SystemInfo::setImportTempDirectoryForTesting(std::nullopt);
}
BENCHMARK(BM_StereoContentResolveBesideSerial)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

// The editor's file loader over a 60-second 48 kHz stereo 24-bit WAV (written once into a
// temporary folder, removed at exit), beside the reader's plain float decode of the same file in
// the same iteration: AudioFileReader reading 65,536-frame chunks into one AudioBuffer. The loader
// decodes the same way and adds the pyramids (min, max and RMS per 256-frame bin, then the coarser
// levels), so it should take at most 1.5 times the decode.
//
// The reported time is the loader's; counters: `decodeMs` (the plain decode), `loadMs` and
// `ratio` = loadMs ÷ decodeMs (target ≤ 1.5).
//   taskset -c 6 build/bench/quenda_bench --benchmark_filter=EditorLoad --benchmark_repetitions=5
//     --benchmark_report_aggregates_only=true
#include "BenchSupport.h"
#include "SoundFiles.h"

#include <vEditorEngine/audio/AudioFileLoading.h>

#include <SystemKit/audio/AudioFile.h>

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int sampleRate = 48000;
constexpr int channels = 2;
constexpr int seconds = 60;
constexpr std::int64_t chunkFrames = 65536;
constexpr std::int64_t baseBinSize = 256;

// Two tones a little apart with some noise, peaking near half scale.
void writeMaterial(const fs::path& path)
{
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = sampleRate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    const bench::SoundFile file = bench::openSoundFile(path, SFM_WRITE, info);
    std::vector<float> samples(static_cast<std::size_t>(sampleRate) * channels);
    unsigned noise = 1;
    for (int second = 0; second < seconds; ++second) {
        for (int i = 0; i < sampleRate; ++i) {
            const double t = static_cast<double>(second * sampleRate + i) / sampleRate;
            noise = noise * 1664525U + 1013904223U;
            const double hiss = 0.02 * (static_cast<double>(noise >> 8) / (1 << 24) - 0.5);
            const auto index = static_cast<std::size_t>(i) * channels;
            samples[index] = static_cast<float>(0.45 * std::sin(2 * std::numbers::pi * 220.0 * t) + hiss);
            samples[index + 1] = static_cast<float>(0.4 * std::sin(2 * std::numbers::pi * 331.0 * t) - hiss);
        }
        sf_writef_float(file.get(), samples.data(), sampleRate);
    }
}

struct Material {
    Material()
    {
        file = fs::path(folder.path().toStdString()) / "Minute.wav";
        writeMaterial(file);
    }
    QTemporaryDir folder; // removed at exit
    fs::path file;
};

Material& material()
{
    static Material instance;
    return instance;
}

// The floor: every frame decoded to float planes, as the loader's reads do, and nothing else.
void plainDecode(const fs::path& path)
{
    sk::audio::AudioFileReader reader(path);
    sk::audio::AudioBuffer buffer(reader.channelCount(), chunkFrames);
    while (reader.read(buffer, chunkFrames) > 0) {
        benchmark::DoNotOptimize(buffer.channel(0));
    }
}

void BM_EditorLoadBesidePlainDecode(benchmark::State& state)
{
    const Material& m = material();
    const ve::ExtAudioFileLoader loader(chunkFrames, true);
    bench::BesideFloor timing("decode", "load");
    for (auto _ : state) {
        const Clock::time_point decodeStart = Clock::now();
        plainDecode(m.file);
        const double decodeMs = bench::millisecondsSince(decodeStart);

        const Clock::time_point loadStart = Clock::now();
        const ve::TrackModel model = loader.load(m.file, baseBinSize);
        const double loadMs = bench::millisecondsSince(loadStart);
        benchmark::DoNotOptimize(model.pyramids.data());

        timing.add(state, decodeMs, loadMs);
    }
    timing.report(state);
}
BENCHMARK(BM_EditorLoadBesidePlainDecode)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

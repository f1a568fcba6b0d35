// The instrument model's input made from a 60-second 48 kHz stereo 24-bit WAV of a tone over
// noise (generated once into a temporary folder), beside a plain libsndfile read of the same file
// as floats, 65,536 frames at a time, to its end.
//
// BM_FeatureExtractionNative: WaveformFeatureExtractor::windows with the settings of a model that
// takes the audio as it is (high-quality converter, no low-pass, no low-frequency measure); it
// should take at most 8 × the plain read.
// BM_FeatureExtractionClassLogits: the same with the settings of a model of class logits (very
// high quality converter, the 7,700 Hz low-pass on every window, the low-frequency measure over
// the whole trimmed signal); at most 30 × the plain read.
// Counters: `readMs`, `extractMs` (also the reported time), `ratio` = extractMs ÷ readMs.
//   taskset -c 6,7 build/bench/quenda_bench --benchmark_filter=FeatureExtraction
//       --benchmark_repetitions=5 --benchmark_report_aggregates_only=true   (one command line)
#include "BenchSupport.h"
#include "SoundFiles.h"

#include <Quenda2/recognition/WaveformFeatureExtractor.h>

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <random>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using quenda::WaveformFeatureExtractor;

constexpr int sampleRate = 48000;
constexpr int seconds = 60;

// A 220 Hz tone over quieter noise, a little different on each channel.
void writeMaterial(const fs::path& path)
{
    SF_INFO info{};
    info.channels = 2;
    info.samplerate = sampleRate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    const bench::SoundFile file = bench::openSoundFile(path, SFM_WRITE, info);
    std::mt19937 random(11);
    std::uniform_real_distribution<float> noise(-0.1F, 0.1F);
    std::vector<float> samples(static_cast<std::size_t>(sampleRate) * 2);
    for (int second = 0; second < seconds; ++second) {
        for (int i = 0; i < sampleRate; ++i) {
            const double t = static_cast<double>(second * sampleRate + i) / sampleRate;
            const auto value = static_cast<float>(0.4 * std::sin(2 * std::numbers::pi * 220.0 * t));
            samples[2 * static_cast<std::size_t>(i)] = value + noise(random);
            samples[2 * static_cast<std::size_t>(i) + 1] = value + noise(random);
        }
        sf_writef_float(file.get(), samples.data(), sampleRate);
    }
}

struct Material {
    Material() : file(fs::path(folder.path().toStdString()) / "Take.wav") { writeMaterial(file); }
    QTemporaryDir folder; // removed at exit
    fs::path file;
};

const Material& material()
{
    static const Material instance;
    return instance;
}

void extractBesidePlainRead(benchmark::State& state, bool bandLimit, bool detectLowFrequency)
{
    const Material& m = material();
    double readTotal = 0;
    double extractTotal = 0;
    for (auto _ : state) {
        const Clock::time_point readStart = Clock::now();
        bench::plainRead(m.file);
        const double readMs = bench::millisecondsSince(readStart);

        const Clock::time_point extractStart = Clock::now();
        const WaveformFeatureExtractor::Windows windows = WaveformFeatureExtractor::windows(
            m.file, sk::inference::ElementType::float32, bandLimit, detectLowFrequency);
        const double extractMs = bench::millisecondsSince(extractStart);
        if (windows.windows.size() != 3 || windows.isShortClip) {
            state.SkipWithError("the minute was not cut into three windows");
            break;
        }
        state.SetIterationTime(extractMs / 1000.0);
        readTotal += readMs;
        extractTotal += extractMs;
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["readMs"] = readTotal / iterations;
    state.counters["extractMs"] = extractTotal / iterations;
    state.counters["ratio"] = extractTotal / readTotal;
}

void BM_FeatureExtractionNative(benchmark::State& state)
{
    extractBesidePlainRead(state, false, false);
}
BENCHMARK(BM_FeatureExtractionNative)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);

void BM_FeatureExtractionClassLogits(benchmark::State& state)
{
    extractBesidePlainRead(state, true, true);
}
BENCHMARK(BM_FeatureExtractionClassLogits)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);

} // namespace

// The audio normaliser over a 10-minute 48 kHz stereo 24-bit WAV (generated once into a temporary
// folder), beside a plain libsndfile copy of the same file in the same iteration: read in chunks
// of 65,536 frames as floats and written to a new file of the same format. The normaliser reads
// the file twice and writes it once, so it should take at most twice the copy.
//
// Each iteration normalises by peak, with boost, to -1 dBFS and -0.5 dBFS in turn, so that every
// run finds a gain other than 1 and rewrites the file. The reported time is the normaliser's;
// counters: `copyMs` (the plain copy), `normalizeMs`, `ratio` = normalizeMs ÷ copyMs (target ≤ 2)
// and `removeMs`, the time the file system takes to delete the copy: the normaliser pays as much
// when the file it replaced goes, and the copy does not.
//   build/bench/quenda_bench --benchmark_filter=Normaliz
#include "BenchSupport.h"
#include "SoundFiles.h"

#include <Quenda2/automation/export/AudioNormalizer.h>

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sndfile.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int sampleRate = 48000;
constexpr int channels = 2;
constexpr int minutes = 10;
constexpr sf_count_t chunkFrames = 65536;

using bench::openSoundFile;
using SndFile = bench::SoundFile;

// Two tones a little apart, peaking near half scale.
void writeMaterial(const fs::path& path)
{
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = sampleRate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    const SndFile file = openSoundFile(path, SFM_WRITE, info);
    std::vector<float> samples(static_cast<std::size_t>(sampleRate) * channels);
    for (int second = 0; second < minutes * 60; ++second) {
        for (int i = 0; i < sampleRate; ++i) {
            const double t = static_cast<double>(second * sampleRate + i) / sampleRate;
            const auto index = static_cast<std::size_t>(i) * channels;
            samples[index] = static_cast<float>(0.45 * std::sin(2 * std::numbers::pi * 220.0 * t));
            samples[index + 1] = static_cast<float>(0.4 * std::sin(2 * std::numbers::pi * 331.0 * t));
        }
        sf_writef_float(file.get(), samples.data(), sampleRate);
    }
}

struct Material {
    Material()
    {
        source = fs::path(folder.path().toStdString()) / "Mix.wav";
        copy = fs::path(folder.path().toStdString()) / "Copy.wav";
        writeMaterial(source);
    }
    QTemporaryDir folder; // removed at exit
    fs::path source;
    fs::path copy;
};

Material& material()
{
    static Material instance;
    return instance;
}

void plainCopy(const fs::path& from, const fs::path& to)
{
    SF_INFO info{};
    const SndFile input = openSoundFile(from, SFM_READ, info);
    SF_INFO outInfo = info;
    const SndFile output = openSoundFile(to, SFM_WRITE, outInfo);
    std::vector<float> buffer(static_cast<std::size_t>(chunkFrames) * static_cast<std::size_t>(info.channels));
    for (sf_count_t got = sf_readf_float(input.get(), buffer.data(), chunkFrames); got > 0;
         got = sf_readf_float(input.get(), buffer.data(), chunkFrames)) {
        if (sf_writef_float(output.get(), buffer.data(), got) != got) {
            throw std::runtime_error("cannot write " + to.string());
        }
    }
}

void BM_AudioNormalizerBesidePlainCopy(benchmark::State& state)
{
    Material& m = material();
    double copyTotal = 0;
    double removeTotal = 0;
    double normalizeTotal = 0;
    static int turn = 0; // each repetition calls the function anew
    for (auto _ : state) {
        // Each timing starts with nothing of the earlier work still waiting to be written to disk.
        ::sync();
        const Clock::time_point copyStart = Clock::now();
        plainCopy(m.source, m.copy);
        const double copyMs = bench::millisecondsSince(copyStart);
        const Clock::time_point removeStart = Clock::now();
        fs::remove(m.copy);
        const double removeMs = bench::millisecondsSince(removeStart);
        ::sync();

        const float target = turn++ % 2 == 0 ? -1.0F : -0.5F;
        const Clock::time_point normalizeStart = Clock::now();
        quenda::AudioNormalizer::normalize(m.source, true, quenda::NormalizeMode::peak, target);
        const double normalizeMs = bench::millisecondsSince(normalizeStart);

        state.SetIterationTime(normalizeMs / 1000.0);
        copyTotal += copyMs;
        removeTotal += removeMs;
        normalizeTotal += normalizeMs;
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["copyMs"] = copyTotal / iterations;
    state.counters["removeMs"] = removeTotal / iterations;
    state.counters["normalizeMs"] = normalizeTotal / iterations;
    state.counters["ratio"] = normalizeTotal / copyTotal;
}
BENCHMARK(BM_AudioNormalizerBesidePlainCopy)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

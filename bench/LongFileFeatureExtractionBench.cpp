// The instrument model's input made from an hour-long file: a 44.1 kHz stereo 16-bit WAV with
// sound throughout (a swept tone over noise, generated once into a temporary folder, 635 MB).
//
// BM_LongFileFeatureExtraction: WaveformFeatureExtractor::windows with the native model's
// settings, beside its floor in the same iteration: the spans of the file the three windows are
// cut from, read through the audio layer (a seek, then reads of 65,536 frames) and nothing else.
// For reference, the whole file decoded to 32 kHz mono in memory (decodeMono32k), which is what
// the windows were once cut from. Silence trimming needs every frame's energy, so the extraction
// reads the whole file once however few frames its windows take: its time should stay within the
// whole decode's, and its peak within a few megabytes (the windows, the read buffers and an energy
// per 512 samples), however long the file.
// Counters, medians of the iterations: `floorMs`, `extractMs` (also the reported time), `wholeMs`;
// `floorPeakMB`, `extractPeakMB`, `wholePeakMB` (how far each raised the peak resident set);
// `ratio` = extractMs ÷ floorMs.
//   taskset -c 6,7 build/bench/quenda_bench --benchmark_filter=LongFileFeatureExtraction
#include "SoundFiles.h"

#include <Quenda2/recognition/WaveformFeatureExtractor.h>

#include <SystemKit/audio/AudioFile.h>

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using quenda::WaveformFeatureExtractor;

constexpr int fileRate = 44100;
constexpr int fileSeconds = 3600;

// A tone sweeping between 200 Hz and 2 kHz over noise, never quiet, a little different per channel.
void writeHour(const fs::path& path)
{
    SF_INFO info{};
    info.channels = 2;
    info.samplerate = fileRate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    const bench::SoundFile file = bench::openSoundFile(path, SFM_WRITE, info);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> noise(-0.05F, 0.05F);
    std::vector<float> samples(static_cast<std::size_t>(fileRate) * 2);
    double phase = 0;
    for (int second = 0; second < fileSeconds; ++second) {
        const double frequency = 1100 + 900 * std::sin(2 * std::numbers::pi * second / 97.0);
        for (std::size_t i = 0; i < static_cast<std::size_t>(fileRate); ++i) {
            phase += 2 * std::numbers::pi * frequency / fileRate;
            const auto value = static_cast<float>(0.3 * std::sin(phase));
            samples[2 * i] = value + noise(random);
            samples[2 * i + 1] = value + noise(random);
        }
        sf_writef_float(file.get(), samples.data(), fileRate);
    }
}

struct Hour {
    Hour() : file(fs::path(folder.path().toStdString()) / "Hour.wav") { writeHour(file); }
    QTemporaryDir folder; // removed at exit
    fs::path file;
};

const Hour& hour()
{
    static const Hour instance;
    return instance;
}

// The resident set's current size or its peak, in kB, from /proc/self/status.
long statusKilobytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) {
            return std::stol(line.substr(field.size() + 1));
        }
    }
    return 0;
}

// Runs `step` and returns how far it raised the peak resident set above the resident set before
// it, in MB: the kernel's peak is reset to the current size first (clear_refs 5).
template <typename Step> double peakGrowthMB(Step step)
{
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = statusKilobytes("VmRSS");
    step();
    return static_cast<double>(statusKilobytes("VmHWM") - before) / 1024.0;
}

// The floor: the file frames each window's 32 kHz samples come from, read through the audio layer.
void readWindowSpans(const fs::path& path)
{
    sk::audio::AudioFileReader reader(path);
    const double ratio = reader.sampleRate() / WaveformFeatureExtractor::modelSampleRate;
    const auto length = static_cast<std::int64_t>(std::round(static_cast<double>(reader.frameCount()) / ratio));
    sk::audio::AudioBuffer buffer(reader.channelCount(), WaveformFeatureExtractor::readChunkFrames);
    for (const std::int64_t start : WaveformFeatureExtractor::windowStarts(
             length, WaveformFeatureExtractor::windowLength, WaveformFeatureExtractor::longSignalWindows)) {
        const auto from = static_cast<std::int64_t>(std::floor(static_cast<double>(start) * ratio));
        const auto to = std::min(reader.frameCount(),
                                 static_cast<std::int64_t>(std::ceil(
                                     static_cast<double>(start + WaveformFeatureExtractor::windowLength) * ratio)));
        reader.seek(from);
        for (std::int64_t left = to - from; left > 0;) {
            const std::int64_t got = reader.read(buffer, std::min(left, buffer.frameCapacity()));
            if (got == 0) {
                break;
            }
            benchmark::DoNotOptimize(buffer.channel(0));
            left -= got;
        }
    }
}

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void BM_LongFileFeatureExtraction(benchmark::State& state)
{
    const Hour& material = hour();
    std::vector<double> floorMs, extractMs, wholeMs, floorPeak, extractPeak, wholePeak;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        floorPeak.push_back(peakGrowthMB([&] { readWindowSpans(material.file); }));
        floorMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());

        WaveformFeatureExtractor::Windows windows;
        start = Clock::now();
        extractPeak.push_back(peakGrowthMB([&] {
            windows =
                WaveformFeatureExtractor::windows(material.file, sk::inference::ElementType::float32, false, false);
        }));
        extractMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (windows.windows.size() != 3 || windows.isShortClip) {
            state.SkipWithError("the hour was not cut into three windows");
            break;
        }
        windows = {};

        start = Clock::now();
        wholePeak.push_back(peakGrowthMB([&] {
            const std::vector<float> samples = WaveformFeatureExtractor::decodeMono32k(material.file, false);
            benchmark::DoNotOptimize(samples.data());
        }));
        wholeMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        state.SetIterationTime(extractMs.back() / 1000.0);
    }
    if (extractMs.empty()) {
        return;
    }
    state.counters["floorMs"] = medianOf(floorMs);
    state.counters["extractMs"] = medianOf(extractMs);
    state.counters["wholeMs"] = medianOf(wholeMs);
    state.counters["floorPeakMB"] = medianOf(floorPeak);
    state.counters["extractPeakMB"] = medianOf(extractPeak);
    state.counters["wholePeakMB"] = medianOf(wholePeak);
    state.counters["ratio"] = medianOf(extractMs) / medianOf(floorMs);
}
BENCHMARK(BM_LongFileFeatureExtraction)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

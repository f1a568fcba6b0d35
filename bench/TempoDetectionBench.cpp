// The editor's tempo analysis of a 3-minute, 16-track multitrack at 48 kHz (mono tracks of clicks
// at 120 BPM in different patterns over noise, synthesised once in memory), beside building the
// same tracks' peak pyramids from their samples (VDSPPyramidBuilder, base 256, RMS on, fed in the
// loader's 65,536-frame chunks), as loading does.
//
// BM_TempoDetectionBesidePyramids: OnsetEnvelope::envelope of the 16 tracks plus
// TempoDetector::detect (4/4, 100 frames per second, 60–200 BPM), as the engine runs them. The
// analysis reads only the pyramids, so it should take at most 0.1 × the building. Counters:
// `pyramidMs`, `tempoMs` (also the reported time), `envelopeMs` (its envelope part), `ratio` =
// tempoMs ÷ pyramidMs.
//   taskset -c 6 build/bench/quenda_bench --benchmark_filter=Tempo --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true   (one command line)
#include "BenchSupport.h"

#include <vEditorEngine/audio/OnsetEnvelope.h>
#include <vEditorEngine/audio/PeakPyramid.h>
#include <vEditorEngine/audio/TempoDetector.h>
#include <vEditorEngine/document/Track.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int trackCount = 16;
constexpr double sampleRate = 48000;
constexpr double seconds = 180;
constexpr double bpm = 120;
constexpr std::int64_t baseBinSize = 256;
constexpr std::size_t chunkFrames = 65536;
constexpr double framesPerSecond = 100;

// Track t clicks on every (t mod 4 + 1)-th eighth note from its own eighth, louder on the bar,
// over noise whose level grows with t.
std::vector<float> synthesise(int t)
{
    std::vector<float> samples(static_cast<std::size_t>(seconds * sampleRate));
    std::uint32_t state = 0x9e3779b9U * static_cast<std::uint32_t>(t + 1);
    const float noiseLevel = 0.001F * static_cast<float>(1 + t % 5);
    for (float& sample : samples) {
        state = state * 1664525U + 1013904223U;
        sample = noiseLevel * (static_cast<float>(state >> 8) / 8388608.0F - 1.0F);
    }
    const double eighth = 30 / bpm;
    const int every = t % 4 + 1;
    for (int step = t % 8;; step += every) {
        const auto start = static_cast<std::size_t>(std::llround(step * eighth * sampleRate));
        if (start >= samples.size()) {
            break;
        }
        const double amplitude = step % 8 == 0 ? 0.9 : 0.5;
        const double pitch = 500.0 + 150.0 * t;
        for (std::size_t n = 0; n < 480 && start + n < samples.size(); ++n) {
            const double time = static_cast<double>(n) / sampleRate;
            samples[start + n] +=
                static_cast<float>(amplitude * std::exp(-time / 0.002) * std::sin(2 * std::numbers::pi * pitch * time));
        }
    }
    return samples;
}

ve::PeakPyramid buildPyramid(const std::vector<float>& samples)
{
    ve::VDSPPyramidBuilder builder(baseBinSize, true);
    builder.reserve(static_cast<std::int64_t>(samples.size()) / baseBinSize + 1);
    for (std::size_t offset = 0; offset < samples.size(); offset += chunkFrames) {
        builder.append(samples.data() + offset,
                       static_cast<std::int64_t>(std::min(chunkFrames, samples.size() - offset)));
    }
    return builder.finish();
}

struct Multitrack {
    Multitrack()
    {
        for (int t = 0; t < trackCount; ++t) {
            samples.push_back(synthesise(t));
            const ve::TrackModel model(sampleRate, static_cast<std::int64_t>(samples.back().size()), 1,
                                       {buildPyramid(samples.back())});
            ve::TrackClip clip(QUuid::createUuid(), "Clip " + std::to_string(t),
                               sk::FileURL("/audio/track" + std::to_string(t) + ".wav"), model, 0, 0);
            tracks.emplace_back(QUuid::createUuid(), "Track " + std::to_string(t), std::vector{clip}, t,
                                ve::TrackCategory{});
        }
    }
    std::vector<std::vector<float>> samples;
    std::vector<ve::Track> tracks;
};

const Multitrack& multitrack()
{
    static const Multitrack instance;
    return instance;
}

void BM_TempoDetectionBesidePyramids(benchmark::State& state)
{
    const Multitrack& m = multitrack();
    bench::BesideFloor timing("pyramid", "tempo");
    double envelopeTotal = 0;
    for (auto _ : state) {
        const Clock::time_point pyramidStart = Clock::now();
        for (const std::vector<float>& track : m.samples) {
            benchmark::DoNotOptimize(buildPyramid(track));
        }
        const double pyramidMs = bench::millisecondsSince(pyramidStart);

        const Clock::time_point tempoStart = Clock::now();
        const std::vector<float> envelope = ve::OnsetEnvelope::envelope(m.tracks, seconds, framesPerSecond);
        const double envelopeMs = bench::millisecondsSince(tempoStart);
        const std::optional<ve::TempoEstimate> estimate =
            ve::TempoDetector::detect(envelope, 4, 4, framesPerSecond, ve::TempoDetector::defaultBPMRange.lower,
                                      ve::TempoDetector::defaultBPMRange.upper);
        const double tempoMs = bench::millisecondsSince(tempoStart);
        if (!estimate || estimate->bpm != bpm) {
            state.SkipWithError("the multitrack's tempo was not found");
            break;
        }
        timing.add(state, pyramidMs, tempoMs);
        envelopeTotal += envelopeMs;
    }
    timing.report(state);
    state.counters["envelopeMs"] = envelopeTotal / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TempoDetectionBesidePyramids)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

// The narration meter on one 1024-frame stereo block (sixteen Goertzel probes per channel, the
// level and the shaping) beside a plain sum of squares over the same block, in one run; the
// medians of batches of 256 blocks are compared. Counters: `plainUs`, `meterUs` (per block),
// `ratio` = meterUs ÷ plainUs (target ≤ 25; the tests check that a block allocates nothing).
//   build/bench/quenda_bench --benchmark_filter=VoiceMeter
#include "BenchSupport.h"

#include <Quenda2/onboarding/OnboardingVoiceMeter.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using quenda::onboarding::OnboardingVoiceMeter;

constexpr std::int64_t frames = 1024;
constexpr int batch = 256;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double plainSumOfSquares(const float* const* planes)
{
    double sum = 0;
    for (int c = 0; c < 2; ++c) {
        for (std::int64_t i = 0; i < frames; ++i) {
            sum += static_cast<double>(planes[c][i]) * planes[c][i];
        }
    }
    return sum;
}

void BM_VoiceMeterBesideSumOfSquares(benchmark::State& state)
{
    std::array<std::vector<float>, 2> channels;
    for (int c = 0; c < 2; ++c) {
        channels[static_cast<std::size_t>(c)].resize(frames);
        for (std::int64_t i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / 48000.0;
            channels[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)]
                = static_cast<float>(0.4 * std::sin(2 * std::numbers::pi * 220 * t) + 0.2 * std::sin(2 * std::numbers::pi * (1800 + 400 * c) * t));
        }
    }
    const std::array<const float*, 2> planes{channels[0].data(), channels[1].data()};
    OnboardingVoiceMeter::prepareTables();
    std::vector<double> plainUs;
    std::vector<double> meterUs;
    for (auto _ : state) {
        const auto meterStart = Clock::now();
        for (int i = 0; i < batch; ++i) {
            benchmark::DoNotOptimize(OnboardingVoiceMeter::measure(planes.data(), 2, frames, 48000));
        }
        const double meterMs = bench::millisecondsSince(meterStart);
        const auto plainStart = Clock::now();
        for (int i = 0; i < batch; ++i) {
            benchmark::DoNotOptimize(plainSumOfSquares(planes.data()));
            benchmark::ClobberMemory();
        }
        const double plainMs = bench::millisecondsSince(plainStart);
        state.SetIterationTime(meterMs / 1000.0);
        meterUs.push_back(meterMs * 1000.0 / batch);
        plainUs.push_back(plainMs * 1000.0 / batch);
    }
    state.counters["plainUs"] = median(plainUs);
    state.counters["meterUs"] = median(meterUs);
    state.counters["ratio"] = median(meterUs) / median(plainUs);
}
BENCHMARK(BM_VoiceMeterBesideSumOfSquares)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(41);

} // namespace

// The mix player's render over 64 lanes × 10 s of 48 kHz stereo, beside a plain loop summing the
// same blocks from the same buffers with the same gains, in one run. Block by block (512 frames),
// each lane's block is first written into its ring, as the prefetcher hands audio over just ahead
// of the render (not timed); then the render mixes the rings into two planes, and the plain loop
// sums the lanes' blocks straight from their buffers into two planes of its own (each timed). Both
// read data the ring write has just touched, so they start from the same caches.
//
// The reported time is the render's; counters: `plainMs`, `renderMs`, `ratio` = renderMs ÷
// plainMs (target ≤ 2).
//   build/bench/quenda_bench --benchmark_filter=MixRender
#include "BenchSupport.h"

#include <vEditorEngine/audio/MixRender.h>
#include <vEditorEngine/audio/SampleRingBuffer.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int lanes = 64;
constexpr int channels = 2;
constexpr std::int64_t rate = 48000;
constexpr std::int64_t seconds = 10;
constexpr std::int64_t blockFrames = 512;
constexpr std::int64_t blockSamples = blockFrames * channels;
constexpr std::int64_t blocks = rate * seconds / blockFrames;

// Ten seconds of interleaved noise per lane, and a gain per lane.
struct Material {
    Material()
    {
        std::uint32_t state = 12345;
        for (std::vector<float>& source : sources) {
            source.resize(static_cast<std::size_t>(rate * seconds * channels));
            for (float& sample : source) {
                state = state * 1664525U + 1013904223U;
                sample = static_cast<float>(state >> 8) / 16777216.0F - 0.5F;
            }
        }
        for (int lane = 0; lane < lanes; ++lane) {
            gains[static_cast<std::size_t>(lane)] = 0.5F + static_cast<float>(lane) / 128.0F;
        }
    }
    std::array<std::vector<float>, lanes> sources;
    std::array<float, lanes> gains{};
};

Material& material()
{
    static Material instance;
    return instance;
}

void plainSum(const Material& m, std::int64_t block, float* const* planes)
{
    for (int c = 0; c < channels; ++c) {
        std::fill_n(planes[c], blockFrames, 0.0F);
    }
    for (int lane = 0; lane < lanes; ++lane) {
        const float* in = m.sources[static_cast<std::size_t>(lane)].data() + block * blockSamples;
        const float gain = m.gains[static_cast<std::size_t>(lane)];
        for (std::int64_t k = 0; k < blockFrames; ++k) {
            for (int c = 0; c < channels; ++c) {
                planes[c][k] += in[k * channels + c] * gain;
            }
        }
    }
}

void BM_MixRenderBesidePlainSum(benchmark::State& state)
{
    const Material& m = material();
    ve::MixCells cells(channels);
    std::vector<std::unique_ptr<ve::SampleRingBuffer>> rings;
    for (int lane = 0; lane < lanes; ++lane) {
        rings.push_back(std::make_unique<ve::SampleRingBuffer>(65536));
        cells.renderViews[static_cast<std::size_t>(lane)] = rings.back()->renderView();
        cells.gains[static_cast<std::size_t>(lane)].store(m.gains[static_cast<std::size_t>(lane)]);
    }
    // Playing at full gain: the steady state, no ramp.
    ve::ring_index_store(&cells.trackCount, lanes);
    ve::ring_index_store(&cells.playingFlag, 1);
    cells.arming.disarm(1);
    cells.arming.arm(1);
    cells.renderGain.store(1.0F);
    const ve::MixRender render{&cells, channels, 1.0F / 240.0F};

    std::vector<float> mixed(static_cast<std::size_t>(blockSamples));
    std::vector<float> summed(static_cast<std::size_t>(blockSamples));
    const std::array<float*, channels> mixedPlanes{mixed.data(), mixed.data() + blockFrames};
    const std::array<float*, channels> summedPlanes{summed.data(), summed.data() + blockFrames};

    bench::BesideFloor timing("plain", "render");
    for (auto _ : state) {
        double plainMs = 0;
        double renderMs = 0;
        for (std::int64_t block = 0; block < blocks; ++block) {
            for (int lane = 0; lane < lanes; ++lane) {
                rings[static_cast<std::size_t>(lane)]->write(
                    m.sources[static_cast<std::size_t>(lane)].data() + block * blockSamples, blockSamples);
            }
            const Clock::time_point renderStart = Clock::now();
            render(mixedPlanes.data(), channels, blockFrames);
            benchmark::DoNotOptimize(mixed.data());
            benchmark::ClobberMemory();
            renderMs += bench::millisecondsSince(renderStart);

            const Clock::time_point plainStart = Clock::now();
            plainSum(m, block, summedPlanes.data());
            benchmark::DoNotOptimize(summed.data());
            benchmark::ClobberMemory();
            plainMs += bench::millisecondsSince(plainStart);
        }
        if (mixed != summed) {
            throw std::logic_error("the render and the plain sum disagree");
        }
        timing.add(state, plainMs, renderMs);
    }
    timing.report(state);
}
BENCHMARK(BM_MixRenderBesidePlainSum)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

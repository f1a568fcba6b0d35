// The waveform renderers' CPU work against its floors, medians of one run: a visible tile build
// (3,840 columns over 10 minutes at 48 kHz) against one min/max pass over the same bins, and the
// shape canvas's rebuild of one card (reduction, outlines and fill) against filling the same
// outlines once. The ratios are the counters to read.

#include "BenchSupport.h"

#include "WaveformCanvasItem.h"

#include <vEditorEngine/audio/PeakPyramid.h>
#include <vEditorEngine/waveform/WaveformTileCache.h>

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace {

using WaveformBenchClock = std::chrono::steady_clock;

double waveformBenchMedian(std::vector<double> values)
{
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// 10 minutes at 48 kHz in bins of 256 frames, with RMS.
const ve::PeakPyramid& tenMinutes()
{
    static const ve::PeakPyramid pyramid = [] {
        const int bins = 48000 * 600 / 256;
        std::vector<float> mins(static_cast<std::size_t>(bins));
        std::vector<float> maxs(mins.size());
        std::vector<float> rms(mins.size());
        for (int k = 0; k < bins; ++k) {
            const float a = 0.1F + 0.8F * static_cast<float>(std::abs(std::sin(k * 0.0007) * std::cos(k * 0.013)));
            mins[static_cast<std::size_t>(k)] = -a;
            maxs[static_cast<std::size_t>(k)] = a * 0.9F;
            rms[static_cast<std::size_t>(k)] = a * 0.4F;
        }
        return ve::PeakPyramid(std::move(mins), std::move(maxs), std::move(rms), 256);
    }();
    return pyramid;
}

void reportMedians(benchmark::State& state, std::vector<double> floor, std::vector<double> measured)
{
    const double floorMs = waveformBenchMedian(std::move(floor));
    const double measuredMs = waveformBenchMedian(std::move(measured));
    state.counters["floorMs"] = floorMs;
    state.counters["measuredMs"] = measuredMs;
    state.counters["ratio"] = measuredMs / floorMs;
}

void WaveformVisibleTileBuild(benchmark::State& state)
{
    const ve::PeakPyramid& pyramid = tenMinutes();
    constexpr double samplesPerPixel = 48000.0 * 600 / 3840;
    const ve::WaveformTileDescriptor descriptor{QUuid(), 0, 0, 3840, samplesPerPixel};
    const std::int64_t level = pyramid.levelIndex(samplesPerPixel);
    std::vector<double> floor;
    std::vector<double> measured;
    for (auto _ : state) {
        const auto floorStart = WaveformBenchClock::now();
        const auto pass = pyramid.withMinMax(level, [](std::span<const float> mins, std::span<const float> maxs) {
            float lo = 0;
            float hi = 0;
            for (std::size_t i = 0; i < mins.size(); ++i) {
                lo = std::min(lo, mins[i]);
                hi = std::max(hi, maxs[i]);
            }
            return lo + hi;
        });
        benchmark::DoNotOptimize(pass);
        floor.push_back(bench::millisecondsSince(floorStart));
        const auto start = WaveformBenchClock::now();
        const auto columns = ve::WaveformTileCache::buildColumns(descriptor, pyramid, 0, true);
        benchmark::DoNotOptimize(columns.data());
        const double ms = bench::millisecondsSince(start);
        measured.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    reportMedians(state, std::move(floor), std::move(measured));
}
BENCHMARK(WaveformVisibleTileBuild)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

void WaveformShapeRebuild(benchmark::State& state)
{
    ve::WaveformCanvasInputs inputs;
    inputs.pyramids = {tenMinutes(), tenMinutes()};
    inputs.samplesPerPixel = 48000.0 / 80;
    QImage image(1200, 56, QImage::Format_ARGB32_Premultiplied);
    const QColor color(0x30, 0xD1, 0x58);
    const auto fill = [&](const ve::WaveformCanvasBuild& build) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        for (const auto& lane : build.lanes) {
            painter.save();
            painter.translate(lane.frame.topLeft() - QPointF(static_cast<double>(build.start), 0));
            painter.fillPath(lane.body, color);
            painter.restore();
        }
    };
    std::vector<double> floor;
    std::vector<double> measured;
    double scroll = 0;
    for (auto _ : state) {
        scroll = std::fmod(scroll + 2000, 46000); // each step past the built span: a full rebuild
        const auto start = WaveformBenchClock::now();
        const auto build = ve::buildWaveformCanvas(inputs, QSizeF(600.0 * 80, 56), scroll,
                                                   scroll + 800, 0.25);
        fill(*build);
        const double ms = bench::millisecondsSince(start);
        const auto floorStart = WaveformBenchClock::now();
        fill(*build);
        floor.push_back(bench::millisecondsSince(floorStart));
        measured.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    reportMedians(state, std::move(floor), std::move(measured));
}
BENCHMARK(WaveformShapeRebuild)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

} // namespace

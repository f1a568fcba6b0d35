// One layout of the tour overlay for a step (its anchor padded and clamped, its cluster zones, the
// highlight, the card area and the card placed beside the spotlight) beside copying the window's
// anchor frames alone, in one run; the medians of batches of 1,000 are compared. Counters:
// `copyUs`, `layoutUs` (per evaluation), `ratio` = layoutUs ÷ copyUs (target ≤ 3).
//   build/bench/quenda_bench --benchmark_filter=OverlayLayout
#include "BenchSupport.h"

#include <Quenda2/onboarding/OnboardingOverlayLayout.h>
#include <Quenda2/ui/OnboardingAnchorID.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace quenda::onboarding;

constexpr int batch = 1000;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_OverlayLayoutBesideCopyingTheAnchors(benchmark::State& state)
{
    OverlayLayoutInputs in;
    // Every anchor of the window on screen, as on a busy import screen.
    double y = 20;
    for (quenda::ui::OnboardingAnchorID id : quenda::ui::allOnboardingAnchorIDs()) {
        in.frames.anchors[id] = QRectF(40, y, 240, 28);
        y += 14;
    }
    in.frames.anchors[quenda::ui::OnboardingAnchorID::importPlacement] = QRectF(300, 200, 400, 120);
    in.frames.anchors[quenda::ui::OnboardingAnchorID::importPlacementImportAt] = QRectF(310, 210, 180, 100);
    in.frames.anchors[quenda::ui::OnboardingAnchorID::importPlacementTracks] = QRectF(510, 210, 180, 100);
    in.frames.anchors[quenda::ui::OnboardingAnchorID::wizardFooter] = QRectF(0, 740, 1280, 60);
    OnboardingStep step;
    step.id = "bench-placement";
    step.anchor = quenda::ui::OnboardingAnchorID::importPlacement;
    in.step = &step;
    in.size = QSizeF(1280, 800);
    in.topInset = 28;
    in.cardSize = QSizeF(320, 180);

    std::vector<double> copyUs;
    std::vector<double> layoutUs;
    for (auto _ : state) {
        const auto layoutStart = Clock::now();
        for (int i = 0; i < batch; ++i) {
            benchmark::DoNotOptimize(layoutOverlay(in));
        }
        const double layoutMs = bench::millisecondsSince(layoutStart);
        const auto copyStart = Clock::now();
        for (int i = 0; i < batch; ++i) {
            auto copied = in.frames.anchors;
            benchmark::DoNotOptimize(copied);
            benchmark::ClobberMemory();
        }
        const double copyMs = bench::millisecondsSince(copyStart);
        state.SetIterationTime(layoutMs / 1000.0);
        layoutUs.push_back(layoutMs * 1000.0 / batch);
        copyUs.push_back(copyMs * 1000.0 / batch);
    }
    state.counters["copyUs"] = median(copyUs);
    state.counters["layoutUs"] = median(layoutUs);
    state.counters["ratio"] = median(layoutUs) / median(copyUs);
}
BENCHMARK(BM_OverlayLayoutBesideCopyingTheAnchors)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(41);

} // namespace

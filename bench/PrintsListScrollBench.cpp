// The export screen's prints list with 200 prints (each over one folder's 15 tracks) in a 1280 x 800
// window, scrolled from top to bottom one step per frame as a touchpad does (wheel events in a
// scroll phase, with the pointer over the list, so the list is `moving` and its rows' hover follows
// the pointer), against a floor of the same window scrolling 200 static rows of the same height the
// same way. Each frame is timed from the wheel event to the scene graph's frameSwapped. Counters:
// median and largest frame (ms), frames over 16 ms (goal: none, median within 8 ms), the floor's
// median and the ratio of the medians. Run under Xvfb with Mesa's llvmpipe, like the canvas's
// benchmark:
//   xvfb-run -a -s "-screen 0 1920x1080x24" env QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1
//       build/bench/quenda_bench --benchmark_filter=PrintsListScroll   (one command line)
#include "ExportScreenBench.h"
#include "TouchpadScroll.h"

namespace {

using namespace exportbench;

constexpr int printsListBenchPrints = 200;
constexpr double printsListStepPixels = 24;
// The floor's rows stand at a collapsed prints row's height.
constexpr double printsListFloorRowHeight = 44;

void BM_PrintsListScroll(benchmark::State& state)
{
    if (bench::quickApplication() == nullptr) {
        state.SkipWithError("needs a QGuiApplication: run this benchmark on its own (--benchmark_filter)");
        return;
    }
    EditorBenchScreen screen(printsListBenchPrints, true);
    if (!screen.error.empty()) {
        state.SkipWithError(screen.error.c_str());
        return;
    }
    QQuickItem* scroll = screen.find(QStringLiteral("printsListScroll"));
    if (scroll == nullptr) {
        state.SkipWithError("the prints list has no scroll view");
        return;
    }
    QQmlEngine floorEngine;
    std::vector<double> listMs;
    std::vector<double> floorMs;
    for (auto _ : state) {
        const std::vector<double> pass = bench::touchpadPass(screen.window, *scroll, printsListStepPixels);
        if (pass.empty()) {
            state.SkipWithError("the prints list did not scroll by the touchpad's steps");
            return;
        }
        listMs.insert(listMs.end(), pass.begin(), pass.end());
        const std::vector<double> floorPass = bench::plainRowsFloorPass(
            floorEngine, QSize(1280, 800), printsListBenchPrints, printsListFloorRowHeight, printsListStepPixels);
        floorMs.insert(floorMs.end(), floorPass.begin(), floorPass.end());
    }
    if (listMs.empty() || floorMs.empty()) {
        state.SkipWithError("the prints list did not scroll");
        return;
    }
    const double median = editorBenchMedian(listMs);
    const double floor = editorBenchMedian(floorMs);
    state.counters["frames"] = static_cast<double>(listMs.size());
    state.counters["medianFrameMs"] = median;
    state.counters["maxFrameMs"] = *std::max_element(listMs.begin(), listMs.end());
    state.counters["over16Ms"] =
        static_cast<double>(std::count_if(listMs.begin(), listMs.end(), [](double ms) { return ms > 16.0; }));
    state.counters["floorMedianMs"] = floor;
    state.counters["floorMaxFrameMs"] = *std::max_element(floorMs.begin(), floorMs.end());
    state.counters["ratioToFloor"] = floor > 0 ? median / floor : 0;
}

} // namespace

BENCHMARK(BM_PrintsListScroll)->Unit(benchmark::kMillisecond)->Iterations(3);

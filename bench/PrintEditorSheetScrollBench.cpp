// The print editor sheet over the export screen of the 512-track session (the screen of the typing
// benchmark beside it), its track list scrolled from top to bottom one step per frame as a touchpad
// does, beside a floor of a window of the list's size scrolling the same number of plain rows of the
// same height the same way. Each frame is timed from the wheel event to the swap. Counters: median
// and largest frame (ms), frames over 16 ms (goal: none, median within 8 ms), the rows scrolled, the
// floor's median and largest frame and the ratio of the medians. Run under Xvfb with Mesa's
// llvmpipe, as the prints list's benchmark says:
//   Quenda2/app/tests/smoke/with-desktop.sh build/bench/quenda_bench --benchmark_filter=PrintEditorTrackListScroll
#include "ExportScreenBench.h"
#include "TouchpadScroll.h"

namespace {

using namespace exportbench;

constexpr double trackListStepPixels = 24;

void BM_PrintEditorTrackListScroll(benchmark::State& state)
{
    if (bench::quickApplication() == nullptr) {
        state.SkipWithError("needs a QGuiApplication: run this benchmark on its own (--benchmark_filter)");
        return;
    }
    EditorBenchScreen screen;
    if (!screen.error.empty()) {
        state.SkipWithError(screen.error.c_str());
        return;
    }
    screen.open();
    screen.frames->waitForFrame();
    screen.frames->settle();
    QQuickItem* list = screen.find(QStringLiteral("trackList"));
    const int rows = list != nullptr ? list->property("count").toInt() : 0;
    if (list == nullptr || rows == 0 || list->property("contentHeight").toDouble() <= list->height()) {
        state.SkipWithError("the sheet's track list is missing or too short to scroll");
        return;
    }
    const double rowHeight = list->property("contentHeight").toDouble() / rows;
    const QSize floorSize(static_cast<int>(list->width()), static_cast<int>(list->height()));
    QQmlEngine floorEngine;
    std::vector<double> listMs;
    std::vector<double> floorMs;
    for (auto _ : state) {
        const std::vector<double> pass = bench::touchpadPass(screen.window, *list, trackListStepPixels);
        if (pass.empty()) {
            state.SkipWithError("the track list did not scroll by the touchpad's steps");
            return;
        }
        listMs.insert(listMs.end(), pass.begin(), pass.end());
        const std::vector<double> floorPass =
            bench::plainRowsFloorPass(floorEngine, floorSize, rows, rowHeight, trackListStepPixels);
        floorMs.insert(floorMs.end(), floorPass.begin(), floorPass.end());
    }
    if (floorMs.empty()) {
        state.SkipWithError("the floor did not scroll");
        return;
    }
    const double median = editorBenchMedian(listMs);
    const double floor = editorBenchMedian(floorMs);
    state.counters["rows"] = rows;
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

BENCHMARK(BM_PrintEditorTrackListScroll)->Unit(benchmark::kMillisecond)->Iterations(3);

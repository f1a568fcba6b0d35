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
    const std::unique_ptr<EditorBenchScreen> opened = editorBenchOpenedSheet(state);
    if (opened == nullptr) {
        return;
    }
    EditorBenchScreen& screen = *opened;
    QQuickItem* list = screen.find(QStringLiteral("trackList"));
    const int rows = list != nullptr ? list->property("count").toInt() : 0;
    if (list == nullptr || rows == 0 || list->property("contentHeight").toDouble() <= list->height()) {
        state.SkipWithError("the sheet's track list is missing or too short to scroll");
        return;
    }
    const double rowHeight = list->property("contentHeight").toDouble() / rows;
    const QSize floorSize(static_cast<int>(list->width()), static_cast<int>(list->height()));
    state.counters["rows"] = rows;
    bench::scrollBesideFloor(state, screen.window, *list, trackListStepPixels, floorSize, rows, rowHeight);
}

} // namespace

BENCHMARK(BM_PrintEditorTrackListScroll)->Unit(benchmark::kMillisecond)->Iterations(3);

// The export screen's prints list with 200 prints (each over one folder's 15 tracks) in a 1280 x 800
// window, scrolled from top to bottom one step per frame as a touchpad does (wheel events in a
// scroll phase, with the pointer over the list, so the list is `moving` and its rows' hover follows
// the pointer), against a floor of the same window scrolling 200 static rows of the same height the
// same way. Each frame is timed from the wheel event to the scene graph's frameSwapped. Counters:
// median and largest frame (ms), frames over 16 ms (goal: none, median within 8 ms), the floor's
// median and the ratio of the medians, and the same export screen's window as the passes left it
// redrawn unchanged (each frame from the update asked for to the swap), which tells the list's share
// of a frame from the rest of the window's. Run under Xvfb with Mesa's llvmpipe, like the canvas's
// benchmark:
//   xvfb-run -a -s "-screen 0 1920x1080x24" env QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1
//       build/bench/quenda_bench --benchmark_filter=PrintsListScroll   (one command line)
#include "ExportScreenBench.h"
#include "TouchpadScroll.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using namespace exportbench;

constexpr int printsListBenchPrints = 200;
constexpr double printsListStepPixels = 24;
// The floor's rows stand at a collapsed prints row's height.
constexpr double printsListFloorRowHeight = 44;
constexpr int printsListUnchangedFrames = 120;

// `count` frames of `window` redrawn with nothing changed, each from the update asked for to its
// swap, sorted.
std::vector<double> redrawnUnchanged(QQuickWindow& window, int count)
{
    bench::FrameSwaps swaps(window);
    std::vector<double> frameMs;
    for (int frame = 0; frame < count; ++frame) {
        const auto start = std::chrono::steady_clock::now();
        window.update();
        swaps.wait();
        frameMs.push_back(std::chrono::duration<double, std::milli>(swaps.at - start).count());
    }
    std::sort(frameMs.begin(), frameMs.end());
    return frameMs;
}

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
    bench::scrollBesideFloor(state, screen.window, *scroll, printsListStepPixels, QSize(1280, 800),
                             printsListBenchPrints, printsListFloorRowHeight);
    if (state.error_occurred()) {
        return;
    }
    const std::vector<double> unchangedMs = redrawnUnchanged(screen.window, printsListUnchangedFrames);
    state.counters["unchangedMedianMs"] = unchangedMs[unchangedMs.size() / 2];
    state.counters["unchangedMaxFrameMs"] = unchangedMs.back();
}

} // namespace

BENCHMARK(BM_PrintsListScroll)->Unit(benchmark::kMillisecond)->Iterations(3);

// The print editor sheet over the export screen of the 512-track session (the screen of the typing
// benchmark beside it), its track list scrolled from top to bottom one step per frame as a touchpad
// does, beside a floor of a window of the list's size scrolling the same number of plain rows of the
// same height the same way. Each frame is timed from the wheel event to the swap. Counters: median
// and largest frame (ms), frames over 16 ms (goal: none, median within 8 ms), the rows scrolled, the
// floor's median and largest frame and the ratio of the medians. A second floor, `sheetFloorMedianMs`
// (and `sheetFloorMaxFrameMs`), is the same window with the sheet open redrawn 60 times with nothing
// changed, each frame from its update request to its swap: what a frame of the whole window costs
// before anything in it moves. The scroll's frames and the second floor's are split into their phases
// on the GUI thread, medians (`scroll…Ms`, `sheetFloor…Ms`): `…WaitMs` from the wheel event (or the
// update() call) to the update request, then `…PolishMs` (the list lays out and reuses the rows
// that come into view), `…SyncMs`, `…RenderMs` and `…SwapMs`. Run under Xvfb with Mesa's llvmpipe,
// as the prints list's benchmark says:
//   Quenda2/app/tests/smoke/with-desktop.sh build/bench/quenda_bench --benchmark_filter=PrintEditorTrackListScroll
// With QSG_RENDERER_DEBUG=render the renderer prints each frame's batches.
#include "PrintEditorBenchPhases.h"
#include "TouchpadScroll.h"

namespace {

using namespace exportbench;

constexpr double trackListStepPixels = 24;

// Adds the phases of the last `frameMs.size()` frames the screen swapped (those of a touchpad pass,
// whose first frames only set the list at its top), each wait the part of the frame before its
// update request.
void addPassPhases(EditorBenchPhaseSplit& split, const EditorBenchFrames& frames, const EditorBenchPhases& phases,
                   const std::vector<double>& frameMs)
{
    const std::vector<EditorBenchFrames::Frame>& swapped = frames.frames();
    if (swapped.size() != phases.frames().size() || swapped.size() < frameMs.size()) {
        return;
    }
    const std::size_t first = swapped.size() - frameMs.size();
    for (std::size_t i = 0; i < frameMs.size(); ++i) {
        const EditorBenchFrames::Frame& frame = swapped[first + i];
        const auto fromRequest = std::chrono::duration<double, std::milli>(frame.swapped - frame.requested);
        const auto start = frame.requested
                           - std::chrono::duration_cast<EditorBenchClock::duration>(
                               std::chrono::duration<double, std::milli>(frameMs[i]) - fromRequest);
        split.add(start, frame.requested, phases.frames()[first + i], frame.swapped);
    }
}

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

    QQmlEngine floorEngine;
    EditorBenchPhases phases(screen.window);
    EditorBenchPhaseSplit scrollPhases;
    std::vector<double> listMs;
    std::vector<double> floorMs;
    for (auto _ : state) {
        screen.frames->clear();
        phases.clear();
        const std::vector<double> pass = bench::touchpadPass(screen.window, *list, trackListStepPixels);
        if (pass.empty()) {
            state.SkipWithError("the list did not scroll by the touchpad's steps");
            return;
        }
        addPassPhases(scrollPhases, *screen.frames, phases, pass);
        listMs.insert(listMs.end(), pass.begin(), pass.end());
        const std::vector<double> floorPass =
            bench::plainRowsFloorPass(floorEngine, floorSize, rows, rowHeight, trackListStepPixels);
        floorMs.insert(floorMs.end(), floorPass.begin(), floorPass.end());
    }
    if (floorMs.empty()) {
        state.SkipWithError("the floor's rows did not scroll");
        return;
    }

    // The second floor: the sheet as the pass left it, redrawn unchanged.
    screen.frames->settle(std::chrono::milliseconds(120));
    std::vector<double> sheetFloorMs;
    EditorBenchPhaseSplit sheetFloorPhases;
    for (int i = 0; i < 60; ++i) {
        if (!editorBenchRedrawUnchanged(screen, phases, sheetFloorMs, sheetFloorPhases)) {
            break;
        }
    }
    scrollPhases.report(state, "scroll");
    sheetFloorPhases.report(state, "sheetFloor");
    state.counters["sheetFloorMedianMs"] = editorBenchMedian(sheetFloorMs);
    state.counters["sheetFloorMaxFrameMs"] =
        sheetFloorMs.empty() ? 0 : *std::max_element(sheetFloorMs.begin(), sheetFloorMs.end());
    bench::reportScrollFrames(state, std::move(listMs), std::move(floorMs));
}

} // namespace

BENCHMARK(BM_PrintEditorTrackListScroll)->Unit(benchmark::kMillisecond)->Iterations(3);

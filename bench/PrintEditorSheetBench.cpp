// The print editor sheet over the export screen of a 512-track session (32 folders of 15 tracks,
// every fifth track hidden) with 40 export categories, drawn by the software scene graph.
//
// BM_PrintEditorSheetFirstFrame: the export screen is shown with its prints list; each iteration
// opens the editor the way the "Create print" row does (the export model's beginCreatePrint, after
// which the screen's sheet builds a new PrintEditorSheet) and times from that call to the first
// swapped frame after it, which is checked to hold the sheet. Then the sheet is closed and left
// to settle. The goal: the median within 100 ms. Counters: `firstFrameMs` (median) and
// `maxFirstFrameMs`, split into `openCallMs` (the open call itself: the model's signals and the
// sheet built synchronously by the screen's Loader) and `firstDrawMs` (from its return to the swap:
// polish, where the lists make their visible rows, sync and render); `coldMs` is the first open of
// the run, while the engine still compiles the sheet's types. With QUENDA_BENCH_MARKS=<file> each
// open appends "start return swap" in steady-clock nanoseconds, so that a profile taken with
// `perf record -k CLOCK_MONOTONIC` can be cut down to the measured spans.
//
// BM_PrintEditorTrackFilterTyping: with the sheet open, "Drum Kick 1" is typed into the track
// picker's filter field one key at a time and then deleted with Backspace, each key followed by
// every frame it causes (until the window has been quiet for a while). A key's first frame is
// timed from the key press, any later frame (animations) from the window's update request; the
// goal is every frame under 16 ms. Counters: the longest and the median frame (ms), the frames
// over 16 ms, and `keyHandlingMs` (the median time spent in the key events themselves); the floor
// (`floorMedianMs`, `floorMaxFrameMs`) is the same window with the sheet open redrawn 30 times with
// nothing changed, each frame from its update request to its swap, and `quietFloorMedianMs` the
// same frames each after the quiet that follows every key. The phases of a key's first frame and
// of the floor's frames, medians: `…WaitMs` from the key press (or the update() call) to the update
// request, which the platform delivers some milliseconds after the first ask so as to gather
// several; `…PolishMs` from there to the sync (the lists lay out and make their rows), `…SyncMs`,
// `…RenderMs` and `…SwapMs` (the swap waits for the software rasteriser to finish the frame).
//
// Run:
//   QT_QUICK_BACKEND=software QT_QPA_PLATFORM=offscreen taskset -c 2-14 build/bench/quenda_bench
//       --benchmark_filter=PrintEditor --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "PrintEditorBenchPhases.h"

namespace {

using namespace exportbench;

void BM_PrintEditorSheetFirstFrame(benchmark::State& state)
{
    if (bench::quickApplication() == nullptr) {
        state.SkipWithError("needs a QGuiApplication: run the Qt Quick benchmarks on their own (--benchmark_filter)");
        return;
    }
    EditorBenchScreen screen;
    if (!screen.error.empty()) {
        state.SkipWithError(screen.error.c_str());
        return;
    }
    // For a profile of the measured spans only: each open's start, the return of the open call
    // and the swap, in steady-clock nanoseconds (perf record -k CLOCK_MONOTONIC stamps its
    // samples on the same clock).
    const char* marksPath = std::getenv("QUENDA_BENCH_MARKS");
    const std::unique_ptr<FILE, EditorBenchFileCloser> marks(marksPath != nullptr ? std::fopen(marksPath, "a")
                                                                                  : nullptr);
    std::vector<double> openMs;
    std::vector<double> buildMs;
    std::vector<double> drawMs;
    double coldMs = -1;
    for (auto _ : state) {
        const auto start = screen.open();
        if (!screen.frames->waitForFrame()) {
            state.SkipWithError("no frame came after the sheet was opened");
            return;
        }
        const auto swapped = screen.frames->frames().front().swapped;
        // The first frame after the open must already hold the sheet and its track list.
        if (screen.find(QStringLiteral("printEditorSheet")) == nullptr
            || screen.find(QStringLiteral("trackList")) == nullptr) {
            state.SkipWithError("the first frame after the open does not hold the print editor sheet");
            return;
        }
        const double ms = std::chrono::duration<double, std::milli>(swapped - start).count();
        state.SetIterationTime(ms / 1000.0);
        openMs.push_back(ms);
        buildMs.push_back(std::chrono::duration<double, std::milli>(screen.opened - start).count());
        if (marks != nullptr) {
            std::fprintf(marks.get(), "%lld %lld %lld\n", editorBenchNanoseconds(start),
                         editorBenchNanoseconds(screen.opened), editorBenchNanoseconds(swapped));
        }
        drawMs.push_back(std::chrono::duration<double, std::milli>(swapped - screen.opened).count());
        if (coldMs < 0) {
            coldMs = ms;
        }
        screen.frames->settle();
        screen.close();
    }
    state.counters["firstFrameMs"] = editorBenchMedian(openMs);
    state.counters["maxFirstFrameMs"] = openMs.empty() ? 0 : *std::max_element(openMs.begin(), openMs.end());
    state.counters["coldMs"] = coldMs;
    // The open call (the model's signals and the sheet built) and what follows it to the swap
    // (polish, layout, sync and render of the first frame).
    state.counters["openCallMs"] = editorBenchMedian(buildMs);
    state.counters["firstDrawMs"] = editorBenchMedian(drawMs);
    state.counters["over100Ms"] =
        static_cast<double>(std::count_if(openMs.begin(), openMs.end(), [](double ms) { return ms > 100.0; }));
}

// A key press and release as the window gets them from the keyboard.
void editorBenchKey(QQuickWindow& window, Qt::Key key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&window, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&window, &release);
}

void BM_PrintEditorTrackFilterTyping(benchmark::State& state)
{
    const std::unique_ptr<EditorBenchScreen> opened = editorBenchOpenedSheet(state);
    if (opened == nullptr) {
        return;
    }
    EditorBenchScreen& screen = *opened;
    QQuickItem* searchRow = screen.find(QStringLiteral("trackSearchRow"));
    QQuickItem* field = searchRow ? editorBenchFind(searchRow, QStringLiteral("filterField")) : nullptr;
    QQuickItem* list = screen.find(QStringLiteral("trackList"));
    if (field == nullptr || list == nullptr) {
        state.SkipWithError("the track picker's filter field is not in the sheet");
        return;
    }
    field->forceActiveFocus(Qt::MouseFocusReason);
    screen.frames->settle();
    if (!field->hasActiveFocus()) {
        state.SkipWithError("the track filter field did not take the focus");
        return;
    }

    const QString typed = QStringLiteral("Drum Kick 1");
    EditorBenchPhases phases(screen.window);
    EditorBenchPhaseSplit keyPhases;
    std::vector<double> frameMs;
    std::vector<double> keyMs;
    std::size_t framesPerPass = 0;
    int shownAtEnd = -1;
    for (auto _ : state) {
        std::size_t framesThisPass = 0;
        const auto keystroke = [&](Qt::Key key, const QString& text) {
            screen.frames->clear();
            phases.clear();
            const auto pressed = EditorBenchClock::now();
            editorBenchKey(screen.window, key, text);
            keyMs.push_back(std::chrono::duration<double, std::milli>(EditorBenchClock::now() - pressed).count());
            screen.frames->waitForFrame(std::chrono::seconds(2));
            screen.frames->settle(std::chrono::milliseconds(120));
            if (!screen.frames->frames().empty() && phases.frames().size() == screen.frames->frames().size()) {
                const EditorBenchFrames::Frame& frame = screen.frames->frames().front();
                keyPhases.add(pressed, frame.requested, phases.frames().front(), frame.swapped);
            }
            bool first = true;
            for (const EditorBenchFrames::Frame& frame : screen.frames->frames()) {
                const auto from = first ? pressed : frame.requested;
                frameMs.push_back(std::chrono::duration<double, std::milli>(frame.swapped - from).count());
                first = false;
                ++framesThisPass;
            }
        };
        for (const QChar character : typed) {
            const auto key = character == u' ' ? Qt::Key_Space : static_cast<Qt::Key>(character.toUpper().unicode());
            keystroke(key, QString(character));
        }
        shownAtEnd = list->property("count").toInt();
        for (qsizetype i = 0; i < typed.size(); ++i) {
            keystroke(Qt::Key_Backspace, QString());
        }
        framesPerPass = framesThisPass;
    }
    if (field->property("text").toString() != QString()) {
        state.SkipWithError("the filter field was not emptied by the Backspaces");
        return;
    }
    // The floor: the same window with the sheet open redrawn with nothing changed, each frame from
    // its update request to its swap.
    // The same after the quiet each key is followed by (the renderer's threads idle in between).
    std::vector<double> floorMs;
    std::vector<double> quietFloorMs;
    EditorBenchPhaseSplit floorPhases;
    EditorBenchPhaseSplit quietFloorPhases;
    for (int i = 0; i < 60; ++i) {
        const bool quiet = i % 2 == 1;
        if (quiet) {
            screen.frames->settle(std::chrono::milliseconds(120));
        }
        if (!editorBenchRedrawUnchanged(screen, phases, quiet ? quietFloorMs : floorMs,
                                        quiet ? quietFloorPhases : floorPhases)) {
            break;
        }
    }
    state.counters["keys"] = static_cast<double>(typed.size() * 2);
    state.counters["frames"] = static_cast<double>(framesPerPass);
    state.counters["rowsShownFiltered"] = shownAtEnd;
    state.counters["maxFrameMs"] = frameMs.empty() ? 0 : *std::max_element(frameMs.begin(), frameMs.end());
    state.counters["medianFrameMs"] = editorBenchMedian(frameMs);
    state.counters["keyHandlingMs"] = editorBenchMedian(keyMs);
    state.counters["over16Ms"] =
        static_cast<double>(std::count_if(frameMs.begin(), frameMs.end(), [](double ms) { return ms > 16.0; }));
    // Where a key's first frame and a floor frame spend their time: `keyWaitMs` from the press to
    // the update request (the key's handling and the platform's wait before it delivers the
    // request), `floorWaitMs` from the update() call to the request.
    keyPhases.report(state, "key");
    floorPhases.report(state, "floor");
    quietFloorPhases.report(state, "quietFloor");
    state.counters["quietFloorMedianMs"] = editorBenchMedian(quietFloorMs);
    state.counters["floorMedianMs"] = editorBenchMedian(floorMs);
    state.counters["floorMaxFrameMs"] = floorMs.empty() ? 0 : *std::max_element(floorMs.begin(), floorMs.end());
}

} // namespace

BENCHMARK(BM_PrintEditorSheetFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PrintEditorTrackFilterTyping)->Unit(benchmark::kMillisecond)->Iterations(2);

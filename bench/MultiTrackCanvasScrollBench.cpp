// The multitrack canvas with its clips' waveforms, 200 tracks of 10 minutes in a 1920 × 1080
// window, scrolled from top to bottom one step per frame, against a floor of the same window
// scrolling 200 static rectangles. Each frame is timed from the scroll step to the scene graph's
// frameSwapped. Counters: median and largest frame (ms), frames over 16 ms, the floor's median,
// largest frame and frames over 16 ms, the ratio of the medians (goal within 1.5), the rows the
// canvas rebuilt or updated during the pure scroll (goal 0), the medians of the frame's phases
// (guiMs, syncMs, renderMs, swapMs; the floor's guiMs and swapMs) and the frames that built rows
// held back while the scroll ran fast (rowJumpFrames, their median rowJumpMedianMs).
// cpuMsPerFrame and floorCpuMsPerFrame: the process's CPU time per frame, every thread (llvmpipe's
// rasterisers too), steadier than the wall times on a loaded machine.
// VEDITOR_WAVEFORM_BACKEND=shape or metal picks the waveforms' backend. CANVAS_BENCH_HIDE, a list of
// object names separated by commas ("waveformOverlay", "clipCard", "canvasGutter", "canvasGridLines",
// "laneSeparator", ...), hides those items before each step, to measure what each layer costs.
// Run under Xvfb with Mesa's llvmpipe, on a screen the window fits:
//   QUENDA_XVFB_SCREEN=1920x1080x24 Quenda2/app/tests/tolm/with-xvfb.sh
//       build/bench/editor/quenda_editor_bench --benchmark_filter=MultiTrackCanvas   (one command line)
#include "CanvasTracks.h"
#include "QuickBenchSupport.h"

#include <vEditorEngine/controls/EditorControlsPreview.h>
#include <vEditorEngine/controls/PlayheadDriving.h>
#include <vEditorEngine/document/MultiTrackEngine.h>
#include <vEditorEngine/views/canvas/MultiTrackLayoutView.h>

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int canvasTrackCount = 200;
constexpr double canvasClipSeconds = 600;
constexpr double canvasStepPixels = 48;

constexpr const char* canvasQml = R"(
import QtQuick
import VEditor
import VEditor.Waveforms
WaveformMultiTrackCanvas { width: 1920; height: 1080 }
)";

constexpr const char* floorQml = R"(
import QtQuick
Rectangle {
    width: 1920; height: 1080; color: "#1e1e1f"
    Flickable {
        objectName: "canvasBody"
        anchors.fill: parent
        contentWidth: 48000; contentHeight: 200 * 96
        Repeater {
            model: 200
            Rectangle { y: index * 96; width: 48000; height: 95; color: "#2a2a2b" }
        }
    }
}
)";

double canvasMedian(std::vector<double> values)
{
    if (values.empty()) {
        return 0;
    }
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// One pass from top to bottom of the item's "canvasBody": each frame's time from the scroll step to
// its swap, and its phases: until the scene graph syncs (the GUI thread's bindings, items built and
// laid out, polish), the sync, the render pass recorded, and from there to the swap (with llvmpipe,
// where the drawing is rasterised). A frame whose row window moved more than one row since the
// frame before publishes rows held back while the scroll ran fast.
struct ScrollFrames {
    std::vector<double> totalMs, guiMs, syncMs, renderMs, swapMs;
    std::vector<double> rowJumpMs;
    // The process's CPU time over the pass.
    double cpuMs = 0;
};

double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

ScrollFrames scrollPass(QQmlEngine& engine, const char* qml, QObject* documentEngine, int* publishes)
{
    QQmlComponent component(&engine);
    component.setData(qml, QUrl(QStringLiteral("qrc:/bench/MultiTrackCanvasScroll.qml")));
    QVariantMap initial;
    if (documentEngine != nullptr) {
        initial.insert(QStringLiteral("engine"), QVariant::fromValue(documentEngine));
    }
    std::unique_ptr<QObject> root(component.createWithInitialProperties(initial));
    auto* item = qobject_cast<QQuickItem*>(root.get());
    if (item == nullptr) {
        return {};
    }
    QQuickWindow window;
    window.resize(1920, 1080);
    item->setParentItem(window.contentItem());
    auto* body = item->findChild<QQuickItem*>(QStringLiteral("canvasBody"));
    bench::FrameSwaps frames(window);
    using Clock = std::chrono::steady_clock;
    // Written on the render thread before the swap the GUI thread waits for.
    Clock::time_point syncAt;
    Clock::time_point syncedAt;
    Clock::time_point renderedAt;
    QObject::connect(
        &window, &QQuickWindow::beforeSynchronizing, &window, [&] { syncAt = Clock::now(); }, Qt::DirectConnection);
    QObject::connect(
        &window, &QQuickWindow::afterSynchronizing, &window, [&] { syncedAt = Clock::now(); }, Qt::DirectConnection);
    QObject::connect(
        &window, &QQuickWindow::afterRendering, &window, [&] { renderedAt = Clock::now(); }, Qt::DirectConnection);
    window.show();
    frames.wait();
    auto* canvas = qobject_cast<ve::MultiTrackLayoutView*>(item);
    const int before = canvas ? canvas->lanes()->publishes() + canvas->headers()->publishes() : 0;
    const auto ms = [](Clock::time_point from, Clock::time_point to) {
        return std::chrono::duration<double, std::milli>(to - from).count();
    };
    int firstRow = canvas ? canvas->rowWindow()->firstRow() : 0;
    ScrollFrames pass;
    const double cpuStart = processCpuMs();
    const QStringList hidden = QString::fromLocal8Bit(qgetenv("CANVAS_BENCH_HIDE")).split(u',', Qt::SkipEmptyParts);
    while (!body->property("atYEnd").toBool()) {
        for (const QString& name : hidden) {
            for (QQuickItem* each : item->findChildren<QQuickItem*>(name)) {
                each->setVisible(false);
            }
        }
        const auto start = Clock::now();
        body->setProperty("contentY", body->property("contentY").toDouble() + canvasStepPixels);
        frames.wait();
        pass.totalMs.push_back(ms(start, frames.at));
        pass.guiMs.push_back(ms(start, syncAt));
        pass.syncMs.push_back(ms(syncAt, syncedAt));
        pass.renderMs.push_back(ms(syncedAt, renderedAt));
        pass.swapMs.push_back(ms(renderedAt, frames.at));
        if (canvas != nullptr) {
            const int row = canvas->rowWindow()->firstRow();
            if (row - firstRow > 1) {
                pass.rowJumpMs.push_back(pass.totalMs.back());
            }
            firstRow = row;
        }
    }
    pass.cpuMs = processCpuMs() - cpuStart;
    if (publishes != nullptr && canvas != nullptr) {
        *publishes = canvas->lanes()->publishes() + canvas->headers()->publishes() - before;
    }
    return pass;
}

void appendFrames(ScrollFrames& all, const ScrollFrames& pass)
{
    const auto append = [](std::vector<double>& to, const std::vector<double>& from) {
        to.insert(to.end(), from.begin(), from.end());
    };
    append(all.totalMs, pass.totalMs);
    append(all.guiMs, pass.guiMs);
    append(all.syncMs, pass.syncMs);
    append(all.renderMs, pass.renderMs);
    append(all.swapMs, pass.swapMs);
    append(all.rowJumpMs, pass.rowJumpMs);
    all.cpuMs += pass.cpuMs;
}

void BM_MultiTrackCanvasScroll(benchmark::State& state)
{
    if (bench::quickApplication() == nullptr) {
        state.SkipWithError("needs a QGuiApplication: run this benchmark on its own (--benchmark_filter)");
        return;
    }
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    ve::EditorControlsPreview preview;
    preview.engine().setTracks(bench::canvasTracks(canvasTrackCount, canvasClipSeconds));

    ScrollFrames canvas;
    ScrollFrames floor;
    int publishes = 0;
    for (auto _ : state) {
        appendFrames(canvas, scrollPass(engine, canvasQml, preview.engineObject(), &publishes));
        appendFrames(floor, scrollPass(engine, floorQml, nullptr, nullptr));
    }
    if (canvas.totalMs.empty()) {
        state.SkipWithError("the canvas did not load");
        return;
    }
    const auto over16 = [](const std::vector<double>& frames) {
        return static_cast<double>(std::count_if(frames.begin(), frames.end(), [](double ms) { return ms > 16.0; }));
    };
    const double median = canvasMedian(canvas.totalMs);
    const double floorMedian = canvasMedian(floor.totalMs);
    state.counters["medianFrameMs"] = median;
    state.counters["maxFrameMs"] = *std::max_element(canvas.totalMs.begin(), canvas.totalMs.end());
    state.counters["over16Ms"] = over16(canvas.totalMs);
    state.counters["floorMedianMs"] = floorMedian;
    // On a loaded machine the floor spikes too: its spikes beside the canvas's.
    state.counters["floorMaxFrameMs"] = *std::max_element(floor.totalMs.begin(), floor.totalMs.end());
    state.counters["floorOver16Ms"] = over16(floor.totalMs);
    state.counters["ratioToFloor"] = floorMedian > 0 ? median / floorMedian : 0;
    state.counters["rowPublishes"] = publishes;
    // Where a frame's time goes, beside the floor's.
    state.counters["guiMs"] = canvasMedian(canvas.guiMs);
    state.counters["syncMs"] = canvasMedian(canvas.syncMs);
    state.counters["renderMs"] = canvasMedian(canvas.renderMs);
    state.counters["swapMs"] = canvasMedian(canvas.swapMs);
    state.counters["floorGuiMs"] = canvasMedian(floor.guiMs);
    state.counters["floorSwapMs"] = canvasMedian(floor.swapMs);
    const auto cpuPerFrame = [](const ScrollFrames& frames) {
        return frames.totalMs.empty() ? 0 : frames.cpuMs / static_cast<double>(frames.totalMs.size());
    };
    state.counters["cpuMsPerFrame"] = cpuPerFrame(canvas);
    state.counters["floorCpuMsPerFrame"] = cpuPerFrame(floor);
    state.counters["rowJumpFrames"] = static_cast<double>(canvas.rowJumpMs.size());
    state.counters["rowJumpMedianMs"] = canvasMedian(canvas.rowJumpMs);
}

// Swap-to-swap times of the next `frames` frames of a window whose frames come on their own, a
// frame clock asking for each next one; `onFrame` runs after each swap.
template <class OnFrame>
std::vector<double> clockedFrames(QQuickWindow& window, std::size_t frames, OnFrame onFrame)
{
    std::vector<double> intervals;
    std::optional<std::chrono::steady_clock::time_point> last;
    const auto connection = QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [&] {
            const auto now = std::chrono::steady_clock::now();
            if (last && intervals.size() < frames) {
                intervals.push_back(std::chrono::duration<double, std::milli>(now - *last).count());
            }
            last = now;
            onFrame();
        },
        Qt::DirectConnection);
    window.update();
    while (intervals.size() < frames) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    QObject::disconnect(connection);
    return intervals;
}

// The playhead during playback: frames of the canvas whose only change is the playhead's tick
// (the player a frame further on, the playhead following on the window's frame clock), against
// the frames of the same window while a frame-clock driver ticks with an empty handler. Each frame
// is timed swap to swap. Counters: the medians (goal within 2×), the largest tick and how far the
// playhead moved (points); the label names the backend the canvas drew its waveforms with, so a
// run under VEDITOR_WAVEFORM_BACKEND shows it was honoured.
void BM_MultiTrackCanvasPlayheadTick(benchmark::State& state)
{
    if (bench::quickApplication() == nullptr) {
        state.SkipWithError("needs a QGuiApplication: run this benchmark on its own (--benchmark_filter)");
        return;
    }
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    ve::EditorControlsPreview preview;
    preview.engine().setTracks(bench::canvasTracks(canvasTrackCount, canvasClipSeconds));
    QQmlComponent component(&engine);
    component.setData(canvasQml, QUrl(QStringLiteral("qrc:/bench/MultiTrackCanvasPlayheadTick.qml")));
    std::unique_ptr<QObject> root(component.createWithInitialProperties(
        {{QStringLiteral("engine"), QVariant::fromValue(preview.engineObject())}}));
    auto* canvas = qobject_cast<ve::MultiTrackLayoutView*>(root.get());
    if (canvas == nullptr) {
        state.SkipWithError("the canvas did not load");
        return;
    }
    QQuickWindow window;
    window.resize(1920, 1080);
    canvas->setParentItem(window.contentItem());
    window.show();
    constexpr std::size_t frames = 240;
    constexpr double frameSeconds = 1.0 / 60;
    std::vector<double> tickMs;
    std::vector<double> emptyMs;
    double moved = 0;
    for (auto _ : state) {
        double position = 1;
        preview.setPosition(position);
        // The floor: the same window's frame clock ticking with nothing to do.
        const std::unique_ptr<ve::PlayheadDriving> idle = ve::makePlayheadDriver(canvas, 0);
        idle->onTick = [] {};
        idle->start();
        emptyMs = clockedFrames(window, frames, [] {});
        idle->stop();
        preview.setPlaying(true);
        const double before = canvas->playheadX();
        // The canvas's own driver asks for every next frame while playing; after each, the player
        // is a frame further on.
        tickMs = clockedFrames(window, frames, [&] {
            position += frameSeconds;
            preview.setPosition(position);
        });
        moved = canvas->playheadX() - before;
        preview.setPlaying(false);
    }
    const double tick = canvasMedian(tickMs);
    const double empty = canvasMedian(emptyMs);
    state.counters["tickMedianMs"] = tick;
    state.counters["tickMaxMs"] = *std::max_element(tickMs.begin(), tickMs.end());
    state.counters["emptyMedianMs"] = empty;
    state.counters["ratioToEmpty"] = empty > 0 ? tick / empty : 0;
    state.counters["playheadMovedPt"] = moved;
    state.SetLabel(canvas->property("waveformBackend").toString().toStdString());
}

} // namespace

BENCHMARK(BM_MultiTrackCanvasScroll)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MultiTrackCanvasPlayheadTick)->Unit(benchmark::kMillisecond)->Iterations(1);

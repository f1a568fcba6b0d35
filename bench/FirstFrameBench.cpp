// How long a window of the shared components takes to show its first frame, beside an empty Qt
// Quick window on the same machine, twice: with a fresh engine each time (nothing loaded, compiled
// or cached, as at the application's start) and with one engine for all (a later window of a
// running application). Each loads the scene, shows a new window and waits for its first swapped
// frame. The components come from their gallery fixtures:
// the panel top bar, a running operation progress row and the bottom navigation bar, with the data
// the fixtures carry. The goal: the median within 1.5x the empty window's. Run under Xvfb with
// Mesa's llvmpipe, as the scroll benchmark says; without a display it runs offscreen.
// Each case also gives the time to build the scene (`scene_ms`, the fresh engine's start and the
// modules' loading included) and from there to the first swapped frame (`frame_ms`). Beside them,
// later windows each drawing one kind of node over an opaque background (an opaque rectangle, a
// translucent one, a rounded one, a line of text) tell what the drawing itself costs a new window.
#include "QuickBenchSupport.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

constexpr const char* emptyWindowQml = R"(
import QtQuick

Item {
    width: 760
    height: 320
}
)";

// Loaders are synchronous unless told otherwise, so the three fixtures are built with the scene.
constexpr const char* componentsWindowQml = R"(
import QtQuick
import Quenda.UI

Rectangle {
    width: 760
    height: 320
    color: Theme.windowBackground

    Column {
        anchors.fill: parent
        Loader { width: parent.width; source: "qrc:/quenda/gallery/PanelTopBar-queueWaiting.qml" }
        Loader { width: parent.width; source: "qrc:/quenda/gallery/OperationPhaseRow-running.qml" }
        Loader { width: parent.width; source: "qrc:/quenda/gallery/BottomNavigationBar-middlePage.qml" }
    }
}
)";

// One kind of node each over the window's opaque background, in the look the components use.
constexpr const char* opaqueRectangleWindowQml = R"(
import QtQuick

Rectangle {
    width: 760
    height: 320
    color: "#1e1e1e"
}
)";

constexpr const char* translucentRectangleWindowQml = R"(
import QtQuick

Rectangle {
    width: 760
    height: 320
    color: "#1e1e1e"
    Rectangle { y: 100; width: 760; height: 1; color: "#1affffff" }
}
)";

constexpr const char* roundedRectangleWindowQml = R"(
import QtQuick

Rectangle {
    width: 760
    height: 320
    color: "#1e1e1e"
    Rectangle { x: 300; y: 100; width: 60; height: 22; radius: 6; color: "#ff6b3d" }
}
)";

constexpr const char* lineOfTextWindowQml = R"(
import QtQuick

Rectangle {
    width: 760
    height: 320
    color: "#1e1e1e"
    Text { x: 20; y: 100; text: "48 kHz, 24-bit WAV, written to Bounced Files"; color: "#8cffffff" }
}
)";

double millisecondsBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// One window's first frame: the scene is compiled, built and shown in a new window, and the time
// runs until its first swapped frame.
bool showFirstFrame(benchmark::State& state, QQmlEngine& engine, const char* qml,
                    std::chrono::steady_clock::time_point start)
{
    QQmlComponent component(&engine);
    component.setData(qml, QUrl(QStringLiteral("qrc:/bench/FirstFrame.qml")));
    std::unique_ptr<QObject> root(component.create());
    auto* item = qobject_cast<QQuickItem*>(root.get());
    const auto built = std::chrono::steady_clock::now();
    if (item == nullptr) {
        state.SkipWithError(("the scene did not load: " + component.errorString().toStdString()).c_str());
        return false;
    }
    QQuickWindow window;
    bench::FrameSwaps frames(window);
    window.resize(static_cast<int>(item->width()), static_cast<int>(item->height()));
    item->setParentItem(window.contentItem());
    window.show();
    frames.wait();
    state.SetIterationTime(std::chrono::duration<double>(frames.at - start).count());
    state.counters["scene_ms"].value += millisecondsBetween(start, built);
    state.counters["frame_ms"].value += millisecondsBetween(built, frames.at);
    window.hide();
    item->setParentItem(nullptr);
    return true;
}

// The scene's and the frame's shares, averaged over the iterations.
void addPhaseCounters(benchmark::State& state)
{
    state.counters["scene_ms"] = benchmark::Counter(0, benchmark::Counter::kAvgIterations);
    state.counters["frame_ms"] = benchmark::Counter(0, benchmark::Counter::kAvgIterations);
}

// As at the application's start: a fresh engine every time, so no type of the modules the scene
// imports is loaded, compiled or cached yet.
void firstFrame(benchmark::State& state, const char* qml)
{
    if (bench::quickApplication() == nullptr) {
        state.SkipWithError("needs a QGuiApplication: run the Qt Quick benchmarks on their own (--benchmark_filter)");
        return;
    }
    addPhaseCounters(state);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        if (!showFirstFrame(state, engine, qml, start)) {
            return;
        }
    }
}

// A later window of a running application: one engine for all, which has loaded the modules once.
void laterWindowFirstFrame(benchmark::State& state, const char* qml)
{
    if (bench::quickApplication() == nullptr) {
        state.SkipWithError("needs a QGuiApplication: run the Qt Quick benchmarks on their own (--benchmark_filter)");
        return;
    }
    addPhaseCounters(state);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    for (auto _ : state) {
        if (!showFirstFrame(state, engine, qml, std::chrono::steady_clock::now())) {
            return;
        }
    }
}

void BM_FirstFrameEmptyQuickWindow(benchmark::State& state)
{
    firstFrame(state, emptyWindowQml);
}

void BM_FirstFrameTopBarProgressRowAndBottomBar(benchmark::State& state)
{
    firstFrame(state, componentsWindowQml);
}

void BM_LaterWindowEmptyQuickWindow(benchmark::State& state)
{
    laterWindowFirstFrame(state, emptyWindowQml);
}

void BM_LaterWindowTopBarProgressRowAndBottomBar(benchmark::State& state)
{
    laterWindowFirstFrame(state, componentsWindowQml);
}

// Every case alike: ten windows a repetition, five repetitions.
void firstFrameRuns(benchmark::internal::Benchmark* runs)
{
    runs->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5);
}

} // namespace

BENCHMARK(BM_FirstFrameEmptyQuickWindow)->Apply(firstFrameRuns);
BENCHMARK(BM_FirstFrameTopBarProgressRowAndBottomBar)->Apply(firstFrameRuns);
BENCHMARK(BM_LaterWindowEmptyQuickWindow)->Apply(firstFrameRuns);
BENCHMARK(BM_LaterWindowTopBarProgressRowAndBottomBar)->Apply(firstFrameRuns);
BENCHMARK_CAPTURE(laterWindowFirstFrame, OpaqueRectangle, opaqueRectangleWindowQml)->Apply(firstFrameRuns);
BENCHMARK_CAPTURE(laterWindowFirstFrame, TranslucentRectangle, translucentRectangleWindowQml)->Apply(firstFrameRuns);
BENCHMARK_CAPTURE(laterWindowFirstFrame, RoundedRectangle, roundedRectangleWindowQml)->Apply(firstFrameRuns);
BENCHMARK_CAPTURE(laterWindowFirstFrame, LineOfText, lineOfTextWindowQml)->Apply(firstFrameRuns);

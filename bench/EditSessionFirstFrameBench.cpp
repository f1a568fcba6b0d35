// How long the edit-session page (control bar, canvas with its clips' waveforms, the tour's anchors
// and the batch rename sheet's host) takes to show its first frame over 200 tracks, beside the
// canvas alone over the same document (the floor), each in a new window of one engine that has
// loaded the modules once, the two alternating in every iteration. The goal: the page within 1.5x
// the canvas. Counters: `canvasMs`, `pageMs` (the reported time) and `ratio`. Run under Xvfb with
// Mesa's llvmpipe, as the scroll benchmark says; without a display it runs offscreen:
//   build/bench/quenda_edit_session_bench
#include "BenchSupport.h"
#include "CanvasTracks.h"
#include "QuickBenchSupport.h"

#include <Quenda2/editsession/EditSessionModel.h>

#include <vEditorEngine/controls/EditorControlsPreview.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int trackCount = 200;

constexpr const char* canvasQml = R"(
import QtQuick
import VEditor.Waveforms
Item {
    width: 1400
    height: 900
    required property QtObject engine
    WaveformMultiTrackCanvas { anchors.fill: parent; anchors.topMargin: 60; engine: parent.engine }
}
)";

constexpr const char* pageQml = R"(
import QtQuick
import Quenda.EditSession
Item {
    width: 1400
    height: 900
    required property QtObject engine
    required property EditSessionModel model
    EditSessionView { anchors.fill: parent; engine: parent.engine; model: parent.model }
}
)";

// Milliseconds from the component's creation to the new window's first swapped frame, or a
// negative figure when the scene did not load (`error` then says why).
double firstFrame(QQmlEngine& engine, const char* qml, const QVariantMap& initial, std::string* error)
{
    const auto start = std::chrono::steady_clock::now();
    QQmlComponent component(&engine);
    component.setData(qml, QUrl(QStringLiteral("qrc:/bench/EditSessionFirstFrame.qml")));
    std::unique_ptr<QObject> root(component.createWithInitialProperties(initial));
    auto* item = qobject_cast<QQuickItem*>(root.get());
    if (item == nullptr) {
        *error = component.errorString().toStdString();
        return -1;
    }
    QQuickWindow window;
    bench::FrameSwaps frames(window);
    window.resize(1400, 900);
    item->setParentItem(window.contentItem());
    window.show();
    frames.wait();
    const double ms = std::chrono::duration<double, std::milli>(frames.at - start).count();
    window.hide();
    item->setParentItem(nullptr);
    return ms;
}

void BM_EditSessionFirstFrameBesideTheCanvas(benchmark::State& state)
{
    if (bench::quickApplication() == nullptr) {
        state.SkipWithError("needs a QGuiApplication: run the Qt Quick benchmarks on their own (--benchmark_filter)");
        return;
    }
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    ve::EditorControlsPreview preview;
    preview.engine().setTracks(bench::canvasTracks(trackCount, 120));
    quenda::editsession::EditSessionModel model(preview.engine());
    const QVariantMap canvasProperties{{QStringLiteral("engine"), QVariant::fromValue(preview.engineObject())}};
    QVariantMap pageProperties = canvasProperties;
    pageProperties.insert(QStringLiteral("model"), QVariant::fromValue(&model));

    // Both scenes once, so the modules' types are loaded before anything is timed.
    std::string error;
    if (firstFrame(engine, canvasQml, canvasProperties, &error) < 0
        || firstFrame(engine, pageQml, pageProperties, &error) < 0) {
        state.SkipWithError(("a scene did not load: " + error).c_str());
        return;
    }
    bench::BesideFloor figures("canvas", "page");
    for (auto _ : state) {
        const double canvasMs = firstFrame(engine, canvasQml, canvasProperties, &error);
        const double pageMs = firstFrame(engine, pageQml, pageProperties, &error);
        figures.add(state, canvasMs, pageMs);
    }
    figures.report(state);
}

} // namespace

BENCHMARK(BM_EditSessionFirstFrameBesideTheCanvas)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(5);

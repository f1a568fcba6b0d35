// How long the import screen's session-settings page takes to show its first frame with 512
// routing rows, beside the same page with none (the floor), each in a new window of one engine
// that has loaded the modules once. The goal: the median within 1.5x the floor's. Run under Xvfb
// with Mesa's llvmpipe, as the scroll benchmark says; without a display it runs offscreen.
#include "QuickBenchSupport.h"

#include <Quenda2/import/ImportScreenPagePreview.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

constexpr const char* pageQml = R"(
import QtQuick
import Quenda.Import

Item {
    width: 1200
    height: 800
    required property QtObject screenPage
    ImportSessionPage { anchors.fill: parent; screenPage: parent.screenPage }
}
)";

void pageFirstFrame(benchmark::State& state, int rows)
{
    if (bench::quickApplication() == nullptr) {
        state.SkipWithError("needs a QGuiApplication: run the Qt Quick benchmarks on their own (--benchmark_filter)");
        return;
    }
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    for (auto _ : state) {
        quenda::importscreen::ImportScreenPagePreview preview;
        if (rows > 0) {
            preview.setRowCount(rows);
        } else {
            preview.setSample(QStringLiteral("empty"));
        }
        const auto start = std::chrono::steady_clock::now();
        QQmlComponent component(&engine);
        component.setData(pageQml, QUrl(QStringLiteral("qrc:/bench/ImportPageFirstFrame.qml")));
        std::unique_ptr<QObject> root(component.createWithInitialProperties(
            {{QStringLiteral("screenPage"), QVariant::fromValue(preview.screenPage())}}));
        auto* item = qobject_cast<QQuickItem*>(root.get());
        if (item == nullptr) {
            state.SkipWithError(("the page did not load: " + component.errorString().toStdString()).c_str());
            return;
        }
        QQuickWindow window;
        bench::FrameSwaps frames(window);
        window.resize(1200, 800);
        item->setParentItem(window.contentItem());
        window.show();
        frames.wait();
        state.SetIterationTime(std::chrono::duration<double>(frames.at - start).count());
        window.hide();
        item->setParentItem(nullptr);
    }
}

void BM_ImportPageFirstFrameNoRoutingRows(benchmark::State& state)
{
    pageFirstFrame(state, 0);
}

void BM_ImportPageFirstFrame512RoutingRows(benchmark::State& state)
{
    pageFirstFrame(state, 512);
}

} // namespace

BENCHMARK(BM_ImportPageFirstFrameNoRoutingRows)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(5);
BENCHMARK(BM_ImportPageFirstFrame512RoutingRows)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(5);

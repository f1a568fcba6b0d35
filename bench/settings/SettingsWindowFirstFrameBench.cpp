// How long the settings window takes to show its first frame on Import & Organize with 40 import
// and 40 export categories, beside an empty Qt Quick window of the same size opened the same way:
// each iteration makes a fresh engine (nothing of the window's modules loaded, compiled or cached),
// builds the scene, shows it in a new window and waits for its first swapped frame. The Export
// pane with its table of 40 rows is timed the same way. The goal: the median within 2.5x the
// empty window's. The Import & Organize pane with 200 categories is timed beside a plain list of
// 200 text rows (goal: within 2x). Run under Xvfb with Mesa's llvmpipe; without a display it runs offscreen.
//   build/bench/settings/quenda_settings_bench
#include "QuickBenchSupport.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

Q_IMPORT_QML_PLUGIN(QuendaUIPlugin)
Q_IMPORT_QML_PLUGIN(QuendaSettingsWindowPlugin)

namespace {

constexpr const char* emptyWindowQml = R"(
import QtQuick

Item {
    width: 880
    height: 620
}
)";

constexpr const char* importsWindowQml = R"(
import QtQuick
import Quenda.Settings

SettingsWindowContent {
    width: 880
    height: 620
    SettingsWindowPreview { id: preview; state: "imports"; categoryCount: 40 }
    model: preview.model
}
)";

constexpr const char* exportWindowQml = R"(
import QtQuick
import Quenda.Settings

SettingsWindowContent {
    width: 880
    height: 620
    SettingsWindowPreview { id: preview; state: "export"; categoryCount: 40 }
    model: preview.model
}
)";

// The Import & Organize pane with 200 categories beside its floor, a plain list of 200 text rows
// in a window of the same size: the goal is the pane's median within 2x the list's.
constexpr const char* importsWindow200Qml = R"(
import QtQuick
import Quenda.Settings

SettingsWindowContent {
    width: 880
    height: 620
    SettingsWindowPreview { id: preview; state: "imports"; categoryCount: 200 }
    model: preview.model
}
)";

constexpr const char* plainRows200Qml = R"(
import QtQuick

ListView {
    width: 880
    height: 620
    model: 200
    delegate: Text {
        required property int index
        height: 36
        text: "Category " + index
    }
}
)";

void firstFrame(benchmark::State& state, const char* qml)
{
    if (bench::quickApplication() == nullptr) {
        state.SkipWithError("needs a QGuiApplication");
        return;
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(qml, QUrl(QStringLiteral("qrc:/bench/SettingsFirstFrame.qml")));
        std::unique_ptr<QObject> root(component.create());
        auto* item = qobject_cast<QQuickItem*>(root.get());
        if (item == nullptr) {
            state.SkipWithError(("the scene did not load: " + component.errorString().toStdString()).c_str());
            return;
        }
        QQuickWindow window;
        bench::FrameSwaps frames(window);
        window.resize(static_cast<int>(item->width()), static_cast<int>(item->height()));
        item->setParentItem(window.contentItem());
        window.show();
        frames.wait();
        state.SetIterationTime(std::chrono::duration<double>(frames.at - start).count());
        window.hide();
        item->setParentItem(nullptr);
    }
}

void BM_SettingsFirstFrameEmptyQuickWindow(benchmark::State& state)
{
    firstFrame(state, emptyWindowQml);
}

void BM_SettingsFirstFrameImportsWith40Categories(benchmark::State& state)
{
    firstFrame(state, importsWindowQml);
}

void BM_SettingsFirstFrameExportWith40Categories(benchmark::State& state)
{
    firstFrame(state, exportWindowQml);
}

void BM_SettingsFirstFramePlainListOf200Rows(benchmark::State& state)
{
    firstFrame(state, plainRows200Qml);
}

void BM_SettingsFirstFrameImportsWith200Categories(benchmark::State& state)
{
    firstFrame(state, importsWindow200Qml);
}

} // namespace

BENCHMARK(BM_SettingsFirstFrameEmptyQuickWindow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SettingsFirstFrameImportsWith40Categories)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SettingsFirstFrameExportWith40Categories)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK(BM_SettingsFirstFramePlainListOf200Rows)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SettingsFirstFrameImportsWith200Categories)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();

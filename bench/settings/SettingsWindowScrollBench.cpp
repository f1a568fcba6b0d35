// The settings window (880 x 620) with 200 import and 200 export categories, scrolled from top to
// bottom one step per frame: the Import & Organize and the Export panes, each with its category
// table.
// Beside them, the floor: the same window scrolling 200 static rows of the table's height. Each
// frame is timed from the scroll step to the scene graph's frameSwapped. Counters: median and
// largest frame (ms), frames over 16 ms (goal: none, median within 8 ms), the floor's median and
// the ratio of the medians. Run under Xvfb with Mesa's llvmpipe (see the canvas's benchmark):
//   build/bench/settings/quenda_settings_bench --benchmark_filter=SettingsScroll
#include "QuickBenchSupport.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double settingsScrollStepPixels = 12;

constexpr const char* settingsScrollFloorQml = R"(
import QtQuick

ListView {
    width: 880
    height: 620
    model: 200
    delegate: Rectangle {
        required property int index
        width: 880
        height: 36
        color: index % 2 ? "#1f1f22" : "#252528"
        Text { x: 16; anchors.verticalCenter: parent.verticalCenter; text: "Category " + (index + 1); color: "white" }
    }
}
)";

constexpr const char* settingsScrollImportsQml = R"(
import QtQuick
import Quenda.Settings

SettingsWindowContent {
    width: 880
    height: 620
    SettingsWindowPreview { id: preview; state: "imports"; categoryCount: 200 }
    model: preview.model
}
)";

constexpr const char* settingsScrollExportQml = R"(
import QtQuick
import Quenda.Settings

SettingsWindowContent {
    width: 880
    height: 620
    SettingsWindowPreview { id: preview; state: "export"; categoryCount: 200 }
    model: preview.model
}
)";

// The flickables shown under `item`, depth first.
void settingsScrollFlickables(QQuickItem* item, std::vector<QQuickItem*>& found)
{
    if (item == nullptr || !item->isVisible()) {
        return;
    }
    if (item->inherits("QQuickFlickable")) {
        found.push_back(item);
    }
    for (QQuickItem* child : item->childItems()) {
        settingsScrollFlickables(child, found);
    }
}

// The flickable to scroll: the one named `name`, or with no name the one with the most content
// beyond its room (none when nothing has more than a step to scroll).
QQuickItem* settingsScrollTarget(QQuickItem* item, const char* name)
{
    std::vector<QQuickItem*> flickables;
    settingsScrollFlickables(item, flickables);
    QQuickItem* best = nullptr;
    double bestOverflow = settingsScrollStepPixels;
    for (QQuickItem* flickable : flickables) {
        if (name != nullptr) {
            if (flickable->objectName() == QLatin1String(name)) {
                return flickable;
            }
            continue;
        }
        const double overflow = flickable->property("contentHeight").toDouble() - flickable->height();
        if (overflow > bestOverflow) {
            best = flickable;
            bestOverflow = overflow;
        }
    }
    return best;
}

double settingsScrollMedian(std::vector<double> values)
{
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Frame times of one pass from top to bottom; empty when the scene did not load or has nothing
// to scroll.
std::vector<double> settingsScrollPass(QQmlEngine& engine, const char* qml, const char* target)
{
    QQmlComponent component(&engine);
    component.setData(qml, QUrl(QStringLiteral("qrc:/bench/SettingsWindowScroll.qml")));
    std::unique_ptr<QObject> root(component.create());
    auto* item = qobject_cast<QQuickItem*>(root.get());
    if (item == nullptr) {
        return {};
    }
    QQuickWindow window;
    window.resize(880, 620);
    item->setParentItem(window.contentItem());
    bench::FrameSwaps frames(window);
    window.show();
    frames.wait();
    // The panes load their tables over the first frames.
    QQuickItem* scroll = settingsScrollTarget(item, target);
    for (int frame = 0; scroll == nullptr && frame < 60; ++frame) {
        window.update();
        frames.wait();
        scroll = settingsScrollTarget(item, target);
    }
    std::vector<double> frameMs;
    if (scroll != nullptr) {
        while (!scroll->property("atYEnd").toBool()) {
            const auto start = std::chrono::steady_clock::now();
            scroll->setProperty("contentY", scroll->property("contentY").toDouble() + settingsScrollStepPixels);
            frames.wait();
            frameMs.push_back(std::chrono::duration<double, std::milli>(frames.at - start).count());
        }
    }
    window.hide();
    item->setParentItem(nullptr);
    return frameMs;
}

void settingsScroll(benchmark::State& state, const char* qml, const char* target)
{
    if (bench::quickApplication() == nullptr) {
        state.SkipWithError("needs a QGuiApplication");
        return;
    }
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    std::vector<double> paneMs;
    std::vector<double> floorMs;
    for (auto _ : state) {
        const std::vector<double> pass = settingsScrollPass(engine, qml, target);
        paneMs.insert(paneMs.end(), pass.begin(), pass.end());
        const std::vector<double> floorPass = settingsScrollPass(engine, settingsScrollFloorQml, nullptr);
        floorMs.insert(floorMs.end(), floorPass.begin(), floorPass.end());
    }
    if (paneMs.empty() || floorMs.empty()) {
        state.SkipWithError("the pane did not load or did not scroll");
        return;
    }
    const double median = settingsScrollMedian(paneMs);
    const double floor = settingsScrollMedian(floorMs);
    state.counters["frames"] = static_cast<double>(paneMs.size());
    state.counters["medianFrameMs"] = median;
    state.counters["maxFrameMs"] = *std::max_element(paneMs.begin(), paneMs.end());
    state.counters["over16Ms"] =
        static_cast<double>(std::count_if(paneMs.begin(), paneMs.end(), [](double ms) { return ms > 16.0; }));
    state.counters["floorMedianMs"] = floor;
    state.counters["floorMaxFrameMs"] = *std::max_element(floorMs.begin(), floorMs.end());
    state.counters["ratioToFloor"] = floor > 0 ? median / floor : 0;
}

void BM_SettingsScrollImportCategories(benchmark::State& state)
{
    settingsScroll(state, settingsScrollImportsQml, nullptr);
}

void BM_SettingsScrollExportPane(benchmark::State& state)
{
    settingsScroll(state, settingsScrollExportQml, nullptr);
}

} // namespace

BENCHMARK(BM_SettingsScrollImportCategories)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SettingsScrollExportPane)->Unit(benchmark::kMillisecond)->Iterations(3);

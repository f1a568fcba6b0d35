// The settings window (880 x 620) with 200 import and 200 export categories, scrolled from top to
// bottom one step per frame: the Import & Organize pane's category table, and the Export pane.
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

// The flickable to scroll: the one named `name`, or with no name the first shown one that has
// more content than room.
QQuickItem* settingsScrollTarget(QQuickItem* item, const char* name)
{
    if (item == nullptr || !item->isVisible()) {
        return nullptr;
    }
    if (item->inherits("QQuickFlickable")) {
        const bool named = name != nullptr && item->objectName() == QLatin1String(name);
        const bool scrolls = item->property("contentHeight").toDouble() > item->height() + 1;
        if ((name == nullptr && scrolls) || named) {
            return item;
        }
    }
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = settingsScrollTarget(child, name)) {
            return found;
        }
    }
    return nullptr;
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
    std::vector<double> frameMs;
    if (QQuickItem* scroll = settingsScrollTarget(item, target)) {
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
    settingsScroll(state, settingsScrollImportsQml, "importCategoryList");
}

void BM_SettingsScrollExportPane(benchmark::State& state)
{
    settingsScroll(state, settingsScrollExportQml, nullptr);
}

} // namespace

BENCHMARK(BM_SettingsScrollImportCategories)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SettingsScrollExportPane)->Unit(benchmark::kMillisecond)->Iterations(3);

// The settings window on Import & Organize with 200 categories, 880 x 620, its pane scrolled from
// top to bottom in steps of 24 px, one step per frame, beside a floor of the same window scrolling
// a plain list of 200 text rows of the category rows' height (36 px). Each frame is timed from the
// scroll step to the scene graph's frameSwapped. The first pass of the pane makes the groups below
// the table as they come into view, as the window does for a user. Counters: median and largest
// frame (ms), frames over 16 ms (goal: none, median within 8 ms), the floor's median and largest
// frame and the ratio of the medians. Run under Xvfb with Mesa's llvmpipe:
//   Quenda2/app/tests/smoke/with-desktop.sh build/bench/settings/quenda_settings_bench
//       --benchmark_filter=SettingsScroll   (one command line)
#include "QuickBenchSupport.h"
#include "SettingsBenchScenes.h"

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

constexpr double settingsScrollStepPixels = 24;

QQuickItem* settingsScrollFind(QQuickItem* item, const QString& name)
{
    if (item == nullptr) {
        return nullptr;
    }
    if (item->objectName() == name && item->isVisible()) {
        return item;
    }
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = settingsScrollFind(child, name)) {
            return found;
        }
    }
    return nullptr;
}

double settingsScrollMedian(std::vector<double> values)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A scene shown in a window of its size, with the frames it swaps.
struct SettingsScrollScene {
    QQmlComponent component;
    std::unique_ptr<QObject> root;
    QQuickItem* item = nullptr;
    QQuickWindow window;
    bench::FrameSwaps frames{window};
    std::string error;

    SettingsScrollScene(QQmlEngine& engine, const char* qml) : component(&engine)
    {
        component.setData(qml, QUrl(QStringLiteral("qrc:/bench/SettingsScroll.qml")));
        root.reset(component.create());
        item = qobject_cast<QQuickItem*>(root.get());
        if (item == nullptr) {
            error = "the scene did not load: " + component.errorString().toStdString();
            return;
        }
        window.resize(static_cast<int>(item->width()), static_cast<int>(item->height()));
        item->setParentItem(window.contentItem());
        window.show();
        frames.wait();
    }
    ~SettingsScrollScene()
    {
        window.hide();
        if (item != nullptr) {
            item->setParentItem(nullptr);
        }
    }
    SettingsScrollScene(const SettingsScrollScene&) = delete;
    SettingsScrollScene& operator=(const SettingsScrollScene&) = delete;
};

// Frame times of one pass from top to bottom of `flickable`, shown in `window`.
std::vector<double> settingsScrollPass(QQuickWindow& window, QQuickItem& flickable)
{
    bench::FrameSwaps frames(window);
    flickable.setProperty("contentY", 0);
    window.update();
    frames.wait();
    std::vector<double> frameMs;
    while (!flickable.property("atYEnd").toBool()) {
        const auto start = std::chrono::steady_clock::now();
        flickable.setProperty("contentY", flickable.property("contentY").toDouble() + settingsScrollStepPixels);
        frames.wait();
        frameMs.push_back(std::chrono::duration<double, std::milli>(frames.at - start).count());
    }
    return frameMs;
}

void BM_SettingsScrollImportsWith200Categories(benchmark::State& state)
{
    if (bench::quickApplication() == nullptr) {
        state.SkipWithError("needs a QGuiApplication");
        return;
    }
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    SettingsScrollScene scene(engine, settingsbench::importsWindow200Qml);
    if (!scene.error.empty()) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    // The pane is made from its file once the window has shown its first frame.
    QQuickItem* pane = nullptr;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (pane == nullptr && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        pane = settingsScrollFind(scene.item, QStringLiteral("importSettingsPane"));
    }
    auto* flickable = pane != nullptr ? pane->property("contentItem").value<QQuickItem*>() : nullptr;
    if (flickable == nullptr || !flickable->property("atYEnd").isValid()) {
        state.SkipWithError("the Import & Organize pane did not show its scroll view");
        return;
    }
    QQmlEngine floorEngine;
    std::vector<double> paneMs;
    std::vector<double> floorMs;
    for (auto _ : state) {
        const std::vector<double> pass = settingsScrollPass(scene.window, *flickable);
        paneMs.insert(paneMs.end(), pass.begin(), pass.end());
        SettingsScrollScene floor(floorEngine, settingsbench::plainRows200Qml);
        if (!floor.error.empty()) {
            state.SkipWithError(floor.error.c_str());
            return;
        }
        const std::vector<double> floorPass = settingsScrollPass(floor.window, *floor.item);
        floorMs.insert(floorMs.end(), floorPass.begin(), floorPass.end());
    }
    if (paneMs.empty() || floorMs.empty()) {
        state.SkipWithError("the pane did not scroll");
        return;
    }
    const double median = settingsScrollMedian(paneMs);
    const double floor = settingsScrollMedian(floorMs);
    state.counters["frames"] = static_cast<double>(paneMs.size());
    state.counters["medianFrameMs"] = median;
    state.counters["maxFrameMs"] = *std::max_element(paneMs.begin(), paneMs.end());
    state.counters["over16Ms"] =
        static_cast<double>(std::count_if(paneMs.begin(), paneMs.end(), [](double ms) { return ms > 16.0; }));
    state.counters["floorFrames"] = static_cast<double>(floorMs.size());
    state.counters["floorMedianMs"] = floor;
    state.counters["floorMaxFrameMs"] = *std::max_element(floorMs.begin(), floorMs.end());
    state.counters["ratioToFloor"] = floor > 0 ? median / floor : 0;
}

} // namespace

BENCHMARK(BM_SettingsScrollImportsWith200Categories)->Unit(benchmark::kMillisecond)->Iterations(3);

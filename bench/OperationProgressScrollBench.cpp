// A ListView of 500 operation progress rows (OperationPhaseRow over OperationPhaseListModel) scrolled
// from top to bottom, one step per frame. Each frame is timed from the scroll step to the scene
// graph's frameSwapped: the polish (delegates made and recycled), the sync and the render of that
// frame. Counters: the frames of one pass, and the median and the largest frame time (ms); the goal
// is no frame over 16 ms on the software renderer. Run under Xvfb with Mesa's llvmpipe:
//   xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1
//       build/bench/quenda_bench --benchmark_filter=OperationProgressScroll   (one command line)
// Without a display it runs offscreen with the software scene graph.
#include "QuickBenchSupport.h"

#include <Quenda2/ui/OperationPhaseRow.h>

#include <QQmlComponent>
#include <QQmlContext>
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

using ScrollClock = std::chrono::steady_clock;

constexpr int scrollRowCount = 500;
constexpr double scrollStepPixels = 48;

std::vector<quenda::ui::OperationPhaseListModel::Row> scrollRows()
{
    using State = quenda::ui::OperationPhaseRow::State;
    const State states[] = {State::done, State::warning, State::running, State::pending, State::failed};
    std::vector<quenda::ui::OperationPhaseListModel::Row> rows;
    for (int i = 0; i < scrollRowCount; ++i) {
        quenda::ui::OperationPhaseListModel::Row row;
        row.title = "Bounce print " + std::to_string(i + 1) + " \u2014 Stems / Drums and percussion bus";
        row.state = states[i % 5];
        if (i % 3 != 0) {
            row.detail = "48 kHz \u00b7 24-bit \u00b7 WAV \u00b7 interleaved \u2014 written to Bounced Files/Stems";
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

constexpr const char* scrollQml = R"(
import QtQuick
import Quenda.UI

Rectangle {
    width: 520
    height: 640
    color: Theme.windowBackground

    ListView {
        objectName: "list"
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8
        model: rows
        reuseItems: true
        delegate: OperationPhaseRow {
            required property string title
            required property int phaseState
            required property string detail
            width: ListView.view.width
        }
    }
}
)";

double medianOf(std::vector<double> values)
{
    if (values.empty()) {
        return 0;
    }
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

void BM_OperationProgressScroll(benchmark::State& state)
{
    if (bench::quickApplication() == nullptr) {
        state.SkipWithError("needs a QGuiApplication: run this benchmark on its own (--benchmark_filter)");
        return;
    }
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    quenda::ui::OperationPhaseListModel rows;
    rows.setRows(scrollRows());
    engine.rootContext()->setContextProperty(QStringLiteral("rows"), &rows);

    QQmlComponent component(&engine);
    component.setData(scrollQml, QUrl(QStringLiteral("qrc:/bench/OperationProgressScroll.qml")));
    std::unique_ptr<QObject> root(component.create());
    auto* item = qobject_cast<QQuickItem*>(root.get());
    if (item == nullptr) {
        state.SkipWithError(("the list did not load: " + component.errorString().toStdString()).c_str());
        return;
    }
    QQuickWindow window;
    window.resize(static_cast<int>(item->width()), static_cast<int>(item->height()));
    item->setParentItem(window.contentItem());
    auto* list = item->findChild<QQuickItem*>(QStringLiteral("list"));

    bench::FrameSwaps frames(window);
    window.show();
    frames.wait();

    std::vector<double> frameMs;
    std::size_t framesPerPass = 0;
    for (auto _ : state) {
        list->setProperty("contentY", list->property("originY"));
        window.update();
        frames.wait();
        std::size_t stepped = 0;
        while (!list->property("atYEnd").toBool()) {
            const ScrollClock::time_point start = ScrollClock::now();
            list->setProperty("contentY", list->property("contentY").toDouble() + scrollStepPixels);
            frames.wait();
            frameMs.push_back(std::chrono::duration<double, std::milli>(frames.at - start).count());
            ++stepped;
        }
        framesPerPass = stepped;
    }
    state.counters["frames"] = static_cast<double>(framesPerPass);
    state.counters["medianFrameMs"] = medianOf(frameMs);
    state.counters["maxFrameMs"] = frameMs.empty() ? 0 : *std::max_element(frameMs.begin(), frameMs.end());
    state.counters["over16Ms"] =
        static_cast<double>(std::count_if(frameMs.begin(), frameMs.end(), [](double ms) { return ms > 16.0; }));
}

} // namespace

BENCHMARK(BM_OperationProgressScroll)->Unit(benchmark::kMillisecond)->Iterations(3);

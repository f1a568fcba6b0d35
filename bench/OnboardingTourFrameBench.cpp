// The main window's frames while a tour step's pointer demonstrates its gesture, beside the same
// window without the tour: a mock dashboard of 48 cards with the first import step over it (the
// veil with its hole, the ring, the pointer moving and the step card) is drawn frame after frame
// for 2 s, and the median frame time is compared with the window drawn without the overlay.
// Counters: `plainMs`, `tourMs` (median frame), `ratio` = tourMs ÷ plainMs (target ≤ 1.5). Run
// under Xvfb with Mesa's OpenGL, on its own:
//   xvfb-run -a build/bench/quenda_bench --benchmark_filter=TourFrame
#include "QuickBenchSupport.h"

#include <benchmark/benchmark.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(QuendaOnboardingPlugin)

namespace {

using FrameClock = std::chrono::steady_clock;

const char* const tourQml = R"(
import QtQuick
import Quenda.UI
import Quenda.Onboarding
Rectangle {
    id: window
    property bool withTour: true
    width: 1280; height: 800
    color: Theme.windowBackground
    Grid {
        x: 320; y: 40
        columns: 8; spacing: 12
        Repeater {
            model: 48
            Rectangle {
                width: 100; height: 80; radius: 8
                color: Theme.quaternaryFill
                Text { anchors.centerIn: parent; text: "Card " + index; color: Theme.textSecondary }
            }
        }
    }
    Rectangle {
        x: 40; y: 60; width: 240; height: 600; radius: 10
        color: Theme.quaternaryFill
        OnboardingAnchor.name: "startImportColumn"
        Rectangle {
            x: 16; y: 60; width: 208; height: 240; radius: 10
            color: Theme.controlBackground
            OnboardingAnchor.name: "workflowDropZone"
        }
    }
    OnboardingTourPreview { id: tour; blockID: "import"; stepID: "import-1" }
    GuidedTourOverlay {
        anchors.fill: parent
        visible: window.withTour
        context: window.withTour ? tour.context : null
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

// Frame times over `seconds` of frames drawn one after the other.
std::vector<double> drawFor(QQuickWindow& window, bench::FrameSwaps& frames, double seconds)
{
    std::vector<double> frameMs;
    const auto end = FrameClock::now() + std::chrono::duration<double>(seconds);
    while (FrameClock::now() < end) {
        const auto start = FrameClock::now();
        window.update();
        frames.wait();
        frameMs.push_back(std::chrono::duration<double, std::milli>(frames.at - start).count());
    }
    return frameMs;
}

void BM_TourFrameBesideThePlainWindow(benchmark::State& state)
{
    if (bench::quickApplication() == nullptr) {
        state.SkipWithError("needs a QGuiApplication: run this benchmark on its own (--benchmark_filter)");
        return;
    }
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(tourQml, QUrl(QStringLiteral("qrc:/bench/OnboardingTourFrame.qml")));
    std::unique_ptr<QObject> root(component.create());
    auto* item = qobject_cast<QQuickItem*>(root.get());
    if (item == nullptr) {
        state.SkipWithError(("the window did not load: " + component.errorString().toStdString()).c_str());
        return;
    }
    QQuickWindow window;
    window.resize(1280, 800);
    item->setParentItem(window.contentItem());
    bench::FrameSwaps frames(window);
    window.show();
    frames.wait();

    std::vector<double> plainMs;
    std::vector<double> tourMs;
    for (auto _ : state) {
        item->setProperty("withTour", false);
        drawFor(window, frames, 0.2);
        const auto plain = drawFor(window, frames, 2.0);
        plainMs.insert(plainMs.end(), plain.begin(), plain.end());
        item->setProperty("withTour", true);
        // The pointer's demo begins after its lead-in.
        drawFor(window, frames, 0.5);
        const auto tour = drawFor(window, frames, 2.0);
        tourMs.insert(tourMs.end(), tour.begin(), tour.end());
        state.SetIterationTime(4.0);
    }
    state.counters["plainMs"] = medianOf(plainMs);
    state.counters["tourMs"] = medianOf(tourMs);
    state.counters["ratio"] = medianOf(tourMs) / std::max(medianOf(plainMs), 1e-9);
}
BENCHMARK(BM_TourFrameBesideThePlainWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

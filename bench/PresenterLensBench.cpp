// One lens frame (the aurora pass into its half-float layer and the glass pass over it, 124 × 76
// points at two pixels a point) beside one plain ShaderEffect filling the same area, in one run on
// the scene graph's GPU renderer (under Xvfb: Mesa's OpenGL); medians of frame times. Counters:
// `floorUs`, `lensUs` (per swapped frame), `ratio` = lensUs ÷ floorUs (target ≤ 2.5).
//   xvfb-run build/bench/quenda_bench --benchmark_filter=PresenterLens
#include "QuickBenchSupport.h"

#include <Quenda2/onboarding/PresenterLensRenderer.h>

#include <benchmark/benchmark.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(QuendaOnboardingPlugin)

namespace {

using Clock = std::chrono::steady_clock;
using quenda::onboarding::PresenterLensRenderer;

constexpr int width = 248; // 124 x 76 points at two pixels a point
constexpr int height = 152;
constexpr int frames = 30;

const char* lensScene = R"(import QtQuick
import Quenda.Onboarding
Item {
    required property PresenterLensRenderer renderer
    width: 248; height: 152
    PresenterLens { anchors.fill: parent; renderer: parent.renderer }
})";

// The floor: the default ShaderEffect drawing a still texture over the same area; `tick` changes
// a property each frame, as the lens's flow does.
const char* plainScene = R"(import QtQuick
import Quenda.Onboarding
Item {
    required property PresenterLensRenderer renderer
    width: 248; height: 152
    Rectangle { id: picture; width: 248; height: 152; color: "#3050a0"; visible: false }
    ShaderEffectSource { id: still; sourceItem: picture; live: false; hideSource: true }
    ShaderEffect {
        anchors.fill: parent
        property variant source: still
        property real tick: parent.renderer.frames
        opacity: 0.5 + (tick % 2) * 0.01
    }
})";

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Mean microseconds per swapped frame of the scene, each frame asked for with new uniforms.
double frameTime(QQmlEngine& engine, const char* qml, PresenterLensRenderer& renderer, bool& ok)
{
    QQmlComponent component(&engine);
    component.setData(qml, QUrl(QStringLiteral("qrc:/bench/PresenterLens.qml")));
    std::unique_ptr<QObject> root(component.createWithInitialProperties({{"renderer", QVariant::fromValue(&renderer)}}));
    auto* item = qobject_cast<QQuickItem*>(root.get());
    if (!item) {
        ok = false;
        return 0;
    }
    QQuickWindow window;
    bench::FrameSwaps swaps(window);
    window.resize(width, height);
    item->setParentItem(window.contentItem());
    window.show();
    swaps.wait();
    const auto start = Clock::now();
    for (int i = 0; i < frames; ++i) {
        renderer.renderStill(0.8, 0.6, 0.4, 0.3, (i % 60) / 60.0);
        window.update();
        swaps.wait();
    }
    const auto end = Clock::now();
    window.hide();
    item->setParentItem(nullptr);
    return std::chrono::duration<double, std::micro>(end - start).count() / frames;
}

void BM_PresenterLensFrameBesidePlainShaderEffect(benchmark::State& state)
{
    if (!bench::quickApplication()) {
        state.SkipWithError("needs a QGuiApplication of its own: run with --benchmark_filter=PresenterLens");
        return;
    }
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    PresenterLensRenderer renderer;
    renderer.setDrawable(width, height, 2);
    std::vector<double> floorUs;
    std::vector<double> lensUs;
    for (auto _ : state) {
        bool ok = true;
        floorUs.push_back(frameTime(engine, plainScene, renderer, ok));
        lensUs.push_back(frameTime(engine, lensScene, renderer, ok));
        if (!ok) {
            state.SkipWithError("the scene did not load");
            return;
        }
    }
    const double floor = median(floorUs);
    const double lens = median(lensUs);
    state.counters["floorUs"] = floor;
    state.counters["lensUs"] = lens;
    state.counters["ratio"] = floor > 0 ? lens / floor : 0;
}
BENCHMARK(BM_PresenterLensFrameBesidePlainShaderEffect)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

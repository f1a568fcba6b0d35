// The editor's controls: the LCD following playback at 120 ticks a second, each tick a refresh
// and a drawn frame, against a floor of one Text whose string changes each tick; and the palette's
// contrast routine over random colours against a floor of 19 luminance computations per colour
// (the most the routine may do). Medians of one run; the ratios are the counters to read.

#include "QuickBenchSupport.h"

#include <vEditorEngine/controls/EditorControlsPreview.h>
#include <vEditorEngine/controls/EditorInk.h>
#include <vEditorEngine/controls/TimecodeLayerView.h>

#include <benchmark/benchmark.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

using EditorBenchClock = std::chrono::steady_clock;

double editorBenchMedian(std::vector<double> values)
{
    if (values.empty()) {
        return 0;
    }
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

constexpr int lcdTicks = 240; // two seconds of playback at 120 ticks a second

// Milliseconds per tick of `step(tick)` followed by a drawn frame, median over the ticks.
template <typename Step> double editorBenchTickMs(QQuickWindow& window, bench::FrameSwaps& frames, Step step)
{
    window.update();
    frames.wait();
    std::vector<double> ms;
    for (int tick = 0; tick < lcdTicks; ++tick) {
        const EditorBenchClock::time_point start = EditorBenchClock::now();
        step(tick);
        window.update();
        frames.wait();
        ms.push_back(std::chrono::duration<double, std::milli>(frames.at - start).count());
    }
    return editorBenchMedian(ms);
}

std::unique_ptr<QQuickItem> editorBenchLoad(QQmlEngine& engine, const QByteArray& qml, QQuickWindow& window)
{
    QQmlComponent component(&engine);
    component.setData(qml, QUrl(QStringLiteral("qrc:/bench/EditorControls.qml")));
    std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem*>(component.create()));
    if (item) {
        item->setParentItem(window.contentItem());
    }
    return item;
}

void BM_LcdFollowingPlayback(benchmark::State& state)
{
    if (bench::quickApplication() == nullptr) {
        state.SkipWithError("needs a QGuiApplication: run this benchmark on its own (--benchmark_filter)");
        return;
    }
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    ve::EditorControlsPreview preview;
    QQuickWindow window;
    window.resize(400, 80);
    window.show();

    std::unique_ptr<QQuickItem> lcd = editorBenchLoad(engine, R"(import QtQuick
import VEditor
TimecodeReadoutView { minMinutesDigits: 2; font.pixelSize: 22; font.family: "DejaVu Sans Mono" })",
                                                      window);
    std::unique_ptr<QQuickItem> floor = editorBenchLoad(engine, R"(import QtQuick
Text { y: 40; font.pixelSize: 22; font.family: "DejaVu Sans Mono" })",
                                                        window);
    auto* readout = qobject_cast<ve::TimecodeLayerView*>(lcd.get());
    if (readout == nullptr || !floor) {
        state.SkipWithError("the readout or its floor did not load");
        return;
    }
    double position = 0;
    readout->setTimeSource([&position] { return position; });

    // One for the window's life: its connection stays with the window.
    bench::FrameSwaps frames(window);
    std::vector<double> lcdMs;
    std::vector<double> floorMs;
    for (auto _ : state) {
        // The readout as a tick drives it: the position a tick later, an animated refresh.
        lcdMs.push_back(editorBenchTickMs(window, frames, [&](int) {
            position += 1.0 / 120;
            readout->refresh(true);
        }));
        floorMs.push_back(editorBenchTickMs(window, frames, [&](int tick) {
            floor->setProperty("text", QString::number(tick * 1000 / 120));
        }));
    }
    const double lcdTick = editorBenchMedian(lcdMs);
    const double textTick = editorBenchMedian(floorMs);
    state.counters["lcdTickMs"] = lcdTick;
    state.counters["floorTickMs"] = textTick;
    state.counters["ratio"] = textTick > 0 ? lcdTick / textTick : 0;
    state.counters["bound"] = 2.0;
}

void BM_EditorInkColor(benchmark::State& state)
{
    constexpr int colours = 100000;
    std::mt19937 random(11);
    std::uniform_int_distribution<std::uint32_t> values(0, 0xFFFFFF);
    std::vector<std::uint32_t> inputs(colours);
    std::generate(inputs.begin(), inputs.end(), [&] { return values(random); });

    std::vector<double> inkMs;
    std::vector<double> floorMs;
    for (auto _ : state) {
        EditorBenchClock::time_point start = EditorBenchClock::now();
        std::uint32_t sink = 0;
        for (const std::uint32_t rgb : inputs) {
            sink ^= ve::EditorInk::color(rgb, true, ve::EditorInk::ContrastTarget::text);
        }
        benchmark::DoNotOptimize(sink);
        inkMs.push_back(std::chrono::duration<double, std::milli>(EditorBenchClock::now() - start).count());

        start = EditorBenchClock::now();
        double luminance = 0;
        for (const std::uint32_t rgb : inputs) {
            for (int i = 0; i < 19; ++i) {
                // A different colour each time, so nothing is hoisted out of the loop.
                const std::uint32_t c = rgb ^ static_cast<std::uint32_t>(i * 0x010101);
                luminance += ve::EditorInk::relativeLuminance(((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                                              (c & 0xFF) / 255.0);
            }
        }
        benchmark::DoNotOptimize(luminance);
        floorMs.push_back(std::chrono::duration<double, std::milli>(EditorBenchClock::now() - start).count());
    }
    const double ink = editorBenchMedian(inkMs);
    const double floor = editorBenchMedian(floorMs);
    state.counters["inkMs"] = ink;
    state.counters["floorMs"] = floor;
    state.counters["ratio"] = floor > 0 ? ink / floor : 0;
    state.counters["bound"] = 1.5;
}

} // namespace

BENCHMARK(BM_LcdFollowingPlayback)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EditorInkColor)->Unit(benchmark::kMillisecond)->Iterations(5);

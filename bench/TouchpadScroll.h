#pragma once

// Scrolling a Qt Quick list as a touchpad does, for the list benchmarks: wheel events in a scroll
// phase with the pointer resting over the list (so the list is `moving` and its rows' hover follows
// the pointer), one step per frame from top to bottom, each frame timed from its wheel event to the
// swap; and the floor they are measured beside, a window of plain rows scrolled the same way.

#include "QuickBenchSupport.h"

#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace bench {

// A touchpad's gestures over the middle of a Flickable: wheel events in a scroll phase, each with
// its own time stamp, the pointer resting where they come from.
class Touchpad {
public:
    Touchpad(QQuickWindow& window, QQuickItem& scroll)
        : window_(window), at_(scroll.mapToScene(QPointF(scroll.width() / 2, scroll.height() / 2)))
    {
    }

    // The pointer arrives over the list, as it does before a user scrolls it.
    void hover()
    {
        QMouseEvent move(QEvent::MouseMove, at_, at_, window_.mapToGlobal(at_), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        move.setTimestamp(timestamp_ += 16);
        QCoreApplication::sendEvent(&window_, &move);
    }

    // Moves the content `pixels` down (towards its end).
    void scroll(Qt::ScrollPhase phase, double pixels = 0)
    {
        const QPoint delta(0, -static_cast<int>(std::lround(pixels)));
        QWheelEvent wheel(at_, window_.mapToGlobal(at_), delta, delta, Qt::NoButton, Qt::NoModifier, phase, false,
                          Qt::MouseEventSynthesizedBySystem);
        wheel.setTimestamp(timestamp_ += 16);
        QCoreApplication::sendEvent(&window_, &wheel);
    }

private:
    QQuickWindow& window_;
    QPointF at_;
    ulong timestamp_ = 0;
};

// Frame times of one pass from top to bottom of `scroll`, a Flickable shown in `window`, `stepPixels`
// a frame; empty when a step does not move the list by its pixels or the list does not report
// itself moving.
inline std::vector<double> touchpadPass(QQuickWindow& window, QQuickItem& scroll, double stepPixels)
{
    FrameSwaps frames(window);
    scroll.setProperty("contentY", 0);
    window.update();
    frames.wait();
    Touchpad touchpad(window, scroll);
    touchpad.hover();
    touchpad.scroll(Qt::ScrollBegin);
    // The gesture's first steps start the drag without moving the content.
    for (int step = 0; step < 4 && scroll.property("contentY").toDouble() <= 0; ++step) {
        touchpad.scroll(Qt::ScrollUpdate, stepPixels);
    }
    window.update();
    frames.wait();
    std::vector<double> frameMs;
    while (!scroll.property("atYEnd").toBool()) {
        const double before = scroll.property("contentY").toDouble();
        const auto start = std::chrono::steady_clock::now();
        touchpad.scroll(Qt::ScrollUpdate, stepPixels);
        const double moved = scroll.property("contentY").toDouble() - before;
        if (moved <= 0 || moved > stepPixels || !scroll.property("moving").toBool()) {
            touchpad.scroll(Qt::ScrollEnd);
            return {};
        }
        frames.wait();
        frameMs.push_back(std::chrono::duration<double, std::milli>(frames.at - start).count());
    }
    touchpad.scroll(Qt::ScrollEnd);
    return frameMs;
}

// The floor's list: `rows` static rows of `rowHeight`, striped, each with one line of text.
constexpr const char* plainRowsFloorQml = R"(
import QtQuick

Flickable {
    id: scroll
    property int rows
    property real rowHeight
    contentHeight: column.height
    Column {
        id: column
        width: scroll.width
        Repeater {
            model: scroll.rows
            Rectangle {
                required property int index
                width: column.width
                height: scroll.rowHeight
                color: index % 2 ? "#1f1f22" : "#252528"
                Text { x: 16; anchors.verticalCenter: parent.verticalCenter; text: "Row " + (index + 1); color: "white" }
            }
        }
    }
}
)";

// One touchpad pass over the floor's list in a window of its own of `size`.
inline std::vector<double> plainRowsFloorPass(QQmlEngine& engine, QSize size, int rows, double rowHeight,
                                              double stepPixels)
{
    QQmlComponent component(&engine);
    component.setData(plainRowsFloorQml, QUrl(QStringLiteral("qrc:/bench/PlainRowsFloor.qml")));
    std::unique_ptr<QObject> root(component.createWithInitialProperties(
        {{"rows", rows}, {"rowHeight", rowHeight}, {"width", size.width()}, {"height", size.height()}}));
    auto* item = qobject_cast<QQuickItem*>(root.get());
    if (item == nullptr) {
        return {};
    }
    QQuickWindow window;
    window.resize(size);
    item->setParentItem(window.contentItem());
    FrameSwaps frames(window);
    window.show();
    frames.wait();
    std::vector<double> frameMs = touchpadPass(window, *item, stepPixels);
    window.hide();
    item->setParentItem(nullptr);
    return frameMs;
}

// The counters of a list's passes beside its floor's: median and largest frame, frames over 16 ms,
// the floor's median and largest and the ratio of the medians. Both must hold frames.
inline void reportScrollFrames(benchmark::State& state, std::vector<double> listMs, std::vector<double> floorMs)
{
    const auto median = [](std::vector<double>& values) {
        std::sort(values.begin(), values.end());
        const std::size_t middle = values.size() / 2;
        return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    };
    const double over16 =
        static_cast<double>(std::count_if(listMs.begin(), listMs.end(), [](double ms) { return ms > 16.0; }));
    const double listMedian = median(listMs);
    const double floorMedian = median(floorMs);
    state.counters["frames"] = static_cast<double>(listMs.size());
    state.counters["medianFrameMs"] = listMedian;
    state.counters["maxFrameMs"] = listMs.back();
    state.counters["over16Ms"] = over16;
    state.counters["floorMedianMs"] = floorMedian;
    state.counters["floorMaxFrameMs"] = floorMs.back();
    state.counters["ratioToFloor"] = floorMedian > 0 ? listMedian / floorMedian : 0;
}

// Each iteration a touchpad pass over `list` in `window` and one over the floor's plain rows (`rows`
// of `rowHeight` in a window of `floorSize`), reported with `reportScrollFrames`.
inline void scrollBesideFloor(benchmark::State& state, QQuickWindow& window, QQuickItem& list, double stepPixels,
                              QSize floorSize, int rows, double rowHeight)
{
    QQmlEngine floorEngine;
    std::vector<double> listMs;
    std::vector<double> floorMs;
    for (auto _ : state) {
        const std::vector<double> pass = touchpadPass(window, list, stepPixels);
        if (pass.empty()) {
            state.SkipWithError("the list did not scroll by the touchpad's steps");
            return;
        }
        listMs.insert(listMs.end(), pass.begin(), pass.end());
        const std::vector<double> floorPass = plainRowsFloorPass(floorEngine, floorSize, rows, rowHeight, stepPixels);
        floorMs.insert(floorMs.end(), floorPass.begin(), floorPass.end());
    }
    if (floorMs.empty()) {
        state.SkipWithError("the floor's rows did not scroll");
        return;
    }
    reportScrollFrames(state, std::move(listMs), std::move(floorMs));
}

} // namespace bench

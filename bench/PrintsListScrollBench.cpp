// The export screen's prints list with 200 prints (each over one folder's 15 tracks) in a 1280 x 800
// window, scrolled from top to bottom one step per frame as a touchpad does (wheel events in a
// scroll phase, with the pointer over the list, so the list is `moving` and its rows' hover follows
// the pointer), against a floor of the same window scrolling 200 static rows of the same height the
// same way. Each frame is timed from the wheel event to the scene graph's frameSwapped. Counters:
// median and largest frame (ms), frames over 16 ms (goal: none, median within 8 ms), the floor's
// median and the ratio of the medians. Run under Xvfb with Mesa's llvmpipe, like the canvas's
// benchmark:
//   xvfb-run -a -s "-screen 0 1920x1080x24" env QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1
//       build/bench/quenda_bench --benchmark_filter=PrintsListScroll   (one command line)
#include "ExportScreenBench.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>

namespace {

using namespace exportbench;

constexpr int printsListBenchPrints = 200;
constexpr double printsListStepPixels = 24;

constexpr const char* printsListFloorQml = R"(
import QtQuick

Flickable {
    id: scroll
    width: 1280
    height: 800
    contentHeight: column.height
    Column {
        id: column
        width: scroll.width
        Repeater {
            model: 200
            Rectangle {
                required property int index
                width: column.width
                height: 44
                color: index % 2 ? "#1f1f22" : "#252528"
                Text { x: 16; anchors.verticalCenter: parent.verticalCenter; text: "Print " + (index + 1); color: "white" }
            }
        }
    }
}
)";

// A touchpad's gestures over the middle of a Flickable: wheel events in a scroll phase, each with
// its own time stamp, the pointer resting where they come from.
class PrintsListTouchpad {
public:
    PrintsListTouchpad(QQuickWindow& window, QQuickItem& scroll)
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

// Frame times of one pass from top to bottom of `scroll`, a Flickable shown in `window`; empty when
// a step does not move the list by its pixels or the list does not report itself moving.
std::vector<double> printsListPass(QQuickWindow& window, QQuickItem& scroll)
{
    bench::FrameSwaps frames(window);
    scroll.setProperty("contentY", 0);
    window.update();
    frames.wait();
    PrintsListTouchpad touchpad(window, scroll);
    touchpad.hover();
    touchpad.scroll(Qt::ScrollBegin);
    // The gesture's first steps start the drag without moving the content.
    for (int step = 0; step < 4 && scroll.property("contentY").toDouble() <= 0; ++step) {
        touchpad.scroll(Qt::ScrollUpdate, printsListStepPixels);
    }
    window.update();
    frames.wait();
    std::vector<double> frameMs;
    while (!scroll.property("atYEnd").toBool()) {
        const double before = scroll.property("contentY").toDouble();
        const auto start = std::chrono::steady_clock::now();
        touchpad.scroll(Qt::ScrollUpdate, printsListStepPixels);
        const double moved = scroll.property("contentY").toDouble() - before;
        if (moved <= 0 || moved > printsListStepPixels || !scroll.property("moving").toBool()) {
            touchpad.scroll(Qt::ScrollEnd);
            return {};
        }
        frames.wait();
        frameMs.push_back(std::chrono::duration<double, std::milli>(frames.at - start).count());
    }
    touchpad.scroll(Qt::ScrollEnd);
    return frameMs;
}

std::vector<double> printsListFloorPass(QQmlEngine& engine)
{
    QQmlComponent component(&engine);
    component.setData(printsListFloorQml, QUrl(QStringLiteral("qrc:/bench/PrintsListScrollFloor.qml")));
    std::unique_ptr<QObject> root(component.create());
    auto* item = qobject_cast<QQuickItem*>(root.get());
    if (item == nullptr) {
        return {};
    }
    QQuickWindow window;
    window.resize(1280, 800);
    item->setParentItem(window.contentItem());
    bench::FrameSwaps frames(window);
    window.show();
    frames.wait();
    std::vector<double> frameMs = printsListPass(window, *item);
    window.hide();
    item->setParentItem(nullptr);
    return frameMs;
}

void BM_PrintsListScroll(benchmark::State& state)
{
    if (bench::quickApplication() == nullptr) {
        state.SkipWithError("needs a QGuiApplication: run this benchmark on its own (--benchmark_filter)");
        return;
    }
    EditorBenchScreen screen(printsListBenchPrints, true);
    if (!screen.error.empty()) {
        state.SkipWithError(screen.error.c_str());
        return;
    }
    QQuickItem* scroll = screen.find(QStringLiteral("printsListScroll"));
    if (scroll == nullptr) {
        state.SkipWithError("the prints list has no scroll view");
        return;
    }
    QQmlEngine floorEngine;
    std::vector<double> listMs;
    std::vector<double> floorMs;
    for (auto _ : state) {
        const std::vector<double> pass = printsListPass(screen.window, *scroll);
        if (pass.empty()) {
            state.SkipWithError("the prints list did not scroll by the touchpad's steps");
            return;
        }
        listMs.insert(listMs.end(), pass.begin(), pass.end());
        const std::vector<double> floorPass = printsListFloorPass(floorEngine);
        floorMs.insert(floorMs.end(), floorPass.begin(), floorPass.end());
    }
    if (listMs.empty() || floorMs.empty()) {
        state.SkipWithError("the prints list did not scroll");
        return;
    }
    const double median = editorBenchMedian(listMs);
    const double floor = editorBenchMedian(floorMs);
    state.counters["frames"] = static_cast<double>(listMs.size());
    state.counters["medianFrameMs"] = median;
    state.counters["maxFrameMs"] = *std::max_element(listMs.begin(), listMs.end());
    state.counters["over16Ms"] =
        static_cast<double>(std::count_if(listMs.begin(), listMs.end(), [](double ms) { return ms > 16.0; }));
    state.counters["floorMedianMs"] = floor;
    state.counters["floorMaxFrameMs"] = *std::max_element(floorMs.begin(), floorMs.end());
    state.counters["ratioToFloor"] = floor > 0 ? median / floor : 0;
}

} // namespace

BENCHMARK(BM_PrintsListScroll)->Unit(benchmark::kMillisecond)->Iterations(3);

// One presenter frame (the pointer, the screen under it, a spring step, the motion update, the
// lens host's tick and the window move) beside its floor, the pointer query and the window move
// alone, in one run; medians of batches of 256 frames. The pointer is warped a little before
// every frame of both loops, so that both windows really move. Counters: `floorUs`, `frameUs` (per
// frame), `ratio` = frameUs ÷ floorUs (target ≤ 3).
//   build/bench/quenda_bench --benchmark_filter=PresenterFrame
#include "QuickBenchSupport.h"

#include <Quenda2/onboarding/PresenterPanel.h>
#include <Quenda2/onboarding/PresenterPanelWindow.h>

#include <benchmark/benchmark.h>

#include <QCursor>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace quenda::onboarding;

constexpr int batch = 256;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A window that only moves: what the presenter's window does each frame.
struct MovingSurface final : PresenterPanelSurface {
    QWindow window;
    MovingSurface()
    {
        window.setFlags(Qt::Tool | Qt::FramelessWindowHint);
        window.resize(124, 76);
    }
    void setContent(const PresenterPanelContent&) override {}
    void showLens(bool) override {}
    void setLensTransform(const QTransform&) override {}
    std::unique_ptr<PresenterLensRendering> makeLensRenderer() override { return nullptr; }
    void setSize(QSizeF size) override { window.resize(size.toSize()); }
    void moveTo(QPointF origin) override { window.setPosition(origin.toPoint()); }
    void orderFront() override { window.show(); }
    void orderOut() override { window.hide(); }
    bool isVisible() const override { return window.isVisible(); }
    void setOpacity(double) override {}
    void fadeOut(double, std::function<void()> done) override { done(); }
    void startTicks(std::function<void()>) override {}
    void stopTicks() override {}
    double scale() const override { return 1; }
};

void BM_PresenterFrameBesidePointerAndMove(benchmark::State& state)
{
    if (!bench::quickApplication()) {
        state.SkipWithError("needs a QGuiApplication of its own: run with --benchmark_filter=PresenterFrame");
        return;
    }
    auto desktop = std::make_shared<QtPresenterPanelDesktop>(nullptr);
    MovingSurface* surface = nullptr;
    PresenterPanel panel(desktop, [&] {
        auto s = std::make_unique<MovingSurface>();
        surface = s.get();
        return s;
    });
    panel.present("onb-bench-lens", "GIF", PresenterStyle::mini, [] {}); // the lens: the costliest frame
    QCoreApplication::processEvents();
    QWindow floorWindow;
    floorWindow.resize(124, 76);
    floorWindow.show();
    std::vector<double> floorUs;
    std::vector<double> frameUs;
    int x = 0;
    for (auto _ : state) {
        const auto a = Clock::now();
        for (int i = 0; i < batch; ++i) {
            QCursor::setPos(400 + (++x % 40), 300);
            const QPointF p = QCursor::pos();
            floorWindow.setPosition(QPoint(static_cast<int>(p.x()) + 2, static_cast<int>(p.y()) + 2));
        }
        const auto b = Clock::now();
        for (int i = 0; i < batch; ++i) {
            QCursor::setPos(400 + (++x % 40), 300);
            panel.advanceFrame();
        }
        const auto c = Clock::now();
        floorUs.push_back(std::chrono::duration<double, std::micro>(b - a).count() / batch);
        frameUs.push_back(std::chrono::duration<double, std::micro>(c - b).count() / batch);
    }
    const double floor = median(floorUs);
    const double frame = median(frameUs);
    state.counters["floorUs"] = floor;
    state.counters["frameUs"] = frame;
    state.counters["ratio"] = floor > 0 ? frame / floor : 0;
    (void)surface;
}
BENCHMARK(BM_PresenterFrameBesidePointerAndMove)->Iterations(40)->Unit(benchmark::kMillisecond);

} // namespace

// The waveform renderers against their floors, medians of one run: a visible tile build (3,840
// columns over 10 minutes at 48 kHz) against one min/max pass over the same bins; the shape
// canvas's rebuild of one card (reduction, outlines and fill) against filling the same outlines
// once; and, on a display (Mesa's OpenGL under Xvfb), the GPU overlay's repaint of 64 stereo
// tracks of 10 minutes at 3840 × 2160 after a scroll against a flat-colour geometry of the same
// vertex count. The ratios are the counters to read; the shape rebuild's buildMs is the outlines'
// build alone. The repaint runs on its own, on a screen its window fits:
//   QUENDA_XVFB_SCREEN=3840x2160x24 Quenda2/app/tests/tolm/with-xvfb.sh
//     build/bench/editor/quenda_editor_bench --benchmark_filter=WaveformOverlayRepaint

#include "BenchSupport.h"
#include "QuickBenchSupport.h"

#include "WaveformCanvasItem.h"
#include "WaveformOverlayItem.h"
#include "WaveformTimelineModel.h"

#include <vEditorEngine/audio/PeakPyramid.h>
#include <vEditorEngine/waveform/WaveformTileCache.h>

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QSGFlatColorMaterial>
#include <QSGGeometryNode>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace {

using WaveformBenchClock = std::chrono::steady_clock;

// Takes a copy because nth_element reorders it. An even count gives the upper of the two middle
// values, not their mean: of 200 samples, the 101st smallest. The list must not be empty, since
// the result is read through middle.
double waveformBenchMedian(std::vector<double> values)
{
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// 10 minutes at 48 kHz in bins of 256 frames, with RMS.
const ve::PeakPyramid& tenMinutes()
{
    static const ve::PeakPyramid pyramid = [] {
        // 28,800,000 frames / 256 = 112,500 bins.
        const int bins = 48000 * 600 / 256;
        std::vector<float> mins(static_cast<std::size_t>(bins));
        std::vector<float> maxs(mins.size());
        std::vector<float> rms(mins.size());
        for (int k = 0; k < bins; ++k) {
            // The envelope stays between 0.1 and 0.9, and the three arrays are scaled from it so
            // that min < 0 < rms < max in every bin. At k = 0 it is 0.1, giving -0.1, 0.09 and
            // 0.04.
            const float a = 0.1F + 0.8F * static_cast<float>(std::abs(std::sin(k * 0.0007) * std::cos(k * 0.013)));
            mins[static_cast<std::size_t>(k)] = -a;
            maxs[static_cast<std::size_t>(k)] = a * 0.9F;
            rms[static_cast<std::size_t>(k)] = a * 0.4F;
        }
        return ve::PeakPyramid(std::move(mins), std::move(maxs), std::move(rms), 256);
    }();
    return pyramid;
}

void reportMedians(benchmark::State& state, std::vector<double> floor, std::vector<double> measured)
{
    const double floorMs = waveformBenchMedian(std::move(floor));
    const double measuredMs = waveformBenchMedian(std::move(measured));
    state.counters["floorMs"] = floorMs;
    state.counters["measuredMs"] = measuredMs;
    // A ratio of two medians, not the median of per-iteration ratios, so one slow iteration on
    // either side hardly moves it.
    state.counters["ratio"] = measuredMs / floorMs;
}

void WaveformVisibleTileBuild(benchmark::State& state)
{
    const ve::PeakPyramid& pyramid = tenMinutes();
    // 28,800,000 frames over 3,840 columns is 7,500 per column, about 29 of the pyramid's finest
    // bins.
    constexpr double samplesPerPixel = 48000.0 * 600 / 3840;
    const ve::WaveformTileDescriptor descriptor{QUuid(), 0, 0, 3840, samplesPerPixel};
    // The floor scans the level the pyramid names for this zoom, not the finest bins, so its work
    // matches what a tile at this zoom has to read.
    const std::int64_t level = pyramid.levelIndex(samplesPerPixel);
    std::vector<double> floor;
    std::vector<double> measured;
    for (auto _ : state) {
        const auto floorStart = WaveformBenchClock::now();
        const auto pass = pyramid.withMinMax(level, [](std::span<const float> mins, std::span<const float> maxs) {
            // Starting both at 0 is correct here because every bin straddles zero. Returning their
            // sum makes the pass depend on both, so neither half can be optimised away.
            float lo = 0;
            float hi = 0;
            for (std::size_t i = 0; i < mins.size(); ++i) {
                lo = std::min(lo, mins[i]);
                hi = std::max(hi, maxs[i]);
            }
            return lo + hi;
        });
        benchmark::DoNotOptimize(pass);
        floor.push_back(bench::millisecondsSince(floorStart));
        const auto start = WaveformBenchClock::now();
        const auto columns = ve::WaveformTileCache::buildColumns(descriptor, pyramid, 0, true);
        benchmark::DoNotOptimize(columns.data());
        const double ms = bench::millisecondsSince(start);
        measured.push_back(ms);
        // Manual time is in seconds and covers the build only; the floor pass reaches the counters
        // but not the reported time.
        state.SetIterationTime(ms / 1000.0);
    }
    reportMedians(state, std::move(floor), std::move(measured));
}
BENCHMARK(WaveformVisibleTileBuild)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

void WaveformShapeRebuild(benchmark::State& state)
{
    ve::WaveformCanvasInputs inputs;
    inputs.pyramids = {tenMinutes(), tenMinutes()};
    // 600 frames per pixel is 80 pixels per second, which is why the card below is 600 × 80 =
    // 48,000 pixels wide.
    inputs.samplesPerPixel = 48000.0 / 80;
    QImage image(1200, 56, QImage::Format_ARGB32_Premultiplied);
    const QColor color(0x30, 0xD1, 0x58);
    // Used for both the measured rebuild and the floor, so the two rasterise identical paths with
    // the same settings and differ only by the build.
    const auto fill = [&](const ve::WaveformCanvasBuild& build) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        for (const auto& lane : build.lanes) {
            painter.save();
            // Moves the lane from card coordinates to the image by taking off the build's start: a
            // lane at x = 2000 in a build starting at 2000 lands at 0. The save and restore around
            // it keep one lane's shift from adding to the next.
            painter.translate(lane.frame.topLeft() - QPointF(static_cast<double>(build.start), 0));
            painter.fillPath(lane.body, color);
            painter.restore();
        }
    };
    std::vector<double> floor;
    std::vector<double> measured;
    std::vector<double> builds; // the outlines alone, before their first fill
    double scroll = 0;
    for (auto _ : state) {
        // Runs 2000, 4000 and so on to 44000, then 0, a cycle of 23 positions. The furthest view
        // ends at 44,800, still inside the 48,000 pixel card.
        scroll = std::fmod(scroll + 2000, 46000); // each step past the built span: a full rebuild
        const auto start = WaveformBenchClock::now();
        const auto build = ve::buildWaveformCanvas(inputs, QSizeF(600.0 * 80, 56), scroll,
                                                   scroll + 800, 0.25);
        builds.push_back(bench::millisecondsSince(start));
        fill(*build);
        // Spans the build and the first fill, while the floor is a second fill of the same paths.
        // A build of 1 ms and fills of 2 ms would give a ratio of 1.5.
        const double ms = bench::millisecondsSince(start);
        const auto floorStart = WaveformBenchClock::now();
        fill(*build);
        floor.push_back(bench::millisecondsSince(floorStart));
        measured.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["buildMs"] = waveformBenchMedian(std::move(builds));
    reportMedians(state, std::move(floor), std::move(measured));
}
BENCHMARK(WaveformShapeRebuild)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

// The floor: one flat-colour geometry of `vertices` vertices over the window, moved on a scroll.
class WaveformBenchFlatItem final : public QQuickItem {
public:
    explicit WaveformBenchFlatItem(QQuickItem* parent, int vertices) : QQuickItem(parent), vertices_(vertices)
    {
        // Without this flag Qt Quick never calls updatePaintNode and the item draws nothing.
        setFlag(ItemHasContents, true);
    }
    // A plain field: writing it schedules no repaint, so the caller must follow it with update().
    double offset = 0;

protected:
    // The scene graph passes null the first time and the returned node afterwards, so the node is
    // built once and only its vertices are rewritten. With a threaded render loop this runs on the
    // render thread while the GUI thread is blocked, which is why offset can be read without a
    // lock.
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override
    {
        auto* node = static_cast<QSGGeometryNode*>(old);
        if (node == nullptr) {
            node = new QSGGeometryNode;
            auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(), vertices_);
            geometry->setDrawingMode(QSGGeometry::DrawTriangles);
            node->setGeometry(geometry);
            // This flag and OwnsMaterial below hand the two allocations to the node, which deletes
            // them with itself; without them both would leak.
            node->setFlag(QSGNode::OwnsGeometry);
            auto* material = new QSGFlatColorMaterial;
            material->setColor(QColor(0x30, 0xD1, 0x58, 160));
            node->setMaterial(material);
            node->setFlag(QSGNode::OwnsMaterial);
        }
        auto* points = node->geometry()->vertexDataAsPoint2D();
        // Six vertices make one quad. The count has to be a multiple of six, or the remainder
        // would be drawn without ever being set.
        const int quads = vertices_ / 6;
        const float w = static_cast<float>(width());
        const float h = static_cast<float>(height());
        for (int q = 0; q < quads; ++q) {
            // fmod keeps the sign of its first argument, so x lies between -w and w; quad 0 at
            // offset 40 starts at -40. Each quad is a full window wide, so it still overlaps the
            // window. Rows repeat every 44 quads.
            const float x = static_cast<float>(std::fmod(q * 37.0 - offset, w));
            const float y = static_cast<float>(q % 44) * (h / 44);
            const float corners[6][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}};
            for (int v = 0; v < 6; ++v) {
                points[q * 6 + v].set(x + corners[v][0] * w, y + corners[v][1] * (h / 44));
            }
        }
        // The vertices were changed in place, which the renderer does not notice by itself;
        // without this mark it could keep drawing the old positions.
        node->markDirty(QSGNode::DirtyGeometry);
        return node;
    }

private:
    int vertices_;
};

void WaveformOverlayRepaint(benchmark::State& state)
{
    QGuiApplication* app = bench::quickApplication();
    // Any platform other than xcb, such as offscreen, is skipped rather than timed.
    if (app == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) {
        state.SkipWithError("needs a display: run it alone under Xvfb (see the top of the file)");
        return;
    }
    std::vector<ve::Track> tracks;
    for (int t = 0; t < 64; ++t) {
        ve::TrackModel model(48000, 48000 * 600, 2, {tenMinutes(), tenMinutes()});
        ve::TrackClip clip(QUuid::createUuid(), "clip", sk::FileURL("/bench/clip.wav"), model, 0, 0, 600);
        tracks.emplace_back(QUuid::createUuid(), "Track", std::vector<ve::TrackClip>{clip}, t,
                            ve::TrackCategory{"Keys", 0x30D158});
    }
    // Declared before the overlay, which is given a pointer to it, so that it is destroyed after
    // it. In the same way the overlay goes before the window whose content item is its parent.
    ve::WaveformTimelineModel timeline;
    timeline.setTracks(tracks);
    QQuickWindow window;
    window.resize(3840, 2160);
    ve::WaveformOverlayItem overlay(window.contentItem());
    overlay.setSize(QSizeF(3840, 2160));
    overlay.setTimeline(&timeline);
    bench::FrameSwaps frames(window);
    window.show();
    // Until every visible lane has its tile.
    int settled = 0;
    // Needs 20 frames in a row with the same non-zero lane count, and any change starts again:
    // counts of 0, 64, 128, 128 leave settled at 1. The limit of 2,000 frames ends the wait if the
    // count never holds still.
    for (int frame = 0; frame < 2000 && settled < 20; ++frame) {
        const int before = overlay.laneCount();
        window.update();
        frames.wait();
        QCoreApplication::processEvents();
        settled = overlay.laneCount() == before && before > 0 ? settled + 1 : 0;
    }
    if (!overlay.gpuAvailable() || overlay.laneCount() == 0) {
        state.SkipWithError("the window does not draw through the RHI");
        return;
    }
    // The floor in a window of its own, so that the overlay keeps its nodes and textures.
    const int vertices = overlay.cardCount() * 6 + overlay.laneCount() * 6;
    QQuickWindow floorWindow;
    floorWindow.resize(3840, 2160);
    WaveformBenchFlatItem flat(floorWindow.contentItem(), vertices);
    flat.setSize(QSizeF(3840, 2160));
    bench::FrameSwaps floorFrames(floorWindow);
    floorWindow.show();
    // One frame is drawn before the loop so that creating the floor's node and geometry does not
    // fall into its first sample.
    floorWindow.update();
    floorFrames.wait();
    std::vector<double> floor;
    std::vector<double> measured;
    double x = 0;
    for (auto _ : state) {
        // Grows on every iteration and never returns to an earlier value, so each step is a real
        // scroll for both items; after 60 iterations it is 2,400.
        x += 40;
        auto start = WaveformBenchClock::now();
        overlay.setContentOffsetX(x);
        frames.wait();
        // Measured to the time point held by the frame watcher, not to a clock read after the wait
        // returns. The floor is taken the same way.
        const double ms = std::chrono::duration<double, std::milli>(frames.at - start).count();
        start = WaveformBenchClock::now();
        flat.offset = x;
        // The overlay was moved through its setter alone, but the flat item needs this explicit
        // request, or the wait that follows would have no new frame to wait for.
        flat.update();
        floorFrames.wait();
        floor.push_back(std::chrono::duration<double, std::milli>(floorFrames.at - start).count());
        measured.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["lanes"] = overlay.laneCount();
    reportMedians(state, std::move(floor), std::move(measured));
}
BENCHMARK(WaveformOverlayRepaint)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

} // namespace

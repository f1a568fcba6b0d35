// The waveform views in QML: the shape canvas's rebuild rules offscreen, and under Xvfb the GPU
// overlay drawn beside the shape canvas from the same clip.

#include "support/QmlFixture.h"

#include "WaveformCanvasItem.h"
#include "WaveformCanvasRaster.h"
#include "WaveformMaterials.h"
#include "WaveformOverlayItem.h"
#include "WaveformTimelineModel.h"

#include <vEditorEngine/document/Track.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <cmath>
#include <functional>

using quenda::ui::test::QmlFixture;

namespace ve {
namespace {

// Draws frames until `shown` holds: the first frame asks for the tiles and a later one draws them
// once the worker has made them, however long that takes on a busy machine (the fixture's watchdog
// is the only limit). Each frame is drawn when the loop wakes, a worker's answer among its events.
bool drawUntil(QmlFixture& qml, const std::function<bool()>& shown)
{
    return QmlFixture::waitUntil([&] {
        qml.grab();
        return shown();
    });
}

// 10 s of stereo at 8 kHz in bins of 32 frames, its envelope swelling and fading.
TrackModel swellingModel(float floor = 0.2F)
{
    std::vector<float> mins;
    std::vector<float> maxs;
    std::vector<float> rms;
    for (int k = 0; k < 8000 * 10 / 32; ++k) {
        const float a = floor + 0.6F * static_cast<float>(std::abs(std::sin(k / 40.0)));
        mins.push_back(-a);
        maxs.push_back(a);
        rms.push_back(a / 2);
    }
    const PeakPyramid pyramid(mins, maxs, rms, 32);
    return TrackModel(8000, 80000, 2, {pyramid, pyramid});
}

std::vector<Track> oneClip(const TrackModel& model, double start = 0.5, double duration = 8)
{
    TrackClip clip(QUuid::createUuid(), "clip", sk::FileURL("/audio/clip.wav"), model, start, 0, duration);
    return {Track(QUuid::createUuid(), "Track", {clip}, 0, TrackCategory{"Keys", 0x33AA66})};
}

TEST(WaveformCanvasQmlTests, RebuildsOnlyWhenTheSpanLeavesWhatWasBuiltOrAnInputChanges)
{
    WaveformTimelineModel timeline;
    timeline.setTracks(oneClip(swellingModel()));
    QmlFixture qml;
    qml.setInitialProperties({{"timeline", QVariant::fromValue(&timeline)}});
    QQuickItem* canvas = qml.loadInline(R"(import QtQuick
import VEditor.Waveforms
WaveformCanvas {
    width: 4000; height: 56
    clipIndex: 0
    samplesPerPixel: 100
    visibleLeft: 0; visibleRight: 400
})");
    ASSERT_NE(canvas, nullptr);
    auto* item = qobject_cast<WaveformCanvasItem*>(canvas);
    ASSERT_NE(item, nullptr);
    const int first = item->buildCount();
    EXPECT_GE(first, 1);
    EXPECT_EQ(item->laneCount(), 2);
    // Inside the margin (at least a quarter of the span on each side): nothing rebuilt.
    item->setVisibleLeft(50);
    item->setVisibleRight(450);
    item->setWaveformColor(QColor(Qt::red));
    item->setSamplesPerPixel(100);
    EXPECT_EQ(item->buildCount(), first);
    // Past the built span, or a new zoom: one rebuild each.
    item->setVisibleLeft(1500);
    item->setVisibleRight(1900);
    EXPECT_EQ(item->buildCount(), first + 1);
    item->setSamplesPerPixel(200);
    EXPECT_EQ(item->buildCount(), first + 2);
    item->setMinMaxOnly(true);
    EXPECT_EQ(item->buildCount(), first + 3);
    // A clip whose window is not a number draws nothing rather than reading before its bins.
    timeline.setTracks(oneClip(swellingModel(), 0.5, std::nan("")));
    EXPECT_EQ(item->laneCount(), 2); // the whole file sets the gain; the outline stays finite
}

TEST(WaveformCanvasQmlTests, BuildsLanesOfTheCardsBand)
{
    WaveformCanvasInputs inputs;
    const TrackModel model = swellingModel();
    inputs.pyramids = model.pyramids;
    inputs.samplesPerPixel = 100;
    const auto build = buildWaveformCanvas(inputs, QSizeF(800, 100), 0, 400, 0.25);
    ASSERT_TRUE(build);
    ASSERT_EQ(build->lanes.size(), 2U);
    EXPECT_EQ(build->lanes[0].frame, QRectF(0, 0, 500, 47));
    EXPECT_EQ(build->lanes[1].frame, QRectF(0, 53, 500, 47));
    EXPECT_FALSE(build->lanes[0].core.isEmpty());
    EXPECT_FALSE(buildWaveformCanvas(inputs, QSizeF(800, 100), 0, std::nan(""), 0.25));
    EXPECT_FALSE(buildWaveformCanvas({}, QSizeF(800, 100), 0, 400, 0.25));
}

TEST(WaveformCanvasQmlTests, ImagesOfTheBuiltSpanHoldTheWholeCanvassPixels)
{
    // A build wider than one image, from a column that is no multiple of the image width, on a
    // canvas that ends inside its right margin.
    WaveformCanvasInputs inputs;
    inputs.pyramids = swellingModel().pyramids;
    inputs.samplesPerPixel = 8;
    const QSize canvas(9000, 56);
    const auto build = buildWaveformCanvas(inputs, QSizeF(canvas), 3000, 8990, 0.3);
    ASSERT_TRUE(build);
    ASSERT_GT(build->end, canvas.width());
    const QColor ink(0x30, 0xD1, 0x58);
    for (const double ratio : {1.0, 2.0}) {
        QImage whole(canvas * ratio, QImage::Format_ARGB32_Premultiplied);
        whole.fill(Qt::transparent);
        QPainter painter(&whole);
        painter.scale(ratio, ratio);
        paintWaveformCanvas(painter, *build, ink);
        painter.end();
        const std::vector<WaveformCanvasTile> tiles = rasteriseWaveformCanvas(*build, ink, canvas, ratio);
        ASSERT_EQ(tiles.size(), 2U) << ratio;
        EXPECT_EQ(tiles[0].rect, QRectF(static_cast<double>(build->start), 0, 4096, 56));
        EXPECT_EQ(tiles[1].rect.right(), canvas.width());
        for (const WaveformCanvasTile& tile : tiles) {
            const QRect pixels(static_cast<int>(tile.rect.x() * ratio), 0, tile.image.width(), tile.image.height());
            EXPECT_EQ(tile.image.size(), (tile.rect.size() * ratio).toSize());
            EXPECT_EQ(tile.image, whole.copy(pixels)) << ratio << " at " << tile.rect.x();
        }
    }
    EXPECT_TRUE(rasteriseWaveformCanvas(*build, ink, QSize(static_cast<int>(build->start), 56), 1).empty());
}

TEST(WaveformCanvasQmlTests, AFillingOnAWorkerMakesTheImagesTheFrameWouldAndACancelledOneNone)
{
    WaveformCanvasRaster::Request request;
    request.inputs.pyramids = swellingModel().pyramids;
    request.inputs.samplesPerPixel = 8;
    request.size = QSizeF(9000, 56);
    request.visibleMin = 3000;
    request.visibleMax = 8990;
    request.marginFactor = 0.3;
    request.color = QColor(0x30, 0xD1, 0x58);
    const auto build = buildWaveformCanvas(request.inputs, request.size, 3000, 8990, 0.3);
    ASSERT_TRUE(build);
    const std::vector<WaveformCanvasTile> expected = rasteriseWaveformCanvas(*build, request.color, QSize(9000, 56), 1);
    ASSERT_EQ(expected.size(), 2U);
    // Taken while the worker may still be filling it, or before it has begun: the same images.
    const auto started = WaveformCanvasRaster::start(request);
    const std::vector<WaveformCanvasTile> taken = started->take();
    ASSERT_EQ(taken.size(), expected.size());
    for (std::size_t i = 0; i < taken.size(); ++i) {
        EXPECT_EQ(taken[i].rect, expected[i].rect);
        EXPECT_EQ(taken[i].image, expected[i].image) << i;
    }
    WaveformCanvasRaster cancelled(request);
    cancelled.cancel();
    EXPECT_TRUE(cancelled.take().empty());
}

TEST(WaveformCanvasQmlTests, ANewColourRefillsTheImagesWithoutRebuildingTheOutlines)
{
    WaveformTimelineModel timeline;
    timeline.setTracks(oneClip(swellingModel(0.6F)));
    QmlFixture qml;
    qml.setInitialProperties({{"timeline", QVariant::fromValue(&timeline)}});
    QQuickItem* root = qml.loadInline(R"(import QtQuick
import VEditor.Waveforms
Rectangle {
    required property var timeline
    width: 400; height: 56
    color: "black"
    WaveformCanvas {
        objectName: "canvas"
        anchors.fill: parent
        timeline: parent.timeline
        clipIndex: 0
        samplesPerPixel: 100
        waveformColor: "#00ff00"
    }
})");
    ASSERT_NE(root, nullptr);
    auto* item = qobject_cast<WaveformCanvasItem*>(qml.find("canvas"));
    ASSERT_NE(item, nullptr);
    const int builds = item->buildCount();
    // The centre line of the lane at a column inside the clip is always covered by the core.
    const auto centre = [&](const QImage& image) {
        const double ratio = image.devicePixelRatio();
        return image.pixelColor(static_cast<int>(200 * ratio), static_cast<int>(13 * ratio));
    };
    const QColor green = centre(qml.grab());
    EXPECT_GT(green.green(), 200);
    EXPECT_LT(green.red(), 40);
    item->setWaveformColor(QColor(0xff, 0, 0));
    const QColor red = centre(qml.grab());
    EXPECT_GT(red.red(), 200);
    EXPECT_LT(red.green(), 40);
    EXPECT_EQ(item->buildCount(), builds);
}

TEST(WaveformTilePacking, ColumnsSurviveTheTextureWithin16Bits)
{
    std::vector<WaveformColumn> columns(5000);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const float v = static_cast<float>(i) / 5000.0F;
        columns[i] = {-v, v * 0.5F, v * 0.25F};
    }
    columns[7] = {std::nanf(""), 3.0F, -1.0F};
    const QImage image = packWaveformTile(columns.data(), static_cast<std::int64_t>(columns.size()));
    EXPECT_EQ(image.width(), 4096);
    EXPECT_EQ(image.height(), 4);
    for (const std::int64_t i : {0, 1, 4095, 4096, 4999}) {
        const WaveformColumn back = unpackWaveformColumn(image, i);
        EXPECT_NEAR(back.min, columns[static_cast<std::size_t>(i)].min, 4e-5) << i;
        EXPECT_NEAR(back.max, columns[static_cast<std::size_t>(i)].max, 4e-5) << i;
        EXPECT_NEAR(back.rms, columns[static_cast<std::size_t>(i)].rms, 4e-5) << i;
    }
    const WaveformColumn odd = unpackWaveformColumn(image, 7);
    EXPECT_NEAR(odd.min, 0, 4e-5);
    EXPECT_EQ(odd.max, 1);
    EXPECT_EQ(odd.rms, 0);
    EXPECT_EQ(packWaveformTile(columns.data(), 1).size(), QSize(1, 2));
}

TEST(WaveformGalleryQmlTests, EveryFixtureLoadsWithoutMessages)
{
    const QStringList fixtures =
        QDir(QStringLiteral(":/quenda/gallery")).entryList({QStringLiteral("Waveform*.qml")}, QDir::Files);
    EXPECT_EQ(fixtures.size(), 6);
    for (const QString& fixture : fixtures) {
        QmlFixture qml;
        EXPECT_NE(qml.load(QUrl(QStringLiteral("qrc:/quenda/gallery/") + fixture)), nullptr) << fixture.toStdString();
    }
}

TEST(WaveformPreviewHostQmlTests, ShowsTheEnginesClipsWithALanePerChannel)
{
    QmlFixture qml;
    QQuickItem* root = qml.loadInline(R"(import QtQuick
import VEditor
import VEditor.Waveforms
Item {
    width: 900; height: 400
    EditorControlsPreview { id: preview; trackCount: 3 }
    WaveformPreviewHost { objectName: "host"; anchors.fill: parent; engine: preview.engine }
})");
    ASSERT_NE(root, nullptr);
    QQuickItem* host = qml.find("host");
    ASSERT_NE(host, nullptr);
    // Offscreen the window draws with the software scene graph: the shape canvas draws.
    EXPECT_EQ(host->property("backend").toString(), "shape");
    if (host->property("laneCount").toInt() == 0) {
        QSignalSpy lanes(host, SIGNAL(laneCountChanged()));
        EXPECT_TRUE(QmlFixture::waitFor(lanes));
    }
    EXPECT_EQ(host->property("laneCount").toInt(), 3);
}

// The topmost row at column x within [top, bottom) whose colour is well away from `background`.
int topEdge(const QImage& image, int x, int top, int bottom, QColor background)
{
    for (int y = top; y < bottom; ++y) {
        const QColor c = image.pixelColor(x, y);
        if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green())
                + std::abs(c.blue() - background.blue())
            > 90) {
            return y;
        }
    }
    return -1;
}

TEST(WaveformViewsQmlTests, DrawingTheOverlayBesideTheShapeCanvas)
{
    // On a display the scene graph draws through the RHI (Mesa's OpenGL under Xvfb), whatever the
    // test environment asks of offscreen windows; that holds only before the first window.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        QQuickWindow::setSceneGraphBackend(QStringLiteral("rhi"));
    }
    WaveformTimelineModel timeline;
    timeline.setTracks(oneClip(swellingModel()));
    QmlFixture qml;
    qml.setInitialProperties({{"timeline", QVariant::fromValue(&timeline)}});
    QQuickItem* root = qml.loadInline(R"(import QtQuick
import VEditor
import VEditor.Waveforms
Rectangle {
    id: root
    required property WaveformTimelineModel timeline
    width: 800; height: 300
    color: EditorInk.canvas
    WaveformOverlayItem {
        objectName: "overlay"
        width: 800; height: 96
        timeline: root.timeline
    }
    WaveformCanvas {
        objectName: "canvas"
        x: 40; y: 150 + 31
        width: 640; height: 56
        timeline: root.timeline
        clipIndex: 0
        samplesPerPixel: 100
        waveformColor: EditorInk.categoryColor(0x33AA66, false)
    }
})");
    ASSERT_NE(root, nullptr);
    auto* overlay = qobject_cast<WaveformOverlayItem*>(qml.find("overlay"));
    ASSERT_NE(overlay, nullptr);
    if (!overlay->gpuAvailable()) {
        GTEST_SKIP() << "the window draws with the software scene graph";
    }
    EXPECT_EQ(timeline.backend(), "metal");
    // The first frame asks for the tiles; the second draws them once they are in.
    ASSERT_TRUE(drawUntil(qml, [&] { return overlay->laneCount() >= 2; }));
    ASSERT_EQ(overlay->laneCount(), 2);
    EXPECT_EQ(overlay->cardCount(), 1);
    const QImage image = qml.grab();
    const double ratio = image.devicePixelRatio();
    const QColor background = image.pixelColor(QPoint(20, 120));
    // Both renderers put the top edge of channel 0 within 2 pixels of each other, column by column.
    int compared = 0;
    int close = 0;
    for (int x = 60; x < 660; x += 7) {
        const int px = static_cast<int>(x * ratio);
        const int gpu = topEdge(image, px, static_cast<int>(31 * ratio), static_cast<int>(56 * ratio), background);
        const int shape = topEdge(image, px, static_cast<int>(181 * ratio), static_cast<int>(206 * ratio), background);
        if (gpu < 0 || shape < 0) {
            continue;
        }
        ++compared;
        close += std::abs((gpu - static_cast<int>(31 * ratio)) - (shape - static_cast<int>(181 * ratio))) <= 2 ? 1 : 0;
    }
    EXPECT_GT(compared, 60);
    EXPECT_GE(close, compared * 9 / 10) << close << " of " << compared;
    // Outside the card nothing is drawn.
    EXPECT_EQ(image.pixelColor(QPoint(static_cast<int>(20 * ratio), static_cast<int>(40 * ratio))), background);
}

} // namespace
} // namespace ve

namespace ve {
namespace {

// Flat stereo audio at one level: 2 s at 8 kHz in bins of 32 frames.
TrackModel flatModel(float level)
{
    const std::size_t bins = 8000 * 2 / 32;
    const PeakPyramid pyramid(std::vector<float>(bins, -level), std::vector<float>(bins, level),
                              std::vector<float>(bins, level / 2), 32);
    return TrackModel(8000, 16000, 2, {pyramid, pyramid});
}

Track trackAt(std::int64_t row, const TrackModel& model, double start, double duration)
{
    TrackClip clip(QUuid::createUuid(), "clip", sk::FileURL("/audio/flat.wav"), model, start, 0, duration);
    return Track(QUuid::createUuid(), "Track", {clip}, row, TrackCategory{"Keys", 0x33AA66});
}

int brightness(const QColor& c)
{
    return c.red() + c.green() + c.blue();
}

TEST(WaveformViewsQmlTests, DrawingFullScaleSilenceAndANarrowClipsSilhouette)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        QQuickWindow::setSceneGraphBackend(QStringLiteral("rhi"));
    }
    WaveformTimelineModel timeline;
    // Row 0: full scale from 0.5 s; row 1: silence; row 2: a clip of 16 points.
    timeline.setTracks({trackAt(0, flatModel(1), 0.5, 1.5), trackAt(1, flatModel(0), 0.5, 1.5),
                        trackAt(2, flatModel(1), 0.5, 0.2)});
    QmlFixture qml;
    qml.setInitialProperties({{"timeline", QVariant::fromValue(&timeline)}});
    QQuickItem* root = qml.loadInline(R"(import QtQuick
import VEditor
import VEditor.Waveforms
Rectangle {
    id: root
    required property WaveformTimelineModel timeline
    width: 300; height: 288
    color: EditorInk.canvas
    WaveformOverlayItem { objectName: "overlay"; anchors.fill: parent; timeline: root.timeline }
})");
    ASSERT_NE(root, nullptr);
    auto* overlay = qobject_cast<WaveformOverlayItem*>(qml.find("overlay"));
    ASSERT_NE(overlay, nullptr);
    if (!overlay->gpuAvailable()) {
        GTEST_SKIP() << "the window draws with the software scene graph";
    }
    ASSERT_TRUE(drawUntil(qml, [&] { return overlay->laneCount() >= 6; }));
    ASSERT_EQ(overlay->laneCount(), 6);
    const QImage image = qml.grab();
    const double r = image.devicePixelRatio();
    const auto at = [&](double x, double y) { return image.pixelColor(QPoint(static_cast<int>(x * r), static_cast<int>(y * r))); };
    const QColor background = at(10, 10);
    // Full scale fills the lane from its top to its bottom (lane 0 at 31 … 56).
    EXPECT_GT(brightness(at(100, 32)), brightness(background) + 60);
    EXPECT_GT(brightness(at(100, 55)), brightness(background) + 60);
    // Silence: only a faint stroke along the midline, far dimmer than the loud clip's body.
    const QColor quiet = at(100, 96 + 31 + 12.5);
    EXPECT_GT(brightness(quiet), brightness(background) + 3);
    EXPECT_LT(brightness(quiet) - brightness(background), (brightness(at(100, 40)) - brightness(background)) / 2);
    EXPECT_EQ(at(100, 96 + 31 + 3), background);
    // The narrow clip (x 40 … 56, card 197 … 283): its lanes stop at the rounded corners.
    EXPECT_GT(brightness(at(48, 192 + 5 + 30)), brightness(background) + 60);
    const int middle = brightness(at(48, 278.5)) - brightness(background);
    EXPECT_LT(brightness(at(40.5, 278.5)) - brightness(background), middle / 2);
}

} // namespace
} // namespace ve

namespace ve {
namespace {

TEST(WaveformViewsQmlTests, DrawingTheCoreOnlyWithRMSInTheFullMode)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        QQuickWindow::setSceneGraphBackend(QStringLiteral("rhi"));
    }
    // Row 0 with RMS values, row 1 without; drawn in the full mode and in the min/max mode.
    const std::size_t bins = 8000 * 2 / 32;
    const PeakPyramid withRMS(std::vector<float>(bins, -0.8F), std::vector<float>(bins, 0.8F),
                              std::vector<float>(bins, 0.4F), 32);
    const PeakPyramid withoutRMS(std::vector<float>(bins, -0.8F), std::vector<float>(bins, 0.8F), {}, 32);
    WaveformTimelineModel timeline;
    timeline.setTracks({trackAt(0, TrackModel(8000, 16000, 1, {withRMS}), 0.5, 1.5),
                        trackAt(1, TrackModel(8000, 16000, 1, {withoutRMS}), 0.5, 1.5)});
    QmlFixture qml;
    qml.setInitialProperties({{"timeline", QVariant::fromValue(&timeline)}});
    QQuickItem* root = qml.loadInline(R"(import QtQuick
import VEditor
import VEditor.Waveforms
Rectangle {
    id: root
    required property WaveformTimelineModel timeline
    width: 600; height: 192
    color: EditorInk.canvas
    WaveformOverlayItem { objectName: "full"; width: 300; height: 192; timeline: root.timeline }
    WaveformOverlayItem { objectName: "minMax"; x: 300; width: 300; height: 192; timeline: root.timeline; minMaxOnly: true }
})");
    ASSERT_NE(root, nullptr);
    auto* full = qobject_cast<WaveformOverlayItem*>(qml.find("full"));
    auto* minMax = qobject_cast<WaveformOverlayItem*>(qml.find("minMax"));
    ASSERT_TRUE(full != nullptr && minMax != nullptr);
    if (!full->gpuAvailable()) {
        GTEST_SKIP() << "the window draws with the software scene graph";
    }
    ASSERT_TRUE(drawUntil(qml, [&] { return full->laneCount() >= 2 && minMax->laneCount() >= 2; }));
    ASSERT_EQ(full->laneCount(), 2);
    ASSERT_EQ(minMax->laneCount(), 2);
    const QImage image = qml.grab();
    const double r = image.devicePixelRatio();
    const auto at = [&](double x, double y) { return brightness(image.pixelColor(QPoint(static_cast<int>(x * r), static_cast<int>(y * r)))); };
    // On the midline of each single lane (31 … 87, midline 59): the core is brighter than the body.
    const int core = at(100, 59);
    const int body = at(400, 59);
    EXPECT_GT(core, body + 30);
    EXPECT_EQ(at(100, 96 + 59), at(400, 96 + 59)); // no RMS values: no core in either mode
    EXPECT_EQ(at(400, 96 + 59), body);
}

} // namespace
} // namespace ve

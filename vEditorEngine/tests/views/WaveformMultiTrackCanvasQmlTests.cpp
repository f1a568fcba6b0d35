// The canvas with its clips' waveforms: the backend resolved for it picks the renderer, and on a
// display each backend draws a waveform into the cards' band that the bare canvas leaves empty.

#include "support/QmlFixture.h"

#include "WaveformCanvasItem.h"
#include "WaveformOverlayItem.h"
#include "WaveformTimelineModel.h"

#include <vEditorEngine/document/MultiTrackEngine.h>
#include <vEditorEngine/views/canvas/MultiTrackLayoutView.h>

#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <cstdlib>
#include <optional>

using quenda::ui::test::QmlFixture;

namespace ve {
namespace {

QByteArray canvasOfFourTracks(const QString& type)
{
    return QStringLiteral(R"(import QtQuick
import VEditor
import VEditor.Waveforms
Rectangle {
    width: 800; height: 240
    color: EditorInk.canvas
    EditorControlsPreview { id: preview; trackCount: 4 }
    %1 { objectName: "canvas"; anchors.fill: parent; engine: preview.engine }
})")
        .arg(type)
        .toUtf8();
}

// The canvas publishes its row and column windows on virtual time, so its cards are built at once.
class CanvasOnVirtualTime {
public:
    explicit CanvasOnVirtualTime(QQuickItem* canvas)
        : view_(qobject_cast<MultiTrackLayoutView*>(canvas))
    {
        if (view_ != nullptr) {
            view_->setSleeper(time_);
            time_.advance(std::chrono::milliseconds(0));
        }
    }
    ~CanvasOnVirtualTime()
    {
        if (view_ != nullptr) {
            view_->setSleeper(sk::systemSleeper());
        }
        time_.runUntilIdle();
    }
    CanvasOnVirtualTime(const CanvasOnVirtualTime&) = delete;
    CanvasOnVirtualTime& operator=(const CanvasOnVirtualTime&) = delete;

private:
    sk::VirtualTime time_;
    MultiTrackLayoutView* view_;
};

// The four-track canvas on the GPU overlay, its cards built on virtual time, its timeline model, and
// the first clip of its second lane: what the overlay's previews of drags and motions are read from.
struct OverlayCanvas {
    QmlFixture qml;
    MultiTrackLayoutView* view = nullptr;
    WaveformTimelineModel* timeline = nullptr;
    QString clip;
    std::optional<CanvasOnVirtualTime> settled;

    // False when the canvas or its timeline is missing; `movable` lets its clips move in time and
    // between lanes.
    bool load(bool movable)
    {
        if (qml.loadInline(canvasOfFourTracks("WaveformMultiTrackCanvas")) == nullptr) {
            return false;
        }
        view = qobject_cast<MultiTrackLayoutView*>(qml.find("canvas"));
        if (view == nullptr) {
            return false;
        }
        settled.emplace(view);
        view->setAllowsClipHorizontalMove(movable);
        view->setAllowsClipLaneMove(movable);
        timeline = view->findChild<WaveformTimelineModel*>();
        const QModelIndex row = view->lanes()->index(1, 0);
        clip = view->lanes()->data(row, CanvasRowsModel::clipsRole).toList().at(0).toMap().value("clipId").toString();
        return timeline != nullptr;
    }
};

// Waits until `item`'s lane count is at least `lanes`, drawing frames meanwhile.
bool waitForLanes(QmlFixture& qml, QQuickItem* item, int lanes)
{
    for (int tries = 0; tries < 50 && item->property("laneCount").toInt() < lanes; ++tries) {
        const bool overlay = item->metaObject()->indexOfSignal("frameDrawn()") >= 0;
        QSignalSpy drawn(item, overlay ? SIGNAL(frameDrawn()) : SIGNAL(built()));
        qml.grab();
        QmlFixture::waitFor(drawn, std::chrono::milliseconds(100));
    }
    return item->property("laneCount").toInt() >= lanes;
}

TEST(WaveformMultiTrackCanvasQmlTests, WithoutTheGPURendererEachCardDrawsItsWaveformWithAShapeCanvas)
{
    QmlFixture qml;
    ASSERT_NE(qml.loadInline(canvasOfFourTracks("WaveformMultiTrackCanvas")), nullptr);
    QQuickItem* canvas = qml.find("canvas");
    ASSERT_NE(canvas, nullptr);
    const CanvasOnVirtualTime settled(canvas);
    // Offscreen the window draws with the software scene graph: the overlay stays hidden.
    EXPECT_EQ(canvas->property("waveformBackend").toString(), "shape");
    auto* overlay = qobject_cast<WaveformOverlayItem*>(QmlFixture::findIn(canvas, "waveformOverlay"));
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->isVisible());
    QQuickItem* card = QmlFixture::findIn(canvas, "clipCard");
    ASSERT_NE(card, nullptr);
    auto* shape = qobject_cast<WaveformCanvasItem*>(QmlFixture::findIn(card, "clipWaveform"));
    ASSERT_NE(shape, nullptr);
    EXPECT_GE(shape->clipIndex(), 0);
    // The preview's clips are mono at 1 kHz, drawn at the canvas's 80 points per second.
    EXPECT_DOUBLE_EQ(shape->samplesPerPixel(), 1000 / 80.0);
    EXPECT_TRUE(waitForLanes(qml, shape, 1));
    EXPECT_EQ(shape->laneCount(), 1);
}

TEST(WaveformMultiTrackCanvasQmlTests, AMoveDragIsPreviewedForTheOverlayAndAtItsEndDrawnWhereItsCardReturns)
{
    OverlayCanvas canvas;
    ASSERT_TRUE(canvas.load(true));
    MultiTrackLayoutView* view = canvas.view;
    WaveformTimelineModel* timeline = canvas.timeline;
    const QString clip = canvas.clip;
    using Phase = ClipRenderOverrideStore::PhaseCase;
    view->clipDragged(1, clip, 100, 40, 3, 0);
    ASSERT_EQ(timeline->overrides().phase(QUuid(clip)).kind, Phase::live);
    EXPECT_EQ(timeline->overrides().phase(QUuid(clip)).carried.clipID, QUuid(clip));
    EXPECT_DOUBLE_EQ(timeline->overrides().phase(QUuid(clip)).carried.offsetX, 40);
    EXPECT_DOUBLE_EQ(timeline->overrides().phase(QUuid(clip)).carried.offsetY, 3);
    // A cancelled drag is drawn where its card springs back from.
    view->clipDragCancelled();
    ASSERT_EQ(timeline->overrides().phase(QUuid(clip)).kind, Phase::returning);
    EXPECT_DOUBLE_EQ(timeline->overrides().phase(QUuid(clip)).carried.offsetX, 40);
    EXPECT_DOUBLE_EQ(timeline->overrides().phase(QUuid(clip)).carried.offsetY, 3);
    // A released one is drawn where its card glides from, at the clip's new start, as the edit lands.
    view->clipDragged(1, clip, 100, 80, 3, 0);
    view->clipReleased(1, clip, 100, 80, 3, 0);
    EXPECT_DOUBLE_EQ(timeline->snapshots().at(static_cast<std::size_t>(timeline->indexOfClip(clip))).startTime, 1.0);
    ASSERT_EQ(timeline->overrides().phase(QUuid(clip)).kind, Phase::returning);
    EXPECT_DOUBLE_EQ(timeline->overrides().phase(QUuid(clip)).carried.previewStartTime, 1.0);
    EXPECT_DOUBLE_EQ(timeline->overrides().phase(QUuid(clip)).carried.offsetX, 0);
    EXPECT_DOUBLE_EQ(timeline->overrides().phase(QUuid(clip)).carried.offsetY, 3);
}

// The card's shift as the overlay's preview of its clip must read it: where the card is drawn off
// its place.
QPointF shiftOf(QQuickItem* card)
{
    QObject* shift = card->parentItem()->findChild<QObject*>("clipDragShift");
    return shift != nullptr ? QPointF(shift->property("x").toDouble(), shift->property("y").toDouble())
                            : QPointF(qQNaN(), qQNaN());
}

TEST(WaveformMultiTrackCanvasQmlTests, TheOverlayDrawsACardPutDownWhereItsSpringDrawsTheCardUntilItIsBack)
{
    OverlayCanvas canvas;
    ASSERT_TRUE(canvas.load(true));
    MultiTrackLayoutView* view = canvas.view;
    WaveformTimelineModel* timeline = canvas.timeline;
    const QString clip = canvas.clip;
    QQuickItem* card = QmlFixture::findIn(QmlFixture::findIn(view, "lane1"), "clipCard");
    ASSERT_NE(card, nullptr);
    QObject* spring = card->parentItem()->findChild<QObject*>("clipReturnSpring");
    ASSERT_NE(spring, nullptr);
    using Phase = ClipRenderOverrideStore::PhaseCase;
    const auto drawnAt = [&] {
        const ClipRenderOverrideStore::Override carried = timeline->overrides().phase(QUuid(clip)).carried;
        return QPointF(carried.offsetX, carried.offsetY);
    };
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced);
        view->setProperty("reduceMotion", reduced);
        // A lane move the document refuses (the clip would overlap): the card springs back.
        QSignalSpy back(spring, SIGNAL(finished()));
        view->clipDragged(1, clip, 100, 2, 96, 0);
        view->clipReleased(1, clip, 100, 2, 96, 0);
        if (reduced) {
            EXPECT_EQ(timeline->overrides().phase(QUuid(clip)).kind, Phase::idle) << "back at once";
            continue;
        }
        ASSERT_EQ(timeline->overrides().phase(QUuid(clip)).kind, Phase::returning);
        EXPECT_EQ(drawnAt(), shiftOf(card));
        EXPECT_DOUBLE_EQ(drawnAt().y(), 96) << "from where it was dropped";
        // Mid-spring, past the two turns a waiting preview gets: still where the card is.
        QObject* shift = card->parentItem()->findChild<QObject*>("clipDragShift");
        for (int frames = 0; frames < 3; ++frames) {
            QSignalSpy moved(shift, SIGNAL(yChanged()));
            ASSERT_TRUE(QmlFixture::waitFor(moved));
        }
        ASSERT_EQ(timeline->overrides().phase(QUuid(clip)).kind, Phase::returning);
        EXPECT_EQ(drawnAt(), shiftOf(card));
        EXPECT_LT(drawnAt().y(), 96);
        ASSERT_TRUE(QmlFixture::waitFor(back));
        EXPECT_EQ(timeline->overrides().phase(QUuid(clip)).kind, Phase::idle) << "dropped at its place";
    }
}

TEST(WaveformMultiTrackCanvasQmlTests, TheOverlayDrawsReorderedRowsWhereTheirLanesGlide)
{
    OverlayCanvas canvas;
    ASSERT_TRUE(canvas.load(false));
    MultiTrackLayoutView* view = canvas.view;
    WaveformTimelineModel* timeline = canvas.timeline;
    MultiTrackEngine& engine = *view->engine();
    const QUuid moved = engine.tracks().at(0).id;
    engine.selectTrack(moved);
    engine.moveSelectedTracks(moved, 2);
    QCoreApplication::processEvents();
    ASSERT_EQ(engine.tracks().at(2).id, moved);
    const double rowHeight = view->rowHeight();
    const auto laneShift = [&](int lane) {
        QObject* shift = QmlFixture::findIn(view, "lane" + QString::number(lane))->findChild<QObject*>("laneReorderShift");
        return shift->property("y").toDouble();
    };
    const auto overlayShift = [&](int lane) {
        const std::vector<double>& shifts = timeline->rowShifts();
        return static_cast<std::size_t>(lane) < shifts.size() ? shifts[static_cast<std::size_t>(lane)] : 0.0;
    };
    EXPECT_NEAR(overlayShift(2), -2 * rowHeight, 1) << "the moved row from its old place";
    EXPECT_NEAR(overlayShift(0), rowHeight, 1);
    QObject* spring = QmlFixture::findIn(view, "lane2")->findChild<QObject*>("laneReorderSpring");
    ASSERT_NE(spring, nullptr);
    QSignalSpy placed(spring, SIGNAL(finished()));
    for (int lane = 0; lane < 4; ++lane) {
        EXPECT_DOUBLE_EQ(overlayShift(lane), laneShift(lane)) << lane;
    }
    ASSERT_TRUE(QmlFixture::waitFor(placed));
    for (int lane = 0; lane < 4; ++lane) {
        EXPECT_NEAR(overlayShift(lane), 0, 0.05) << lane;
        EXPECT_DOUBLE_EQ(overlayShift(lane), laneShift(lane)) << lane;
    }
}

TEST(WaveformMultiTrackCanvasQmlTests, AnEdgeDragIsPreviewedForTheOverlayAsTheTrimmedClipAndHeldAtItsRelease)
{
    OverlayCanvas canvas;
    ASSERT_TRUE(canvas.load(false));
    MultiTrackLayoutView* view = canvas.view;
    WaveformTimelineModel* timeline = canvas.timeline;
    const QString clip = canvas.clip;
    const ClipRenderSnapshot before = timeline->snapshots().at(static_cast<std::size_t>(timeline->indexOfClip(clip)));
    using Phase = ClipRenderOverrideStore::PhaseCase;
    // The leading edge 80 points (1 s at 80 points a second) in: the clip starts, and reads its
    // source, a second later and is a second shorter, in its own place.
    view->clipTrimPreview(1, clip, true, 80);
    ASSERT_EQ(timeline->overrides().phase(QUuid(clip)).kind, Phase::live);
    const ClipRenderOverrideStore::Override trimmed = timeline->overrides().phase(QUuid(clip)).carried;
    EXPECT_EQ(trimmed.clipID, QUuid(clip));
    EXPECT_DOUBLE_EQ(trimmed.previewStartTime, before.startTime + 1);
    EXPECT_DOUBLE_EQ(trimmed.previewDuration, before.duration - 1);
    EXPECT_DOUBLE_EQ(trimmed.previewSourceStart, before.sourceStart + 1);
    EXPECT_DOUBLE_EQ(trimmed.offsetX, 0);
    EXPECT_DOUBLE_EQ(trimmed.offsetY, 0);
    // A cancelled edge drag drops the preview.
    view->clipTrimCancelled();
    EXPECT_EQ(timeline->overrides().phase(QUuid(clip)).kind, Phase::idle);
    // A released one waits for the trim, and the update that shows the trimmed clip withdraws it.
    view->clipTrimPreview(1, clip, false, -80);
    EXPECT_DOUBLE_EQ(timeline->overrides().phase(QUuid(clip)).carried.previewDuration, before.duration - 1);
    view->clipTrimReleased(1, clip, false, -80);
    EXPECT_EQ(timeline->overrides().phase(QUuid(clip)).kind, Phase::idle);
    EXPECT_DOUBLE_EQ(timeline->snapshots().at(static_cast<std::size_t>(timeline->indexOfClip(clip))).duration,
                     before.duration - 1);
    // An edge released where it was pressed trims nothing: the preview waits for the two turns.
    view->clipTrimPreview(1, clip, false, 0);
    view->clipTrimReleased(1, clip, false, 0);
    EXPECT_EQ(timeline->overrides().phase(QUuid(clip)).kind, Phase::pendingCommit);
}

// Pixels of the cards' waveform band (first lane, x 200 … 600 of the body) that differ from the
// same place on the bare canvas.
int changedBandPixels(const QImage& drawn, const QImage& bare)
{
    const double r = drawn.devicePixelRatio();
    int changed = 0;
    for (int x = 220; x < 600; x += 4) {
        for (int y = 24 + 30; y < 24 + 86; ++y) {
            const QPoint at(static_cast<int>(x * r), static_cast<int>(y * r));
            const QColor a = drawn.pixelColor(at);
            const QColor b = bare.pixelColor(at);
            if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 30) {
                ++changed;
            }
        }
    }
    return changed;
}

TEST(WaveformMultiTrackCanvasQmlTests, DrawingTheCardsWaveformsWithEitherBackend)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        GTEST_SKIP() << "drawn under Xvfb";
    }
    QQuickWindow::setSceneGraphBackend(QStringLiteral("rhi"));
    QImage bare;
    {
        QmlFixture qml;
        ASSERT_NE(qml.loadInline(canvasOfFourTracks("MultiTrackCanvas")), nullptr);
        const CanvasOnVirtualTime settled(qml.find("canvas"));
        qml.grab();
        bare = qml.grab();
    }
    for (const char* backend : {"", "shape"}) {
        SCOPED_TRACE(backend);
        if (*backend != 0) {
            qputenv("VEDITOR_WAVEFORM_BACKEND", backend);
        }
        QmlFixture qml;
        ASSERT_NE(qml.loadInline(canvasOfFourTracks("WaveformMultiTrackCanvas")), nullptr);
        qunsetenv("VEDITOR_WAVEFORM_BACKEND");
        QQuickItem* canvas = qml.find("canvas");
        ASSERT_NE(canvas, nullptr);
        const CanvasOnVirtualTime settled(canvas);
        const QString resolved = canvas->property("waveformBackend").toString();
        if (*backend == 0 && resolved != "metal") {
            GTEST_SKIP() << "the window draws with the software scene graph";
        }
        QQuickItem* drawer = QmlFixture::findIn(canvas, resolved == "metal" ? "waveformOverlay" : "clipWaveform");
        ASSERT_NE(drawer, nullptr) << resolved.toStdString();
        ASSERT_TRUE(waitForLanes(qml, drawer, resolved == "metal" ? 2 : 1));
        const QImage drawn = qml.grab();
        // The flat envelope at a quarter of full scale covers about half of the band's height,
        // and the header gutter stays as the bare canvas draws it.
        EXPECT_GT(changedBandPixels(drawn, bare), 95 * 56 / 4);
        const double r = drawn.devicePixelRatio();
        EXPECT_EQ(drawn.pixelColor(QPoint(static_cast<int>(5 * r), static_cast<int>(60 * r))),
                  bare.pixelColor(QPoint(static_cast<int>(5 * r), static_cast<int>(60 * r))));
    }
}

} // namespace
} // namespace ve

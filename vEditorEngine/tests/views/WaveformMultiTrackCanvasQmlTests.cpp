// The canvas with its clips' waveforms: the backend resolved for it picks the renderer, and on a
// display each backend draws a waveform into the cards' band that the bare canvas leaves empty.

#include "support/QmlFixture.h"

#include "qml/CanvasCards.h"

#include "WaveformCanvasItem.h"
#include "WaveformOverlayItem.h"
#include "WaveformTimelineModel.h"

#include <vEditorEngine/document/MultiTrackEngine.h>
#include <vEditorEngine/views/canvas/MultiTrackLayoutView.h>
#include <vEditorEngine/waveform/WaveformOverlayFrameBuilder.h>

#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QWheelEvent>

#include <SystemKit/logging/Logger.h>

#include <algorithm>
#include <cmath>
#include <functional>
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
    sk::VirtualTime& time() { return time_; }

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

// An interactive zoom step, by the wheel or the keys, has the overlay present without waiting
// for the window until 0.15 s after the last step; a frame drawn meanwhile says so in its summary.
TEST(WaveformMultiTrackCanvasQmlTests, DrawingDuringZoomStepsTheOverlayPresentsAsynchronouslyUntilAQuietTenthAndAHalf)
{
    const sk::log::ScopedCapture log;
    OverlayCanvas canvas;
    ASSERT_TRUE(canvas.load(false));
    MultiTrackLayoutView* view = canvas.view;
    auto* overlay = qobject_cast<WaveformOverlayItem*>(QmlFixture::findIn(view, "waveformOverlay"));
    ASSERT_NE(overlay, nullptr);
    sk::VirtualTime& time = canvas.settled->time();
    QQuickItem* body = QmlFixture::findIn(view, "canvasBody");
    ASSERT_NE(body, nullptr);
    const auto ctrlWheel = [&] {
        const QPointF at = body->mapToScene(QPointF(300, 60));
        QWheelEvent event(at, at, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase,
                          false);
        QCoreApplication::sendEvent(view->window(), &event);
    };
    const auto verticalZoomKey = [&] {
        canvas.qml.focus(view);
        canvas.qml.keyClick(Qt::Key_Equal, Qt::ControlModifier | Qt::AltModifier);
    };
    struct Case {
        const char* name;
        std::function<void()> step;
    };
    for (const Case& c : {Case{"wheel", ctrlWheel}, Case{"vertical zoom key", verticalZoomKey}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(overlay->synchronousPresentation());
        const double pointsPerSecond = view->pointsPerSecond();
        const double verticalZoom = view->verticalZoom();
        c.step();
        ASSERT_TRUE(view->pointsPerSecond() != pointsPerSecond || view->verticalZoom() != verticalZoom);
        EXPECT_FALSE(overlay->synchronousPresentation());
        // A second step 0.1 s later puts the restore off again.
        time.advance(std::chrono::milliseconds(100));
        c.step();
        time.advance(std::chrono::milliseconds(100));
        EXPECT_FALSE(overlay->synchronousPresentation());
        time.advance(std::chrono::milliseconds(50));
        EXPECT_TRUE(overlay->synchronousPresentation());
    }
    // A summary of frames drawn while a zoom goes on tells of it (on a window that draws through
    // the GPU renderer; the software scene graph draws no overlay).
    if (!overlay->gpuAvailable()) {
        return;
    }
    const auto summaries = [&] {
        std::vector<std::string> lines;
        for (const std::string& line : log.lines("vEditorEngine", "waveform-perf")) {
            if (line.rfind("overlay: ", 0) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    };
    const std::size_t before = summaries().size();
    ctrlWheel();
    ASSERT_FALSE(overlay->synchronousPresentation());
    const auto told = [&] {
        const std::vector<std::string> lines = summaries();
        return lines.size() > before ? lines[before] : std::string();
    };
    EXPECT_TRUE(QmlFixture::waitUntil([&] {
        overlay->update();
        canvas.qml.grab();
        return !told().empty();
    }));
    EXPECT_NE(told().find(" sync false | "), std::string::npos) << told();
}

// Waits until `item`'s lane count is at least `lanes`, drawing frames meanwhile.
bool waitForLanes(QmlFixture& qml, QQuickItem* item, int lanes)
{
    // A frame asks for the tiles and a later one draws them once the worker has made them, however
    // long that takes on a busy machine: each frame is drawn when the loop wakes (the worker's
    // answer among its events), and the fixture's watchdog is the only limit.
    return QmlFixture::waitUntil([&] {
        qml.grab();
        return item->property("laneCount").toInt() >= lanes;
    });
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

// Waits for `frames` moves of a card's shift down its lanes, calling `each` (with the frame's
// number) after each; false when one does not come.
bool shiftMoves(QObject* shift, int frames, const std::function<void(int)>& each = {})
{
    for (int frame = 0; frame < frames; ++frame) {
        QSignalSpy moved(shift, SIGNAL(yChanged()));
        if (!QmlFixture::waitFor(moved)) {
            return false;
        }
        if (each) {
            each(frame);
        }
    }
    return true;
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
        ASSERT_TRUE(shiftMoves(card->parentItem()->findChild<QObject*>("clipDragShift"), 3));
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

// Where the overlay draws a clip's card, in the lanes' coordinates (none: not drawn), from what the
// timeline hands it: snapshots, previews, rows' shifts and opacities.
std::optional<QPointF> overlayCardOf(WaveformTimelineModel& timeline, const QUuid& clip, double rowHeight)
{
    namespace Builder = WaveformOverlayFrameBuilder;
    const Builder::Viewport everything{0, 0, 1e6, 1e6, 80, rowHeight, timeline.rowShifts(), timeline.rowOpacities()};
    const std::vector<ClipRenderSnapshot>& snapshots = timeline.snapshots();
    std::vector<ClipRenderSnapshot> one;
    for (const ClipRenderSnapshot& snapshot : snapshots) {
        if (snapshot.clipID == clip) {
            one.push_back(snapshot);
        }
    }
    const Builder::Frame frame = Builder::build(one, timeline.overrides().activeOverrides(), WaveformRenderMode::full,
                                                true, everything, 1, {0, 0, 0, 1});
    if (frame.cards.size() != 1) {
        return std::nullopt;
    }
    return QPointF(frame.cards[0].originPoints[0], frame.cards[0].originPoints[1]);
}

// Within a hundredth of a point: the overlay places its cards in single precision.
::testing::AssertionResult drawnAt(const std::optional<QPointF>& drawn, QPointF at)
{
    if (!drawn) {
        return ::testing::AssertionFailure() << "not drawn";
    }
    if (std::abs(drawn->x() - at.x()) > 0.01 || std::abs(drawn->y() - at.y()) > 0.01) {
        return ::testing::AssertionFailure() << "drawn at (" << drawn->x() << ", " << drawn->y() << "), not ("
                                             << at.x() << ", " << at.y() << ")";
    }
    return ::testing::AssertionSuccess();
}

TEST(WaveformMultiTrackCanvasQmlTests, TheOverlayDrawsAClipDroppedOnAnotherLaneWhereItsCardGlidesFromTheOldLane)
{
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced);
        OverlayCanvas canvas;
        ASSERT_TRUE(canvas.load(true));
        MultiTrackLayoutView* view = canvas.view;
        WaveformTimelineModel* timeline = canvas.timeline;
        view->setProperty("reduceMotion", reduced);
        MultiTrackEngine& engine = *view->engine();
        const QUuid clip(canvas.clip);
        // The third lane's clip out of the way, and the fourth's after the second lane's clip, so
        // that the second track stays when its first clip leaves.
        const auto clipOn = [&](int lane) { return engine.tracks().at(static_cast<std::size_t>(lane)).clips.at(0).id; };
        engine.moveClip(engine.tracks().at(2).id, clipOn(2), 40);
        engine.moveClip(engine.tracks().at(3).id, clipOn(3), 40);
        ASSERT_TRUE(engine.moveClipToLane(clipOn(3), engine.tracks().at(1).id));
        QCoreApplication::processEvents();
        // Put down 80 points below its lane: on the third lane, 16 points above its place there.
        view->clipDragged(1, canvas.clip, 100, 2, 80, 0);
        view->clipReleased(1, canvas.clip, 100, 2, 80, 0);
        ASSERT_EQ(engine.tracks().size(), 3U);
        ASSERT_EQ(clipOn(2), clip) << "moved to the third lane";
        QQuickItem* lanes = QmlFixture::findIn(view, "lane0")->parentItem();
        QQuickItem* card = cardOfClip(QmlFixture::findIn(view, "lane2"), clip);
        ASSERT_NE(card, nullptr);
        const double rowHeight = view->rowHeight();
        using Phase = ClipRenderOverrideStore::PhaseCase;
        if (reduced) {
            EXPECT_EQ(timeline->overrides().phase(clip).kind, Phase::idle) << "at its place at once";
            EXPECT_TRUE(drawnAt(overlayCardOf(*timeline, clip, rowHeight), QPointF(0, 2 * rowHeight + 5)));
            continue;
        }
        ASSERT_EQ(timeline->overrides().phase(clip).kind, Phase::returning);
        EXPECT_TRUE(drawnAt(overlayCardOf(*timeline, clip, rowHeight), QPointF(2, rowHeight + 5 + 80)))
            << "where it was put down";
        QObject* shift = card->parentItem()->findChild<QObject*>("clipDragShift");
        QObject* spring = card->parentItem()->findChild<QObject*>("clipReturnSpring");
        ASSERT_NE(spring, nullptr);
        QSignalSpy back(spring, SIGNAL(finished()));
        ASSERT_TRUE(shiftMoves(shift, 3, [&](int frame) {
            EXPECT_TRUE(drawnAt(overlayCardOf(*timeline, clip, rowHeight), card->mapToItem(lanes, QPointF()))) << frame;
        }));
        ASSERT_TRUE(QmlFixture::waitFor(back));
        EXPECT_EQ(timeline->overrides().phase(clip).kind, Phase::idle) << "at its place";
        EXPECT_TRUE(drawnAt(overlayCardOf(*timeline, clip, rowHeight), QPointF(0, 2 * rowHeight + 5)));
    }
}

TEST(WaveformMultiTrackCanvasQmlTests, TwoCardsSpringingBackAtOnceAreEachDrawnWhereTheirCardIs)
{
    OverlayCanvas canvas;
    ASSERT_TRUE(canvas.load(true));
    MultiTrackLayoutView* view = canvas.view;
    WaveformTimelineModel* timeline = canvas.timeline;
    MultiTrackEngine& engine = *view->engine();
    // The second and third lanes' clips, each put down a lane lower onto a clip it would overlap.
    const QUuid first(canvas.clip);
    const QUuid second = engine.tracks().at(2).clips.at(0).id;
    const QString secondID = second.toString(QUuid::WithoutBraces);
    view->clipDragged(1, canvas.clip, 100, 2, 96, 0);
    view->clipReleased(1, canvas.clip, 100, 2, 96, 0);
    view->clipDragged(2, secondID, 100, -4, 90, 0);
    view->clipReleased(2, secondID, 100, -4, 90, 0);
    using Phase = ClipRenderOverrideStore::PhaseCase;
    ASSERT_EQ(timeline->overrides().phase(first).kind, Phase::returning);
    ASSERT_EQ(timeline->overrides().phase(second).kind, Phase::returning);
    QQuickItem* lanes = QmlFixture::findIn(view, "lane0")->parentItem();
    QQuickItem* firstCard = cardOfClip(view, first);
    QQuickItem* secondCard = cardOfClip(view, second);
    ASSERT_NE(firstCard, nullptr);
    ASSERT_NE(secondCard, nullptr);
    const double rowHeight = view->rowHeight();
    ASSERT_TRUE(shiftMoves(secondCard->parentItem()->findChild<QObject*>("clipDragShift"), 3, [&](int frame) {
        for (const auto& [clip, card] : {std::pair{first, firstCard}, std::pair{second, secondCard}}) {
            EXPECT_TRUE(drawnAt(overlayCardOf(*timeline, clip, rowHeight), card->mapToItem(lanes, QPointF())))
                << frame;
        }
    }));
    EXPECT_EQ(timeline->overrides().activeOverrides().size(), 2U);
}

TEST(WaveformMultiTrackCanvasQmlTests, TheOverlayDrawsANewLanesClipsAtItsOpacityAndNoneOfARemovedLane)
{
    OverlayCanvas canvas;
    ASSERT_TRUE(canvas.load(false));
    MultiTrackLayoutView* view = canvas.view;
    WaveformTimelineModel* timeline = canvas.timeline;
    MultiTrackEngine& engine = *view->engine();
    TrackList tracks = engine.tracks();
    Track extra = tracks.front();
    extra.id = QUuid::createUuid();
    extra.clips.front().id = QUuid::createUuid();
    extra.index = 4;
    tracks.push_back(extra);
    engine.setTracks(std::move(tracks));
    QCoreApplication::processEvents();
    QQuickItem* added = QmlFixture::findIn(view, "lane4");
    ASSERT_NE(added, nullptr);
    const auto overlayOpacity = [&] {
        const std::vector<double>& opacities = timeline->rowOpacities();
        return opacities.size() > 4 ? opacities[4] : 1.0;
    };
    EXPECT_DOUBLE_EQ(overlayOpacity(), added->opacity());
    EXPECT_LT(overlayOpacity(), 1) << "fading in";
    QObject* fade = added->findChild<QObject*>("laneFadeIn");
    ASSERT_NE(fade, nullptr);
    QSignalSpy shown(fade, SIGNAL(finished()));
    ASSERT_TRUE(QmlFixture::waitFor(shown));
    EXPECT_DOUBLE_EQ(overlayOpacity(), 1);
    EXPECT_NE(overlayCardOf(*timeline, extra.clips.front().id, view->rowHeight()), std::nullopt);

    // The second track goes: its clip is no longer drawn, and the track now on its row is.
    const QUuid gone = engine.tracks().at(1).clips.at(0).id;
    engine.removeTrack(engine.tracks().at(1).id);
    QCoreApplication::processEvents();
    EXPECT_EQ(overlayCardOf(*timeline, gone, view->rowHeight()), std::nullopt);
    const QUuid below = engine.tracks().at(1).clips.at(0).id;
    EXPECT_NE(overlayCardOf(*timeline, below, view->rowHeight()), std::nullopt);
    EXPECT_LE(timeline->rowOpacities().size(), engine.tracks().size());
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
// Whether every card and header under `item` shows in full (none still fading in as it came).
bool fadesDone(QQuickItem* item)
{
    if (item == nullptr) {
        return true;
    }
    const QString name = item->objectName();
    if ((name == QLatin1String("clipCardFade") || name == QLatin1String("trackHeaderFade"))
        && !item->childItems().isEmpty() && item->childItems().front()->opacity() != 1) {
        return false;
    }
    const QList<QQuickItem*> children = item->childItems();
    return std::all_of(children.begin(), children.end(), [](QQuickItem* child) { return fadesDone(child); });
}

// Draws frames until the cards and headers built at load have faded in.
bool waitForFades(QmlFixture& qml, QQuickItem* canvas)
{
    return QmlFixture::waitUntil([&] {
        qml.grab();
        return fadesDone(canvas);
    });
}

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
        ASSERT_TRUE(waitForFades(qml, qml.find("canvas")));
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
        ASSERT_TRUE(waitForFades(qml, canvas));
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

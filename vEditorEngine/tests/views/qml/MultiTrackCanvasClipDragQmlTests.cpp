// Drags on the canvas's clip cards: a click selects the clip and seeks, a drag past 6 points lifts
// the card and moves the clip in time or to another lane (with the drop target's highlight), a
// drag with Control selects a range, the selected clip's edges trim it; the dimmed ranges over
// a track's lane; and the body's scroll while a drag nears its top or bottom edge.

#include "CanvasQmlFixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace ve {
namespace {

class ClipDragQml : public CanvasQml {
protected:
    // A canvas whose clips may move in time and to another lane, unless the body says otherwise.
    MultiTrackLayoutView* load(int tracks = 4,
                               const char* canvasBody = "allowsClipHorizontalMove: true\nallowsClipLaneMove: true")
    {
        return CanvasQml::load(tracks, canvasBody);
    }
    QQuickItem* cardOn(int lane) const { return QmlFixture::findIn(item("lane" + QString::number(lane)), "clipCard"); }
    QQuickItem* bodyOn(int lane) const { return QmlFixture::findIn(cardOn(lane), "clipBody"); }
    const TrackClip& clipOf(int lane) { return track(lane).clips.at(0); }
    // After an edit the lanes rebuild their cards: the old ones go once deferred deletes run.
    void rebuilt()
    {
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(ClipDragQml, AClickOnAClipSelectsItAndMovesThePlayhead)
{
    ASSERT_NE(load(), nullptr);
    ASSERT_NE(bodyOn(1), nullptr);
    dragOn(bodyOn(1), QPointF(160, 40), {QPointF(4, 2)});
    EXPECT_EQ(engine().selectedClipID(), OptionalID(clipOf(1).id));
    EXPECT_DOUBLE_EQ(preview.position(), 164 / 80.0);
    EXPECT_FALSE(view->clipDragMoves());
}

TEST_F(ClipDragQml, ADragPastSixPointsLiftsTheCardAndMovesTheClipInTime)
{
    ASSERT_NE(load(), nullptr);
    ASSERT_NE(bodyOn(1), nullptr);
    const QUuid clip = clipOf(1).id;
    bool liftedPastIt = false;
    bool shadowShown = false;
    dragOn(bodyOn(1), QPointF(100, 40), {QPointF(5, 0), QPointF(80, 3)}, Qt::NoModifier, [&] {
        liftedPastIt = cardOn(1)->parentItem()->property("lifted").toBool();
        shadowShown = QmlFixture::findIn(cardOn(1)->parentItem(), "clipLiftShadow")->isVisible();
    });
    EXPECT_TRUE(liftedPastIt);
    EXPECT_TRUE(shadowShown);
    EXPECT_FALSE(view->clipDragMoves());
    EXPECT_EQ(view->clipDragSource(), -1);
    // 80 points at 80 points per second.
    EXPECT_DOUBLE_EQ(clipOf(1).startTime, 1.0);
    EXPECT_EQ(clipOf(1).id, clip);
}

TEST_F(ClipDragQml, BelowSixPointsTheCardStaysDown)
{
    ASSERT_NE(load(), nullptr);
    bool lifted = true;
    dragOn(bodyOn(1), QPointF(100, 40), {QPointF(5, 5)}, Qt::NoModifier,
           [&] { lifted = cardOn(1)->parentItem()->property("lifted").toBool(); });
    EXPECT_FALSE(lifted);
    EXPECT_DOUBLE_EQ(clipOf(1).startTime, 0);
}

TEST_F(ClipDragQml, TheDropTargetIsRedWhereTheClipWouldOverlapAndTheClipStays)
{
    ASSERT_NE(load(), nullptr);
    const QUuid clip = clipOf(0).id;
    bool shown = false;
    bool drops = true;
    dragOn(bodyOn(0), QPointF(100, 40), {QPointF(1, 20), QPointF(2, 50), QPointF(3, view->rowHeight())}, Qt::NoModifier, [&] {
        QQuickItem* target = item("dropTarget1");
        shown = target->isVisible();
        drops = target->property("drops").toBool();
        EXPECT_EQ(view->clipDragTarget(), 1);
        EXPECT_FALSE(item("dropTarget0")->isVisible());
    });
    EXPECT_TRUE(shown);
    EXPECT_FALSE(drops);
    EXPECT_EQ(clipOf(0).id, clip);
    EXPECT_FALSE(item("dropTarget1")->isVisible());
}

TEST_F(ClipDragQml, TheDropTargetIsGreenWhereTheClipFitsAndTheClipMovesThere)
{
    ASSERT_NE(load(), nullptr);
    // Track 2's clip moved past the end of track 1's, which then fits beside it.
    engine().moveClip(track(1).id, clipOf(1).id, 40);
    settle();
    const QUuid clip = clipOf(0).id;
    const QUuid destination = track(1).id;
    bool drops = false;
    dragOn(bodyOn(0), QPointF(100, 40), {QPointF(1, 20), QPointF(2, 50), QPointF(3, view->rowHeight())}, Qt::NoModifier,
           [&] { drops = item("dropTarget1")->isVisible() && item("dropTarget1")->property("drops").toBool(); });
    EXPECT_TRUE(drops);
    const auto holder = std::find_if(engine().tracks().begin(), engine().tracks().end(), [&](const Track& each) {
        return std::any_of(each.clips.begin(), each.clips.end(), [&](const TrackClip& c) { return c.id == clip; });
    });
    ASSERT_NE(holder, engine().tracks().end());
    EXPECT_EQ(holder->id, destination);
}

TEST_F(ClipDragQml, ADragWithControlSelectsARangeInsteadOfMovingTheClip)
{
    ASSERT_NE(load(), nullptr);
    bool previewing = false;
    // Meta is the PC's Control.
    dragOn(bodyOn(1), QPointF(80, 40), {QPointF(10, 0), QPointF(160, 0)}, Qt::MetaModifier,
           [&] { previewing = view->showsSelection(); });
    EXPECT_TRUE(previewing);
    ASSERT_TRUE(engine().selection().has_value());
    EXPECT_DOUBLE_EQ(engine().selection()->start, 1.0);
    EXPECT_DOUBLE_EQ(engine().selection()->end, 3.0);
    EXPECT_DOUBLE_EQ(clipOf(1).startTime, 0);
}

TEST_F(ClipDragQml, TheSelectedClipsEdgesTrimItPreviewedOnTheCard)
{
    ASSERT_NE(load(), nullptr);
    EXPECT_EQ(QmlFixture::findIn(cardOn(1), "trimLeading"), nullptr);
    const QUuid clip = clipOf(1).id;
    // Away from the playhead at 0 s.
    engine().moveClip(track(1).id, clip, 2);
    engine().clickClip(clip, false, false);
    rebuilt();
    QQuickItem* leading = QmlFixture::findIn(cardOn(1), "trimLeading");
    ASSERT_NE(leading, nullptr);
    EXPECT_NE(QmlFixture::findIn(cardOn(1), "trimTrailing"), nullptr);
    double previewX = 0;
    double previewWidth = 0;
    dragOn(leading, QPointF(5, 10), {QPointF(20, 1), QPointF(80, 1)}, Qt::NoModifier, [&] {
        previewX = cardOn(1)->parentItem()->x();
        previewWidth = cardOn(1)->parentItem()->width();
    });
    EXPECT_DOUBLE_EQ(previewX, 3 * 80);
    EXPECT_DOUBLE_EQ(previewWidth, 29 * 80);
    EXPECT_DOUBLE_EQ(clipOf(1).startTime, 3);
    EXPECT_DOUBLE_EQ(clipOf(1).sourceStart, 1);
    EXPECT_DOUBLE_EQ(clipOf(1).duration, 29);
    // The trailing edge, its drag before the clip's start, and a distance that is no number.
    const QString id = clip.toString(QUuid::WithoutBraces);
    EXPECT_DOUBLE_EQ(view->clipTrimPreview(1, id, false, -80).value("width").toDouble(), 28 * 80);
    EXPECT_DOUBLE_EQ(view->clipTrimPreview(1, id, false, 800).value("width").toDouble(), 29 * 80);
    EXPECT_DOUBLE_EQ(view->clipTrimPreview(1, id, true, -800).value("x").toDouble(), 2 * 80);
    EXPECT_TRUE(view->clipTrimPreview(1, id, true, std::nan("")).isEmpty());
    view->clipTrimReleased(1, id, false, -80);
    EXPECT_DOUBLE_EQ(clipOf(1).duration, 28);
}

TEST_F(ClipDragQml, DimRangesDrawOverTheirTracksLaneOnly)
{
    ASSERT_NE(load(), nullptr);
    QVariantMap ranges;
    ranges.insert(track(2).id.toString(QUuid::WithoutBraces), QVariantList{QVariantList{1.0, 2.5}, QVariantList{4.0, 4.0}});
    view->setProperty("laneDimRanges", ranges);
    EXPECT_EQ(QmlFixture::findIn(item("lane1"), "dimRange"), nullptr);
    QQuickItem* dim = QmlFixture::findIn(item("lane2"), "dimRange");
    ASSERT_NE(dim, nullptr);
    EXPECT_DOUBLE_EQ(dim->x(), 80);
    EXPECT_DOUBLE_EQ(dim->width(), 120);
    EXPECT_DOUBLE_EQ(dim->height(), view->rowHeight());
    // A zero-length range draws with no width; one that ends before it starts or is no number is
    // left out.
    ranges.insert(track(2).id.toString(QUuid::WithoutBraces),
                  QVariantList{QVariantList{4.0, 4.0}, QVariantList{3.0, 2.0}, QVariantList{std::nan(""), 1.0}});
    view->setProperty("laneDimRanges", ranges);
    settle();
    std::vector<QQuickItem*> dims;
    const std::function<void(QQuickItem*)> collect = [&](QQuickItem* scope) {
        for (QQuickItem* child : scope->childItems()) {
            if (child->objectName() == "dimRange") {
                dims.push_back(child);
            }
            collect(child);
        }
    };
    collect(item("lane2"));
    ASSERT_EQ(dims.size(), 1U);
    EXPECT_DOUBLE_EQ(dims.at(0)->x(), 320);
    EXPECT_DOUBLE_EQ(dims.at(0)->width(), 0);

}

TEST_F(ClipDragQml, WithoutClipMovesADragOnAClipSelectsARangeAndMovesNothing)
{
    ASSERT_NE(load(4, ""), nullptr);
    EXPECT_FALSE(view->allowsClipHorizontalMove());
    EXPECT_FALSE(view->allowsClipLaneMove());
    struct Row {
        bool horizontal;
        bool lane;
        QPointF move;
        bool moves;
    };
    for (const Row& row : {Row{false, false, QPointF(80, 2), false}, Row{false, false, QPointF(2, 96), false},
                           Row{true, false, QPointF(80, 2), true}, Row{true, false, QPointF(2, 96), false},
                           Row{false, true, QPointF(80, 2), false}}) {
        const std::string what = std::to_string(row.horizontal) + std::to_string(row.lane) + " by "
                                 + std::to_string(row.move.x()) + "," + std::to_string(row.move.y());
        view->setProperty("allowsClipHorizontalMove", row.horizontal);
        view->setProperty("allowsClipLaneMove", row.lane);
        rebuilt();
        const QUuid clip = clipOf(1).id;
        bool moving = true;
        dragOn(bodyOn(1), QPointF(100, 40), {QPointF(3, 0), row.move}, Qt::NoModifier,
               [&] { moving = view->clipDragMoves(); });
        rebuilt();
        EXPECT_EQ(moving, row.moves) << what;
        EXPECT_EQ(clipOf(1).id, clip) << what;
        EXPECT_DOUBLE_EQ(clipOf(1).startTime, row.moves ? 1.0 : 0.0) << what;
        // Otherwise the range from the press to the release, in seconds.
        EXPECT_EQ(engine().selection().has_value(), !row.moves) << what;
        engine().clearSelection();
        engine().moveClip(track(1).id, clip, 0);
    }
}

// Twelve lanes of 96 points under a 600-point canvas (a 24-point ruler): the body's document is
// 1152 - 576 = 576 points taller than its view.
TEST_F(ClipDragQml, ADragNearTheBodysBottomOrTopEdgeScrollsItSixteenPointsATickWithinTheDocument)
{
    ASSERT_NE(load(12), nullptr);
    QPointF pointer(500, 300);
    view->pointerPosition = [&] { return pointer; };
    const auto ticks = [&](int n) { time.advance(std::chrono::nanoseconds(n * 1'000'000'000LL / 60 + 1000)); };
    struct Seen {
        double atBottom = -1, inTheMiddle = -1, atTheEnd = -1, atTheTop = -1;
    } seen;
    dragOn(bodyOn(1), QPointF(100, 40), {QPointF(10, 0)}, Qt::NoModifier, [&] {
        pointer = QPointF(500, 590); // within 32 points of the bottom edge
        ticks(10);
        seen.atBottom = view->scrollY();
        pointer = QPointF(500, 300);
        ticks(10);
        seen.inTheMiddle = view->scrollY();
        pointer = QPointF(500, 600);
        ticks(60);
        seen.atTheEnd = view->scrollY();
        pointer = QPointF(500, 24); // the body's top edge, under the ruler
        ticks(3);
        seen.atTheTop = view->scrollY();
    });
    EXPECT_DOUBLE_EQ(seen.atBottom, 160);
    EXPECT_DOUBLE_EQ(seen.inTheMiddle, 160);
    EXPECT_DOUBLE_EQ(seen.atTheEnd, 576);
    EXPECT_DOUBLE_EQ(seen.atTheTop, 576 - 48);
    QQuickItem* body = item("canvasBody");
    ASSERT_NE(body, nullptr);
    EXPECT_DOUBLE_EQ(body->property("contentY").toDouble(), 576 - 48);
    // Released, the body stays where the drag left it.
    pointer = QPointF(500, 590);
    ticks(10);
    EXPECT_DOUBLE_EQ(view->scrollY(), 576 - 48);
}

TEST_F(ClipDragQml, AnArmedHeaderDragScrollsTheBodyUntilItsReleasedOrCancelled)
{
    ASSERT_NE(load(12), nullptr);
    const QPointF pointer(500, 590);
    view->pointerPosition = [&] { return pointer; };
    const auto ticks = [&](int n) { time.advance(std::chrono::nanoseconds(n * 1'000'000'000LL / 60 + 1000)); };
    view->headerDragged(0, 0, 3); // not armed: no scroll
    ticks(4);
    EXPECT_DOUBLE_EQ(view->scrollY(), 0);
    view->headerDragged(0, 0, 8);
    ticks(4);
    EXPECT_DOUBLE_EQ(view->scrollY(), 64);
    view->headerDragCancelled();
    ticks(4);
    EXPECT_DOUBLE_EQ(view->scrollY(), 64);
}

} // namespace
} // namespace ve

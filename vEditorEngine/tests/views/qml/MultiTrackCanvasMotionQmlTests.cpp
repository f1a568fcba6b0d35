// The canvas's motion: the lifted card's scale and shadow, the return of a card put down (also on
// another lane), the drop target's ease, the trim bars, the dragged header's return spring, the
// rows' glide to their new places after a reorder and the lanes' fades as tracks come and go, each
// skipped where reduced motion asks for it; and the pinch and Ctrl-scroll zoom about the pointer.

#include "CanvasCards.h"
#include "CanvasQmlFixture.h"

#include <QNativeGestureEvent>
#include <QPointer>
#include <QPointingDevice>
#include <QSignalSpy>
#include <QWheelEvent>

#include <memory>

#include <cmath>

namespace ve {
namespace {

// Plays pointer, wheel, gesture and touch input into a loaded canvas, then looks up QML items and
// their animations by object name and reads what they show. The helpers search anew on each call,
// since lanes are named by row and a row can change hands. Tests of animation mostly run one view
// through normal and reduced motion: the first expects a running animation with a known end value,
// the second the end state at once. A round that edits the tracks is followed by a repair of them,
// so that the next starts from a known layout.
class MotionQml : public CanvasQml {
protected:
    // Hides the fixture's own load, so the tests here get a canvas on which clips may be dragged
    // both along the time axis and across lanes. Without the two properties the card drags below
    // would have nothing to show.
    MultiTrackLayoutView* load(int tracks = 4)
    {
        return CanvasQml::load(tracks, "allowsClipHorizontalMove: true\nallowsClipLaneMove: true");
    }
    QQuickItem* cardOn(int lane) const { return QmlFixture::findIn(item("lane" + QString::number(lane)), "clipCard"); }
    QQuickItem* bodyOn(int lane) const { return QmlFixture::findIn(cardOn(lane), "clipBody"); }
    static QObject* animation(QObject* scope, const char* name) { return scope->findChild<QObject*>(name); }
    // Looks at where an animation is heading, not at how far it has come: it must be running now
    // and have `to` as its end value. A null animation counts as not running, so a wrong object
    // name fails a test that expects motion.
    static bool runsTo(QObject* animation, double to)
    {
        return animation != nullptr && animation->property("running").toBool()
               && std::abs(animation->property("to").toDouble() - to) < 1e-9;
    }
    void setReducedMotion(bool reduced)
    {
        view->setProperty("reduceMotion", reduced);
        settle();
    }
    // Finds the card by its clip's id instead of by lane, which still works after a drop has put
    // the clip on another track or the rows have been renumbered.
    QQuickItem* cardOf(const QUuid& clip) const { return cardOfClip(view, clip); }
    static QPointF centreOf(QQuickItem* item) { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)); }
    // A track added after the others, a copy of the first with ids of its own.
    void addTrack()
    {
        // Works on a copy of the list and hands the whole of it back to the engine. The copied
        // track and its first clip need fresh ids, or lookups by id would meet two of the same.
        // The index is taken before the push, so a fifth track gets index 4 and shows as lane4.
        // There must be a first track with a clip on it.
        TrackList tracks = engine().tracks();
        Track extra = tracks.front();
        extra.id = QUuid::createUuid();
        extra.clips.front().id = QUuid::createUuid();
        extra.index = static_cast<std::int64_t>(tracks.size());
        tracks.push_back(extra);
        engine().setTracks(std::move(tracks));
        settle();
    }
};

TEST_F(MotionQml, ALiftedCardSpringsToItsScaleAndShadowUnlessMotionIsReduced)
{
    ASSERT_NE(load(), nullptr);
    for (const bool reduced : {false, true}) {
        setReducedMotion(reduced);
        QQuickItem* slot = cardOn(1)->parentItem();
        QObject* scale = slot->findChild<QObject*>("clipLiftScale");
        ASSERT_NE(scale, nullptr);
        bool springs = !reduced;
        bool shadowSprings = !reduced;
        double scaleNow = 0;
        bool shadowShown = !reduced;
        // The moves are offsets from the press, not steps added up, so the pointer ends 40 points
        // to the right. The callback runs with the button still down, the only time at which the
        // lift can be seen.
        dragOn(bodyOn(1), QPointF(100, 40), {QPointF(5, 0), QPointF(40, 3)}, Qt::NoModifier, [&] {
            springs = runsTo(animation(slot, "clipLiftSpring"), 1.02);
            shadowSprings = runsTo(animation(cardOn(1), "clipShadowSpring"), 0.28);
            scaleNow = scale->property("xScale").toDouble();
            shadowShown = QmlFixture::findIn(slot, "clipLiftShadow")->isVisible();
        });
        EXPECT_EQ(springs, !reduced) << reduced;
        EXPECT_EQ(shadowSprings, !reduced) << reduced;
        EXPECT_EQ(shadowShown, !reduced) << reduced;
        if (reduced) {
            // With reduced motion the card is not lifted at all: its scale stays at 1 instead of
            // jumping to 1.02.
            EXPECT_DOUBLE_EQ(scaleNow, 1);
        } else {
            EXPECT_LT(scaleNow, 1.02) << "sprung, not set";
        }
        // Objects waiting for deleteLater are destroyed now, so that the lookups by name in the
        // second round do not come upon leftovers of the first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The drag may have changed the clip's start, so it is put back at 0 and both rounds drag
        // from the same place.
        engine().moveClip(track(1).id, track(1).clips.at(0).id, 0);
        settle();
    }
}

TEST_F(MotionQml, ACardPutDownWhereItMayNotLandSpringsBackToItsPlaceUnlessMotionIsReduced)
{
    ASSERT_NE(load(), nullptr);
    for (const bool reduced : {false, true}) {
        setReducedMotion(reduced);
        // A QPointer turns null when its item is destroyed. That lets the test tell a card that
        // lived through the drop from one that was rebuilt in its place, which a plain pointer
        // could not do.
        const QPointer<QQuickItem> card = cardOn(0);
        ASSERT_FALSE(card.isNull());
        QQuickItem* slot = card->parentItem();
        QObject* shift = slot->findChild<QObject*>("clipDragShift");
        ASSERT_NE(shift, nullptr);
        // The spy is attached before the drag so that it cannot miss the end of the spring. The
        // signal is named as a string because the animation is known here only as a QObject, with
        // no C++ type to take a member pointer from.
        QSignalSpy back(animation(slot, "clipReturnSpring"), SIGNAL(finished()));
        // One lane down, onto a clip it would overlap: the drop is refused.
        dragOn(bodyOn(0), QPointF(100, 40), {QPointF(1, 20), QPointF(3, view->rowHeight())});
        EXPECT_DOUBLE_EQ(track(0).clips.at(0).startTime, 0);
        ASSERT_FALSE(card.isNull()) << "the card outlives the drop";
        EXPECT_EQ(cardOn(0), card.data());
        if (reduced) {
            EXPECT_DOUBLE_EQ(shift->property("y").toDouble(), 0) << "back at once";
            EXPECT_DOUBLE_EQ(shift->property("x").toDouble(), 0);
            continue;
        }
        EXPECT_TRUE(runsTo(animation(slot, "clipReturnSpring"), 0));
        // The card was let go a full row down, and the spring starts from that shift. Asking for
        // more than half a row leaves room for frames that have already run, yet still rules out a
        // card that went straight home.
        EXPECT_GT(shift->property("y").toDouble(), view->rowHeight() / 2) << "from where it was dropped";
        EXPECT_DOUBLE_EQ(item("lane0")->z(), 1) << "above the lane it comes back over";
        ASSERT_TRUE(QmlFixture::waitFor(back));
        // A spring ends when it is close enough to its target, so the rest position is compared
        // with a small tolerance.
        EXPECT_NEAR(shift->property("y").toDouble(), 0, 0.05);
        EXPECT_DOUBLE_EQ(item("lane0")->z(), 0);
    }
}

TEST_F(MotionQml, ACardMovedInTimeGlidesFromWhereItWasDroppedToTheClipsNewStart)
{
    ASSERT_NE(load(), nullptr);
    const QPointer<QQuickItem> card = cardOn(1);
    ASSERT_FALSE(card.isNull());
    QSignalSpy back(animation(card->parentItem(), "clipReturnSpring"), SIGNAL(finished()));
    double dropped = 0;
    // The position is taken in scene coordinates just before the release. The edit then moves the
    // card's own place to the new start, and the shift has to make up the difference for the scene
    // position to stay the same.
    dragOn(bodyOn(1), QPointF(100, 40), {QPointF(5, 0), QPointF(83, 3)}, Qt::NoModifier,
           [&] { dropped = card->mapToScene(QPointF()).x(); });
    ASSERT_FALSE(card.isNull());
    EXPECT_GT(track(1).clips.at(0).startTime, 0.5);
    EXPECT_NEAR(card->mapToScene(QPointF()).x(), dropped, 0.5) << "no jump as the edit lands";
    ASSERT_TRUE(QmlFixture::waitFor(back));
    // At 80 points a second and with no scroll, a clip that starts at 1 s stands 80 points from
    // the left edge of the body. The expected place comes from the edited start, so it holds
    // wherever the drop put the clip.
    const double placed = item("canvasBody")->mapToScene(QPointF(track(1).clips.at(0).startTime * 80, 0)).x();
    EXPECT_NEAR(card->mapToScene(QPointF()).x(), placed, 0.5);
}

TEST_F(MotionQml, TheDropTargetEasesInUnlessMotionIsReduced)
{
    ASSERT_NE(load(), nullptr);
    for (const bool reduced : {false, true}) {
        setReducedMotion(reduced);
        bool eases = !reduced;
        double opacity = -1;
        // The pointer ends one row down, over the second lane, whose clip is in the way. The fill
        // is read during the drag, while that lane is still the drop target.
        dragOn(bodyOn(0), QPointF(100, 40), {QPointF(1, 20), QPointF(3, view->rowHeight())}, Qt::NoModifier, [&] {
            QQuickItem* lane = item("lane1");
            eases = runsTo(animation(lane, "dropTargetFade"), 0.16);
            opacity = QmlFixture::findIn(lane, "dropTargetFill")->opacity();
        });
        EXPECT_EQ(eases, !reduced) << reduced;
        if (reduced) {
            EXPECT_DOUBLE_EQ(opacity, 0.16) << "red: the clip would overlap";
        } else {
            EXPECT_LT(opacity, 0.16);
        }
        settle();
    }
}

TEST_F(MotionQml, EitherTrimEdgeHoveredOpensBothBarsSprungOrAtOnceWithReducedMotion)
{
    ASSERT_NE(load(), nullptr);
    engine().clickClip(track(1).clips.at(0).id, false, false);
    settle();
    for (const bool reduced : {false, true}) {
        setReducedMotion(reduced);
        QQuickItem* leading = QmlFixture::findIn(cardOn(1), "trimLeading");
        QQuickItem* trailing = QmlFixture::findIn(cardOn(1), "trimTrailing");
        ASSERT_NE(leading, nullptr);
        ASSERT_NE(trailing, nullptr);
        // The spy watches the trailing edge although the pointer goes to the leading one, which
        // shows that hovering one edge opens the bar of the other as well.
        QSignalSpy opened(animation(trailing, "trimBarSpring"), SIGNAL(finished()));
        qml.hover(leading, QPointF(3, 10));
        for (QQuickItem* edge : {leading, trailing}) {
            if (reduced) {
                EXPECT_DOUBLE_EQ(QmlFixture::findIn(edge, "trimBar")->width(), 6) << edge->objectName().toStdString();
            } else {
                EXPECT_TRUE(runsTo(animation(edge, "trimBarSpring"), 6)) << edge->objectName().toStdString();
            }
        }
        // The bars are left to open fully before the pointer moves on, so the run to 0 checked
        // next is a new one that starts from the full width of 6.
        if (!reduced) {
            ASSERT_TRUE(QmlFixture::waitFor(opened));
            EXPECT_DOUBLE_EQ(QmlFixture::findIn(trailing, "trimBar")->width(), 6);
        }
        qml.hover(cardOn(1), QPointF(200, 40));
        for (QQuickItem* edge : {leading, trailing}) {
            if (reduced) {
                EXPECT_DOUBLE_EQ(QmlFixture::findIn(edge, "trimBar")->width(), 0);
            } else {
                EXPECT_TRUE(runsTo(animation(edge, "trimBarSpring"), 0));
            }
        }
    }
}

TEST_F(MotionQml, ADraggedHeaderFollowsThePointerAndSpringsBackWhenPutDown)
{
    ASSERT_NE(load(), nullptr);
    QQuickItem* header = item("trackHeader0");
    ASSERT_NE(header, nullptr);
    QObject* shift = header->findChild<QObject*>("trackHeaderShift");
    ASSERT_NE(shift, nullptr);
    double followed = 0;
    double offset = -1;
    // 30 points: armed, but less than half a row, so the track stays where it is.
    dragOn(item("trackHeaderPress0"), QPointF(150, 40), {QPointF(0, 10), QPointF(0, 30)}, Qt::NoModifier, [&] {
        followed = shift->property("y").toDouble();
        offset = header->property("dragOffset").toDouble();
    });
    EXPECT_GT(followed, 6);
    // During the drag the drawn shift and the header's dragOffset agree. After the release they
    // part: dragOffset is 0 at once, while the shift is still above 0 and springs back.
    EXPECT_DOUBLE_EQ(followed, offset);
    EXPECT_TRUE(runsTo(animation(header, "trackHeaderReturn"), 0));
    EXPECT_GT(shift->property("y").toDouble(), 0) << "on its way back";
    EXPECT_DOUBLE_EQ(item("headerRow0")->z(), 1) << "above its neighbours until it is back";
    EXPECT_DOUBLE_EQ(header->property("dragOffset").toDouble(), 0);
}

TEST_F(MotionQml, ReorderedRowsGlideToTheirNewPlacesUnlessMotionIsReduced)
{
    ASSERT_NE(load(), nullptr);
    for (const bool reduced : {true, false}) {
        setReducedMotion(reduced);
        const QPointer<QQuickItem> neighbour = item("lane1");
        ASSERT_FALSE(neighbour.isNull());
        const QUuid moved = track(0).id;
        engine().selectTrack(moved);
        settle();
        // The first (selected) header dragged two rows down and put down there; the glides are
        // read where the drop started them, before a frame of theirs.
        qml.holdFrames();
        dragOn(item("trackHeaderPress0"), QPointF(150, 40), {QPointF(0, 10), QPointF(0, 2 * view->rowHeight())});
        ASSERT_EQ(track(2).id, moved);
        ASSERT_FALSE(neighbour.isNull()) << "a lane outlives the reorder";
        // The lane item is the same one under a new name: the first track left the top, so the
        // item that was lane1 now shows row 0. This is why the pointer taken before the drag is
        // kept, and lane2 is looked up only after it.
        EXPECT_EQ(neighbour->objectName(), "lane0");
        QQuickItem* lane = item("lane2");
        ASSERT_NE(lane, nullptr);
        // The dragged header is drawn where it was put down, its new row; the others glide.
        QQuickItem* header = item("trackHeader2");
        ASSERT_NE(header, nullptr);
        EXPECT_NEAR(header->mapToItem(item("canvasGutter"), QPointF()).y(), 2 * view->rowHeight(), 1);
        QQuickItem* headerNeighbour = item("trackHeader0");
        ASSERT_NE(headerNeighbour, nullptr);
        QObject* headerRow = item("headerRow0");
        const double row = view->rowHeight();
        // Each shift starts at the old row minus the new one, so that the row is first drawn where
        // it was. The moved lane went from row 0 to row 2 and starts at -2 rows; its neighbour
        // went from row 1 to row 0 and starts at +1 row, as does that neighbour's header.
        const std::vector<std::pair<QObject*, double>> rows = {
            {lane->findChild<QObject*>("laneReorderShift"), -2 * row},
            {neighbour->findChild<QObject*>("laneReorderShift"), row},
            {headerRow->findChild<QObject*>("headerReorderShift"), row}};
        for (const auto& [shift, from] : rows) {
            ASSERT_NE(shift, nullptr);
            if (reduced) {
                EXPECT_DOUBLE_EQ(shift->property("y").toDouble(), 0) << "at once";
            } else {
                EXPECT_NEAR(shift->property("y").toDouble(), from, 1) << "from its old row";
            }
        }
        // Frames must run again before the wait below, since a held animation would not reach its
        // end.
        qml.releaseFrames();
        if (!reduced) {
            QSignalSpy placed(animation(lane, "laneReorderSpring"), SIGNAL(finished()));
            EXPECT_TRUE(runsTo(animation(lane, "laneReorderSpring"), 0));
            EXPECT_TRUE(runsTo(animation(headerRow, "headerReorderSpring"), 0));
            ASSERT_TRUE(QmlFixture::waitFor(placed));
            EXPECT_NEAR(rows.front().first->property("y").toDouble(), 0, 0.05);
        }
        // Back to the first row for the next round.
        engine().moveSelectedTracks(moved, -2);
        settle();
        ASSERT_EQ(track(0).id, moved);
    }
}

TEST_F(MotionQml, ACardDroppedOnAnotherLaneGlidesFromWhereItWasPutDownUnlessMotionIsReduced)
{
    ASSERT_NE(load(), nullptr);
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced);
        setReducedMotion(reduced);
        // The normal round ends with three tracks, because the move emptied the first one. The
        // four are set up again before the reduced round, which needs the same two neighbouring
        // lanes.
        if (engine().tracks().size() != 4) {
            preview.setTrackCount(4);
            settle();
        }
        // The second lane's clip out of the way, so the first lane's fits there; the first track,
        // emptied by the move, goes and the lanes below move up a row.
        engine().moveClip(track(1).id, track(1).clips.at(0).id, 40);
        settle();
        const QUuid moved = track(0).clips.at(0).id;
        // Put down 0.8 rows below: on the second lane. The release is delivered at once, so that no
        // frame of the glide runs before the card is looked at.
        QQuickWindow* window = view->window();
        const QPointF start = bodyOn(0)->mapToScene(QPointF(100, 40));
        const QPointF end = start + QPointF(2, std::round(0.8 * view->rowHeight()));
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start.toPoint());
        QTest::mouseEvent(QTest::MouseMove, window, Qt::NoButton, Qt::NoModifier, (start + QPointF(1, 20)).toPoint());
        QTest::mouseEvent(QTest::MouseMove, window, Qt::NoButton, Qt::NoModifier, end.toPoint());
        const QPointF dropped = centreOf(cardOf(moved));
        QMouseEvent release(QEvent::MouseButtonRelease, end, end, window->mapToGlobal(end), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier, QPointingDevice::primaryPointingDevice());
        QCoreApplication::sendEvent(window, &release);
        ASSERT_EQ(engine().tracks().size(), 3U);
        ASSERT_EQ(track(0).clips.size(), 2U) << "the clip moved to the second track";
        EXPECT_EQ(track(0).clips.at(0).id, moved);
        const QPointer<QQuickItem> card = cardOf(moved);
        ASSERT_FALSE(card.isNull());
        QQuickItem* slot = card->parentItem();
        // The first lane's place in the lanes, which do not move.
        const QPointF placed = item("lane0")->parentItem()->mapToScene(QPointF(card->width() / 2, 5 + card->height() / 2));
        if (reduced) {
            EXPECT_NEAR(centreOf(card).x(), placed.x(), 0.5);
            EXPECT_NEAR(centreOf(card).y(), placed.y(), 0.5) << "at its place at once";
            EXPECT_FALSE(animation(slot, "clipReturnSpring")->property("running").toBool());
            continue;
        }
        // The emptied first row is gone, so the card's new lane is now row 0. The card must still
        // appear about 0.8 rows down, where it was let go, and glide up from there.
        EXPECT_NEAR(centreOf(card).x(), dropped.x(), 0.5) << "no jump as it changes lanes";
        EXPECT_NEAR(centreOf(card).y(), dropped.y(), 0.5);
        EXPECT_TRUE(runsTo(animation(slot, "clipReturnSpring"), 0));
        EXPECT_DOUBLE_EQ(item("lane0")->z(), 1) << "above its neighbours on its way";
        // The card's place in the scene depends on its own spring and on its lane's, so both must
        // come to rest. The lane's may end during the wait for the card's; it is therefore waited
        // for only if it still runs, as its signal would not come a second time.
        for (QObject* spring : {animation(slot, "clipReturnSpring"), animation(item("lane0"), "laneReorderSpring")}) {
            QSignalSpy done(spring, SIGNAL(finished()));
            if (spring->property("running").toBool()) {
                ASSERT_TRUE(QmlFixture::waitFor(done));
            }
        }
        ASSERT_FALSE(card.isNull());
        EXPECT_NEAR(centreOf(card).x(), placed.x(), 0.5);
        EXPECT_NEAR(centreOf(card).y(), placed.y(), 0.5) << "at its place in the new lane";
        EXPECT_DOUBLE_EQ(item("lane0")->z(), 0);
    }
}

TEST_F(MotionQml, ALaneFadesInAsItsTrackComesAndOutAsItGoesUnlessMotionIsReduced)
{
    ASSERT_NE(load(), nullptr);
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced);
        setReducedMotion(reduced);
        if (reduced) {
            // The first round added a copy and removed the second track, which leaves four tracks
            // but not the four it began with. Setting the count again makes the next added track
            // the fifth, lane4, once more.
            preview.setTrackCount(4);
            settle();
        }
        addTrack();
        QQuickItem* added = item("lane4");
        ASSERT_NE(added, nullptr);
        QObject* fadeIn = animation(added, "laneFadeIn");
        ASSERT_NE(fadeIn, nullptr);
        if (reduced) {
            EXPECT_DOUBLE_EQ(added->opacity(), 1) << "shown at once";
            EXPECT_FALSE(fadeIn->property("running").toBool());
        } else {
            EXPECT_TRUE(runsTo(fadeIn, 1));
            EXPECT_LT(added->opacity(), 1);
            QSignalSpy shown(fadeIn, SIGNAL(finished()));
            ASSERT_TRUE(QmlFixture::waitFor(shown));
            EXPECT_DOUBLE_EQ(added->opacity(), 1);
        }
        EXPECT_DOUBLE_EQ(item("lane0")->opacity(), 1) << "the lanes that stay do not fade";

        // The second track goes: what its lane showed fades out where it was, then is gone.
        engine().removeTrack(track(1).id);
        settle();
        // The ghost is destroyed once it has faded, so it is held by a QPointer, and its destroyed
        // signal marks the end of the fade.
        const QPointer<QQuickItem> ghost = item("laneGhost");
        if (reduced) {
            EXPECT_TRUE(ghost.isNull()) << "gone at once";
            continue;
        }
        ASSERT_FALSE(ghost.isNull());
        // The ghost stands at one row height, the place of the removed second row, even though the
        // lanes below have taken new rows.
        EXPECT_DOUBLE_EQ(ghost->y(), view->rowHeight());
        EXPECT_NE(QmlFixture::findIn(ghost, "clipCard"), nullptr) << "its card fades with it";
        QObject* fadeOut = animation(ghost, "laneFadeOut");
        EXPECT_TRUE(runsTo(fadeOut, 0));
        QSignalSpy gone(ghost.data(), SIGNAL(destroyed()));
        ASSERT_TRUE(QmlFixture::waitFor(gone));
    }
}

TEST_F(MotionQml, AReorderedLaneNeitherFadesNorLeavesAFadingCopy)
{
    ASSERT_NE(load(), nullptr);
    const QUuid moved = track(0).id;
    engine().selectTrack(moved);
    // The track moves two rows down, from row 0 to row 2. A reorder must not be taken for one
    // track going and another coming, which would leave a ghost and fade a lane in.
    engine().moveSelectedTracks(moved, 2);
    settle();
    ASSERT_EQ(track(2).id, moved);
    EXPECT_EQ(item("laneGhost"), nullptr);
    for (int lane = 0; lane < 4; ++lane) {
        QQuickItem* each = item("lane" + QString::number(lane));
        ASSERT_NE(each, nullptr);
        EXPECT_DOUBLE_EQ(each->opacity(), 1) << lane;
        EXPECT_FALSE(animation(each, "laneFadeIn")->property("running").toBool()) << lane;
    }
}

TEST_F(MotionQml, CtrlScrollZoomsAboutThePointerAndAPlainScrollDoesNot)
{
    ASSERT_NE(load(), nullptr);
    QQuickItem* body = item("canvasBody");
    ASSERT_NE(body, nullptr);
    const auto wheel = [&](int degrees, Qt::KeyboardModifiers modifiers) {
        const QPointF at = body->mapToScene(QPointF(300, 100));
        // Qt gives wheel angles in eighths of a degree, so 15 degrees become 120, one notch of a
        // usual mouse wheel.
        QWheelEvent event(at, at, QPoint(), QPoint(0, degrees * 8), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view->window(), &event);
        settle();
    };
    // 3.75 s under the pointer at 80 points a second; one notch zooms by 1.25 about it.
    wheel(15, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view->pointsPerSecond(), 100);
    // The pointer is 300 points into the body, which is 300 / 80 = 3.75 s before the zoom. At 100
    // points a second that time lies at 375, so the scroll has to become 75 to keep it under the
    // pointer.
    EXPECT_NEAR((view->scrollX() + 300) / view->pointsPerSecond(), 3.75, 1e-9);
    wheel(-15, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view->pointsPerSecond(), 80);
    wheel(-15, Qt::NoModifier);
    EXPECT_DOUBLE_EQ(view->pointsPerSecond(), 80);
}

// A touchpad's pinch, as the window system hands it over: a native zoom gesture over the lanes.
TEST_F(MotionQml, APinchZoomsInAsItOpensAndOutAsItCloses)
{
    ASSERT_NE(load(), nullptr);
    const QPointingDevice touchpad("pinch touchpad", 8610, QInputDevice::DeviceType::TouchPad,
                                   QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 2, 0);
    QQuickWindow* window = view->window();
    const QPointF at = item("canvasBody")->mapToScene(QPointF(300, 150));
    const auto gesture = [&](Qt::NativeGestureType type, double value) {
        // The value of a zoom gesture is a change of scale, not a total: positive steps open the
        // pinch and negative ones close it. The begin and end events around the steps carry 0.
        QNativeGestureEvent event(type, &touchpad, 2, at, at, window->mapToGlobal(at), value, QPointF());
        QCoreApplication::sendEvent(window, &event);
    };
    const auto pinch = [&](double step) {
        gesture(Qt::BeginNativeGesture, 0);
        for (int i = 0; i < 5; ++i) {
            gesture(Qt::ZoomNativeGesture, step);
        }
        gesture(Qt::EndNativeGesture, 0);
        settle();
    };
    pinch(0.1);
    const double opened = view->pointsPerSecond();
    EXPECT_GT(opened, 80);
    pinch(-0.1);
    // Only the direction is checked, against the zoom reached by opening, since five steps of -0.1
    // need not undo five of +0.1 exactly.
    EXPECT_LT(view->pointsPerSecond(), opened);
}

// Two fingers on a touchscreen over the lanes, spread apart and pinched together; one finger's tap
// is still the lane's click.
TEST_F(MotionQml, ATouchscreenPinchOverTheLanesZoomsAndATapStillClicksTheLane)
{
    ASSERT_NE(load(), nullptr);
    const std::unique_ptr<QPointingDevice> screen(QTest::createTouchDevice());
    QQuickWindow* window = view->window();
    QQuickItem* body = item("canvasBody");
    const QPoint centre = body->mapToScene(QPointF(300, 250)).toPoint();
    // The second finger lands with the first, or after it (on a card, which then lets it go).
    const auto pinch = [&](int from, int to, bool staggered) {
        if (staggered) {
            // A touch sequence is sent when its temporary object is destroyed at the end of the
            // statement, so each statement is one event. In the second one the first finger has to
            // be listed as stationary, because it is still down.
            QTest::touchEvent(window, screen.get()).press(0, centre - QPoint(from, 0));
            QTest::touchEvent(window, screen.get()).stationary(0).press(1, centre + QPoint(from, 0));
        } else {
            QTest::touchEvent(window, screen.get()).press(0, centre - QPoint(from, 0)).press(1, centre + QPoint(from, 0));
        }
        for (int step = 1; step <= 6; ++step) {
            // Both fingers stay equally far from the centre, so the pinch does not drift. From 40
            // to 120 in whole numbers the first step gives 40 + 80 / 6 = 53 and the sixth exactly
            // 120, where the release then happens.
            const int half = from + (to - from) * step / 6;
            QTest::touchEvent(window, screen.get()).move(0, centre - QPoint(half, 0)).move(1, centre + QPoint(half, 0));
        }
        QTest::touchEvent(window, screen.get()).release(0, centre - QPoint(to, 0)).release(1, centre + QPoint(to, 0));
        settle();
    };
    pinch(40, 120, false);
    const double opened = view->pointsPerSecond();
    EXPECT_GT(opened, 80);
    const double start = track(2).clips.at(0).startTime;
    pinch(120, 40, true);
    EXPECT_LT(view->pointsPerSecond(), opened);
    EXPECT_DOUBLE_EQ(track(2).clips.at(0).startTime, start) << "the card under the first finger stays";
    // The second finger's arrival must also end any clip drag that the first one began, so none
    // may still be in progress after the pinch.
    EXPECT_FALSE(view->clipDragMoves());
    // A tap on the second lane's clip selects the clip.
    const QPoint tap = body->mapToScene(QPointF(300, view->rowHeight() + 50)).toPoint();
    QTest::touchEvent(window, screen.get()).press(0, tap);
    QTest::touchEvent(window, screen.get()).release(0, tap);
    settle();
    EXPECT_EQ(engine().selectedClipID(), std::optional<QUuid>(track(1).clips.at(0).id));
}

} // namespace
} // namespace ve

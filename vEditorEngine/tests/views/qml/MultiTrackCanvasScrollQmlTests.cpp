// The canvas's panes scrolled as the user scrolls them: zooms during playback near the end of the
// timeline, and the wheel over the ruler and the track headers, which the body takes.

#include "CanvasQmlFixture.h"

#include <QWheelEvent>

namespace ve {
namespace {

class ScrollQml : public CanvasQml {
protected:
    QQuickItem* body() const { return item("canvasBody"); }
    double bodyX() const { return body()->property("contentX").toDouble(); }
    double bodyY() const { return body()->property("contentY").toDouble(); }

    // Zoomed in four times and scrolled to the right end of the 30 s timeline, playing from 29 s.
    void playNearTheEnd()
    {
        engine().setIsFollowingPlayhead(true);
        view->setPointsPerSecond(4 * 80);
        body()->setProperty("contentX", view->contentWidth() - view->viewportWidth());
        preview.setPosition(29);
        preview.setPlaying(true);
        settle();
        ASSERT_TRUE(view->isFollowing());
        ASSERT_DOUBLE_EQ(view->scrollX(), view->contentWidth() - view->viewportWidth());
    }

    // One wheel event over the item at `at` (its coordinates), as a mouse wheel sends it: a second
    // after the one before, as the body reads its speed from the events' times.
    void wheelOver(QQuickItem* over, QPointF at, QPoint angleDelta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPointF scene = over->mapToScene(at);
        QWheelEvent event(scene, qml.window()->mapToGlobal(scene), QPoint(), angleDelta, Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        wheelTimestamp += 1000;
        event.setTimestamp(wheelTimestamp);
        QCoreApplication::sendEvent(qml.window(), &event);
        settle();
    }
    quint64 wheelTimestamp = 0;
    // The body at rest again after a wheel's scroll.
    void waitForTheBodyToRest()
    {
        EXPECT_TRUE(QmlFixture::waitUntil([this] { return !body()->property("moving").toBool(); }));
    }
};

// Each zoom shrinks the document under the viewport at the right end: the body's offset is held
// to the new width as the scale changes, and that scroll is the zoom's, not the user's.
TEST_F(ScrollQml, AZoomOutWhilePlayingNearTheEndKeepsFollowing)
{
    struct Case {
        const char* gesture;
        std::function<void()> zoomOut;
    };
    const std::vector<Case> cases = {
        {"the zoom-out key",
         [this] {
             qml.focus(view);
             qml.keyClick(Qt::Key_Minus, Qt::ControlModifier);
             time.advance(std::chrono::milliseconds(250));
         }},
        {"a Ctrl-wheel notch towards the user",
         [this] { wheelOver(body(), QPointF(400, 100), QPoint(0, -120), Qt::ControlModifier); }},
    };
    ASSERT_NE(load(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gesture);
        playNearTheEnd();
        const double widthBefore = view->contentWidth();

        c.zoomOut();

        EXPECT_LT(view->contentWidth(), widthBefore);
        EXPECT_DOUBLE_EQ(view->scrollX(), view->contentWidth() - view->viewportWidth());
        EXPECT_DOUBLE_EQ(bodyX(), view->scrollX());
        EXPECT_TRUE(view->isFollowing());
        EXPECT_TRUE(engine().isFollowingPlayhead());
        preview.setPlaying(false);
        settle();
    }
}

// A scroll by hand while playing still ends following; a zoom does not change that.
TEST_F(ScrollQml, AScrollByHandWhilePlayingStillEndsFollowing)
{
    ASSERT_NE(load(), nullptr);
    playNearTheEnd();
    wheelOver(body(), QPointF(400, 100), QPoint(120, 0));
    waitForTheBodyToRest();
    EXPECT_LT(view->scrollX(), view->contentWidth() - view->viewportWidth());
    EXPECT_FALSE(view->isFollowing());
    EXPECT_FALSE(engine().isFollowingPlayhead());
}

// A wheel over the ruler or the headers moves the body exactly as the same wheel over the body
// does, on both axes; the ruler then follows the body's horizontal offset and the headers its
// vertical one.
TEST_F(ScrollQml, TheWheelOverTheRulerOrTheHeadersScrollsTheBodyAsOverTheBody)
{
    struct Case {
        const char* pane;
        QPoint angleDelta;
    };
    const std::vector<Case> cases = {
        {"canvasRuler", QPoint(0, -120)},   // a vertical notch: the body scrolls down, not sideways
        {"canvasRuler", QPoint(-120, 0)},   // a horizontal one
        {"canvasGutter", QPoint(-120, -120)}, // a diagonal one keeps both parts
        {"canvasGutter", QPoint(0, 120)},
    };
    ASSERT_NE(load(20), nullptr);
    view->setPointsPerSecond(4 * 80);
    const QPointF start(1600, 600);
    const auto scrollFrom = [&](QQuickItem* over, QPoint angleDelta) {
        body()->setProperty("contentX", start.x());
        body()->setProperty("contentY", start.y());
        settle();
        wheelOver(over, QPointF(over->width() / 2, over->height() / 2), angleDelta);
        waitForTheBodyToRest();
        return QPointF(bodyX(), bodyY()) - start;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pane) + " " + std::to_string(c.angleDelta.x()) + "," +
                     std::to_string(c.angleDelta.y()));
        const QPointF overBody = scrollFrom(body(), c.angleDelta);
        ASSERT_EQ(overBody.x() != 0, c.angleDelta.x() != 0);
        ASSERT_EQ(overBody.y() != 0, c.angleDelta.y() != 0);

        QQuickItem* pane = item(c.pane);
        ASSERT_NE(pane, nullptr);
        const QPointF overPane = scrollFrom(pane, c.angleDelta);

        EXPECT_DOUBLE_EQ(overPane.x(), overBody.x());
        EXPECT_DOUBLE_EQ(overPane.y(), overBody.y());
        EXPECT_DOUBLE_EQ(view->scrollX(), bodyX());
        EXPECT_DOUBLE_EQ(view->scrollY(), bodyY());
        EXPECT_DOUBLE_EQ(item("canvasGutter")->property("contentY").toDouble(), bodyY());
    }
}

// Ctrl with the wheel zooms wherever the pointer is: over the ruler about the time under it, as
// over the lanes; over the headers about the body's leading edge, the nearest point of the lanes.
TEST_F(ScrollQml, ACtrlWheelOverTheRulerOrTheHeadersZoomsAsOverTheBody)
{
    struct Case {
        const char* pane;
        QPointF at;         // in the pane
        double viewportX;   // the point of the lanes it zooms about
    };
    const std::vector<Case> cases = {
        {"canvasBody", QPointF(300, 100), 300},
        {"canvasRuler", QPointF(300, 10), 300},
        {"canvasGutter", QPointF(100, 100), 0},
    };
    ASSERT_NE(load(20), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pane);
        view->setPointsPerSecond(80);
        body()->setProperty("contentX", 400.0);
        body()->setProperty("contentY", 300.0);
        settle();
        const double focalTime = (400 + c.viewportX) / 80;

        wheelOver(item(c.pane), c.at, QPoint(0, 120), Qt::ControlModifier);

        EXPECT_DOUBLE_EQ(view->pointsPerSecond(), 100);
        EXPECT_NEAR((view->scrollX() + c.viewportX) / view->pointsPerSecond(), focalTime, 1e-9);
        EXPECT_DOUBLE_EQ(bodyY(), 300);
    }
}

// A pane whose body is gone keeps its wheel: nothing scrolls and nothing under it receives it.
TEST(SyncedPaneQml, WithoutABodyTheWheelEndsAtThePane)
{
    QmlFixture qml;
    QQuickItem* root = qml.loadInline(R"(import QtQuick
import VEditor
Item {
    width: 200; height: 100
    property int wheelsBelow: 0
    MouseArea { anchors.fill: parent; onWheel: parent.wheelsBelow += 1 }
    SyncedPaneScrollView { objectName: "pane"; anchors.fill: parent; wheelTarget: null }
})");
    ASSERT_NE(root, nullptr);
    qml.wheel(qml.find("pane"), -15);
    qml.wheel(qml.find("pane"), 15);
    EXPECT_EQ(root->property("wheelsBelow").toInt(), 0);
}

} // namespace
} // namespace ve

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

    // One wheel event over the item at `at` (its coordinates), as a mouse wheel sends it.
    void wheelOver(QQuickItem* over, QPointF at, QPoint angleDelta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPointF scene = over->mapToScene(at);
        QWheelEvent event(scene, qml.window()->mapToGlobal(scene), QPoint(), angleDelta, Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(qml.window(), &event);
        settle();
    }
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

} // namespace
} // namespace ve

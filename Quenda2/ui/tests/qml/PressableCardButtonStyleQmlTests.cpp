/*
 * Presses and releases a card made with PressableCardButtonStyle and reads the scale and opacity
 * of its press layer, then checks the pointing-hand cursor. Each case gets its own fixture and
 * fills in the scene text before loading it. Press and release start animations, so the layer's
 * values are read only after both animations have stopped.
 */
#include <Quenda2/ui/PressableCardButtonStyle.h>

#include "support/QmlFixture.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QSignalSpy>

using namespace quenda::ui;
using quenda::ui::test::QmlFixture;

namespace {

const QByteArray pressableCardScene =
    "import QtQuick\nimport Quenda.UI\nPressableCardButtonStyle {\n"
    "  isEnabled: CARD_ENABLED\n"
    "  label: Rectangle { objectName: \"card\"; implicitWidth: 200; implicitHeight: 60;"
    " color: Theme.controlBackground }\n}\n";

// Waits until the press animation of `property` has settled.
bool pressableCardSettles(QmlFixture& qml, const char* animationName)
{
    QObject* animation = qml.findObject(QString::fromLatin1(animationName));
    // A missing animation counts as a failure, so a renamed object can't pass as settled.
    if (animation == nullptr) {
        return false;
    }
    // Callers wait for two animations in turn, and the second may have ended during the first
    // wait. A stopped one sends no further runningChanged, so waiting for it would be in vain.
    if (!animation->property("running").toBool()) {
        return true;
    }
    QSignalSpy stopped(animation, SIGNAL(runningChanged(bool)));
    return QmlFixture::waitFor(stopped);
}

} // namespace

TEST(PressableCardButtonStyleQmlTests, PressingFadesAndShrinksTheLabelUnlessMotionIsReduced)
{
    // Reduced motion drops the shrinking but keeps the fade to 0.85. The disabled row expects the
    // same press feedback as the enabled one, and one click as well.
    const struct {
        bool reduceMotion;
        bool enabled;
        double pressedScale;
    } cases[] = {{false, true, 0.98}, {true, true, 1}, {false, false, 0.98}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "reduceMotion " << c.reduceMotion << " enabled " << c.enabled);
        QmlFixture qml;
        qml.environment()->setReduceMotion(c.reduceMotion);
        QByteArray scene = pressableCardScene;
        scene.replace("CARD_ENABLED", c.enabled ? "true" : "false");
        QQuickItem* button = qml.loadInline(scene);
        ASSERT_NE(button, nullptr);
        QQuickItem* layer = qml.find(QStringLiteral("pressLayer"));
        EXPECT_DOUBLE_EQ(button->width(), 200);

        qml.press(button);
        ASSERT_TRUE(pressableCardSettles(qml, "pressOpacityAnimation"));
        ASSERT_TRUE(pressableCardSettles(qml, "pressScaleAnimation"));
        // At 0.98 the 200 wide label is drawn 196 wide.
        EXPECT_NEAR(layer->scale(), c.pressedScale, 1e-6);
        EXPECT_NEAR(layer->opacity(), 0.85, 1e-6);
        // The card keeps its size and hit area; only the label is scaled about its centre.
        EXPECT_DOUBLE_EQ(button->width(), 200);
        EXPECT_EQ(layer->transformOrigin(), QQuickItem::Center);

        // Created between press and release, so it counts the click that the release produces.
        QSignalSpy clicked(button, SIGNAL(clicked()));
        qml.release(button);
        ASSERT_TRUE(pressableCardSettles(qml, "pressOpacityAnimation"));
        ASSERT_TRUE(pressableCardSettles(qml, "pressScaleAnimation"));
        EXPECT_NEAR(layer->scale(), 1, 1e-6);
        EXPECT_NEAR(layer->opacity(), 1, 1e-6);
        EXPECT_EQ(clicked.count(), 1);
    }
}

TEST(PressableCardButtonStyleQmlTests, OnlyAnEnabledCardShowsThePointingHand)
{
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        QmlFixture qml;
        QByteArray scene = pressableCardScene;
        scene.replace("CARD_ENABLED", enabled ? "true" : "false");
        ASSERT_NE(qml.loadInline(scene), nullptr);
        QObject* hand = qml.findObject(QStringLiteral("pointingHand"));
        ASSERT_NE(hand, nullptr);
        EXPECT_EQ(hand->property("enabled").toBool(), enabled);
        EXPECT_EQ(hand->property("cursorShape").value<Qt::CursorShape>(), Qt::PointingHandCursor);
        QQuickItem* card = qml.find(QStringLiteral("card"));
        EXPECT_DOUBLE_EQ(card->height(), 60);
    }
}

// The spotlight drawn under Xvfb with the OpenGL renderer: the veil dims the window, its hole
// shows the control beneath at full brightness, and the lit ring and pointer are drawn in it.

#include "support/QmlFixture.h"

#include <Quenda2/onboarding/OnboardingAppCursorModel.h>

#include <gtest/gtest.h>

#include <QImage>
#include <QQuickItem>
#include <QtTest/QTest>

#include <cstdlib>

using quenda::ui::test::QmlFixture;

namespace {

int spotlightDistance(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

TEST(OnboardingSpotlightDrawingTests, TheVeilDimsAllButItsHoleAndThePointerIsDrawnAtTheCutout)
{
    QmlFixture qml;
    QQuickItem* root = qml.loadInline(R"(
import QtQuick
import Quenda.Onboarding
Rectangle {
    width: 400; height: 300
    color: "#ffffff"
    readonly property var highlight: OnboardingGeometry.highlight("", Qt.rect(100, 100, 200, 80), 0)
    OnboardingSpotlightVeil { anchors.fill: parent; opacity: 0.58; cutouts: [parent.highlight.cutout] }
    OnboardingAppCursor { anchors.fill: parent; stepID: "drawing"; reduceMotion: true; highlight: parent.highlight }
}
)");
    ASSERT_NE(root, nullptr);
    auto* demo = root->findChild<quenda::onboarding::OnboardingAppCursorModel*>();
    ASSERT_NE(demo, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return demo->isIlluminated(); }, 3000));
    const QImage image = qml.grab();
    ASSERT_FALSE(image.isNull());
    if (const char* keep = std::getenv("QUENDA_KEEP_DRAWINGS")) {
        image.save(QString::fromLocal8Bit(keep) + QStringLiteral("/spotlight.png"));
    }
    const qreal scale = image.devicePixelRatio();
    auto at = [&](qreal x, qreal y) { return image.pixelColor(qRound(x * scale), qRound(y * scale)); };
    // White under black at 0.58 outside the hole.
    EXPECT_LE(spotlightDistance(at(20, 20), QColor(107, 107, 107)), 4) << at(20, 20).name().toStdString();
    // Inside the hole the ring's faint lit fill leaves the page nearly white.
    EXPECT_GE(at(150, 130).red(), 245) << at(150, 130).name().toStdString();
    EXPECT_GE(at(150, 130).green(), 240);
    // The pointer rests at the cutout's bottom-right corner: its body just inside its frame is the accent.
    const QColor pointer = at(300 + 6, 180 + 8);
    EXPECT_GT(pointer.red(), 200) << pointer.name().toStdString();
    EXPECT_LT(pointer.blue(), 150) << pointer.name().toStdString();
}

} // namespace

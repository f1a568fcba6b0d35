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

// Darkness of a pixel: 0 for white, 255 for black.
int darkness(QColor colour)
{
    return 255 - std::min({colour.red(), colour.green(), colour.blue()});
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

#include "../OnboardingTestSupport.h"

#include <Quenda2/onboarding/OnboardingTourOverlayModel.h>

namespace {

TEST(OnboardingSpotlightDrawingTests, TheTourOverlayDimsTheWindowAroundTheStepsColumnAndDrawsItsCard)
{
    using namespace quenda::onboarding;
    test::TourHarness tour;
    OnboardingTourContext context(tour.state.get(), OnboardingProToolsServices{}, {});
    QmlFixture qml;
    qml.setInitialProperties({{"context", QVariant::fromValue(&context)}});
    QQuickItem* root = qml.loadInline(R"(
import QtQuick
import Quenda.UI
import Quenda.Onboarding
Rectangle {
    id: window
    width: 900; height: 600
    color: "#ffffff"
    required property OnboardingTourContext context
    Rectangle { x: 40; y: 60; width: 240; height: 400; color: "#3366cc"; OnboardingAnchor.name: "startImportColumn" }
    GuidedTourOverlay { anchors.fill: parent; context: window.context; reduceMotion: true }
})");
    ASSERT_NE(root, nullptr);
    qml.window()->resize(900, 600);
    tour.start("import", 0);
    auto* overlay = root->findChild<OnboardingTourOverlayModel*>();
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return overlay->hasHighlight() && overlay->cardSize().height() > 0; }, 3000));
    QTest::qWait(50);
    const QImage image = qml.grab();
    ASSERT_FALSE(image.isNull());
    if (const char* keep = std::getenv("QUENDA_KEEP_DRAWINGS")) {
        image.save(QString::fromLocal8Bit(keep) + QStringLiteral("/overlay.png"));
    }
    const qreal scale = image.devicePixelRatio();
    auto at = [&](qreal x, qreal y) { return image.pixelColor(qRound(x * scale), qRound(y * scale)); };
    // The column shows through its hole at full strength; the page around it is dimmed.
    EXPECT_LE(spotlightDistance(at(150, 420), QColor(0x33, 0x66, 0xcc)), 12) << at(150, 420).name().toStdString();
    EXPECT_LE(spotlightDistance(at(800, 580), QColor(107, 107, 107)), 4) << at(800, 580).name().toStdString();
    // The card casts its shadow onto the veil: black at 0.28, blurred 14 and 6 down, so darker
    // just under the card than just over it, and gone farther off.
    QQuickItem* card = QmlFixture::findIn(root, QStringLiteral("tourStepCard"));
    ASSERT_NE(card, nullptr);
    const QRectF frame = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
    ASSERT_LT(frame.bottom() + 40, 600);
    ASSERT_GT(frame.top(), 10);
    const qreal middle = frame.center().x();
    const int under = darkness(at(middle, frame.bottom() + 4));
    EXPECT_GT(under, darkness(at(middle, frame.top() - 4)) + 6) << at(middle, frame.bottom() + 4).name().toStdString();
    EXPECT_GT(under, darkness(at(middle, frame.bottom() + 16)));
    EXPECT_LE(spotlightDistance(at(middle, frame.bottom() + 38), QColor(107, 107, 107)), 4);
    // The card is a dark panel of its own, not a tint over what lies beneath it: with nothing to
    // blur, a see-through card let the screen's text read through its own.
    const QColor inside = at(frame.left() + 14, frame.bottom() - 8);
    EXPECT_LT(inside.lightness(), 70) << inside.name().toStdString();
}

} // namespace

namespace {

TEST(OnboardingSpotlightDrawingTests, ThePresenterCircleCastsABlurredShadowDownward)
{
    QmlFixture qml;
    QQuickItem* root = qml.loadInline(R"(
import QtQuick
import Quenda.Onboarding
Rectangle {
    width: 300; height: 300
    color: "#ffffff"
    StaticPresenterCircle { x: 100; y: 100; size: 100; videoName: "" }
})");
    ASSERT_NE(root, nullptr);
    qml.window()->resize(300, 300);
    QmlFixture::waitFor(qml.window(), &QQuickWindow::frameSwapped);
    const QImage image = qml.grab();
    ASSERT_FALSE(image.isNull());
    if (const char* keep = std::getenv("QUENDA_KEEP_DRAWINGS")) {
        image.save(QString::fromLocal8Bit(keep) + QStringLiteral("/circle-shadow.png"));
    }
    const qreal scale = image.devicePixelRatio();
    auto dark = [&](qreal x, qreal y) { return darkness(image.pixelColor(qRound(x * scale), qRound(y * scale))); };
    // Black at 0.35, blurred 10, 4 down: darker just under the circle than just over it, fading
    // with the distance, and the page white farther off.
    EXPECT_GT(dark(150, 204), dark(150, 96) + 8) << dark(150, 204) << " below, " << dark(150, 96) << " above";
    EXPECT_GT(dark(150, 204), dark(150, 214));
    EXPECT_LE(dark(150, 250), 1);
    EXPECT_LE(dark(20, 20), 1);
}

} // namespace

// The sweep border drawn under Xvfb at a fixed phase (reduced motion): the arc lights the outline
// between its angles and leaves the rest to the faint border.

#include "support/QmlFixture.h"

#include <Quenda2/ui/UiEnvironment.h>

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>

using quenda::ui::test::QmlFixture;

namespace {

int brightness(const QImage& image, int x, int y)
{
    const QColor c = image.pixelColor(x, y);
    return c.red() + c.green() + c.blue();
}

TEST(IntelligenceSweepDrawing, theStillArcLightsTheOutlineBetweenItsAngles)
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        GTEST_SKIP() << "drawing needs a display";
    }
    QmlFixture qml;
    qml.environment()->setReduceMotion(true);
    // A square outline, so that angles fall on plain edges: the arc from 140 to 270 degrees
    // (clockwise from 3 o'clock) covers the left edge and the top-left; the right edge stays dim.
    QQuickItem* root = qml.loadInline("import QtQuick\nimport Quenda.UI\n"
                                      "Rectangle { width: 200; height: 200; color: \"black\"\n"
                                      "  IntelligenceSweep { anchors.fill: parent; cornerRadius: 0; lineWidth: 4;"
                                      "    borderColor: \"white\"; sweepOffset: 140; sweepSpan: 130 } }");
    ASSERT_NE(root, nullptr);
    const QImage image = qml.grab();
    ASSERT_FALSE(image.isNull());
    const double scale = image.width() / 200.0;
    const auto at = [&](int x, int y) { return brightness(image, int(x * scale), int(y * scale)); };

    // 205 degrees: the left edge a little above the middle, the arc's brightest part.
    const int lit = at(2, 55);
    // 0 degrees: the right edge's middle, only the faint border.
    const int dim = at(197, 100);
    EXPECT_GT(lit, 400);
    EXPECT_LT(dim, 300);
    EXPECT_GT(dim, 0);
}

TEST(IntelligenceSweepDrawing, theSweepShownAgainAfterRunningStartsItsTurnWithoutAWarning)
{
    // GIVEN a sweep that has run some frames into its turn and was then hidden
    QmlFixture qml;
    QQuickItem* root = qml.loadInline("import QtQuick\nimport Quenda.UI\n"
                                      "Rectangle { width: 120; height: 40; color: \"black\"\n"
                                      "  IntelligenceSweep { objectName: \"sweep\"; anchors.fill: parent } }");
    ASSERT_NE(root, nullptr);
    auto* sweep = root->findChild<QQuickItem*>(QStringLiteral("sweep"));
    ASSERT_NE(sweep, nullptr);
    auto* model = sweep->property("viewModel").value<QObject*>();
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(qml.runFrames(6));
    ASSERT_GT(model->property("phase").toDouble(), 0.0);
    // (hidden, its animation stops where it stood: no frame is drawn for it to wait on)
    sweep->setVisible(false);

    // WHEN it is shown again
    sweep->setVisible(true);
    ASSERT_TRUE(qml.runFrames(6));

    // THEN it turns again (and the fixture saw no binding loop or other warning)
    EXPECT_GT(model->property("phase").toDouble(), 0.0);
}

} // namespace

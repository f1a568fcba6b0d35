// The lens drawn by the scene graph's OpenGL renderer under Xvfb: the aurora's silent rings and
// full reach, and the glass disc's transparent outside and premultiplied colours.

#include "support/QmlFixture.h"

#include <Quenda2/onboarding/PresenterLensRenderer.h>

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQuickItemGrabResult>

#include <cmath>

using namespace quenda::onboarding;
using quenda::ui::test::QmlFixture;

namespace {

constexpr int width = 160;
constexpr int height = 120;

// On a display the scene graph draws through the RHI (Mesa's OpenGL under Xvfb), whatever the
// test environment asks of offscreen windows; that holds only before the first window.
bool drawOnTheRhiWhenOnADisplay()
{
    static const bool xcb = [] {
        const bool onDisplay = QGuiApplication::platformName() == QLatin1String("xcb");
        if (onDisplay) {
            QQuickWindow::setSceneGraphBackend(QStringLiteral("rhi"));
        }
        return onDisplay;
    }();
    return xcb;
}

struct LensWorld {
    bool onDisplay = drawOnTheRhiWhenOnADisplay();
    PresenterLensRenderer renderer;
    QmlFixture qml;
    QQuickItem* root = nullptr;

    explicit LensWorld(const char* type, const char* extra = "")
    {
        renderer.setContentsScale(1);
        renderer.setDrawableSize({width, height});
        qml.setInitialProperties({{"renderer", QVariant::fromValue(&renderer)}});
        root = qml.loadInline(QByteArray(R"(import QtQuick
import Quenda.Onboarding
Item {
    required property PresenterLensRenderer renderer
    width: 160; height: 120
    )") + type + R"( {
        objectName: "lens"
        anchors.fill: parent
        renderer: parent.renderer
        )" + extra + R"(
    }
})");
    }

    bool drawsOnTheGpu() const
    {
        return onDisplay && qml.window()->rendererInterface()->graphicsApi() != QSGRendererInterface::Software;
    }

    QImage grab()
    {
        QSharedPointer<QQuickItemGrabResult> result = qml.find("lens")->grabToImage();
        if (!result || !QmlFixture::waitFor(result.data(), &QQuickItemGrabResult::ready)) {
            return {};
        }
        return result->image().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
};

const char* auroraPass = R"(fragmentShader: "qrc:/quenda/onboarding/shaders/aurora.frag.qsb"; blending: false)";

// The farthest distance from the centre, along the horizontal and vertical axes, at which the
// image still has some coverage.
double reach(const QImage& image)
{
    const QPointF centre(image.width() / 2.0, image.height() / 2.0);
    double farthest = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 8) {
                farthest = std::max(farthest, std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y()));
            }
        }
    }
    return farthest;
}

void expectPremultiplied(const QImage& image)
{
    int over = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            const int a = qAlpha(p) + 1; // one step of rounding
            over += qRed(p) > a || qGreen(p) > a || qBlue(p) > a;
        }
    }
    EXPECT_EQ(over, 0);
}

} // namespace

TEST(PresenterLensQml, DrawingTheSilentAuroraShowsItsSmallRingsAboutTheCentre)
{
    LensWorld world("PresenterLensPass", auroraPass);
    ASSERT_NE(world.root, nullptr);
    if (!world.drawsOnTheGpu()) {
        GTEST_SKIP() << "the window draws with the software scene graph";
    }
    world.renderer.renderStill(0, 0, 0.015, 0, 0); // 0.015 counts as silence
    const QImage image = world.grab();
    ASSERT_EQ(image.size(), QSize(width, height));
    // The outer ring stands at 0.06 of the half height plus 1.26 points, with its ring width.
    const double outer = 60 * 0.06 + 1.26;
    EXPECT_GT(reach(image), outer - 1);
    EXPECT_LT(reach(image), outer + 3);
    // The four rings, within a point and a half of each other, each add the dim ring alpha 0.34:
    // together at most 1 - 0.66^4.
    const int y = height / 2;
    int strongest = 0;
    for (int x = width / 2; x < width / 2 + 8; ++x) {
        strongest = std::max(strongest, qAlpha(image.pixel(x, y)));
    }
    EXPECT_GT(strongest, 0.25 * 255);
    EXPECT_LT(strongest, (1 - std::pow(0.66, 4)) * 255 + 4);
    EXPECT_EQ(qAlpha(image.pixel(4, 4)), 0);
    expectPremultiplied(image);
}

TEST(PresenterLensQml, DrawingTheLowShellAtFullLevelReachesOutToItsReach)
{
    LensWorld world("PresenterLensPass", auroraPass);
    ASSERT_NE(world.root, nullptr);
    if (!world.drawsOnTheGpu()) {
        GTEST_SKIP() << "the window draws with the software scene graph";
    }
    world.renderer.renderStill(1, 0, 0, 0, 0);
    const QImage image = world.grab();
    ASSERT_FALSE(image.isNull());
    // 0.6 of the half height beyond the idle radius, give or take the boundary wave.
    const double full = 60 * 0.6 + 60 * 0.06 + 1.26;
    EXPECT_GT(reach(image), full * (1 - 0.22 * 0.86) - 1);
    EXPECT_LT(reach(image), full * (1 + 0.22 * 0.86) + 3);
    expectPremultiplied(image);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ASSERT_LE(qAlpha(image.pixel(x, y)), 0.96 * 255 + 1);
        }
    }
}

TEST(PresenterLensQml, DrawingTheGlassKeepsOutsideItsCircleTransparent)
{
    LensWorld world("PresenterLens");
    ASSERT_NE(world.root, nullptr);
    if (!world.drawsOnTheGpu()) {
        GTEST_SKIP() << "the window draws with the software scene graph";
    }
    world.renderer.renderStill(1, 0.8, 0.6, 0.9, 0.3);
    const QImage image = world.grab();
    ASSERT_EQ(image.size(), QSize(width, height));
    int insideCovered = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double r = std::hypot(x + 0.5 - width / 2.0, y + 0.5 - height / 2.0);
            if (r > height / 2.0 + 1.5) {
                ASSERT_EQ(image.pixel(x, y), 0u) << x << "," << y; // transparent black
            } else if (r < height / 2.0 - 4) {
                insideCovered += qAlpha(image.pixel(x, y)) > 0;
            }
        }
    }
    EXPECT_GT(insideCovered, 100); // the shells show through the glass
    expectPremultiplied(image);
}

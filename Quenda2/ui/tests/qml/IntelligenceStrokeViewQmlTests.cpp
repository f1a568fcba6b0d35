// The glowing outline on screen: a layer per pair around the outline, clicks passing through to
// what lies beneath, the fade out when hidden, nothing at all with reduced motion, and (under
// Xvfb with OpenGL, where the blur is drawn) colour on the outline and none inside it.
#include "support/QmlFixture.h"

#include <Quenda2/ui/GlowPalette.h>
#include <Quenda2/ui/IntelligenceStrokeView.h>
#include <Quenda2/ui/UiEnvironment.h>

#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <QImage>
#include <QQuickItem>
#include <QSignalSpy>

#include <memory>

namespace {

using quenda::ui::IntelligenceStrokeModel;
using quenda::ui::test::QmlFixture;
using namespace std::chrono_literals;

// A 200 x 120 button under a glowing outline inset by 30: the sign-in card's values.
const QByteArray strokeScene = R"(
import QtQuick
import Quenda.UI
Item {
    id: scene
    required property IntelligenceStrokeModel strokeModel
    property bool glowing: true
    property int clicks: 0
    width: 200
    height: 120
    MouseArea {
        objectName: "beneath"
        anchors.fill: parent
        onClicked: scene.clicks++
    }
    IntelligenceStrokeView {
        objectName: "glow"
        anchors.fill: parent
        anchors.margins: 30
        cornerRadius: 20
        lineWidths: [2, 4]
        blurs: [2, 8]
        updateInterval: 0.4
        animationDurations: [0.5, 0.6, 0.8, 1.0]
        shown: scene.glowing
        model: scene.strokeModel
    }
}
)";

// Repeater delegates are found in the visual tree, not among the root's objects.
QQuickItem* strokeItemNamed(QQuickItem* item, const QString& name)
{
    if (item->objectName() == name) {
        return item;
    }
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = strokeItemNamed(child, name)) {
            return found;
        }
    }
    return nullptr;
}

struct StrokeScene {
    explicit StrokeScene(bool reduceMotion = false)
    {
        qml->environment()->setReduceMotion(reduceMotion);
        qml->setInitialProperties({{"strokeModel", QVariant::fromValue(model.get())}});
        root = qml->loadInline(strokeScene);
        time.runUntilIdle();
    }
    // The view goes before its model, the model before the virtual time.
    ~StrokeScene()
    {
        root = nullptr;
        qml.reset();
        model.reset();
        time.runUntilIdle();
    }

    sk::VirtualTime time;
    std::unique_ptr<IntelligenceStrokeModel> model = std::make_unique<IntelligenceStrokeModel>(
        [] { return quenda::ui::IntelligenceStylePalette::shuffledDisplayP3(); }, time);
    std::unique_ptr<QmlFixture> qml = std::make_unique<QmlFixture>();
    QQuickItem* root = nullptr;
};

TEST(IntelligenceStrokeViewQmlTests, ShownItDrawsALayerPerPairAroundTheOutlineAndLetsClicksThrough)
{
    StrokeScene scene;
    ASSERT_NE(scene.root, nullptr);
    QQuickItem* glow = scene.qml->find<QQuickItem>("glow");
    ASSERT_NE(glow, nullptr);
    EXPECT_TRUE(glow->isVisible());
    EXPECT_TRUE(scene.model->showsGlow());
    EXPECT_EQ(scene.model->lineWidths(), (std::vector<double>{2, 4}));

    QQuickItem* thin = strokeItemNamed(glow, QStringLiteral("intelligenceStrokeLayer0"));
    QQuickItem* wide = strokeItemNamed(glow, QStringLiteral("intelligenceStrokeLayer1"));
    ASSERT_NE(thin, nullptr);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(strokeItemNamed(glow, QStringLiteral("intelligenceStrokeLayer2")), nullptr);
    // Each layer reaches past the outline by half its line and its blur.
    EXPECT_DOUBLE_EQ(wide->x(), -18);
    EXPECT_DOUBLE_EQ(wide->width(), 140 + 36);
    EXPECT_DOUBLE_EQ(thin->x(), -5);

    QSignalSpy replaced(scene.model.get(), &IntelligenceStrokeModel::stopsChanged);
    ASSERT_TRUE(scene.time.waitForPendingSleeps(1));
    scene.time.advance(800ms);
    EXPECT_EQ(replaced.size(), 2);

    scene.qml->click(glow);
    EXPECT_EQ(scene.root->property("clicks").toInt(), 1) << "the glow takes no clicks";

    QSignalSpy faded(glow, &QQuickItem::visibleChanged);
    scene.root->setProperty("glowing", false);
    EXPECT_FALSE(scene.model->showsGlow());
    ASSERT_TRUE(QmlFixture::waitFor(faded));
    EXPECT_FALSE(glow->isVisible());
    scene.time.advance(2s);
    EXPECT_EQ(replaced.size(), 2) << "hidden, it stops rearranging";
}

TEST(IntelligenceStrokeViewQmlTests, WithReducedMotionThereIsNoGlow)
{
    StrokeScene scene(true);
    ASSERT_NE(scene.root, nullptr);
    QQuickItem* glow = scene.qml->find<QQuickItem>("glow");
    ASSERT_NE(glow, nullptr);
    EXPECT_FALSE(glow->isVisible());
    EXPECT_FALSE(scene.model->showsGlow());
    EXPECT_EQ(scene.time.pendingSleepCount(), 0u);
}

int strokeDrawingDistance(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// Runs under Xvfb with Mesa's software OpenGL (the suite's name holds "Drawing"): the blurred path.
TEST(IntelligenceStrokeViewDrawingTests, TheGlowColoursTheOutlineAndLeavesTheInsideClear)
{
    StrokeScene scene;
    ASSERT_NE(scene.root, nullptr);
    const QImage image = scene.qml->grab();
    ASSERT_FALSE(image.isNull());
    const qreal scale = image.devicePixelRatio();
    auto at = [&](qreal x, qreal y) { return image.pixelColor(qRound(x * scale), qRound(y * scale)); };
    const QColor inside = at(100, 60);
    const QColor farOutside = at(2, 2);
    // The middle of the top edge of the outline (y = 30) glows; the middle of the card does not.
    const QColor edge = at(100, 30);
    EXPECT_GT(strokeDrawingDistance(edge, inside), 40)
        << edge.name().toStdString() << " " << inside.name().toStdString();
    EXPECT_LE(strokeDrawingDistance(inside, farOutside), 3) << inside.name().toStdString();
}

} // namespace

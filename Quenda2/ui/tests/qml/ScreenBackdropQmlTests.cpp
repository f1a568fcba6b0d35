/*
 * Checks the colours behind a screen. ScreenBackdrop holds two fills, a panel surface and a window
 * background, and the environment's panel chrome setting decides which one is visible; the helper
 * reads the colour of that one. The second test loads PanelSurfaceBackground alone and sets its
 * surface and scheme directly, so its greys are checked without the environment's setting.
 */
#include <Quenda2/ui/PanelSurfaceBackground.h>
#include <Quenda2/ui/ScreenBackdrop.h>
#include <Quenda2/ui/Theme.h>
#include <Quenda2/ui/UiEnvironment.h>

#include "support/QmlFixture.h"

#include <gtest/gtest.h>

#include <QQuickItem>

using namespace quenda::ui;
using quenda::ui::test::QmlFixture;

namespace {

const QByteArray screenBackdropScene = R"(
import QtQuick
import Quenda.UI
ScreenBackdrop {
    width: 320; height: 200
    Text { objectName: "screenContent"; text: "Dashboard"; color: Theme.textPrimary }
}
)";

// The fill the backdrop shows: the visible one of its two.
QColor screenBackdropFill(QmlFixture& qml)
{
    QQuickItem* panel = qml.find(QStringLiteral("screenPanelSurface"));
    if (panel->isVisible()) {
        return qml.find(QStringLiteral("panelSurfaceFill"))->property("color").value<QColor>();
    }
    return qml.find(QStringLiteral("screenWindowBackground"))->property("color").value<QColor>();
}

} // namespace

TEST(ScreenBackdropQmlTests, TheBackdropFollowsThePanelChromeOfTheWindow)
{
    // Starting from both values covers the switch in both directions: false goes from the window
    // background to grey 38, true from grey 38 to the window background.
    for (const bool panelChrome : {false, true}) {
        SCOPED_TRACE(panelChrome);
        QmlFixture qml;
        qml.environment()->setUsesPanelChrome(panelChrome);
        QQuickItem* root = qml.loadInline(screenBackdropScene);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(screenBackdropFill(qml), panelChrome ? QColor(38, 38, 38) : Theme::windowBackground());
        // The content lies over the backdrop, which fills the screen.
        QQuickItem* content = qml.find(QStringLiteral("screenContent"));
        EXPECT_TRUE(content->isVisible());
        // Both fills are measured whichever one is visible, since a hidden item keeps its
        // geometry.
        EXPECT_DOUBLE_EQ(qml.find(QStringLiteral("screenPanelSurface"))->width(), 320);
        EXPECT_DOUBLE_EQ(qml.find(QStringLiteral("screenWindowBackground"))->height(), 200);

        // A window that changes its chrome changes the backdrop.
        qml.environment()->setUsesPanelChrome(!panelChrome);
        // The colour is read right after the setter, so the change has to arrive without a turn of
        // the event loop.
        EXPECT_EQ(screenBackdropFill(qml), !panelChrome ? QColor(38, 38, 38) : Theme::windowBackground());
    }
}

TEST(ScreenBackdropQmlTests, APanelSurfaceShowsTheGreyOfItsKindAndScheme)
{
    // The names are pasted into the scene as enumerators, so they must exist in
    // PanelSurfaceBackgroundModel: "Settings" becomes "surface:
    // PanelSurfaceBackgroundModel.Settings".
    const struct {
        const char* surface;
        const char* scheme;
        QColor color;
    } cases[] = {
        {"Screen", "Dark", QColor(38, 38, 38)},
        {"Settings", "Dark", QColor(31, 31, 31)},
        {"Screen", "Light", QColor(237, 237, 237)},
        {"Settings", "Light", QColor(245, 245, 245)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.surface << " " << c.scheme);
        QmlFixture qml;
        const QByteArray scene = QByteArray("import QtQuick\nimport Quenda.UI\nPanelSurfaceBackground {\n"
                                            "  width: 100; height: 80\n  surface: PanelSurfaceBackgroundModel.")
                                 + c.surface + "\n  colorScheme: PanelSurfaceBackgroundModel." + c.scheme
                                 + "\n  Text { text: \"Pane\" }\n}\n";
        ASSERT_NE(qml.loadInline(scene), nullptr);
        QQuickItem* fill = qml.find(QStringLiteral("panelSurfaceFill"));
        EXPECT_EQ(fill->property("color").value<QColor>(), c.color);
        EXPECT_DOUBLE_EQ(fill->width(), 100);
    }
}

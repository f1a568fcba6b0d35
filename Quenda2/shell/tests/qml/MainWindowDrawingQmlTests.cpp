#include "support/QmlFixture.h"

#include <Quenda2/shell/MainWindow.h>
#include <Quenda2/shell/WindowSizingModel.h>
#include <Quenda2/ui/Theme.h>

#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQuickWindow>

#include <memory>

using quenda::shell::MainWindow;
using quenda::shell::WindowSizingModel;
using quenda::ui::test::QmlFixture;

// One real window on a display: the main window at the login size, drawn in the dark window
// background under its menu bar.
TEST(MainWindowDrawingTests, theLoginWindowIsDrawnDarkAtItsSize)
{
    MainWindow::reset();
    QmlFixture qml;
    QQmlComponent sceneModel(&qml.engine());
    sceneModel.setData("import QtQml\nQtObject { property int windowSizeClass: 0 }", QUrl("qrc:/quenda-test/Root.qml"));
    std::unique_ptr<QObject> rootScene(sceneModel.create());
    ASSERT_NE(rootScene, nullptr);
    QQmlComponent component(&qml.engine(), QUrl("qrc:/qt/qml/Quenda/Shell/MainWindow.qml"));
    // The scene is left empty: the window's own chrome is what is drawn.
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.createWithInitialProperties(
        {{"rootScene", QVariant::fromValue(rootScene.get())}, {"sceneSource", QUrl()}})));
    ASSERT_NE(window, nullptr) << component.errorString().toStdString();
    auto* sizing = window->property("sizing").value<WindowSizingModel*>();
    if (!sizing->hasWindow()) {
        ASSERT_TRUE(QmlFixture::waitFor(sizing, &WindowSizingModel::windowChanged));
    }
    const QImage image = window->grabWindow();
    ASSERT_FALSE(image.isNull());
    const double scale = window->devicePixelRatio();
    EXPECT_EQ(image.width(), qRound(340 * scale));
    EXPECT_EQ(image.height(), qRound((495 + sizing->chromeHeight()) * scale));
    const QColor background = quenda::ui::Theme::windowBackground();
    const QColor middle = image.pixelColor(image.width() / 2, image.height() / 2);
    EXPECT_NEAR(middle.red(), background.red(), 2);
    EXPECT_NEAR(middle.green(), background.green(), 2);
    EXPECT_NEAR(middle.blue(), background.blue(), 2);
    window.reset();
    rootScene.reset();
    MainWindow::reset();
}

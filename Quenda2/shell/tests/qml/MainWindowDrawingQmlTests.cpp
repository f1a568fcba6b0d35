#include "support/QmlFixture.h"

#include <Quenda2/shell/MainWindow.h>
#include <Quenda2/shell/SettingsWindowController.h>
#include <Quenda2/shell/WindowPlacement.h>
#include <Quenda2/shell/WindowSizingModel.h>
#include <Quenda2/ui/Theme.h>

#include <SystemKit/defaults/UserDefaults.h>

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QScreen>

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

namespace {

// The main window with an empty scene, adopted, and its Settings window opened from its menu.
struct SettingsOnADisplay {
    QmlFixture qml;
    std::unique_ptr<QObject> rootScene;
    std::unique_ptr<QQuickWindow> window;

    SettingsOnADisplay()
    {
        MainWindow::reset();
        QQmlComponent sceneModel(&qml.engine());
        sceneModel.setData("import QtQml\nQtObject { property int windowSizeClass: 0 }",
                           QUrl("qrc:/quenda-test/Root.qml"));
        rootScene.reset(sceneModel.create());
        QQmlComponent component(&qml.engine(), QUrl("qrc:/qt/qml/Quenda/Shell/MainWindow.qml"));
        window.reset(qobject_cast<QQuickWindow*>(component.createWithInitialProperties(
            {{"rootScene", QVariant::fromValue(rootScene.get())}, {"sceneSource", QUrl()}})));
        EXPECT_NE(window, nullptr) << component.errorString().toStdString();
    }
    ~SettingsOnADisplay()
    {
        window.reset();
        rootScene.reset();
        MainWindow::reset();
    }
    QWindow* openSettings() const
    {
        QMetaObject::invokeMethod(window->findChild<QObject*>("settingsAction"), "trigger");
        auto* settings = window->property("settingsWindow").value<quenda::shell::SettingsWindowController*>();
        return settings != nullptr ? settings->window() : nullptr;
    }
};

} // namespace

// The Settings window as a real window of the X server: it opens where the last run closed it,
// keeps the place it is closed at, and a kept place partly off the screen opens moved onto it.
TEST(MainWindowDrawingTests, theSettingsWindowOpensWhereItWasClosedWhollyOnTheScreen)
{
    namespace placement = quenda::shell::windowPlacement;
    const auto defaults = sk::UserDefaults::inMemory();
    placement::setStore(defaults.get());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // GIVEN a last run that closed the Settings window at its own place
    const QRect closedAt(screen.x() + 30, screen.y() + 40, 860, 580);
    defaults->setString(std::string(placement::settingsWindowFrameKey), placement::encoded(QRectF(closedAt)));
    {
        SettingsOnADisplay rig;
        // WHEN Settings is chosen THEN the window opens exactly there
        QWindow* settings = rig.openSettings();
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(settings->geometry(), closedAt);
        // WHEN it is moved and closed THEN its new place is kept for the next open
        const QRect moved(screen.x() + 200, screen.y() + 100, 870, 590);
        settings->setGeometry(moved);
        ASSERT_TRUE(QmlFixture::waitUntil([&] { return settings->geometry() == moved; }));
        settings->close();
        EXPECT_EQ(placement::keptFrame(placement::settingsWindowFrameKey), QRectF(moved));
    }
    {
        // GIVEN a kept place whose bottom lies below the screen
        defaults->setString(std::string(placement::settingsWindowFrameKey),
                            placement::encoded({double(screen.x() + 50), double(screen.bottom() - 300), 860, 580}));
        SettingsOnADisplay rig;
        // WHEN Settings is chosen THEN the window opens moved up onto the screen, its size kept
        QWindow* settings = rig.openSettings();
        ASSERT_NE(settings, nullptr);
        EXPECT_TRUE(screen.contains(settings->frameGeometry())) << settings->y() << " + " << settings->height();
        EXPECT_EQ(settings->geometry().size(), QSize(860, 580));
        EXPECT_EQ(settings->x(), screen.x() + 50);
    }
    placement::setStore(nullptr);
}

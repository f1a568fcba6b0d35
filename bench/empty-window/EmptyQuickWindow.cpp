// The start-up benchmark's floor: an empty Qt Quick window the size of the application's first
// window, started the way the application is (a Qt GUI application, a QML engine, the test driver
// connected before the window is made), so that it reports its first frame the same way.
#include <app/driver/TestDriver.h>

#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    auto driver =
        quenda::app::TestDriver::connect(quenda::app::TestDriver::socketArgument(QGuiApplication::arguments()));
    if (!driver) {
        return 1;
    }
    QQmlApplicationEngine engine;
    engine.loadData(R"(
import QtQuick
import QtQuick.Window

Window {
    width: 340
    height: 523
    visible: true
    color: "#1e1e1e"
}
)");
    if (engine.rootObjects().isEmpty()) {
        return 1;
    }
    driver->attach(engine);
    return QGuiApplication::exec();
}

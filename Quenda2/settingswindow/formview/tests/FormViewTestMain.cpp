#include <SystemKit/platform/AppIdentity.h>

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <NotificationWebEngine.h>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QStandardPaths>

namespace {

class DrainAfterEachTest : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { quenda::test::drainEvents(); }
};

} // namespace

int main(int argc, char** argv)
{
    sk::AppIdentity::install({"Velto!", "Quenda Tests", "QuendaTests", "QUENDA", ""});
    ::testing::InitGoogleTest(&argc, argv);
    // The form's persistent profile keeps its cookies under the test folders, not the user's.
    QStandardPaths::setTestModeEnabled(true);
    // The web engine shares the scene graph's OpenGL contexts: it starts before the application.
    quenda::initializeNotificationWebEngine();
    QGuiApplication app(argc, argv);
    // As the settings window does before it is made: the engine's libraries then stay loaded to
    // the end, where the leak check reads them.
    quenda::startNotificationWebEngine();
    {
        // Qt WebEngine 6.4 warns about three of its own value types when its QML module is first
        // registered; that happens here, before any test's fixture listens for warnings.
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQml\nimport QtWebEngine\nQtObject {}\n", QUrl());
        delete component.create();
    }
    ::testing::UnitTest::GetInstance()->listeners().Append(new DrainAfterEachTest);
    return RUN_ALL_TESTS();
}

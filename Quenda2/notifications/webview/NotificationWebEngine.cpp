#include "NotificationWebEngine.h"

#include "NotificationPageScheme.h"
#include "NotificationWebEngineModule.h"

#include <SystemKit/logging/Logger.h>
#include <SystemKit/platform/LoadableModule.h>

#include <QCoreApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtGlobal>

#include <string>

#include <unistd.h>

namespace quenda {

namespace {
bool notificationWebEngineStarted = false;

const NotificationWebEngineModule* openNotificationWebEngine()
{
    try {
        const auto entry = reinterpret_cast<NotificationWebEngineModuleEntry>(
            sk::platform::moduleEntry(notificationWebEngineModuleName, notificationWebEngineModuleEntry));
        const NotificationWebEngineModule* module = entry();
        module->registerScheme(NotificationPageScheme::scheme);
        return module;
    } catch (const sk::platform::ModuleLoadError& error) {
        static const sk::log::Logger logger("com.velto.Quenda2", "general");
        logger.error("the web engine is not available: ", sk::log::pub(std::string(error.what())));
        return nullptr;
    }
}
} // namespace

void initializeNotificationWebEngine()
{
    // The engine will not run as root with its sandbox, and the program does not turn the sandbox
    // off by itself: as root, pages show their texts unless the sandbox was turned off outside
    // (QTWEBENGINE_DISABLE_SANDBOX, as the tests' desktops do).
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) {
        return;
    }
    if (!notificationWebEngineStarted) {
        // What the engine asks of the program before the application object exists: one OpenGL
        // context that every window's shares with (the application makes it), and the scene graph
        // on OpenGL. The engine itself starts with the first page.
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        const auto api = QQuickWindow::graphicsApi();
        if (api != QSGRendererInterface::OpenGL) {
            QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        }
        notificationWebEngineStarted = true;
    }
}

bool isNotificationWebEngineInitialized()
{
    return notificationWebEngineStarted;
}

const NotificationWebEngineModule* notificationWebEngineModule()
{
    if (!notificationWebEngineStarted) {
        return nullptr;
    }
    static const NotificationWebEngineModule* const module = openNotificationWebEngine();
    return module;
}

bool startNotificationWebEngine()
{
    return notificationWebEngineModule() != nullptr;
}

} // namespace quenda

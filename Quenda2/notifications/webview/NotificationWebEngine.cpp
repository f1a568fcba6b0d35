#include "NotificationWebEngine.h"

#include "NotificationPageScheme.h"

#include <QtGlobal>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <unistd.h>

namespace quenda {

namespace {
bool notificationWebEngineStarted = false;
}

void initializeNotificationWebEngine()
{
    // The engine will not run as root with its sandbox, and the program does not turn the sandbox
    // off by itself: as root, pages show their texts unless the sandbox was turned off outside
    // (QTWEBENGINE_DISABLE_SANDBOX, as the tests' desktops do).
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) {
        return;
    }
    if (!notificationWebEngineStarted) {
        NotificationPageScheme::registerScheme();
        QtWebEngineQuick::initialize();
        notificationWebEngineStarted = true;
    }
}

bool isNotificationWebEngineInitialized()
{
    return notificationWebEngineStarted;
}

} // namespace quenda

#include "NotificationWebEngine.h"

#include <QtWebEngineQuick/qtwebenginequickglobal.h>

namespace quenda {

namespace {
bool notificationWebEngineStarted = false;
}

void initializeNotificationWebEngine()
{
    if (!notificationWebEngineStarted) {
        QtWebEngineQuick::initialize();
        notificationWebEngineStarted = true;
    }
}

bool isNotificationWebEngineInitialized()
{
    return notificationWebEngineStarted;
}

} // namespace quenda

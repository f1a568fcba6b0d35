#include "NotificationWebEngine.h"

#include "NotificationPageScheme.h"

#include <QtWebEngineQuick/qtwebenginequickglobal.h>

namespace quenda {

namespace {
bool notificationWebEngineStarted = false;
}

void initializeNotificationWebEngine()
{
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

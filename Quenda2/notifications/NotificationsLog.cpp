/*
 * Builds the logger at the first call and returns that same object afterwards.
 */
#include <Quenda2/notifications/NotificationsLog.h>

namespace quenda {

const sk::log::Logger& notificationsNetworkLogger()
{
    static const sk::log::Logger logger("com.velto.Quenda2", "network");
    return logger;
}

} // namespace quenda

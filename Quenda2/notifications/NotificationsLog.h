#pragma once

#include <SystemKit/logging/Logger.h>

namespace quenda {

// The notification code's logger: subsystem "com.velto.Quenda2", category "network"; its lines
// begin "notifications: ".
const sk::log::Logger& notificationsNetworkLogger();

} // namespace quenda

#pragma once

#include <SystemKit/logging/Logger.h>

namespace quenda::account {

// The account manager's lines (category "general") and the backend gateway's (category
// "network"), both under the application's subsystem.
inline const sk::log::Logger& managerLog()
{
    static const sk::log::Logger logger("com.velto.Quenda2", "general");
    return logger;
}

inline const sk::log::Logger& backendLog()
{
    static const sk::log::Logger logger("com.velto.Quenda2", "network");
    return logger;
}

} // namespace quenda::account

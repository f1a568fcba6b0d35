#pragma once

#include <SystemKit/logging/Logger.h>

namespace sk {

// SystemKit's own loggers, one per area, made on first use.
inline const log::Logger& concurrencyLogger()
{
    static const log::Logger logger("com.velto.SystemKit", "concurrency");
    return logger;
}

inline const log::Logger& contractLogger()
{
    static const log::Logger logger("com.velto.SystemKit", "contract");
    return logger;
}

inline const log::Logger& defaultsLogger()
{
    static const log::Logger logger("com.velto.SystemKit", "defaults");
    return logger;
}

} // namespace sk

/*
 * Hands out one logger per category, each a function-local static built on first call, thread-safe
 * under C++ rules, and returned by reference thereafter.
 */
#include <Quenda2/automation/AutomationLogger.h>

namespace quenda {

const sk::log::Logger& automationLogger()
{
    static const sk::log::Logger logger("com.velto.Quenda2", "automation");
    return logger;
}

const sk::log::Logger& ptslCategoryLogger()
{
    static const sk::log::Logger logger("com.velto.Quenda2", "ptsl");
    return logger;
}

const sk::log::Logger& generalLogger()
{
    static const sk::log::Logger logger("com.velto.Quenda2", "general");
    return logger;
}

} // namespace quenda

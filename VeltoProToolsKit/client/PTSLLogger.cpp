/*
 * Holds the logger in a function-local static, which C++ initialises once even when first calls
 * coincide.
 */
#include <VeltoProToolsKit/client/PTSLLogger.h>

namespace ptk {

const sk::log::Logger& ptslLogger()
{
    static const sk::log::Logger logger("com.velto.VeltoProToolsKit", "ptsl");
    return logger;
}

} // namespace ptk

/*
 * Keeps one logger in a function-local static, which C++ constructs once even when threads race to
 * the first call.
 */
#include <Quenda2/platform/AudioLog.h>

namespace quenda {

const sk::log::Logger& audioLogger()
{
    static const sk::log::Logger logger("com.velto.Quenda2", "audio");
    return logger;
}

} // namespace quenda

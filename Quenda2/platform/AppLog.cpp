/*
 * Hands out one shared logger per category. Those built by made() are never deleted, so code that
 * runs while the process exits can still log through them.
 */
#include <Quenda2/platform/AppLog.h>

#include <Quenda2/platform/AudioLog.h>

#include <string>

namespace quenda::AppLog {

namespace {

const sk::log::Logger& made(const char* category)
{
    // One per category for the life of the process.
    return *new sk::log::Logger(std::string(subsystem), category);
}

} // namespace

const sk::log::Logger& general()
{
    static const sk::log::Logger& logger = made("general");
    return logger;
}

const sk::log::Logger& ptsl()
{
    static const sk::log::Logger& logger = made("ptsl");
    return logger;
}

const sk::log::Logger& automation()
{
    static const sk::log::Logger& logger = made("automation");
    return logger;
}

// Forwards to audioLogger(), so callers of either function share one logger.
const sk::log::Logger& audio()
{
    return audioLogger();
}

const sk::log::Logger& network()
{
    static const sk::log::Logger& logger = made("network");
    return logger;
}

const sk::log::Signposter& signposter()
{
    // Calling audio() here makes the audio logger first if nothing has used it yet.
    static const sk::log::Signposter& instance = *new sk::log::Signposter(audio());
    return instance;
}

} // namespace quenda::AppLog

#pragma once

#include <SystemKit/logging/Logger.h>
#include <SystemKit/logging/Signposter.h>

#include <string_view>

// The program's loggers, all of the subsystem "com.velto.Quenda2", each made on first use and
// usable from any thread.
namespace quenda::AppLog {

inline constexpr std::string_view subsystem = "com.velto.Quenda2";

const sk::log::Logger& general();    // start-up, screens, settings and the platform services
const sk::log::Logger& ptsl();       // session management and the PTSL client's set-up
const sk::log::Logger& automation(); // Accessibility and the Pro Tools automation
const sk::log::Logger& audio();      // recognition, audio analysis, print preview
const sk::log::Logger& network();    // account and in-app notification traffic

// Intervals of the recognition engine, on the audio logger.
const sk::log::Signposter& signposter();

} // namespace quenda::AppLog

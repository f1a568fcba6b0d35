#pragma once

#include <SystemKit/logging/Logger.h>

namespace quenda {

// The program's "audio" log category (subsystem "com.velto.Quenda2"), made on first use: where
// the audio utilities report what they did to the audio.
const sk::log::Logger& audioLogger();

} // namespace quenda

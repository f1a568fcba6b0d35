#pragma once

#include <SystemKit/logging/Logger.h>

namespace ptk {

// The PTSL library's one logger (the transport's lines included), made on first use.
const sk::log::Logger& ptslLogger();

} // namespace ptk

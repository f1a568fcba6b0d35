#pragma once

#include <SystemKit/logging/Logger.h>

namespace quenda {

// The automation's logger (subsystem "com.velto.Quenda2", category "automation"), made on first
// use. Every line begins with the name of the operation that writes it and ": ".
const sk::log::Logger& automationLogger();

// The same subsystem's "ptsl" category, where the host tracker reports the PTSL clients it re-arms.
const sk::log::Logger& ptslCategoryLogger();
// The program's "general" category (the stores, among others).
const sk::log::Logger& generalLogger();

} // namespace quenda

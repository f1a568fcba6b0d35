#pragma once

#include <SystemKit/platform/AppIdentity.h>

namespace quenda {

// The application's identity: organisation "Velto!", application "Quenda 2", defaults domain
// "Quenda2", log variables QUENDA_LOG_LEVEL and QUENDA_LOG_STDERR, bundle identifier "com.velto-ai.quenda2". The application's main()
// installs it before anything else: sk::AppIdentity::install(quenda::applicationIdentity()).
sk::AppIdentity applicationIdentity();

} // namespace quenda

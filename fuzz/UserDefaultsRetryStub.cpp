// The fuzzers read stored values and never write them back: the store's wait before a write is
// tried again, a coroutine that clang 14 cannot compile with coverage instrumentation, is left out
// of this build and does nothing here.

#include <SystemKit/defaults/UserDefaults.h>

void sk::UserDefaults::startRetry(std::chrono::seconds) {}

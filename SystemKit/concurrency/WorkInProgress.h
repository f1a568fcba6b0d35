#pragma once

#include <cstddef>

// Work handed to another thread whose end a test's virtual time waits for before it moves time
// on, as real time would pass while the work ran. Counted from the hand-over until its result is
// on its way back to the main thread. Callable from any thread.
namespace sk::workInProgress {

void begin();
// When the last one ends, the main event loop is woken.
void end();
std::size_t count();

} // namespace sk::workInProgress

#pragma once

// Hands memory the program has freed back to the system. The allocator keeps what is freed for the
// next allocation, in one arena per thread that allocated; after a large release (an editor cleared
// of hundreds of tracks) that stays resident for the rest of the run unless given back.

namespace sk {

// Any thread; walks every arena, so call it after a large release, not after every free.
void returnFreedMemoryToSystem();

} // namespace sk

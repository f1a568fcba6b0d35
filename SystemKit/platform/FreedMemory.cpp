#include <SystemKit/platform/FreedMemory.h>

#include <malloc.h>

namespace sk {

void returnFreedMemoryToSystem()
{
    // Also the free pages inside each arena, not only its top.
    ::malloc_trim(0);
}

} // namespace sk

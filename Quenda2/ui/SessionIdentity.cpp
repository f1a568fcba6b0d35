/*
 * Matches sessions by path alone; an absent or empty path matches nothing, not even another absent
 * one.
 */
#include <Quenda2/ui/SessionIdentity.h>

#include <Quenda2/queue/QueueSessionSwitch.h>

namespace quenda::ui {

bool isSameSessionFile(const ptk::SessionInfo& a, const ptk::SessionInfo& b)
{
    if (!a.path || !b.path || a.path->empty() || b.path->empty()) {
        return false;
    }
    return quenda::isSameSessionFile(*a.path, *b.path);
}

} // namespace quenda::ui

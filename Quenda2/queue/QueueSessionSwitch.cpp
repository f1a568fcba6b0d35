/*
 * Decides whether a job may make Pro Tools close the open session without asking, and words the
 * question if not. requiresPrompt is asked before a job runs, openedByQueue after it; a target the
 * latter confirms is what the runner passes back later as lastOpenedByQueue.
 */
#include <Quenda2/queue/QueueSessionSwitch.h>

namespace quenda {

namespace fs = std::filesystem;

namespace {

// A path that names a file: present and not empty.
const fs::path* named(const std::optional<fs::path>& path)
{
    // Points into the caller's optional, so it must not outlive it.
    return path && !path->empty() ? &*path : nullptr;
}

} // namespace

std::string QueueSessionSwitch::prompt() const
{
    return "The next job " + verb + " “" + opening + "”. Pro Tools will save and close “" + closing + "” to open it.";
}

bool QueueSessionSwitch::requiresPrompt(const std::optional<fs::path>& target, const std::optional<fs::path>& open,
                                        const std::optional<fs::path>& lastOpenedByQueue)
{
    const fs::path* job = named(target);
    const fs::path* current = named(open);
    if (job == nullptr || current == nullptr) {
        return false;
    }
    if (isSameSessionFile(*job, *current)) {
        return false;
    }
    const fs::path* queueOpened = named(lastOpenedByQueue);
    // With nothing remembered, the open session counts as the user's.
    if (queueOpened == nullptr) {
        return true;
    }
    return !isSameSessionFile(*queueOpened, *current);
}

bool QueueSessionSwitch::openedByQueue(const fs::path& target, const std::optional<fs::path>& before,
                                       const std::optional<fs::path>& now)
{
    const fs::path* after = named(now);
    if (after == nullptr || target.empty() || !isSameSessionFile(*after, target)) {
        return false;
    }
    // Finding the session already open earns no credit, so lastOpenedByQueue stays as it was.
    const fs::path* earlier = named(before);
    if (earlier == nullptr) {
        return true;
    }
    return !isSameSessionFile(*earlier, target);
}

} // namespace quenda

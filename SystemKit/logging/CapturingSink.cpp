/*
 * Collects log entries in memory under a mutex and hands them out as copies, so a list already
 * taken stays the same while threads go on logging. ScopedCapture registers such a sink when made
 * and removes it when destroyed, which ties the capture to a scope.
 */
#include <SystemKit/logging/Logger.h>

#include <mutex>

namespace sk::log {

struct CapturingSink::State {
    mutable std::mutex mutex;
    std::vector<Entry> entries;
};

std::shared_ptr<CapturingSink::State> CapturingSink::makeState()
{
    return std::make_shared<State>();
}

void CapturingSink::write(const Entry& entry)
{
    std::lock_guard lock(state_->mutex);
    state_->entries.push_back(entry);
}

std::vector<Entry> CapturingSink::entries() const
{
    std::lock_guard lock(state_->mutex);
    return state_->entries;
}

std::vector<std::string> CapturingSink::lines(std::string_view subsystem, std::string_view category) const
{
    std::lock_guard lock(state_->mutex);
    std::vector<std::string> out;
    for (const Entry& entry : state_->entries) {
        // An empty filter matches everything, and both must match: a subsystem with an empty
        // category gives that subsystem's lines of all categories.
        if ((subsystem.empty() || entry.subsystem == subsystem) && (category.empty() || entry.category == category)) {
            out.push_back(entry.message(false));
        }
    }
    return out;
}

void CapturingSink::clear()
{
    std::lock_guard lock(state_->mutex);
    state_->entries.clear();
}

ScopedCapture::ScopedCapture() : sink_(std::make_shared<CapturingSink>())
{
    addSink(sink_);
}

ScopedCapture::~ScopedCapture()
{
    removeSink(sink_);
}

} // namespace sk::log

#include <SystemKit/logging/LogStore.h>

#include <algorithm>
#include <deque>
#include <mutex>
#include <utility>

namespace sk::log {

namespace {

// Subsystem and category names, kept once each: the logging thread compares a few short
// strings instead of copying them into every stored entry.
struct Source {
    std::string subsystem;
    std::string category;
};

struct Record {
    Date time;
    Level level;
    std::uint32_t source;
    std::string message;
};

} // namespace

struct LogStore::Impl {
    explicit Impl(std::size_t cap) : capacity(std::max<std::size_t>(cap, 1)) {}

    std::uint32_t sourceIndex(const std::string& subsystem, const std::string& category)
    {
        if (last < sources.size() && sources[last].subsystem == subsystem && sources[last].category == category) {
            return last;
        }
        for (std::uint32_t i = 0; i < sources.size(); ++i) {
            if (sources[i].subsystem == subsystem && sources[i].category == category) {
                last = i;
                return i;
            }
        }
        sources.push_back({subsystem, category});
        last = static_cast<std::uint32_t>(sources.size() - 1);
        return last;
    }

    const std::size_t capacity;
    mutable std::mutex mutex;
    std::deque<Record> records;
    std::vector<Source> sources;
    std::uint32_t last = 0;
    Date newest{-1e300};
};

LogStore::LogStore(std::size_t capacity) : impl_(std::make_unique<Impl>(capacity)) {}

LogStore::~LogStore() = default;

const std::shared_ptr<LogStore>& LogStore::shared()
{
    // Never destroyed: threads may log while the process exits.
    static const auto* instance = [] {
        auto* store = new std::shared_ptr<LogStore>(std::make_shared<LogStore>());
        addSink(*store);
        return store;
    }();
    return *instance;
}

void LogStore::write(const Entry& entry)
{
    std::string message = entry.message(true);
    std::lock_guard lock(impl_->mutex);
    const Date time = std::max(entry.time, impl_->newest);
    impl_->newest = time;
    const std::uint32_t source = impl_->sourceIndex(entry.subsystem, entry.category);
    if (impl_->records.size() == impl_->capacity) {
        impl_->records.pop_front();
    }
    impl_->records.push_back({time, entry.level, source, std::move(message)});
}

std::vector<LogStore::StoredEntry> LogStore::entriesSince(Date from) const
{
    std::lock_guard lock(impl_->mutex);
    const auto first = std::lower_bound(impl_->records.begin(), impl_->records.end(), from,
                                        [](const Record& r, Date d) { return r.time < d; });
    std::vector<StoredEntry> out;
    out.reserve(static_cast<std::size_t>(impl_->records.end() - first));
    for (auto it = first; it != impl_->records.end(); ++it) {
        const Source& source = impl_->sources[it->source];
        out.push_back({it->time, it->level, source.subsystem, source.category, it->message});
    }
    return out;
}

std::size_t LogStore::size() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->records.size();
}

void LogStore::clear()
{
    std::lock_guard lock(impl_->mutex);
    impl_->records.clear();
}

} // namespace sk::log

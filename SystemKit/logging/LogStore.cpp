#include <SystemKit/logging/LogStore.h>

#include <algorithm>
#include <mutex>
#include <string_view>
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
    Level level = Level::notice;
    std::uint32_t source = 0;
    std::string message;
};

// The message of an entry, private values redacted, written over `out` (whose buffer is kept).
void composeInto(std::string& out, const Entry& entry)
{
    if (out.capacity() > 4096) {
        std::string().swap(out); // a long line's buffer is not kept for the short ones after it
    }
    out.clear();
    for (const Piece& part : entry.pieces) {
        out += part.isPrivate ? std::string_view("<private>") : std::string_view(part.text);
    }
}

} // namespace

// The records are a ring: it grows up to the capacity, and then each new record takes the slot
// (and the message buffer) of the oldest.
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

    // The record `i` places after the oldest.
    const Record& at(std::size_t i) const { return ring[(oldest + i) % ring.size()]; }

    Record& nextSlot()
    {
        if (ring.size() < capacity) {
            if (ring.size() == ring.capacity()) {
                ring.reserve(std::min(capacity, std::max<std::size_t>(64, ring.size() * 2)));
            }
            return ring.emplace_back();
        }
        Record& slot = ring[oldest];
        oldest = (oldest + 1) % ring.size();
        return slot;
    }

    const std::size_t capacity;
    mutable std::mutex mutex;
    std::vector<Record> ring;
    std::size_t oldest = 0; // index in `ring` of the oldest record once it is full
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
    std::lock_guard lock(impl_->mutex);
    const Date time = std::max(entry.time, impl_->newest);
    impl_->newest = time;
    const std::uint32_t source = impl_->sourceIndex(entry.subsystem, entry.category);
    Record& record = impl_->nextSlot();
    record.time = time;
    record.level = entry.level;
    record.source = source;
    composeInto(record.message, entry);
}

std::vector<LogStore::StoredEntry> LogStore::entriesSince(Date from) const
{
    std::lock_guard lock(impl_->mutex);
    // The first record stamped at or after `from`: times never go backwards in the ring's order.
    std::size_t low = 0;
    std::size_t high = impl_->ring.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (impl_->at(middle).time < from) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    std::vector<StoredEntry> out;
    out.reserve(impl_->ring.size() - low);
    for (std::size_t i = low; i < impl_->ring.size(); ++i) {
        const Record& record = impl_->at(i);
        const Source& source = impl_->sources[record.source];
        out.push_back({record.time, record.level, source.subsystem, source.category, record.message});
    }
    return out;
}

std::size_t LogStore::size() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->ring.size();
}

void LogStore::clear()
{
    std::lock_guard lock(impl_->mutex);
    impl_->ring.clear();
    impl_->ring.shrink_to_fit();
    impl_->oldest = 0;
}

} // namespace sk::log

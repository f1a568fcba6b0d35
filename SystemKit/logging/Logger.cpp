#include <SystemKit/logging/Logger.h>

#include <SystemKit/logging/ConsoleSink.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>

namespace sk::log {

namespace {

using SinkList = std::vector<std::shared_ptr<Sink>>;

// Writers take a snapshot of the list and write outside the lock, so a slow sink never
// holds up addSink/removeSink and a sink may log from inside write() without deadlock.
class Registry {
public:
    Registry()
    {
        if (auto console = ConsoleSink::stderrFromEnvironment()) {
            add(std::move(console));
        }
    }

    void add(std::shared_ptr<Sink> sink)
    {
        std::lock_guard lock(mutex_);
        if (std::find(sinks_->begin(), sinks_->end(), sink) != sinks_->end()) {
            return;
        }
        auto next = std::make_shared<SinkList>(*sinks_);
        next->push_back(std::move(sink));
        publish(std::move(next));
    }

    void remove(const std::shared_ptr<Sink>& sink)
    {
        std::lock_guard lock(mutex_);
        auto next = std::make_shared<SinkList>(*sinks_);
        next->erase(std::remove(next->begin(), next->end(), sink), next->end());
        publish(std::move(next));
    }

    std::shared_ptr<const SinkList> snapshot() const
    {
        std::lock_guard lock(mutex_);
        return sinks_;
    }

    bool isEnabled(Level level) const { return static_cast<int>(level) >= lowest_.load(std::memory_order_relaxed); }

private:
    void publish(std::shared_ptr<const SinkList> next)
    {
        int lowest = static_cast<int>(Level::fault) + 1;
        for (const auto& sink : *next) {
            lowest = std::min(lowest, static_cast<int>(sink->minimumLevel()));
        }
        sinks_ = std::move(next);
        lowest_.store(lowest, std::memory_order_relaxed);
    }

    mutable std::mutex mutex_;
    std::shared_ptr<const SinkList> sinks_ = std::make_shared<SinkList>();
    std::atomic<int> lowest_{static_cast<int>(Level::fault) + 1};
};

// Never destroyed: threads and static destructors may log while the process exits.
Registry& registry()
{
    static Registry* instance = new Registry();
    return *instance;
}

} // namespace

const char* levelName(Level level)
{
    switch (level) {
    case Level::debug:
        return "debug";
    case Level::info:
        return "info";
    case Level::notice:
        return "notice";
    case Level::error:
        return "error";
    case Level::fault:
        return "fault";
    }
    return "notice";
}

std::optional<Level> levelNamed(std::string_view name)
{
    const std::string lower = text::lowercased(name);
    for (Level level : {Level::debug, Level::info, Level::notice, Level::error, Level::fault}) {
        if (lower == levelName(level)) {
            return level;
        }
    }
    return std::nullopt;
}

std::string Entry::message(bool redactPrivate) const
{
    std::size_t length = 0;
    for (const Piece& part : pieces) {
        length += part.isPrivate && redactPrivate ? std::string_view("<private>").size() : part.text.size();
    }
    std::string out;
    out.reserve(length);
    for (const Piece& piece : pieces) {
        out += piece.isPrivate && redactPrivate ? std::string_view("<private>") : std::string_view(piece.text);
    }
    return out;
}

void addSink(std::shared_ptr<Sink> sink)
{
    if (sink) {
        registry().add(std::move(sink));
    }
}

void removeSink(const std::shared_ptr<Sink>& sink)
{
    registry().remove(sink);
}

bool isEnabled(Level level)
{
    return registry().isEnabled(level);
}

Logger::Logger(std::string subsystem, std::string category)
    : subsystem_(std::move(subsystem))
    , category_(std::move(category))
{
}

namespace {

void dispatch(const SinkList& sinks, const Entry& entry)
{
    for (const auto& sink : sinks) {
        try {
            sink->write(entry);
        } catch (...) {
            // Logging never throws into the code that logs.
        }
    }
}

// Each thread fills one entry again and again: its strings keep their buffers, so a line costs
// no allocation once the thread has logged a few. A sink that logs from inside write() gets an
// entry of its own, and so does a thread that logs after its thread-local objects have gone.
thread_local bool reusableEntryGone = false;

struct ReusableEntry {
    Entry entry;
    bool inUse = false;
    ~ReusableEntry() { reusableEntryGone = true; }
};

thread_local ReusableEntry reusableEntry;

// Beyond these the buffers are given back rather than kept for the next line.
constexpr std::size_t keptParts = 32;
constexpr std::size_t keptTextCapacity = 1024;

template <class Views>
void fill(Entry& entry, Level level, const std::string& subsystem, const std::string& category, const Views& parts)
{
    entry.time = Date::fromSystemTime(std::chrono::system_clock::now());
    entry.level = level;
    entry.subsystem.assign(subsystem);
    entry.category.assign(category);
    entry.pieces.resize(parts.size());
    auto target = entry.pieces.begin();
    for (const auto& part : parts) {
        target->text.assign(part.text);
        target->isPrivate = part.isPrivate;
        ++target;
    }
}

void trim(Entry& entry)
{
    if (entry.pieces.size() > keptParts) {
        entry.pieces.resize(keptParts);
        entry.pieces.shrink_to_fit();
    }
    for (Piece& part : entry.pieces) {
        if (part.text.capacity() > keptTextCapacity) {
            std::string().swap(part.text);
        } else {
            part.text.clear(); // the buffer stays, the text does not
        }
    }
}

} // namespace

void Logger::writeViews(Level level, std::initializer_list<PartView> parts) const
{
    const auto sinks = registry().snapshot();
    if (sinks->empty()) {
        return;
    }
    if (reusableEntryGone || reusableEntry.inUse) {
        Entry entry;
        fill(entry, level, subsystem_, category_, parts);
        dispatch(*sinks, entry);
        return;
    }
    ReusableEntry& reusable = reusableEntry;
    struct Release {
        ReusableEntry& held;
        ~Release()
        {
            trim(held.entry);
            held.inUse = false;
        }
    };
    reusable.inUse = true;
    const Release release{reusable};
    fill(reusable.entry, level, subsystem_, category_, parts);
    dispatch(*sinks, reusable.entry);
}

void Logger::write(Level level, std::vector<Piece> pieces) const
{
    const auto sinks = registry().snapshot();
    if (sinks->empty()) {
        return;
    }
    const Entry entry{Date::fromSystemTime(std::chrono::system_clock::now()), level, subsystem_, category_,
                      std::move(pieces)};
    dispatch(*sinks, entry);
}

} // namespace sk::log

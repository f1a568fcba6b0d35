#pragma once

#include <SystemKit/logging/Logger.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace sk::log {

// The program's own entries as the platform's log store would give them back: a bounded,
// in-process copy that the daily log files are drained from. Writing costs the logging thread
// a short lock, in which the message is composed into the buffer of the slot it takes; once the
// store is full each new entry takes the oldest one's slot.
class LogStore : public Sink {
public:
    struct StoredEntry {
        Date time;
        Level level = Level::notice;
        std::string subsystem;
        std::string category;
        std::string message; // composed, private values redacted
    };

    static constexpr std::size_t defaultCapacity = 50'000;

    explicit LogStore(std::size_t capacity = defaultCapacity);
    ~LogStore() override;

    // The process-wide store, added to the logger's sinks on first use.
    static const std::shared_ptr<LogStore>& shared();

    void write(const Entry& entry) override;

    // Entries stamped at or after `from`, in the order they were logged. Times never go
    // backwards in the store: an entry that raced a later one takes that one's time.
    std::vector<StoredEntry> entriesSince(Date from) const;
    std::size_t size() const;
    void clear();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace sk::log

#pragma once

#include <SystemKit/logging/Logger.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace sk::log {

// Marks timed intervals on a logger's category, as a pair of debug records:
//   "signpost begin: Inference #7" ... "signpost end: Inference #7"
// The number pairs a begin with its end and is unique within the process, so intervals that
// overlap on different threads can be told apart in a log file.
class Signposter {
public:
    explicit Signposter(const Logger& logger) : logger_(logger) {}

    // Ends when `end()` is called or, at the latest, when it goes out of scope (an early
    // return or a throw ends it too).
    class Interval {
    public:
        Interval(Interval&& other) noexcept;
        Interval& operator=(Interval&&) = delete;
        Interval(const Interval&) = delete;
        Interval& operator=(const Interval&) = delete;
        ~Interval() { end(); }

        void end();

    private:
        friend class Signposter;
        Interval(const Logger& logger, std::string name, std::uint64_t id);

        const Logger* logger_;
        std::string name_;
        std::uint64_t id_;
        bool open_ = true;
    };

    [[nodiscard]] Interval beginInterval(std::string_view name) const;

private:
    const Logger& logger_;
};

} // namespace sk::log

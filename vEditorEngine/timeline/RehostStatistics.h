#pragma once

// How often and how long the canvas rebuilt its hosted lanes and gutter: a window opens at the
// first rebuild and closes, with one "rehost-perf" line, at the first rebuild a second or more
// later. Nothing is written while nothing is rebuilt.

#include <cstdint>
#include <optional>
#include <string>

namespace ve {

class RehostStatistics {
public:
    // `now` and `duration` in seconds; returns the line written, if this closed a window.
    std::optional<std::string> record(bool lanes, bool gutter, double duration, double now);

private:
    double windowStart_ = 0;
    std::int64_t count_ = 0;
    std::int64_t lanesCount_ = 0;
    std::int64_t gutterCount_ = 0;
    double total_ = 0;
    double max_ = 0;
    bool open_ = false;
};

} // namespace ve

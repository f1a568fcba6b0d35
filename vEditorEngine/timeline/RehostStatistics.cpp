/*
 * Running totals of rebuild timings are gathered per window, then logged, returned as text and
 * reset by assigning a fresh object.
 */
#include <vEditorEngine/timeline/RehostStatistics.h>

#include <SystemKit/logging/Logger.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace ve {

std::optional<std::string> RehostStatistics::record(bool lanes, bool gutter, double duration, double now)
{
    if (!open_) {
        open_ = true;
        windowStart_ = now;
    }
    ++count_;
    lanesCount_ += lanes ? 1 : 0;
    gutterCount_ += gutter ? 1 : 0;
    total_ += duration;
    max_ = std::max(max_, duration);
    const double length = now - windowStart_;
    // The call that opens a window has length 0 and returns nothing. The closing call is counted
    // too: records at 10.0, 10.4 and 11.2 report 3x/1.20s.
    if (!(length >= 1)) {
        return std::nullopt;
    }
    char line[256];
    std::snprintf(line, sizeof line, "rehost: %" PRId64 "x/%.2fs (lanes %" PRId64 ", gutter %" PRId64 ") avg %.2fms max %.2fms",
                  count_, length, lanesCount_, gutterCount_, total_ * 1000 / static_cast<double>(count_), max_ * 1000);
    static const sk::log::Logger logger("vEditorEngine", "rehost-perf");
    logger.info(sk::log::pub(std::string(line)));
    *this = RehostStatistics();
    return std::string(line);
}

} // namespace ve

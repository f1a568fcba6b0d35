/*
 * Orders, tests and limits half-open spans of time, so that touching ranges share no instant.
 */
#include <vEditorEngine/document/TimeRange.h>

#include <algorithm>

namespace ve {

TimeRange::TimeRange(double a, double b) : start(std::min(a, b)), end(std::max(a, b)) {}

bool TimeRange::contains(double t) const
{
    return start <= t && t < end;
}

bool TimeRange::isEmpty() const
{
    return start >= end;
}

TimeRange TimeRange::clamped(const TimeRange& bounds) const
{
    const auto clamp = [&](double t) { return std::min(std::max(t, bounds.start), bounds.end); };
    // A range wholly outside collapses onto the nearer bound: 1–2 clamped to 5–8 becomes 5–5,
    // which isEmpty().
    return TimeRange(clamp(start), clamp(end));
}

} // namespace ve

#pragma once

// A span of the timeline in seconds: the range selection, the loop range, any other span.

namespace ve {

struct TimeRange {
    double start = 0;
    double end = 0; // exclusive in contains()

    TimeRange() = default;
    // Ordered: start is the smaller of the two times, end the larger.
    TimeRange(double a, double b);

    bool contains(double t) const; // start ≤ t < end
    bool isEmpty() const;          // start ≥ end
    // Each end raised to bounds.start, then lowered to bounds.end; re-ordered.
    TimeRange clamped(const TimeRange& bounds) const;

    bool operator==(const TimeRange&) const = default;
};

} // namespace ve

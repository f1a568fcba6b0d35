#pragma once

// Samples, seconds and points, and how the timeline follows a playing playhead.

#include <cstdint>

namespace ve {

struct TimelineGeometry {
    double sampleRate = 0;
    double pointsPerSecond = 0;

    double xForSeconds(double t) const;
    double secondsForSample(double s) const;
    double xForSample(double s) const;
    double sampleForX(double x) const;
    // The integer part of x's sample, held within 0 … count.
    std::int64_t sampleIndexForX(double x, std::int64_t count) const;

    bool operator==(const TimelineGeometry&) const = default;
};

struct PlayheadFollowConfiguration {
    double triggerFraction = 0.82;
    double recenterFraction = 0.3;
    double minFraction = 0.05;
    double animationDuration = 0.25;

    static const PlayheadFollowConfiguration defaultConfiguration;

    bool operator==(const PlayheadFollowConfiguration&) const = default;
};

} // namespace ve

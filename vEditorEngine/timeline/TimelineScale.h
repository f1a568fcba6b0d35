#pragma once

// Points and seconds on the canvas: x = seconds × points per second. A scale that is not positive
// or not finite converts nothing, so no drag, click or glide acts on a broken zoom.

#include <cmath>
#include <optional>

namespace ve::TimelineScale {

inline bool isUsable(double pointsPerSecond) { return pointsPerSecond > 0 && std::isfinite(pointsPerSecond); }

// max(0, x / pps); none for an unusable scale or position.
inline std::optional<double> timeAt(double x, double pointsPerSecond)
{
    if (!isUsable(pointsPerSecond) || !std::isfinite(x)) {
        return std::nullopt;
    }
    return std::max(0.0, x / pointsPerSecond);
}

} // namespace ve::TimelineScale

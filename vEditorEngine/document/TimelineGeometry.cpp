#include <vEditorEngine/document/TimelineGeometry.h>

#include <algorithm>
#include <cmath>

namespace ve {

const PlayheadFollowConfiguration PlayheadFollowConfiguration::defaultConfiguration{};

double TimelineGeometry::xForSeconds(double t) const
{
    return t * pointsPerSecond;
}

double TimelineGeometry::secondsForSample(double s) const
{
    return s / sampleRate;
}

double TimelineGeometry::xForSample(double s) const
{
    return s / sampleRate * pointsPerSecond;
}

double TimelineGeometry::sampleForX(double x) const
{
    return x / pointsPerSecond * sampleRate;
}

std::int64_t TimelineGeometry::sampleIndexForX(double x, std::int64_t count) const
{
    // Held within 0 … count before it becomes an integer: NaN counts as 0, infinities and
    // samples beyond the integers end at a bound.
    const double sample = sampleForX(x);
    const double raised = sample > 0 ? sample : 0;
    if (raised >= static_cast<double>(count)) {
        return count;
    }
    return std::min(static_cast<std::int64_t>(std::trunc(raised)), count);
}

} // namespace ve

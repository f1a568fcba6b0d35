/*
 * Turns sample or second positions into the whole-sample text that timeline locations carry, and
 * names the notations older hosts know. The two-argument wholeSamplesText and
 * PTSLTimelineLocation::samples both end in the one-argument overload, which rounds, checks the
 * range and throws through refusePosition. The codec writes the stored text and notation without
 * checking them again.
 */
#include <VeltoProToolsKit/bodies/TimelineValues.h>

#include <SystemKit/text/Text.h>

#include <cmath>
#include <cstdint>

namespace ptk {
namespace {

// Every double in [-2^63, 2^63) converts to a 64-bit integer without overflow.
constexpr double lowestWhole = -0x1.0p63;
// Exclusive, because 2^63 is one more than the largest std::int64_t, and no double equals that
// largest value.
constexpr double beyondHighestWhole = 0x1.0p63;

[[noreturn]] void refusePosition(double samples)
{
    throw sk::coding::EncodingError({}, sk::text::formatDouble(samples)
                                            + " samples is not a position PTSL can take as a whole sample count");
}

} // namespace

std::optional<std::string_view> olderTimeScaleName(PTSLTimelineLocationType type)
{
    switch (type) {
    case PTSLTimelineLocationType::samples:
        return "Samples";
    case PTSLTimelineLocationType::minSecs:
        return "MinSecs";
    case PTSLTimelineLocationType::timeCode:
        return "TimeCode";
    case PTSLTimelineLocationType::barsBeats:
        return "BarsBeats";
    case PTSLTimelineLocationType::feetFrames:
        return "FeetFrames";
    case PTSLTimelineLocationType::ticks:
    case PTSLTimelineLocationType::frames:
    case PTSLTimelineLocationType::seconds:
        break;
    }
    return std::nullopt;
}

std::string wholeSamplesText(double samples)
{
    // NaN compares false with both bounds below, so without this test it would reach the integer
    // cast, which is undefined for it.
    if (!std::isfinite(samples)) {
        refusePosition(samples);
    }
    // Rounding comes before the range test so that the value tested is the value cast; -2.5 gives
    // "-3".
    const double whole = std::round(samples);
    if (whole < lowestWhole || whole >= beyondHighestWhole) {
        refusePosition(samples);
    }
    return std::to_string(static_cast<std::int64_t>(whole));
}

std::string wholeSamplesText(double seconds, double sampleRate)
{
    // 1.5 seconds at 48000 give "72000"; a product that overflows to infinity is refused.
    return wholeSamplesText(seconds * sampleRate);
}

PTSLTimelineLocation PTSLTimelineLocation::samples(double position)
{
    return {wholeSamplesText(position), PTSLTimelineLocationType::samples};
}

} // namespace ptk

namespace sk::coding {

Value Codec<ptk::PTSLTimelineLocation>::encode(const ptk::PTSLTimelineLocation& location)
{
    return ObjectEncoder().set("location", location.location).set("time_type", location.time_type).finish();
}

} // namespace sk::coding

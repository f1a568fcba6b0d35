#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quenda {

// Seconds from a timeline position written in the Min:Secs ("1:23.500", "1:02:03.250") or the
// Samples counter format (needs the sample rate in Hz). No value for Bars|Beats, Timecode,
// Feet+Frames, negative positions and anything unreadable, so the caller can fall back.
std::optional<double> secondsFromTimelineText(std::string_view text, std::optional<std::int64_t> sampleRate);

} // namespace quenda

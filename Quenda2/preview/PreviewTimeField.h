#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quenda {

// Seconds of a Pro Tools time text: a sample position (digits alone, needing a sample rate above
// 0) or Min:Secs with optional hours ("1:23.456", "1:02:03.5"). None for a negative position and
// for Bars|Beats, Timecode and Feet+Frames texts.
std::optional<double> parseSignedTimeField(std::string_view text, std::optional<std::int64_t> sampleRate);

} // namespace quenda

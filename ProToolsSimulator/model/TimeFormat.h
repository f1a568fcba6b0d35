#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ptsim {

// The notations Pro Tools writes timeline positions in. The simulated session runs at 120 beats
// per minute in 4/4 (960 ticks a beat), with 30 frames per second time code starting at
// 00:00:00:00 and 35 mm film (16 frames a foot at 24 frames per second).
enum class TimeType { samples, ticks, frames, minSecs, timeCode, barsBeats, feetFrames, seconds };

// Positions are sample counts at the session's rate.
std::string formatTime(long long samples, TimeType type, int sampleRate);
std::optional<long long> parseTime(std::string_view text, TimeType type, int sampleRate);
// For texts sent without their notation (older hosts take none): guessed from the text's shape.
std::optional<long long> parseTimeOfAnyType(std::string_view text, int sampleRate);

} // namespace ptsim

#pragma once

// The reductions both waveform renderers draw from: a window's peak and the per-column minimum,
// maximum and RMS of a pyramid at a zoom. A non-finite bin reads as 0 everywhere here, columns
// before frame 0 read as silence, and float-to-integer conversions saturate, so that neither a
// damaged file nor an odd window reaches a gain, a shader or a path as NaN or as a bad index.

#include <vEditorEngine/audio/PeakPyramid.h>
#include <vEditorEngine/waveform/WaveformGPUTypes.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

namespace ve::waveform {

// Truncated toward zero and held within the 64-bit range; NaN gives none. Inline: the column
// loops call it twice a column, and an out-of-line optional comes back through memory.
inline std::optional<std::int64_t> saturatingInteger(double value)
{
    if (std::isnan(value)) {
        return std::nullopt;
    }
    // 2^63 is the first double past the range.
    if (value >= 9223372036854775808.0) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (value <= -9223372036854775808.0) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(value);
}

// The smallest and largest sample over [first, end), widened to whole finest bins and read from
// the coarsest aligned bins; none for an empty or out-of-data range. A first frame below 0 counts
// as 0.
std::optional<std::pair<float, float>> extremes(const PeakPyramid& pyramid, std::int64_t first, std::int64_t end);
// max(−min, max) of `extremes` over first ..< first + count (the end saturating); 0 without data.
float windowPeak(const PeakPyramid& pyramid, std::int64_t first, std::int64_t count);
// max(−min, max) of the coarsest level; 0 without levels or bins.
float filePeak(const PeakPyramid& pyramid);

// The normalising gain of a channel: 1 when the peak is not above 0, else 0.92 / peak held within
// 1 … 10; times the display scale. A non-finite peak counts as 0 and a non-finite scale as 1.
float normalisingGain(float peak, float displayScale);

// Columns M = firstColumn, firstColumn + 1, … of the file's column grid at `samplesPerPixel`, each
// the bins [trunc(M·s / b), max(trunc((M+1)·s / b), lo + 1)) of the level for s. Writes up to
// `count` columns into `out` and returns how many it wrote: the run ends early where the audio
// does. `rms` false, or a pyramid without RMS, leaves every rms at 0.
std::int64_t reduceColumns(const PeakPyramid& pyramid, std::int64_t firstColumn, std::int64_t count,
                           double samplesPerPixel, bool rms, WaveformColumn* out);

} // namespace ve::waveform

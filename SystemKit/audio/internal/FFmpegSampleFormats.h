#pragma once

// FFmpeg's decoded sample formats turned into float planes by our own code, so that no resampling
// library stands between the decoder and the reader.

extern "C" {
#include <libavutil/samplefmt.h>
}

#include <cstdint>

namespace sk::audio::internal {

// Writes `frames` samples of each of `channels` channels, stored at `data` in `format` (one
// pointer per channel for a planar format, the first alone for a packed one), into the planes:
// integers scaled by 1/2^(bits-1) (unsigned 8-bit taken around 128), floats as they are. False,
// writing nothing, for a format that is none of FFmpeg's sample formats.
bool toFloatPlanes(AVSampleFormat format, const std::uint8_t* const* data, int channels, int frames,
                   float* const* planes);

} // namespace sk::audio::internal

#pragma once

// Between libsndfile's interleaved frames and the layer's float planes, a chunk at a time.

#include <cstdint>

namespace sk::audio::internal {

// Spreads `frames` interleaved frames of `channels` samples over the planes, each sample times
// `scale` (1 for normalised floats, 1/2^(bits-1) for raw integers: a power of two, so exact).
void deinterleave(const float* interleaved, std::int64_t frames, int channels, float scale, float* const* planes);

// Gathers `frames` frames of the planes into interleaved frames, as they are.
void interleave(const float* const* planes, std::int64_t frames, int channels, float* interleaved);

// Gathers them as whole steps of an integer encoding: each sample times `fullScale` (2^(bits-1)),
// held within [-fullScale, highest], rounded to the nearest whole number (halves to even); a NaN
// becomes 0.
void interleaveWhole(const float* const* planes, std::int64_t frames, int channels, float fullScale, float highest,
                     float* interleaved);

} // namespace sk::audio::internal

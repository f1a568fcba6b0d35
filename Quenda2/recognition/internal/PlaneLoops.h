#pragma once

// The per-sample work of the channel passes (downmix, stereo levels, clip peaks) over float
// planes, four samples to a vector register; any count, no alignment needed. The planes given to
// one call do not overlap.

#include <cstddef>

namespace quenda::planes {

// out[i] += in[i].
void add(float* out, const float* in, std::size_t count);

// out[i] = a[i] - b[i].
void subtract(const float* a, const float* b, float* out, std::size_t count);

// The mean of the squares, summed in single precision in sixteen running sums side by side and
// those added pairwise; 0 for no samples.
float meanSquare(const float* samples, std::size_t count);

// The largest magnitude among the samples (a NaN counts for nothing); 0 for no samples.
float maxMagnitude(const float* samples, std::size_t count);

} // namespace quenda::planes

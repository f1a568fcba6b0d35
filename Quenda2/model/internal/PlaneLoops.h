#pragma once

// The per-sample work of the channel passes (levels, gains, downmix, stereo levels, clip peaks)
// over float planes, four samples to a vector register; any count, no alignment needed. The planes
// given to one call do not overlap.

#include <cstddef>

namespace quenda::planes {

// out[i] += in[i].
void add(float* out, const float* in, std::size_t count);

// The mean of the squares, summed in single precision in sixteen running sums side by side and
// those added pairwise; 0 for no samples.
float meanSquare(const float* samples, std::size_t count);

// The mean squares of a left and a right plane and of their difference (left − right), in one
// pass; each the same value meanSquare() gives for that plane.
struct StereoMeanSquares {
    float left = 0;
    float right = 0;
    float difference = 0;
};
StereoMeanSquares stereoMeanSquares(const float* left, const float* right, std::size_t count);

// The largest magnitude among the samples (a NaN counts for nothing); 0 for no samples.
float maxMagnitude(const float* samples, std::size_t count);

// Raises `peak` to the largest magnitude among the samples (a NaN counts for nothing) and adds
// their squares, as doubles, to `sumOfSquares`.
void addLevel(const float* samples, std::size_t count, float& peak, double& sumOfSquares);

// Multiplies every sample by `gain`.
void scale(float* samples, std::size_t count, float gain);

} // namespace quenda::planes

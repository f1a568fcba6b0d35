#pragma once

// The per-sample work of the level passes over plain float arrays, four samples to a vector
// register; any count, no alignment needed.

#include <cstddef>

namespace quenda::samples {

// Raises `peak` to the largest magnitude among the samples (a NaN counts for nothing) and adds
// their squares to `sumOfSquares`.
void addLevel(const float* samples, std::size_t count, float& peak, double& sumOfSquares);

// Multiplies every sample by `gain`.
void scale(float* samples, std::size_t count, float gain);

} // namespace quenda::samples

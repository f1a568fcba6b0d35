#pragma once

// The shape canvas's reductions: a pyramid to one value pair per point column, and such pairs to a
// closed outline. Pure; any thread.

#include <vEditorEngine/audio/PeakPyramid.h>

#include <QPainterPath>

#include <cstdint>
#include <utility>
#include <vector>

namespace ve::WaveformPath {

using Pair = std::pair<float, float>; // (min, max), or (−r, r)

float peakAmplitude(const PeakPyramid& pyramid, std::int64_t firstFrame, std::int64_t frameCount);
float filePeakAmplitude(const PeakPyramid& pyramid);
// Up to `count` columns from `firstColumn` of the file's grid at `samplesPerPoint`; ends early
// where the audio does. Columns before frame 0 are silent.
std::vector<Pair> minMaxColumns(const PeakPyramid& pyramid, std::int64_t firstColumn, std::int64_t count,
                                double samplesPerPoint);
// Empty when level 0 holds no RMS values.
std::vector<Pair> rmsColumns(const PeakPyramid& pyramid, std::int64_t firstColumn, std::int64_t count,
                             double samplesPerPoint);
std::vector<float> rmsValues(const PeakPyramid& pyramid, std::int64_t firstColumn, std::int64_t count,
                             double samplesPerPoint);
// The top edge left to right, the bottom edge back, closed; one column per point from `originX`.
// A value v sits at h/2 − v·(h/2)·scale, held within 0 … h (y grows downward).
QPainterPath envelopePath(const std::vector<Pair>& columns, double originX, double laneHeight, double scale);

} // namespace ve::WaveformPath

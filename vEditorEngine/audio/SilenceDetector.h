#pragma once

// Where a stretch of audio has sound, from the finest level of a channel's peak pyramid: bins at
// or above a threshold are sound, quiet gaps shorter than the minimum silence are bridged, then
// sound shorter than the minimum sound is dropped. Pure functions, callable from any thread.

#include <vEditorEngine/audio/PeakPyramid.h>

#include <optional>
#include <span>
#include <vector>

namespace ve::SilenceDetector {

struct Segment {
    double start = 0; // seconds from the start of the audio
    double end = 0;   // exclusive

    double duration() const { return end - start; }
    bool operator==(const Segment&) const = default;
};

// Segments in time order, apart by at least the minimum silence. An empty envelope or a bin
// duration not above 0 gives none. Minimum lengths count as whole bins, at least one, the nearest
// to length ÷ binDuration (halves away from zero); a NaN one counts as 0 and an infinite one as
// endless (every gap bridged, or every sound dropped).
std::vector<Segment> detect(std::span<const float> envelope, double binDuration, float threshold, double minimumSilence,
                            double minimumSound);

// Over level 0: the envelope is max(|min|, |max|) per bin, a bin lasts binSize ÷ sampleRate, and
// a threshold not given is automaticThreshold(largest envelope value, 0.1, 0.01). A pyramid
// without levels, or a rate not above 0, gives none.
std::vector<Segment> detectInPyramid(const PeakPyramid& pyramid, double sampleRate, std::optional<float> threshold,
                                     double minimumSilence, double minimumSound);

// max(peak × fraction, floor).
float automaticThreshold(float peak, float fraction, float floor);

} // namespace ve::SilenceDetector

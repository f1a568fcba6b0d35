#pragma once

// The tempo of an onset curve: the periodicity that best fits a bar of the time signature, found
// from the curve's autocorrelation over a range of tempi in half-BPM steps, with a confidence from
// how far that periodicity stands out. Pure functions, callable from any thread.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace ve {

struct TempoEstimate {
    enum class Confidence { low, medium, high }; // ordered low < medium < high

    static constexpr double mediumThreshold = 0.35;
    static constexpr double highThreshold = 0.6;

    double bpm = 0;                 // quarter notes per minute
    double confidence = 0;          // 0 … 1
    std::int64_t analysedLanes = 0; // tracks that had a clip when the analysis started

    // The confidence is held in 0 … 1 (NaN and anything at or below 0 become 0); lanes at least 0.
    TempoEstimate(double bpm, double confidence, std::int64_t analysedLanes);

    Confidence level() const;

    bool operator==(const TempoEstimate&) const = default;
};

// "low", "medium", "high".
std::string_view label(TempoEstimate::Confidence confidence);

namespace TempoDetector {

struct BPMRange {
    double lower = 0;
    double upper = 0; // both ends included
};
inline constexpr BPMRange defaultBPMRange{60, 200};
inline constexpr std::array<double, 3> tempoMultiples{1.5, 2, 3};
// Tempo ratios that are no rival to a chosen tempo, each within 3 % of the ratio.
inline constexpr std::array<double, 7> harmonicRatios{1.0 / 3, 1.0 / 2, 2.0 / 3, 1, 3.0 / 2, 2, 3};

// The estimate (analysedLanes 0, the caller's to fill) for an onset curve of `rate` frames per
// second in the meter beats/noteValue; none for fewer than 9 frames, a constant curve, too little
// material for one bar at the slowest tempo, or no candidate that scores.
std::optional<TempoEstimate> detect(std::span<const float> envelope, int beats, int noteValue, double rate,
                                    double minBPM, double maxBPM);

// Meter terms. Compound: noteValue 8 with beats a multiple of 3, at least 4; its pulse is the
// dotted quarter.
bool isCompound(int beats, int noteValue);
double pulseQuarterNotes(int beats, int noteValue);
int pulsesPerBar(int beats, int noteValue);
// Frames between pulses at `bpm`: 6/8 at 120 BPM and 100 frames per second gives 75.
double pulseLag(double bpm, double rate, int beats, int noteValue);

// r[0] = 1 and r[lag] = the mean product of x with itself `lag` frames later, over energy / N.
std::vector<double> autocorrelation(std::span<const float> x, std::int64_t maxLag, float energy);
// r at a fractional lag, linearly; 0 outside 1 … r.size() − 1.
double interpolate(std::span<const double> r, double lag);
// The mean of r at the bar's pulse lags of `bpm` (those within r); 0 when the first is beyond r.
double periodicity(std::span<const double> r, double bpm, double rate, int beats, int noteValue);
double median(std::vector<double> values);
// The indices around k over which `scores` falls away strictly on both sides; (0, 0) outside.
std::pair<std::int64_t, std::int64_t> peakExtent(std::span<const double> scores, std::int64_t k);

// `best` stepped through tempoMultiples, each multiple of the tempo chosen so far taken when it
// lies within [minBPM, maxBPM], `fits` it (its pulse lag is within the correlation) and its
// periodicity reaches 0.95 of best's.
double walkMultiples(double best, double minBPM, double maxBPM, const std::function<bool(double)>& fits,
                     const std::function<double(double)>& periodicityOf);
// A tempo within 0.15 of a whole BPM is reported as that whole number.
double snappedBPM(double bpm);

} // namespace TempoDetector

} // namespace ve

#pragma once

// Scores each instrument hit (option, matched length, ambiguity of the form, canonical or not),
// sums them per category, and makes one confidence of the leading category's share, its best hit
// and how much of the name the hits cover.

#include <VeltoRenameKit/pipeline/Hit.h>

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace vrk::Confidence {

struct CatAgg {
    std::string cat;
    double total = 0;
    double best = 0;
};

struct Result {
    std::map<std::string, double> categoryScores; // category → share of the summed scores
    double confidence = 0;
};

// Writes each instrument hit's score.
Result compute(const HitList& instruments, const HitList& general, std::span<const std::uint8_t> normalized);
double hitScore(const Hit& hit);
// The share of the name's non-space bytes that some hit covers.
double coverage(const HitList& instruments, const HitList& general, std::span<const std::uint8_t> normalized);

} // namespace vrk::Confidence

#pragma once

// The tick marks of the time ruler and grid lines, in seconds or in bars and beats. Positions are
// points from the timeline's zero; a degenerate view (no width, no zoom, a range before 0 s)
// gives no ticks.

#include <vEditorEngine/document/Tempo.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ve::TimeRuler {

struct Tick {
    double x = 0;
    double seconds = 0;
    std::string label; // "1:05", "0:59.5"

    bool operator==(const Tick&) const = default;
};

struct MusicalTick {
    double x = 0;
    double seconds = 0;
    std::string label;  // "3" on a bar stride, "3.2" on a beat stride
    bool isBar = false; // the first beat of a bar

    bool operator==(const MusicalTick&) const = default;
};

// The seconds steps, ascending.
inline constexpr std::array<double, 19> stepTable{0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1,   2,    5,   10,
                                                  15,   30,   60,   120, 300, 600, 900, 1800, 3600};

// The smallest step whose ticks lie at least minimumSpacing points apart; 3600 when none does
// or without a positive zoom.
double secondsStep(double pointsPerSecond, double minimumSpacing);

// The ticks from the visible left edge (but never before 0 s) to the visible right edge or
// endSeconds, whichever comes first.
std::vector<Tick> secondsTicks(double visibleMinX, double visibleWidth, double pointsPerSecond, double endSeconds,
                               double minimumSpacing);

// "m:ss" for steps of a second or more, else "m:ss.f" or "m:ss.ff". Negative and missing times
// count as 0.
std::string secondsLabel(double seconds, double step);

// The stride candidates in beats: 1, then 1, 2, 4 … 64 bars.
std::array<std::int64_t, 8> musicalStrides(int beats);

// Ticks at the first stride that spaces them at least minimumSpacing points (else 64 bars), from
// bar 1 on.
std::vector<MusicalTick> musicalTicks(double visibleMinX, double visibleWidth, double pointsPerSecond,
                                      const Tempo& tempo, double minimumSpacing);

} // namespace ve::TimeRuler

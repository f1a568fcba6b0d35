#pragma once

// What the body pane draws besides the clips: a separator at the bottom of every visible lane, and
// the vertical lines of the time grid, in seconds (strong where the ruler's major ticks fall) or
// in bars, beats and divisions. Only what is visible, and no lines closer than
// max(width / 240, 4) pt. A tempo that cannot be laid out (no positive finite BPM, fewer than one
// beat per bar, a note value outside 1 … 1920) draws no musical lines.

#include <vEditorEngine/document/GridDivision.h>
#include <vEditorEngine/document/Tempo.h>

#include <vector>

namespace ve {

struct GridLine {
    double x = 0;     // view coordinates
    double alpha = 0; // of the ink (white on dark, black on light)
    bool operator==(const GridLine&) const = default;
};

namespace GridlineLayout {

inline constexpr double strongAlpha = 0.11;
inline constexpr double beatAlpha = 0.055;
inline constexpr double faintAlpha = 0.055;
inline constexpr double subBeatAlpha = 0.03;
inline constexpr double backdropAlpha = 0.02;
inline constexpr double minimumMusicalSpacing = 8; // pt
inline constexpr int ticksPerWhole = 1920;

// Whether bars, beats and ticks can be derived from the tempo at all.
bool isDrawableTempo(const Tempo& tempo);
bool isDense(double spacing, double boundsWidth);

// The y of each visible lane's bottom separator, in view coordinates.
std::vector<double> rowSeparators(double rowHeight, double contentOffsetY, double boundsWidth, double boundsHeight);

// Lines every snap interval; every p-th strong, p the ruler's major step in grid steps (0 when the
// step is not a whole number of them).
int strongPeriod(double snapInterval, double pointsPerSecond);
std::vector<GridLine> secondsLines(double snapInterval, double pointsPerSecond, double contentOffsetX,
                                   double boundsWidth, double boundsHeight);
// Divisions, beats and bars, each position carrying one line.
std::vector<GridLine> musicalLines(const Tempo& tempo, const GridDivision& division, double pointsPerSecond,
                                   double contentOffsetX, double boundsWidth, double boundsHeight);

} // namespace GridlineLayout
} // namespace ve

#pragma once

// The grids of the timeline: the musical division, the fixed seconds choices, and the snap rule.

#include <array>
#include <cstddef>
#include <optional>
#include <string>

namespace ve {

struct GridDivision {
    enum class Kind { note, ticks };
    Kind kind = Kind::note;
    int value = 4; // note(n) is a 1/n note; ticks(n) is n ticks at 480 per quarter

    static GridDivision note(int n) { return {Kind::note, n}; }
    static GridDivision ticks(int n) { return {Kind::ticks, n}; }
    // note(1) … note(64); ticks(240) … ticks(30).
    static const std::array<GridDivision, 7> noteDivisions;
    static const std::array<GridDivision, 7> tickDivisions;

    std::string label() const;                           // "1/4", "120t"
    int tickLength(int ticksPerQuarter) const;           // note: 4q / max(n, 1); ticks: max(n, 1)
    double quarterNoteLength(int ticksPerQuarter) const; // tickLength / q

    bool operator==(const GridDivision&) const = default;
    std::size_t hash() const;
};

// The fixed snap choices of the seconds grid, in declaration order.
enum class SecondsGrid { off, tenth, quarter, half, one, two, five, ten, thirty };

namespace SecondsGrids {
inline constexpr std::array<SecondsGrid, 9> allCases{SecondsGrid::off,  SecondsGrid::tenth, SecondsGrid::quarter,
                                                     SecondsGrid::half, SecondsGrid::one,   SecondsGrid::two,
                                                     SecondsGrid::five, SecondsGrid::ten,   SecondsGrid::thirty};
inline constexpr SecondsGrid defaultGrid = SecondsGrid::one;
double seconds(SecondsGrid grid);
std::string title(SecondsGrid grid); // "Off", "0.25 s", "30 s"
// The case whose seconds equal the value exactly; none otherwise.
std::optional<SecondsGrid> matching(double seconds);
SecondsGrid fromSeconds(double seconds); // matching, else one
std::string titleForSeconds(double seconds);
} // namespace SecondsGrids

namespace SnapGrid {
// The nearest multiple of a positive interval (halves away from zero); t itself otherwise.
double snap(double t, double interval);
} // namespace SnapGrid

} // namespace ve

template <> struct std::hash<ve::GridDivision> {
    std::size_t operator()(const ve::GridDivision& d) const { return d.hash(); }
};

/*
 * Turns grid choices into lengths and labels, and snaps times to a grid. On the seconds side an
 * interval of 0 means no grid: off gives 0, 0 is titled Off, and snap leaves the time alone.
 */
#include <vEditorEngine/document/GridDivision.h>

#include <vEditorEngine/internal/Hashing.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ve {

const std::array<GridDivision, 7> GridDivision::noteDivisions{note(1),  note(2),  note(4), note(8),
                                                              note(16), note(32), note(64)};
const std::array<GridDivision, 7> GridDivision::tickDivisions{ticks(240), ticks(160), ticks(120), ticks(80),
                                                              ticks(60),  ticks(40),  ticks(30)};

std::string GridDivision::label() const
{
    return kind == Kind::note ? "1/" + std::to_string(value) : std::to_string(value) + "t";
}

// At 480 ticks per quarter a 1/8 note is 1920 / 8 = 240 ticks; a remainder is dropped. Tick
// divisions ignore ticksPerQuarter. The max avoids dividing by zero.
int GridDivision::tickLength(int ticksPerQuarter) const
{
    if (kind == Kind::note) {
        return (4 * ticksPerQuarter) / std::max(value, 1);
    }
    return std::max(value, 1);
}

double GridDivision::quarterNoteLength(int ticksPerQuarter) const
{
    return static_cast<double>(tickLength(ticksPerQuarter)) / ticksPerQuarter;
}

std::size_t GridDivision::hash() const
{
    std::size_t seed = 0;
    internal::combine(seed, std::hash<bool>{}(kind == Kind::ticks));
    internal::combine(seed, std::hash<int>{}(value));
    return seed;
}

namespace SecondsGrids {

namespace {

// "%g s", with a point for the decimals whatever the process locale.
std::string secondsText(double seconds)
{
    char text[64];
    // to_chars writes no terminating null, so the string ends at result.ptr.
    const auto result = std::to_chars(text, text + sizeof text, seconds, std::chars_format::general, 6);
    return std::string(text, result.ptr) + " s";
}

} // namespace

double seconds(SecondsGrid grid)
{
    switch (grid) {
    case SecondsGrid::off:
        return 0;
    case SecondsGrid::tenth:
        return 0.1;
    case SecondsGrid::quarter:
        return 0.25;
    case SecondsGrid::half:
        return 0.5;
    case SecondsGrid::one:
        return 1;
    case SecondsGrid::two:
        return 2;
    case SecondsGrid::five:
        return 5;
    case SecondsGrid::ten:
        return 10;
    case SecondsGrid::thirty:
        return 30;
    }
    return 0;
}

std::string title(SecondsGrid grid)
{
    return grid == SecondsGrid::off ? "Off" : secondsText(seconds(grid));
}

// 0.25 finds quarter, 0.26 finds nothing.
std::optional<SecondsGrid> matching(double value)
{
    for (const SecondsGrid grid : allCases) {
        if (seconds(grid) == value) {
            return grid;
        }
    }
    return std::nullopt;
}

// 0 gives off, as it matches; 0.26 gives one.
SecondsGrid fromSeconds(double value)
{
    return matching(value).value_or(SecondsGrid::one);
}

std::string titleForSeconds(double value)
{
    return value > 0 ? secondsText(value) : "Off";
}

} // namespace SecondsGrids

namespace SnapGrid {

double snap(double t, double interval)
{
    // Written as a negation so that a NaN interval also returns t.
    if (!(interval > 0)) {
        return t;
    }
    // With interval 0.25, t = 0.37 gives 1.48, rounds to 1 and returns 0.25; t = -0.125 gives
    // -0.5, rounds to -1 and returns -0.25.
    return std::round(t / interval) * interval; // std::round takes halves away from zero
}

} // namespace SnapGrid

} // namespace ve

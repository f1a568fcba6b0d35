#pragma once

#include <random>
#include <vector>

namespace quenda {

// An opaque colour of the gradient palettes, components as fractions of 1 in its space.
struct PaletteColor {
    enum class Space { displayP3, sRGB };
    Space space = Space::sRGB;
    double red = 0;
    double green = 0;
    double blue = 0;
    double opacity = 1;

    bool operator==(const PaletteColor&) const = default;
};

struct GradientStop {
    PaletteColor color;
    double location = 0; // 0 ..< 1

    bool operator==(const GradientStop&) const = default;
};

// The six warm accent colours (Display P3) of the session-loading status. A new list per call.
std::vector<PaletteColor> accentGradientColors();

// The glowing intelligence-style effects' colours, placed at random gradient locations.
namespace IntelligenceStylePalette {

// The six colours in sRGB. A new list per call.
std::vector<PaletteColor> srgbColors();

// One stop per palette colour at a uniformly random location in [0, 1), sorted by location.
// The overloads taking a generator are for callers (and tests) that fix the sequence.
std::vector<GradientStop> shuffledDisplayP3();
std::vector<GradientStop> shuffledSRGB();
std::vector<GradientStop> shuffledDisplayP3(std::mt19937_64& generator);
std::vector<GradientStop> shuffledSRGB(std::mt19937_64& generator);

// Ascending by location; stops at equal locations keep their order.
void sortStops(std::vector<GradientStop>& stops);

} // namespace IntelligenceStylePalette

} // namespace quenda

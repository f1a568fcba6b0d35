/*
 * Supplies two fixed palettes of six opaque colours and turns either into a gradient with randomly
 * placed stops. The overloads that take a generator pass a palette to one helper, which draws a
 * location per colour and then sorts. The overloads without an argument do the same with a
 * generator that is kept per thread.
 */
#include <Quenda2/model/Palettes.h>

#include <algorithm>
#include <cmath>

namespace quenda {

namespace {

PaletteColor p3(double r, double g, double b)
{
    return {PaletteColor::Space::displayP3, r, g, b, 1};
}

PaletteColor srgb255(int r, int g, int b)
{
    // The floating-point divisor matters: integer division would turn every component below 255
    // into 0. For example, 188 becomes about 0.737.
    return {PaletteColor::Space::sRGB, r / 255.0, g / 255.0, b / 255.0, 1};
}

std::vector<GradientStop> shuffled(std::vector<PaletteColor> colors, std::mt19937_64& generator)
{
    std::uniform_real_distribution<double> location(0.0, 1.0);
    std::vector<GradientStop> stops;
    stops.reserve(colors.size());
    for (const PaletteColor& color : colors) {
        // generate_canonical can round up to 1.0; the stops stay below it.
        const double at = std::min(location(generator), std::nextafter(1.0, 0.0));
        stops.push_back({color, at});
    }
    // Locations are drawn in palette order, so it is this sort that mixes the colours along the
    // gradient.
    IntelligenceStylePalette::sortStops(stops);
    return stops;
}

std::mt19937_64& sharedGenerator()
{
    // One generator per thread, as drawing changes its state without locking. It is seeded once,
    // on the thread's first call.
    thread_local std::mt19937_64 generator{std::random_device{}()};
    return generator;
}

} // namespace

std::vector<PaletteColor> accentGradientColors()
{
    return {p3(1.0, 0.28, 0.38), p3(1.0, 0.42, 0.239), p3(1.0, 0.55, 0.45),
            p3(1.0, 0.66, 0.38), p3(1.0, 0.76, 0.42),  p3(1.0, 0.86, 0.62)};
}

namespace IntelligenceStylePalette {

std::vector<PaletteColor> srgbColors()
{
    return {srgb255(188, 130, 243), srgb255(245, 185, 234), srgb255(141, 159, 255),
            srgb255(255, 103, 120), srgb255(255, 186, 113), srgb255(198, 134, 255)};
}

std::vector<GradientStop> shuffledDisplayP3(std::mt19937_64& generator)
{
    return shuffled(accentGradientColors(), generator);
}

std::vector<GradientStop> shuffledSRGB(std::mt19937_64& generator)
{
    return shuffled(srgbColors(), generator);
}

std::vector<GradientStop> shuffledDisplayP3()
{
    return shuffledDisplayP3(sharedGenerator());
}

std::vector<GradientStop> shuffledSRGB()
{
    return shuffledSRGB(sharedGenerator());
}

void sortStops(std::vector<GradientStop>& stops)
{
    std::stable_sort(stops.begin(), stops.end(),
                     [](const GradientStop& a, const GradientStop& b) { return a.location < b.location; });
}

} // namespace IntelligenceStylePalette

} // namespace quenda

/*
 * Checks the fixed colour palettes and the random gradients made from them. A shuffled gradient
 * must use each palette colour once, at ascending locations from 0 up to but not including 1.
 * Since the order of colours is random, colorsOf strips the locations and sameColors compares what
 * is left without regard to order.
 */
#include <Quenda2/model/Palettes.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using quenda::GradientStop;
using quenda::PaletteColor;
namespace palette = quenda::IntelligenceStylePalette;

std::vector<PaletteColor> colorsOf(std::vector<GradientStop> stops)
{
    std::vector<PaletteColor> colors;
    for (const GradientStop& stop : stops) {
        colors.push_back(stop.color);
    }
    return colors;
}

// Sorts its own copies and compares them, so repeated colours must occur equally often on both
// sides. The sort key leaves out space and opacity, which is enough while the colours of a palette
// differ in red, green or blue.
bool sameColors(std::vector<PaletteColor> a, std::vector<PaletteColor> b)
{
    const auto order = [](const PaletteColor& x, const PaletteColor& y) {
        return std::tie(x.red, x.green, x.blue) < std::tie(y.red, y.green, y.blue);
    };
    std::sort(a.begin(), a.end(), order);
    std::sort(b.begin(), b.end(), order);
    return a == b;
}

TEST(Palettes, AccentColorsAreTheSixWarmDisplayP3Colours)
{
    // The comparison is exact and includes the order of the colours, so rearranging the palette
    // fails as well.
    const std::vector<PaletteColor> expected{
        {PaletteColor::Space::displayP3, 1.0, 0.28, 0.38, 1}, {PaletteColor::Space::displayP3, 1.0, 0.42, 0.239, 1},
        {PaletteColor::Space::displayP3, 1.0, 0.55, 0.45, 1}, {PaletteColor::Space::displayP3, 1.0, 0.66, 0.38, 1},
        {PaletteColor::Space::displayP3, 1.0, 0.76, 0.42, 1}, {PaletteColor::Space::displayP3, 1.0, 0.86, 0.62, 1}};
    EXPECT_EQ(quenda::accentGradientColors(), expected);
}

TEST(Palettes, IntelligenceColoursAreSixSRGBColoursInSteps255)
{
    const int n[6][3] = {{188, 130, 243}, {245, 185, 234}, {141, 159, 255},
                         {255, 103, 120}, {255, 186, 113}, {198, 134, 255}};
    const auto colors = palette::srgbColors();
    // ASSERT ends the test on a wrong size, before the loop indexes six elements.
    ASSERT_EQ(colors.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(colors[i].space, PaletteColor::Space::sRGB);
        // Multiplying by 255 recovers the whole step, for example 188. Dividing and multiplying
        // back can round, hence the comparison that allows a few units in the last place.
        EXPECT_DOUBLE_EQ(colors[i].red * 255, n[i][0]);
        EXPECT_DOUBLE_EQ(colors[i].green * 255, n[i][1]);
        EXPECT_DOUBLE_EQ(colors[i].blue * 255, n[i][2]);
        EXPECT_EQ(colors[i].opacity, 1.0);
    }
}

TEST(Palettes, ShuffledPalettesPlaceEachColourOnceInAscendingOrderBelowOne)
{
    // The fixed seed makes the generator produce the same sequence in every run, so a failure in
    // one of the twenty rounds can be repeated.
    std::mt19937_64 generator(7);
    for (int round = 0; round < 20; ++round) {
        for (const auto& [stops, colors] :
             {std::pair{palette::shuffledSRGB(generator), palette::srgbColors()},
              std::pair{palette::shuffledDisplayP3(generator), quenda::accentGradientColors()}}) {
            EXPECT_TRUE(sameColors(colorsOf(stops), colors));
            // Equal neighbouring locations pass, because is_sorted objects only when a later stop
            // lies strictly before an earlier one.
            EXPECT_TRUE(std::is_sorted(stops.begin(), stops.end(),
                                       [](const auto& a, const auto& b) { return a.location < b.location; }));
            for (const GradientStop& stop : stops) {
                EXPECT_GE(stop.location, 0.0);
                EXPECT_LT(stop.location, 1.0);
            }
        }
    }
    // two calls give the same colours, generally at other locations
    const auto first = palette::shuffledSRGB();
    const auto second = palette::shuffledSRGB();
    EXPECT_TRUE(sameColors(colorsOf(first), colorsOf(second)));
    EXPECT_NE(first, second);
}

TEST(Palettes, SortingStopsKeepsTheOrderOfEqualLocations)
{
    const PaletteColor a{PaletteColor::Space::sRGB, 1, 0, 0, 1};
    const PaletteColor b{PaletteColor::Space::sRGB, 0, 1, 0, 1};
    const PaletteColor c{PaletteColor::Space::sRGB, 0, 0, 1, 1};
    // The stop at 0.1 moves to the front, and the three at 0.5 must stay in the order a, c, b. An
    // unstable sort would be free to swap them, which would change the order of colours at that
    // point.
    std::vector<GradientStop> stops{{a, 0.5}, {b, 0.1}, {c, 0.5}, {b, 0.5}};
    palette::sortStops(stops);
    EXPECT_EQ(stops, (std::vector<GradientStop>{{b, 0.1}, {a, 0.5}, {c, 0.5}, {b, 0.5}}));
}

} // namespace

/*
 * Checks how a palette's colours are spread over a gradient: each colour gets a random location
 * between 0 and 1, and the stops are then sorted by location. The random source is a parameter, so
 * tests either script the exact 64-bit draws or use a seeded generator. Scripted draws pin down
 * the conversion to a location, the redrawing of uneven values and the order of ties. The last
 * test follows the same stops into the variant maps that QML reads.
 */
#include <Quenda2/ui/GlowPalette.h>

#include <gtest/gtest.h>

#include <QVariantMap>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <limits>
#include <random>
#include <vector>

using quenda::GradientStop;
using quenda::PaletteColor;
namespace palette = quenda::ui::IntelligenceStylePalette;

namespace {

// Hands out the scripted draws in order.
quenda::ui::RandomSource scriptedDraws(std::deque<std::uint64_t> draws)
{
    // Held by a shared pointer so that copies of the returned function advance one common script.
    // The script must hold enough draws, since front() on an empty deque is undefined.
    auto script = std::make_shared<std::deque<std::uint64_t>>(std::move(draws));
    return [script] {
        const std::uint64_t next = script->front();
        script->pop_front();
        return next;
    };
}

quenda::ui::RandomSource seededDraws(std::uint64_t seed)
{
    // The shared generator keeps its state between calls and copies, so successive shuffles
    // continue one reproducible sequence.
    auto generator = std::make_shared<std::mt19937_64>(seed);
    return [generator] { return (*generator)(); };
}

std::vector<PaletteColor> colorsOf(const std::vector<GradientStop>& stops)
{
    std::vector<PaletteColor> colors;
    for (const GradientStop& stop : stops) {
        colors.push_back(stop.color);
    }
    return colors;
}

std::vector<double> locationsOf(const std::vector<GradientStop>& stops)
{
    std::vector<double> locations;
    for (const GradientStop& stop : stops) {
        locations.push_back(stop.location);
    }
    return locations;
}

// Sorting both lists before comparing ignores order but still counts duplicates, so a colour that
// is repeated in place of another fails.
bool sameColoursEachOnce(std::vector<PaletteColor> a, std::vector<PaletteColor> b)
{
    const auto order = [](const PaletteColor& x, const PaletteColor& y) {
        return std::tie(x.red, x.green, x.blue) < std::tie(y.red, y.green, y.blue);
    };
    std::sort(a.begin(), a.end(), order);
    std::sort(b.begin(), b.end(), order);
    return a == b;
}

} // namespace

TEST(GlowPaletteTests, twoShufflesGiveTheSameSixColoursAtNewAscendingLocations)
{
    using Shuffle = std::vector<GradientStop> (*)(const quenda::ui::RandomSource&);
    const auto random = seededDraws(20240101);
    const std::pair<Shuffle, std::vector<PaletteColor>> palettes[] = {
        {&palette::shuffledSRGB, quenda::ui::intelligenceGlowColors()},
        {&palette::shuffledDisplayP3, quenda::accentGradientColors()},
    };
    for (const auto& [shuffle, colors] : palettes) {
        const std::vector<GradientStop> first = shuffle(random);
        const std::vector<GradientStop> second = shuffle(random);

        for (const auto* stops : {&first, &second}) {
            ASSERT_EQ(stops->size(), 6u);
            EXPECT_TRUE(sameColoursEachOnce(colorsOf(*stops), colors));
            const std::vector<double> locations = locationsOf(*stops);
            EXPECT_TRUE(std::is_sorted(locations.begin(), locations.end()));
            EXPECT_TRUE(std::all_of(locations.begin(), locations.end(), [](double l) { return l >= 0 && l <= 1; }));
        }
        // Both shuffles draw from the same running source, so the second must not repeat the
        // first's locations.
        EXPECT_NE(locationsOf(first), locationsOf(second));
    }
}

TEST(GlowPaletteTests, locationsCoverTheClosedIntervalAndUnevenDrawsAreRedrawn)
{
    constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    // Dividing the whole numbers 0 to 2^53 by 2^53 reaches both 0 and 1, which makes one outcome
    // more than 2^53.
    constexpr std::uint64_t outcomes = (std::uint64_t{1} << 53) + 1;
    // 2^64 = 2048 * (outcomes - 1): the last outcomes - 2048 draws would favour small outcomes.
    constexpr std::uint64_t lastFair = max - (outcomes - 2048);
    struct Case {
        std::deque<std::uint64_t> draws;
        double location;
    };
    // The location is the draw modulo outcomes, divided by 2^53. A draw equal to outcomes wraps to
    // 0, and lastFair is 2047 * outcomes + 2^53, which gives 1. The draws max and lastFair + 1 are
    // both thrown away, so the 5 after them decides.
    const Case cases[] = {
        {{0}, 0.0},        {{std::uint64_t{1} << 53}, 1.0},       {{outcomes}, 0.0},
        {{lastFair}, 1.0}, {{max, lastFair + 1, 5}, 5 * 0x1p-53}, {{std::uint64_t{1} << 52}, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draws.front());
        EXPECT_EQ(palette::randomLocation(scriptedDraws(c.draws)), c.location);
    }
}

TEST(GlowPaletteTests, stopsAtEqualLocationsKeepTheListsOrder)
{
    const std::vector<PaletteColor> colors = quenda::accentGradientColors();
    // Draws go to the colours in list order: colour 0 lands at 1, colour 3 at 0.5 and the other
    // four at 0. The tied ones must come out as 1, 2, 4, 5, which needs a stable sort.
    const std::vector<GradientStop> stops =
        palette::shuffled(colors, scriptedDraws({std::uint64_t{1} << 53, 0, 0, std::uint64_t{1} << 52, 0, 0}));

    EXPECT_EQ(locationsOf(stops), (std::vector<double>{0, 0, 0, 0, 0.5, 1}));
    EXPECT_EQ(colorsOf(stops),
              (std::vector<PaletteColor>{colors[1], colors[2], colors[4], colors[5], colors[3], colors[0]}));
}

TEST(GlowPaletteTests, anEmptyListGivesNoStops)
{
    // The script is empty, so this also requires that no draw is taken when there are no colours.
    EXPECT_TRUE(palette::shuffled({}, scriptedDraws({})).empty());
}

TEST(GlowPaletteTests, qmlGetsSRGBColoursAndStopsWithPositionAndColour)
{
    // Five zeros and a final 1 leave the list's order unchanged, so the front and back stops carry
    // the palette's first and sixth colours.
    quenda::ui::GlowPalette glow(scriptedDraws({0, 0, 0, 0, 0, std::uint64_t{1} << 53}));
    const QVariantList stops = glow.shuffledSRGB();
    ASSERT_EQ(stops.size(), 6);
    const QVariantMap last = stops.back().toMap();
    EXPECT_EQ(last.value("position").toDouble(), 1.0);
    EXPECT_EQ(last.value("color").value<QColor>(), QColor(198, 134, 255));
    EXPECT_EQ(stops.front().toMap().value("color").value<QColor>(), QColor(188, 130, 243));

    const QVariantList accents = quenda::ui::GlowPalette::accentGradientColors();
    ASSERT_EQ(accents.size(), 6);
    for (const QVariant& accent : accents) {
        const QColor color = accent.value<QColor>();
        EXPECT_NEAR(color.alphaF(), 1.0, 1e-6);
        EXPECT_NEAR(color.redF(), 1.0, 1e-3); // every accent is a full red, clipped to sRGB
        EXPECT_LE(color.greenF(), 1.0f);
        EXPECT_GE(color.blueF(), 0.0f);
    }
}

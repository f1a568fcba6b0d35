/*
 * Builds gradient stops by giving each palette colour a random location and sorting by it, and
 * converts colours and stops to variant lists for QML. Every shuffle ends in the overload that
 * takes a colour list and a source: the free functions without a source share one static system
 * source, while a GlowPalette passes its own.
 */
#include "GlowPalette.h"

#include "Theme.h"

#include <QVariantMap>

#include <algorithm>
#include <limits>
#include <memory>
#include <random>
#include <utility>

namespace quenda::ui {

namespace {

QVariantList glowColorsForQml(const std::vector<PaletteColor>& colors)
{
    QVariantList list;
    for (const PaletteColor& color : colors) {
        list.push_back(toQColor(color));
    }
    return list;
}

} // namespace

RandomSource systemRandomSource()
{
    // Shared ownership, because std::function needs a copyable callable and random_device cannot
    // be copied; copies of the source use the same device.
    auto device = std::make_shared<std::random_device>();
    return [device] {
        // random_device yields 32 bits per call.
        const std::uint64_t high = (*device)();
        const std::uint64_t low = (*device)();
        return (high << 32) | (low & 0xffffffffULL);
    };
}

std::vector<PaletteColor> intelligenceGlowColors()
{
    // The full qualification is needed: inside quenda::ui the plain name finds this namespace's
    // own IntelligenceStylePalette.
    return quenda::IntelligenceStylePalette::srgbColors();
}

QColor toQColor(const PaletteColor& color)
{
    if (color.space == PaletteColor::Space::displayP3) {
        return Theme::fromDisplayP3(color.red, color.green, color.blue, color.opacity);
    }
    return QColor::fromRgbF(static_cast<float>(color.red), static_cast<float>(color.green),
                            static_cast<float>(color.blue), static_cast<float>(color.opacity));
}

namespace IntelligenceStylePalette {

double randomLocation(const RandomSource& random)
{
    // 2^53 + 1 outcomes; draws past the last whole multiple of that count in 2^64 are redrawn,
    // so every outcome is equally likely.
    constexpr std::uint64_t outcomes = (std::uint64_t{1} << 53) + 1;
    constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    // 2^64 does not fit in the type, so max is reduced first and 1 added after. Here 2^64 = 2047 *
    // outcomes + (2^53 - 2047), so leftOver is 2^53 - 2047 and about one draw in 2048 is repeated.
    // A source stuck at the maximum would never leave the loop below.
    constexpr std::uint64_t leftOver = (max % outcomes + 1) % outcomes; // 2^64 mod outcomes
    std::uint64_t draw = random();
    while (leftOver != 0 && draw > max - leftOver) {
        draw = random();
    }
    // Exact in a double, which holds every integer up to 2^53: a remainder of 2^52 gives 0.5 and
    // 2^53 gives 1.0.
    return static_cast<double>(draw % outcomes) * 0x1p-53;
}

std::vector<GradientStop> shuffled(const std::vector<PaletteColor>& colors, const RandomSource& random)
{
    std::vector<GradientStop> stops;
    stops.reserve(colors.size());
    for (const PaletteColor& color : colors) {
        stops.push_back({color, randomLocation(random)});
    }
    // Locations were drawn in list order, so draws of 0.7, 0.2 and 0.5 for colours 1, 2 and 3
    // yield the order 2, 3, 1.
    std::stable_sort(stops.begin(), stops.end(),
                     [](const GradientStop& a, const GradientStop& b) { return a.location < b.location; });
    return stops;
}

std::vector<GradientStop> shuffled(const std::vector<PaletteColor>& colors)
{
    static const RandomSource system = systemRandomSource();
    return shuffled(colors, system);
}

std::vector<GradientStop> shuffledSRGB(const RandomSource& random)
{
    return shuffled(intelligenceGlowColors(), random);
}

std::vector<GradientStop> shuffledSRGB()
{
    return shuffled(intelligenceGlowColors());
}

std::vector<GradientStop> shuffledDisplayP3(const RandomSource& random)
{
    return shuffled(quenda::accentGradientColors(), random);
}

std::vector<GradientStop> shuffledDisplayP3()
{
    return shuffled(quenda::accentGradientColors());
}

} // namespace IntelligenceStylePalette

GlowPalette::GlowPalette(QObject* parent) : GlowPalette(systemRandomSource(), parent) {}

GlowPalette::GlowPalette(RandomSource random, QObject* parent) : QObject(parent), random_(std::move(random)) {}

QVariantList GlowPalette::accentGradientColors()
{
    return glowColorsForQml(quenda::accentGradientColors());
}

QVariantList GlowPalette::intelligenceGlowColors()
{
    // Without the ui:: prefix the name would resolve to this member instead of the free function.
    return glowColorsForQml(ui::intelligenceGlowColors());
}

QVariantList GlowPalette::shuffledSRGB() const
{
    return stopsForQml(IntelligenceStylePalette::shuffledSRGB(random_));
}

QVariantList GlowPalette::shuffledDisplayP3() const
{
    return stopsForQml(IntelligenceStylePalette::shuffledDisplayP3(random_));
}

QVariantList GlowPalette::stopsForQml(const std::vector<GradientStop>& stops)
{
    QVariantList list;
    for (const GradientStop& stop : stops) {
        list.push_back(
            QVariantMap{{QStringLiteral("position"), stop.location}, {QStringLiteral("color"), toQColor(stop.color)}});
    }
    return list;
}

} // namespace quenda::ui

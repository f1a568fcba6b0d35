#pragma once

// The intelligence-style glow palette: six colours placed at random locations along a gradient,
// for the glow and sweep effects. The colour lists are the data model's (Quenda2/model/Palettes.h);
// here the locations are drawn from the closed interval 0 to 1 through a random source that
// tests replace.

#include <Quenda2/model/Palettes.h>

#include <QColor>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace quenda::ui {

// 64 uniformly random bits per call.
using RandomSource = std::function<std::uint64_t()>;
// The system's random number source (the kernel's, through std::random_device).
RandomSource systemRandomSource();

// The six cool sRGB colours of the glow, in order.
std::vector<PaletteColor> intelligenceGlowColors();

// A colour as Qt draws it: sRGB components as they are, Display P3 ones converted as the theme
// converts its accent (clipped to sRGB).
QColor toQColor(const PaletteColor& color);

namespace IntelligenceStylePalette {

// A location uniformly from [0, 1]: an integer drawn without bias from 0 to 2^53 inclusive,
// times 2^-53, so both ends can occur.
double randomLocation(const RandomSource& random);

// One stop per colour, each at a new random location, sorted ascending (stable: equal locations
// keep the list's order). Main thread.
std::vector<GradientStop> shuffled(const std::vector<PaletteColor>& colors, const RandomSource& random);
std::vector<GradientStop> shuffled(const std::vector<PaletteColor>& colors);
std::vector<GradientStop> shuffledSRGB(const RandomSource& random);
std::vector<GradientStop> shuffledSRGB();
std::vector<GradientStop> shuffledDisplayP3(const RandomSource& random);
std::vector<GradientStop> shuffledDisplayP3();

} // namespace IntelligenceStylePalette

// The palette for QML: `GlowPalette.accentGradientColors` (a list of colours) and stops as
// lists of { position, color } for a Gradient.
class GlowPalette : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantList accentGradientColors READ accentGradientColors CONSTANT)
    Q_PROPERTY(QVariantList intelligenceGlowColors READ intelligenceGlowColors CONSTANT)

public:
    explicit GlowPalette(QObject* parent = nullptr);
    // Tests fix the draws.
    GlowPalette(RandomSource random, QObject* parent = nullptr);

    static QVariantList accentGradientColors();
    static QVariantList intelligenceGlowColors();
    Q_INVOKABLE QVariantList shuffledSRGB() const;
    Q_INVOKABLE QVariantList shuffledDisplayP3() const;

    static QVariantList stopsForQml(const std::vector<GradientStop>& stops);

private:
    RandomSource random_;
};

} // namespace quenda::ui

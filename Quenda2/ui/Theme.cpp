#include "Theme.h"

#include <uikit-helpers/symbols/SymbolTable.h>

#include <algorithm>
#include <cmath>

namespace quenda::ui {

namespace {

double themeSrgbToLinear(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double themeLinearToSrgb(double c)
{
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

} // namespace

Theme::Theme(QObject* parent)
    : QObject(parent)
    , m_entranceSpring(new SpringParameters(entranceSpringResponse(), this))
    , m_quickSpring(new SpringParameters(quickSpringResponse(), this))
{
}

QColor Theme::ember()
{
    return fromDisplayP3(1.0, 0.42, 0.239);
}

QColor Theme::windowBackground()
{
    return QColor(0x1e, 0x1e, 0x1e);
}

QColor Theme::controlBackground()
{
    return QColor(0x26, 0x26, 0x26);
}

QColor Theme::separator()
{
    return withOpacity(white(), 0.1);
}

QColor Theme::textPrimary()
{
    return withOpacity(white(), 0.85);
}

QColor Theme::textSecondary()
{
    return withOpacity(white(), 0.55);
}

QColor Theme::textTertiary()
{
    return withOpacity(white(), 0.25);
}

QColor Theme::textQuaternary()
{
    return withOpacity(white(), 0.1);
}

QColor Theme::barMaterial()
{
    // The ultra-thick material over the dark window: nearly opaque, a shade above the window.
    return QColor(0x2a, 0x2a, 0x2a, 0xf2);
}

QColor Theme::regularMaterial()
{
    // The regular material with nothing to blur behind it: a panel floating over other content
    // must stay readable, so it is a dark shade, mostly opaque.
    return QColor(0x26, 0x26, 0x28, 0xeb);
}

QColor Theme::ultraThinMaterial()
{
    return withOpacity(white(), 0.06);
}

QColor Theme::quaternaryFill()
{
    return withOpacity(white(), 0.08);
}

QColor Theme::dialogBackground()
{
    return QColor(0x2c, 0x2c, 0x2e);
}

QColor Theme::textFieldBackground()
{
    return withOpacity(white(), 0.05);
}

QColor Theme::textFieldBorder()
{
    return withOpacity(white(), 0.15);
}

QColor Theme::focusRing()
{
    // The keyboard-focus ring takes the accent, at the platform's half strength.
    return withOpacity(controlAccent(), 0.5);
}

QString Theme::fontFamily()
{
    return QStringLiteral("Inter");
}

QString Theme::iconFontFamily()
{
    return SymbolTable::fontFamily();
}

QFont Theme::bodyFont()
{
    QFont font(fontFamily());
    font.setPixelSize(bodyFontSize());
    return font;
}

QFont Theme::headlineFont()
{
    QFont font = bodyFont();
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont Theme::captionFont()
{
    QFont font(fontFamily());
    font.setPixelSize(captionFontSize());
    return font;
}

QFont Theme::subheadlineFont()
{
    QFont font(fontFamily());
    font.setPixelSize(subheadlineFontSize());
    return font;
}

QFont Theme::footnoteFont()
{
    QFont font(fontFamily());
    font.setPixelSize(footnoteFontSize());
    return font;
}

QFont Theme::monospacedBodyFont()
{
    // DejaVu Sans Mono comes with every Debian desktop (fonts-dejavu-core).
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(bodyFontSize());
    return font;
}

QVariantList Theme::easeOutCurve()
{
    // The platform's ease-out: a cubic Bézier through (0, 0), (0.58, 1) to (1, 1).
    return {0.0, 0.0, 0.58, 1.0, 1.0, 1.0};
}

QColor Theme::fromDisplayP3(double red, double green, double blue, double alpha)
{
    // Both spaces share the sRGB transfer curve and the D65 white point; the primaries differ.
    const double r = themeSrgbToLinear(red);
    const double g = themeSrgbToLinear(green);
    const double b = themeSrgbToLinear(blue);
    const double linear[3] = {
        1.2249401 * r - 0.2249404 * g,
        -0.0420569 * r + 1.0420571 * g,
        -0.0196376 * r - 0.0786361 * g + 1.0982735 * b,
    };
    double encoded[3];
    for (int i = 0; i < 3; ++i) {
        encoded[i] = std::clamp(themeLinearToSrgb(std::clamp(linear[i], 0.0, 1.0)), 0.0, 1.0);
    }
    return QColor::fromRgbF(static_cast<float>(encoded[0]), static_cast<float>(encoded[1]),
                            static_cast<float>(encoded[2]), static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
}

QColor Theme::withOpacity(const QColor& color, double opacity)
{
    QColor result = color;
    result.setAlphaF(static_cast<float>(std::clamp(color.alphaF() * opacity, 0.0, 1.0)));
    return result;
}

QString Theme::symbol(const QString& name)
{
    return SymbolTable::glyph(name);
}

} // namespace quenda::ui

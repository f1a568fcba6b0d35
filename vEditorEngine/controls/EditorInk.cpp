/*
 * Computes the editor's colours and adapts category colours until they stand out enough from the
 * canvas. Most colours are black or white at a low opacity chosen by appearance. The adapting path
 * splits a packed colour into channels, measures its luminance against the canvas, and bisects for
 * the smallest change that reaches the target ratio. EditorInkPalette passes QML requests into
 * these functions with the current appearance.
 */
#include <vEditorEngine/controls/EditorInk.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace ve {

namespace EditorInk {

namespace {

// Sixteen halvings narrow a bracket of width 1 to 1/65536, far finer than the 1/255 step of a
// packed channel.
constexpr int bisectionSteps = 16;
// Indexed by GridRung, so the order must stay bar, beat, subdivision.
constexpr std::array<double, 3> gridlineOpacities{0.11, 0.055, 0.03};

struct InkRgb {
    double red = 0;
    double green = 0;
    double blue = 0;
};

// Bits above the low 24 are ignored, so an ARGB value works too: 0xFF8000 gives 1, about 0.502 and
// 0.
InkRgb inkSplit(std::uint32_t rgb)
{
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}

double inkClamp(double c)
{
    return std::clamp(c, 0.0, 1.0);
}

InkRgb inkScaled(InkRgb c, double factor)
{
    return {inkClamp(c.red * factor), inkClamp(c.green * factor), inkClamp(c.blue * factor)};
}

InkRgb inkMixedTowardWhite(InkRgb c, double t)
{
    return {c.red + (1 - c.red) * t, c.green + (1 - c.green) * t, c.blue + (1 - c.blue) * t};
}

double inkLuminance(InkRgb c)
{
    return relativeLuminance(c.red, c.green, c.blue);
}

// The dark components repeat those in canvas(); change both together, or contrast is measured
// against a colour that is not drawn.
double inkCanvasLuminance(bool dark)
{
    // 0.118, 0.118, 0.122 through the transfer function; white is 1.
    static const double darkCanvas = relativeLuminance(0.118, 0.118, 0.122);
    return dark ? darkCanvas : 1.0;
}

// The order of arguments does not matter. Equal luminances give 1, and black against white gives
// 1.05 / 0.05 = 21.
double inkRatio(double l1, double l2)
{
    return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}

bool inkMeets(InkRgb c, double canvasLuminance, double target)
{
    return inkRatio(inkLuminance(c), canvasLuminance) >= target;
}

std::uint32_t inkPacked(InkRgb c)
{
    const auto channel = [](double v) { return static_cast<std::uint32_t>(std::round(inkClamp(v) * 255)); };
    return (channel(c.red) << 16) | (channel(c.green) << 8) | channel(c.blue);
}

QColor inkWithOpacity(Qt::GlobalColor base, double opacity)
{
    QColor c(base);
    c.setAlphaF(static_cast<float>(opacity));
    return c;
}

} // namespace

bool isDarkAppearance()
{
    return true;
}

QColor canvas(bool dark)
{
    return dark ? QColor::fromRgbF(0.118F, 0.118F, 0.122F) : QColor(Qt::white);
}

QColor rowWash(bool dark)
{
    return inkWithOpacity(dark ? Qt::white : Qt::black, 0.02);
}

QColor separator(bool dark)
{
    return inkWithOpacity(dark ? Qt::white : Qt::black, dark ? 0.10 : 0.12);
}

double gridlineOpacity(GridRung rung)
{
    return gridlineOpacities.at(static_cast<std::size_t>(rung));
}

QColor gridline(GridRung rung, bool dark)
{
    return inkWithOpacity(dark ? Qt::white : Qt::black, gridlineOpacity(rung));
}

QColor playhead()
{
    static const QColor colour = QColor::fromRgbF(1.0F, 0.27F, 0.23F);
    return colour;
}

double relativeLuminance(double red, double green, double blue)
{
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(red) + 0.7152 * linear(green) + 0.0722 * linear(blue);
}

double contrastRatio(std::uint32_t rgb, bool dark)
{
    return inkRatio(inkLuminance(inkSplit(rgb)), inkCanvasLuminance(dark));
}

// Luminance rises steadily with the scale factor or the share of white, so each search has a
// single crossing point. Throughout, `meets` holds a value known to pass, apart from targets that
// even its starting end cannot reach, and the result is packed from it rather than from the last
// midpoint.
std::uint32_t color(std::uint32_t rgb, bool dark, double target)
{
    const InkRgb input = inkSplit(rgb);
    const double canvasLuminance = inkCanvasLuminance(dark);
    if (inkMeets(input, canvasLuminance, target)) {
        return rgb & 0xFFFFFF;
    }
    if (!dark) {
        // Darker: the largest factor that still meets, between black (meets) and the colour.
        double meets = 0;
        double fails = 1;
        for (int step = 0; step < bisectionSteps; ++step) {
            const double mid = (meets + fails) / 2;
            (inkMeets(inkScaled(input, mid), canvasLuminance, target) ? meets : fails) = mid;
        }
        return inkPacked(inkScaled(input, meets));
    }
    // Lighter: first brighten with the hue kept, and only mix toward white when that is not enough.
    const double largest = std::max({input.red, input.green, input.blue});
    InkRgb base = input;
    // Black has no hue to keep and would divide by zero, so it goes straight to the mix with white
    // and turns grey.
    if (largest > 0) {
        // Raises the largest channel to exactly 1, the brightest this hue gets by scaling. For
        // 0x400000 that is pure red, at a ratio of about 4.2 on the dark canvas: enough for the
        // graphic target of 3, but text at 4.5 needs white mixed in.
        base = inkScaled(input, 1 / largest);
        if (inkMeets(base, canvasLuminance, target)) {
            // The factor 1 is the input itself, which failed above; 1 / largest has just passed.
            double fails = 1;
            double meets = 1 / largest;
            for (int step = 0; step < bisectionSteps; ++step) {
                const double mid = (meets + fails) / 2;
                (inkMeets(inkScaled(input, mid), canvasLuminance, target) ? meets : fails) = mid;
            }
            return inkPacked(inkScaled(input, meets));
        }
    }
    // No white has failed, and full white reaches about 16.6 on the dark canvas, well over both
    // ContrastTarget values. A target beyond that ends at white.
    double fails = 0;
    double meets = 1;
    for (int step = 0; step < bisectionSteps; ++step) {
        const double mid = (meets + fails) / 2;
        (inkMeets(inkMixedTowardWhite(base, mid), canvasLuminance, target) ? meets : fails) = mid;
    }
    return inkPacked(inkMixedTowardWhite(base, meets));
}

} // namespace EditorInk

QColor EditorInkPalette::gridline(int rung) const
{
    // Clamping comes before the cast because the opacity lookup uses at(), which throws outside
    // the table; a rung of 7 is drawn as 2.
    return EditorInk::gridline(static_cast<EditorInk::GridRung>(std::clamp(rung, 0, 2)), isDark());
}

QColor EditorInkPalette::categoryColor(quint32 rgb, bool forText) const
{
    const std::uint32_t adapted = EditorInk::color(
        rgb, isDark(), forText ? EditorInk::ContrastTarget::text : EditorInk::ContrastTarget::graphic);
    // The adapted value carries no alpha, and fromRgb gives an opaque colour whatever alpha came
    // in.
    return QColor::fromRgb(adapted);
}

} // namespace ve

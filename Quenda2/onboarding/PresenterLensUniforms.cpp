/*
 * Packs one frame's changing values, the fixed lens constants and the four band presets into the
 * block the shaders read. The presets are converted once and copied into each block, while size,
 * flow, levels, light, shadow and scale come from the caller. Values are computed as doubles and
 * narrowed to 32-bit floats in `vec`, as the block's layout demands.
 */
#include <Quenda2/onboarding/PresenterLensUniforms.h>

#include <cmath>
#include <numbers>

namespace quenda::onboarding {

namespace {

LensVector vec(double x, double y, double z, double w)
{
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), static_cast<float>(w)};
}

QColor rgb(double r, double g, double b)
{
    return QColor::fromRgbF(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b));
}

} // namespace

// The table is built on the first call and shared afterwards, so the returned reference stays
// valid for later callers.
const std::array<AuroraFrequencyBand, 4>& AuroraFrequencyBand::presets()
{
    static const std::array<AuroraFrequencyBand, 4> table{{
        {rgb(1, 0.31, 0.64), rgb(0.78, 0.09, 0.42), 0.6, 3, 1.67, 2, 3, 0, 0.22, 1.35},
        {rgb(1, 0.7, 0.24), rgb(0.85, 0.48, 0), 0.5, 4, 1.75, 2, 3, 0.18, 0.19, 1.25},
        {rgb(0.82, 0.96, 1), rgb(0.24, 0.68, 0.82), 0.41, 5, 1.8, 2, 3, 0.35, 0.16, 1.15},
        {rgb(0.05, 0.72, 0.96), rgb(0.02, 0.42, 0.78), 0.33, 6, 1.83, 2, 3, 0.52, 0.14, 1.05},
    }};
    return table;
}

LensBandUniform LensBandUniform::from(const AuroraFrequencyBand& band)
{
    // The presets are sRGB already; a colour that cannot be read counts as white.
    const QColor c = band.bright.isValid() ? band.bright.toRgb() : QColor(Qt::white);
    // The wave count is multiplied by pi here, once, so 3 waves are stored as about 9.42. The
    // fourth colour component is fixed at 1, whatever the preset's alpha.
    return {vec(c.redF(), c.greenF(), c.blueF(), 1), vec(band.reach, band.waves * std::numbers::pi, band.ripples, band.speed),
            vec(band.drift, band.phase, band.taper, band.thickness)};
}

LensUniforms presenterLensUniforms(QSize pixels, const PresenterMotion::AuroraBands& levels, double flow,
                                   QPointF keyDirection, double shadowStrength, double scale)
{
    // The presets do not change, so their conversion runs on the first call and later frames copy
    // the result.
    static const std::array<LensBandUniform, 4> bands = [] {
        std::array<LensBandUniform, 4> out{};
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i] = LensBandUniform::from(AuroraFrequencyBand::presets()[i]);
        }
        return out;
    }();
    LensUniforms u;
    u.frame = vec(pixels.width(), pixels.height(), flow, 0.86);
    u.levels = vec(levels.low, levels.lowMid, levels.highMid, levels.high);
    u.aurora = vec(1.0, 0.18, 1.45, 0.16);
    u.optics = vec(keyDirection.x(), keyDirection.y(), 0.2, shadowStrength);
    u.glass = vec(13.5, 1.52, 0.022, 0.42);
    u.rim = vec(0.82, 0.48, 0.22, 72);
    // An infinite, undefined, zero or negative scale becomes 1, so a shader never receives such a
    // value as pixels per point.
    u.metrics = vec(std::isfinite(scale) && scale > 0 ? scale : 1.0, 0.68, 0.28, 0);
    u.shape = vec(0, 0, 0.06, 0.42);
    u.containment = vec(0.66, 0.58, 0.78, 0);
    u.bands = bands;
    return u;
}

} // namespace quenda::onboarding

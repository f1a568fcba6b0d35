#pragma once

// The lens shells' presets and the uniform block both lens passes read, in the block's own order
// and layout (std140: 32-bit floats in four-float vectors).

#include <Quenda2/onboarding/OnboardingVoiceMeter.h>

#include <QColor>
#include <QPointF>
#include <QSize>

#include <array>
#include <cstddef>

namespace quenda::onboarding {

struct AuroraFrequencyBand {
    QColor bright;
    QColor deep; // kept with the shell; the shader does not use it
    double reach;
    double waves;
    double ripples;
    double speed; // whole numbers keep the waves continuous when the flow wraps
    double drift;
    double phase;
    double taper;
    double thickness;

    static const std::array<AuroraFrequencyBand, 4>& presets();
};

struct LensVector {
    float x = 0, y = 0, z = 0, w = 0;
    bool operator==(const LensVector&) const = default;
};

struct LensBandUniform {
    LensVector colour; // bright red, green, blue, 1
    LensVector shape;  // reach, waves * pi, ripples, speed
    LensVector motion; // drift, phase, taper, thickness
    static LensBandUniform from(const AuroraFrequencyBand& band);
};

struct LensUniforms {
    LensVector frame;
    LensVector levels;
    LensVector aurora;
    LensVector optics;
    LensVector glass;
    LensVector rim;
    LensVector metrics;
    LensVector shape;
    LensVector containment;
    std::array<LensBandUniform, 4> bands;
};
static_assert(sizeof(LensBandUniform) == 48);
static_assert(sizeof(LensUniforms) == 336);
static_assert(offsetof(LensUniforms, bands) == 144);

// One frame's block for a drawable of `pixels`; a scale that is no finite number above 0 counts as 1.
LensUniforms presenterLensUniforms(QSize pixels, const PresenterMotion::AuroraBands& levels, double flow,
                                   QPointF keyDirection, double shadowStrength, double scale);

} // namespace quenda::onboarding

#pragma once

// Where a tour overlay is drawn, and a tour step's highlight: the cutout around the anchored
// control that stays clear while the rest is dimmed, with the zones inside it the demo pointer
// clicks in turn, and the veil path with a hole per cutout. All rectangles are in the coordinates
// of the item that draws the highlight.

#include <Quenda2/ui/OnboardingAnchorID.h>

#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

namespace quenda::onboarding {

// The place that draws an overlay: the main window's content, the settings window or the print
// editor sheet.
enum class OnboardingHost { main, settings, printEditor };

struct OnboardingSpotlightCutout {
    QRectF rect;
    double cornerRadius = 0;
    bool operator==(const OnboardingSpotlightCutout&) const = default;
};

struct OnboardingHighlightZone {
    QString id;
    QRectF rect;
    double cornerRadius = 0;
    bool operator==(const OnboardingHighlightZone&) const = default;
};

struct OnboardingHighlightGeometry {
    OnboardingSpotlightCutout cutout;
    std::vector<OnboardingHighlightZone> zones;
    bool operator==(const OnboardingHighlightGeometry&) const = default;

    // The highlight of a cutout rectangle grown by `margin` around the anchor's frame: the
    // cutout's radius by anchor, and the raw zones clipped to the cutout, dropped below 16 x 12,
    // their radii capped at 0.32 of their shorter side (an infinite request asks for a capsule).
    static OnboardingHighlightGeometry make(std::optional<ui::OnboardingAnchorID> anchor,
                                            const std::vector<OnboardingHighlightZone>& rawZones,
                                            const QRectF& cutoutRect, double margin);
    static double cutoutCornerRadius(std::optional<ui::OnboardingAnchorID> anchor, const QRectF& cutoutRect,
                                     double margin);
};

// The dimmed area `area` with a rounded hole per cutout (not clipped to the area), for the even-odd
// rule: filled it dims all but the holes; as a hit shape it lets clicks in a hole through.
QPainterPath onboardingSpotlightVeilPath(const QRectF& area, const std::vector<OnboardingSpotlightCutout>& cutouts);

} // namespace quenda::onboarding

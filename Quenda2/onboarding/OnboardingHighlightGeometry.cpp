/*
 * Works out the rounded shapes of a spotlight: the cutout around an anchor, the zones highlighted
 * inside it, and the veil path with holes where the cutouts are. The anchor picks a radius rule,
 * the margin is added to its base, and the result is capped by the shape's shorter side. make()
 * yields the cutout and zones, while onboardingSpotlightVeilPath() takes a list of cutouts and
 * limits their radii again itself.
 */
#include <Quenda2/onboarding/OnboardingHighlightGeometry.h>

#include <algorithm>
#include <cmath>

namespace quenda::onboarding {

namespace {

using ui::OnboardingAnchorID;

// Square corners and capsules answer at once; the others grow with the margin up to their base.
enum class RadiusRule { base, square, capsule };

// base counts only under RadiusRule::base; the square and capsule rules ignore it, which is why
// they carry 0. The defaults here are what an absent anchor gets.
struct AnchorRadius {
    RadiusRule rule = RadiusRule::base;
    double base = 10;
};

AnchorRadius anchorRadius(std::optional<OnboardingAnchorID> anchor)
{
    if (!anchor) {
        return {};
    }
    // There is no default label, so a compiler with switch warnings on can point out an anchor
    // added to the enum but not sorted here. Such a value would fall through to the base of 10.
    switch (*anchor) {
    case OnboardingAnchorID::importRouting:
    case OnboardingAnchorID::vizTrackHeaders:
    case OnboardingAnchorID::vizTimeline:
    case OnboardingAnchorID::exportFavorites:
    case OnboardingAnchorID::printEditorGeneral:
    case OnboardingAnchorID::printEditorRange:
    case OnboardingAnchorID::printEditorAudio:
    case OnboardingAnchorID::printEditorTracks:
        return {RadiusRule::base, 6};
    case OnboardingAnchorID::startImportColumn:
    case OnboardingAnchorID::startOrganizeColumn:
    case OnboardingAnchorID::startExportColumn:
    case OnboardingAnchorID::startRecents:
    case OnboardingAnchorID::importPlacementImportAt:
    case OnboardingAnchorID::importPlacementTracks:
    case OnboardingAnchorID::importRoutingPicker:
    case OnboardingAnchorID::exportCreatePrint:
    case OnboardingAnchorID::exportNewPrint:
    case OnboardingAnchorID::exportPrintMeta:
    case OnboardingAnchorID::exportPrintActions:
    case OnboardingAnchorID::printEditorCommit:
        return {RadiusRule::base, 8};
    case OnboardingAnchorID::workflowDropZone:
    case OnboardingAnchorID::organizeOpenSession:
    case OnboardingAnchorID::exportOpenSession:
    case OnboardingAnchorID::workflowEditor:
    case OnboardingAnchorID::workflowExportArea:
    case OnboardingAnchorID::wizardCommitBar:
    case OnboardingAnchorID::organizePTStatus:
    case OnboardingAnchorID::exportPTStatus:
    case OnboardingAnchorID::vizCenterCluster:
    case OnboardingAnchorID::vizTrailingCluster:
        return {RadiusRule::base, 12};
    case OnboardingAnchorID::processingActiveJob:
        return {RadiusRule::base, 16};
    case OnboardingAnchorID::importPlacement:
    case OnboardingAnchorID::importDestination:
    case OnboardingAnchorID::exportSettingsNaming:
    case OnboardingAnchorID::exportSettingsFormats:
    case OnboardingAnchorID::exportSettingsDestination:
    case OnboardingAnchorID::exportSettingsBounce:
    case OnboardingAnchorID::exportSettingsDelivery:
    case OnboardingAnchorID::settingsImportCategories:
    case OnboardingAnchorID::settingsImportStereo:
    case OnboardingAnchorID::settingsExportCategories:
        return {RadiusRule::base, 20};
    case OnboardingAnchorID::wizardFooter:
        return {RadiusRule::square, 0};
    case OnboardingAnchorID::chromeSettingsButton:
    case OnboardingAnchorID::importDestinationPicker:
    case OnboardingAnchorID::exportCreatePrintInfo:
        return {RadiusRule::capsule, 0};
    }
    return {};
}

// A radius of at most 0.32 of the shorter side; a request that is not finite takes the capsule.
double cappedRadius(double shorterSide, double requested)
{
    const double s = std::max(0.0, shorterSide);
    // Covers NaN as well as infinity, and must come before the min and max below, whose result
    // with NaN depends on argument order. For a shorter side of 100, a request of 40 gives 32, a
    // request of 20 stays 20, and infinity gives 50.
    if (!std::isfinite(requested)) {
        return s * 0.5;
    }
    return std::max(0.0, std::min(0.32 * s, requested));
}

bool finite(const QRectF& rect)
{
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width())
           && std::isfinite(rect.height());
}

} // namespace

// For a 200 by 50 cutout with margin 8, a base of 12 asks for 20 but gets 16, which is 0.32 of 50;
// a capsule anchor gets 25 and a square one 0. At 200 by 100 the cap is 32, so the full 20 is
// kept.
double OnboardingHighlightGeometry::cutoutCornerRadius(std::optional<ui::OnboardingAnchorID> anchor,
                                                       const QRectF& cutoutRect, double margin)
{
    const double shorter = std::min(cutoutRect.width(), cutoutRect.height());
    const double half = std::max(0.0, shorter * 0.5);
    const AnchorRadius rule = anchorRadius(anchor);
    if (rule.rule == RadiusRule::square) {
        return 0;
    }
    if (rule.rule == RadiusRule::capsule) {
        return half;
    }
    return std::min(half, cappedRadius(shorter, margin + rule.base));
}

OnboardingHighlightGeometry OnboardingHighlightGeometry::make(std::optional<ui::OnboardingAnchorID> anchor,
                                                              const std::vector<OnboardingHighlightZone>& rawZones,
                                                              const QRectF& cutoutRect, double margin)
{
    OnboardingHighlightGeometry geometry;
    // The cutout is stored as given, even when it is not finite; in that case the loop below drops
    // every zone.
    geometry.cutout = {cutoutRect, cutoutCornerRadius(anchor, cutoutRect, margin)};
    for (const OnboardingHighlightZone& raw : rawZones) {
        // A rectangle with a coordinate that is not a number has no overlap with anything, which
        // QRectF's own intersection does not say.
        if (!finite(raw.rect) || !finite(cutoutRect)) {
            continue;
        }
        // Zones are clipped to the cutout, so nothing is highlighted under the veil. A zone at (0,
        // 0) of 100 by 40 against a cutout at (50, 10) of 200 by 100 leaves 50 by 30 at (50, 10).
        const QRectF overlap = raw.rect.intersected(cutoutRect);
        // Slivers are dropped: exactly 16 by 12 is kept, anything narrower or lower is not. The
        // finite check is repeated because finite but huge coordinates can still overflow in the
        // intersection.
        if (overlap.isEmpty() || !std::isfinite(overlap.width()) || !std::isfinite(overlap.height())
            || overlap.width() < 16 || overlap.height() < 12) {
            continue;
        }
        // The cap follows the clipped size, not the raw one: the 50 by 30 overlap above allows at
        // most 9.6, even if the zone asked for 12.
        const double shorter = std::min(overlap.width(), overlap.height());
        geometry.zones.push_back({raw.id, overlap, cappedRadius(shorter, raw.cornerRadius)});
    }
    return geometry;
}

QPainterPath onboardingSpotlightVeilPath(const QRectF& area, const std::vector<OnboardingSpotlightCutout>& cutouts)
{
    QPainterPath path;
    // Odd-even filling makes the holes: a point in area alone is enclosed once and filled, one
    // also inside a cutout twice and left open. Cutouts must therefore lie within area and apart
    // from each other, as a point under two of them is enclosed three times and filled again.
    path.setFillRule(Qt::OddEvenFill);
    path.addRect(area);
    for (const OnboardingSpotlightCutout& cutout : cutouts) {
        const double shorter = std::min(cutout.rect.width(), cutout.rect.height());
        // Holds for cutouts not built by make(): a 40 by 20 cutout asking for 30 gets 10, and a
        // negative radius becomes 0.
        const double radius = std::max(0.0, std::min(cutout.cornerRadius, shorter * 0.5));
        path.addRoundedRect(cutout.rect, radius, radius);
    }
    return path;
}

} // namespace quenda::onboarding

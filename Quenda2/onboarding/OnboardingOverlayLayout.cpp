/*
 * Turns a step and the measured window frames into one layout, with layoutOverlay driving the
 * rest. Frames are shifted by the overlay's origin, the anchor is padded and clipped into the
 * zone, and whether a zone is left decides the highlight, which in turn affects the veil. The
 * footer and top inset bound the card area, and the card is then placed by column, area or zone.
 * Nothing is kept between calls, and an absent frame leaves out its part while the rest is still
 * laid out.
 */
#include <Quenda2/onboarding/OnboardingOverlayLayout.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace quenda::onboarding {

namespace {

using A = ui::OnboardingAnchorID;

constexpr double infinity = std::numeric_limits<double>::infinity();

// Zero width or height passes; negative or non-finite values do not.
bool usable(const QRectF& r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height())
           && r.width() >= 0 && r.height() >= 0;
}

std::optional<QRectF> found(const std::map<A, QRectF>& anchors, A id)
{
    const auto it = anchors.find(id);
    return it == anchors.end() ? std::nullopt : std::optional<QRectF>(it->second);
}

std::optional<QRectF> found(const std::map<QString, QRectF>& controls, const char* name)
{
    const auto it = controls.find(QString::fromLatin1(name));
    return it == controls.end() ? std::nullopt : std::optional<QRectF>(it->second);
}

// The anchor's padding, which is also the radius of its cutout.
double anchorPadding(A id)
{
    switch (id) {
    case A::wizardCommitBar:
        return 5;
    case A::chromeSettingsButton:
        return 6;
    default:
        return 8;
    }
}

// Shifts window coordinates into the overlay's and adds the margin on each side: x 100 with origin
// 20 and margin 8 becomes 72, and the width gains 16.
QRectF grown(const QRectF& r, QPointF origin, double by)
{
    return {r.x() - origin.x() - by, r.y() - origin.y() - by, r.width() + 2 * by, r.height() + 2 * by};
}

// One control of a cluster. The source is empty while the control has no frame; overlayHighlight
// adds the zone inset to a finite base and leaves infinity as it is.
struct Candidate {
    const char* id;
    std::optional<QRectF> source;
    double base;
};

// Frames are passed on unchecked; overlayHighlight drops the absent and unusable ones. Anchors
// without a cluster give an empty list.
std::vector<Candidate> candidates(const OverlayFrames& f, A anchor)
{
    const auto& a = f.anchors;
    const auto& e = f.editorControls;
    switch (anchor) {
    case A::startImportColumn:
        return {{"workflowDropZone", found(a, A::workflowDropZone), 12}};
    case A::startOrganizeColumn:
        return {{"organizePTStatus", found(a, A::organizePTStatus), 12},
                {"organizeOpenSession", found(a, A::organizeOpenSession), 12}};
    case A::startExportColumn:
        return {{"exportPTStatus", found(a, A::exportPTStatus), 12},
                {"exportOpenSession", found(a, A::exportOpenSession), 12}};
    case A::importRouting:
        return {{"importRoutingPicker", found(a, A::importRoutingPicker), 10}};
    case A::vizTrackHeaders:
        return {{"track-mute-solo", found(e, "trackHeaderMuteSolo"), infinity},
                {"track-volume", found(e, "trackHeaderVolume"), 6}};
    case A::vizCenterCluster:
        return {{"transport", found(e, "transport"), 12}, {"time-display", found(e, "lcd"), 8}};
    case A::vizTrailingCluster:
        return {{"tempo", found(e, "tempo"), 8}, {"grid", found(e, "grid"), 8}, {"accessory", found(e, "accessory"), 8}};
    case A::importPlacement:
        return {{"importPlacementImportAt", found(a, A::importPlacementImportAt), 8},
                {"importPlacementTracks", found(a, A::importPlacementTracks), 8}};
    case A::importDestination:
        return {{"importDestinationPicker", found(a, A::importDestinationPicker), infinity}};
    default:
        return {};
    }
}

QRectF cardRect(QPointF center, QSizeF card)
{
    return {center.x() - card.width() / 2, center.y() - card.height() / 2, std::max(card.width(), 0.0),
            std::max(card.height(), 0.0)};
}

// Keeps a centre at least half the card from both ends: with half 160 between 12 and 788, p 5
// becomes 172. A card longer than the area, or a non-finite value, gets the middle.
double clampAxis(double p, double half, double minimum, double maximum, double middle)
{
    const double lo = minimum + half;
    const double hi = maximum - half;
    if (std::isfinite(p) && std::isfinite(lo) && std::isfinite(hi) && lo <= hi) {
        return std::min(std::max(p, lo), hi);
    }
    return middle;
}

double overlapArea(const QRectF& a, const QRectF& b)
{
    const QRectF both = a.intersected(b);
    return both.isValid() ? both.width() * both.height() : 0;
}

} // namespace

// The print editor wins when a step also names a settings section.
OnboardingHost hostOf(const OnboardingStep& step)
{
    if (step.rendersInPrintEditor) {
        return OnboardingHost::printEditor;
    }
    return step.settingsSection ? OnboardingHost::settings : OnboardingHost::main;
}

std::optional<QRectF> overlayLocalRect(const OverlayFrames& frames, ui::OnboardingAnchorID id)
{
    const std::optional<QRectF> r = found(frames.anchors, id);
    if (!r || !usable(*r)) {
        return std::nullopt;
    }
    return grown(*r, frames.origin, 0);
}

std::optional<QRectF> overlayAnchorRect(const OverlayFrames& frames, const OnboardingStep& step)
{
    if (!step.anchor) {
        return std::nullopt;
    }
    std::optional<QRectF> source;
    switch (*step.anchor) {
    case A::vizCenterCluster: {
        const auto transport = found(frames.editorControls, "transport");
        const auto lcd = found(frames.editorControls, "lcd");
        // The cutout spans both controls when both have frames, else whichever one has.
        if (transport && lcd) {
            source = transport->united(*lcd);
        } else {
            source = transport ? transport : lcd;
        }
        break;
    }
    case A::vizTrailingCluster:
        source = found(frames.editorControls, "trailing");
        break;
    default:
        source = found(frames.anchors, *step.anchor);
        break;
    }
    if (!source) {
        return std::nullopt;
    }
    return grown(*source, frames.origin, anchorPadding(*step.anchor));
}

std::optional<QRectF> overlayClampZone(const std::optional<QRectF>& anchor, const QRectF& container)
{
    // The container must exceed 12 because the inset takes 6 from each side.
    if (!anchor || !usable(*anchor) || !usable(container) || container.width() <= 12 || container.height() <= 12) {
        return std::nullopt;
    }
    // Clipping comes before the size test, so an anchor mostly off the edge gives no zone:
    // spanning x -10 to 25, it keeps 6 to 25, which is 19 and under 24.
    const QRectF zone = anchor->intersected(container.adjusted(6, 6, -6, -6));
    if (zone.isNull() || !zone.isValid() || !usable(zone) || zone.width() < 24 || zone.height() < 24) {
        return std::nullopt;
    }
    return zone;
}

OnboardingHighlightGeometry overlayHighlight(const OverlayFrames& frames, const OnboardingStep& step,
                                             const QRectF& zone)
{
    std::vector<OnboardingHighlightZone> zones;
    if (step.anchor) {
        const double inset = frames.zoneInset;
        for (const Candidate& c : candidates(frames, *step.anchor)) {
            if (!c.source || !usable(*c.source)) {
                continue;
            }
            zones.push_back({QString::fromLatin1(c.id), grown(*c.source, frames.origin, inset),
                             std::isfinite(c.base) ? c.base + inset : infinity});
        }
    }
    const double radius = step.anchor ? anchorPadding(*step.anchor) : 0;
    return OnboardingHighlightGeometry::make(step.anchor, zones, zone, radius);
}

// With an 800 x 600 container at the origin, top inset 40 and footer top 540, the area starts at
// (12, 52) and measures 776 x 476. A footer outside the container is ignored, and a negative or
// non-finite top inset counts as 0.
QRectF overlayCardArea(const std::optional<QRectF>& footer, const QRectF& container, double topInset)
{
    double bottom = container.bottom();
    if (footer && usable(*footer) && footer->intersects(container)) {
        bottom = std::min(std::max(footer->top(), container.top()), container.bottom());
    }
    const double inset = std::isfinite(topInset) && topInset >= 0 ? topInset : 0;
    const double top = container.top() + 12 + inset;
    return {container.left() + 12, top, std::max(container.width() - 24, 0.0), std::max(bottom - top - 12, 0.0)};
}

QPointF overlayClampCenter(QPointF point, QSizeF card, const QRectF& area)
{
    return {clampAxis(point.x(), card.width() / 2, area.left(), area.right(), area.center().x()),
            clampAxis(point.y(), card.height() / 2, area.top(), area.bottom(), area.center().y())};
}

QPointF overlayPickCardCenter(const std::vector<QPointF>& candidates, QSizeF card, const QRectF& zone,
                              const QRectF& area)
{
    // This pass does not look at the zone, so callers must offer centres already clear of it, in
    // order of preference.
    for (const QPointF& c : candidates) {
        const QRectF r = cardRect(c, card);
        if (area.contains(r)) {
            return c;
        }
    }
    std::vector<QPointF> clamped;
    for (const QPointF& c : candidates) {
        clamped.push_back(overlayClampCenter(c, card, area));
    }
    for (const QPointF& c : clamped) {
        if (!cardRect(c, card).intersects(zone)) {
            return c;
        }
    }
    std::optional<QPointF> best;
    double least = infinity;
    for (const QPointF& c : clamped) {
        const double overlap = overlapArea(cardRect(c, card), zone);
        if (overlap < least) {
            least = overlap;
            best = c;
        }
    }
    // An empty candidate list leaves best unset, so the area's centre is used.
    return best.value_or(area.center());
}

OverlayLayout layoutOverlay(const OverlayLayoutInputs& in)
{
    OverlayLayout out;
    const double w = in.size.width();
    const double h = in.size.height();
    // Finiteness is tested separately because a NaN size never compares as less than the minimum.
    // The early result has drawn false and its other fields at their defaults.
    if (!std::isfinite(w) || !std::isfinite(h) || w < overlayMinimumWidth || h < overlayMinimumHeight || !in.step
        || hostOf(*in.step) != in.host) {
        return out;
    }
    const OnboardingStep& step = *in.step;
    out.drawn = true;
    // The overlay's own coordinates start at 0, matching the shifted frames.
    const QRectF container(0, 0, w, h);
    out.zone = overlayClampZone(overlayAnchorRect(in.frames, step), container);
    if (out.zone) {
        out.highlight = overlayHighlight(in.frames, step, *out.zone);
    }
    out.cardArea = overlayCardArea(overlayLocalRect(in.frames, A::wizardFooter), container, in.topInset);

    // The highlight is set exactly when the zone is, so this choice must come after it.
    // leavesUIOpen takes precedence over hidesCard.
    if (step.leavesUIOpen) {
        out.veil = OverlayLayout::Veil::none;
    } else if (step.hidesCard) {
        out.veil = out.highlight ? OverlayLayout::Veil::light : OverlayLayout::Veil::none;
    } else {
        out.veil = out.highlight ? OverlayLayout::Veil::dark : OverlayLayout::Veil::full;
    }

    const bool pointsAtSettings = step.anchor == A::chromeSettingsButton;
    // The frame's presence counts here, not its usability. On an 800 wide overlay the arrow's
    // centre is at (746, 52).
    if (pointsAtSettings && in.frames.anchors.count(A::chromeSettingsButton) == 0) {
        out.showsArrow = true;
        out.arrowCenter = QPointF(container.right() - 54, 52);
    }

    const QRectF& area = out.cardArea;
    out.showsCard = !step.hidesCard && area.width() >= 180 && area.height() >= 120;
    const double cw = std::min(area.width(), 320.0);
    // Until the card has been measured, 200 stands in for its height, so the placement can shift
    // after the first measurement.
    const double ch = in.cardSize.height() > 0 ? in.cardSize.height() : 200;
    const QSizeF card(cw, ch);
    out.cardWidth = cw;

    // For these two status anchors the card goes 16 below the whole column, not beside the status
    // rectangle.
    std::optional<QRectF> column;
    if (step.anchor == A::organizePTStatus) {
        column = overlayLocalRect(in.frames, A::startOrganizeColumn);
    } else if (step.anchor == A::exportPTStatus) {
        column = overlayLocalRect(in.frames, A::startExportColumn);
    }
    if (step.showsPTStatus && column) {
        out.cardCenter = overlayClampCenter({column->center().x(), column->bottom() + 16 + ch / 2}, card, area);
    } else if (!out.zone && pointsAtSettings) {
        // With no zone to sit beside, the Settings step puts its card in the area's top right
        // corner.
        out.cardCenter = overlayClampCenter({area.right() - cw / 2, area.top() + ch / 2}, card, area);
    } else if (!out.zone) {
        // Centred at 62 percent of the way down: an area from 12 with height 500 gives 322 before
        // clamping.
        out.cardCenter = overlayClampCenter({area.center().x(), area.top() + 0.62 * area.height()}, card, area);
    } else {
        const QRectF& z = *out.zone;
        // Below, above, right, left, each 12 clear of the zone and tried in that order. A zone
        // bottom at 140 and card height 200 give centre y 252, so the card starts at 152.
        out.cardCenter = overlayPickCardCenter({{z.center().x(), z.bottom() + 12 + ch / 2},
                                                {z.center().x(), z.top() - 12 - ch / 2},
                                                {z.right() + 12 + cw / 2, z.center().y()},
                                                {z.left() - 12 - cw / 2, z.center().y()}},
                                               card, z, area);
    }
    return out;
}

} // namespace quenda::onboarding

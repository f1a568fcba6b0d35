#pragma once

// Where the tour overlay puts things for the current step: the spotlight rectangle padded around
// the step's anchor and kept inside the window, the highlight zones of its cluster, which veil it
// draws, the arrow towards the toolbar's Settings button when that button is not on screen, the
// area the step card may use and the card's centre beside the spotlight. Plain functions of the
// step, the anchor frames (window coordinates) and the overlay's own frame.

#include <Quenda2/onboarding/OnboardingHighlightGeometry.h>
#include <Quenda2/onboarding/OnboardingStep.h>

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace quenda::onboarding {

// The smallest overlay that draws anything.
inline constexpr double overlayMinimumWidth = 280;
inline constexpr double overlayMinimumHeight = 180;

struct OverlayFrames {
    std::map<ui::OnboardingAnchorID, QRectF> anchors;  // window coordinates
    std::map<QString, QRectF> editorControls;           // window coordinates
    QPointF origin;                                     // the overlay's top-left corner in the window
    double zoneInset = 6;
};

// The host that draws the step: the print editor sheet, the Settings window, or the main window.
OnboardingHost hostOf(const OnboardingStep& step);

// The anchor's frame in overlay coordinates, unpadded; none when absent or not usable.
std::optional<QRectF> overlayLocalRect(const OverlayFrames& frames, ui::OnboardingAnchorID id);
// The step's padded anchor rectangle in overlay coordinates.
std::optional<QRectF> overlayAnchorRect(const OverlayFrames& frames, const OnboardingStep& step);
// The anchor rectangle inside the container inset by 6, when at least 24 x 24 of it is left.
std::optional<QRectF> overlayClampZone(const std::optional<QRectF>& anchor, const QRectF& container);
// The cutout over the zone rectangle with the zones of the step's cluster.
OnboardingHighlightGeometry overlayHighlight(const OverlayFrames& frames, const OnboardingStep& step,
                                             const QRectF& zone);
// Where the card may lie: 12 inside the container, below the top inset, above the footer.
QRectF overlayCardArea(const std::optional<QRectF>& footer, const QRectF& container, double topInset);
QPointF overlayClampCenter(QPointF point, QSizeF card, const QRectF& area);
// The first candidate whose card fits the area; else the first clamped one clear of the zone; else
// the clamped one overlapping the zone least (the earlier on a tie).
QPointF overlayPickCardCenter(const std::vector<QPointF>& candidates, QSizeF card, const QRectF& zone,
                              const QRectF& area);

struct OverlayLayout {
    enum class Veil { none, light, dark, full };

    bool drawn = false;
    Veil veil = Veil::none;
    std::optional<QRectF> zone;
    std::optional<OnboardingHighlightGeometry> highlight;
    bool showsArrow = false;
    QPointF arrowCenter;
    QRectF cardArea;
    bool showsCard = false;
    QPointF cardCenter;
    double cardWidth = 0;
};

struct OverlayLayoutInputs {
    const OnboardingStep* step = nullptr; // the current step of the active block, or none
    OnboardingHost host = OnboardingHost::main;
    QSizeF size;                          // the overlay's own size
    double topInset = 0;
    QSizeF cardSize;                      // the card's last measured size (0 high: not yet)
    OverlayFrames frames;
};

OverlayLayout layoutOverlay(const OverlayLayoutInputs& inputs);

} // namespace quenda::onboarding

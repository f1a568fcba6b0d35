#pragma once

// The sizes of the notification views, as pure functions of the room their hosts offer. Lengths
// are in points.

#include <Quenda2/notifications/InAppNotification.h>

#include <QSizeF>

#include <optional>

namespace quenda::notifications {

// Where a notification's content is shown.
enum class NotificationPlacement { popover, popup };

// A custom page fitted into a space: its frame and the zoom that makes its design width fit.
struct FittedFrame {
    double width = 0;
    double height = 0;
    double zoom = 1;
    bool operator==(const FittedFrame&) const = default;
};

// The page keeps its design width where it fits, is zoomed out where the space is narrower than
// that width (capped at 360) and is never enlarged; its height is the measured one (or the
// design one until the page reports), zoomed and capped by the space.
FittedFrame fittedFrame(const InAppNotification::Custom& custom, std::optional<double> measuredHeight, QSizeF space);

// The look of a standard notification in each placement.
struct StandardLayout {
    double widthCap;
    double inset;
    bool centred;
    double bodyLineSpacing;
    double titleGap; // above the body when a title is shown
    double callToActionGap;
    bool pushesCallToActionTrailing;

    static StandardLayout of(NotificationPlacement placement);
};

// The standard body's scroll cap: the space's height less 160, at least 60.
double standardBodyCap(double spaceHeight);
// The standard notification's width: the space's width, at most the placement's cap.
double standardWidth(NotificationPlacement placement, double spaceWidth);

// A content at its own height up to a cap, scrolling beyond it; 1 point until it is measured.
double cappedScrollHeight(double maxHeight, double contentHeight);
bool cappedScrollShowsIndicators(double maxHeight, double contentHeight);

// The bell's popover content: the host's room less 32 × 120, each floored at 0.
QSizeF bellPopoverRoom(QSizeF available);

// The list's row width (at most 320) and its text width (less the insets, the dot and the
// remove columns, floored at 0).
double listRowWidth(double spaceWidth);
double listTextWidth(double spaceWidth);

// The page sheet: 40 points in from each side of the window (or of the screen's available area,
// or of 1440 × 900 without a screen), at most 1280 × 760, and never negative.
QSizeF pageSheetSize(std::optional<QSizeF> windowSize, std::optional<QSizeF> screenAvailable);

// The popup's content space in an area: 32 × 64 less, each floored at 0.
QSizeF popupContentSpace(QSizeF area);
// The popup backdrop's outer radius: half the area's diagonal, at least 1.
double popupBackdropRadius(QSizeF area);

} // namespace quenda::notifications

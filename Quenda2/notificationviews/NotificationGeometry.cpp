/*
 * Computes the view sizes by arithmetic alone, with no state and no required order of calls. Where
 * a margin is subtracted the result is floored, so a space smaller than its margins gives a small
 * or zero size, not a negative one.
 */
#include "NotificationGeometry.h"

#include <algorithm>
#include <cmath>

namespace quenda::notifications {

namespace {

// A NaN is not greater than anything, so it fails these tests as a non-positive value does.
bool isPositive(double value)
{
    return value > 0;
}

double floored(double value)
{
    return value > 0 ? value : 0;
}

} // namespace

FittedFrame fittedFrame(const InAppNotification::Custom& custom, std::optional<double> measuredHeight, QSizeF space)
{
    const double w = custom.width;
    // Also keeps a zero design width out of the division below.
    if (!isPositive(w) || !isPositive(space.width()) || !isPositive(space.height())) {
        return {0, 0, 1};
    }
    // Take a page 600 wide in a 300 × 500 space: the width is 300, the design width 360 and the
    // zoom 300 / 360, about 0.83, so a measured height of 800 becomes 667 and is cut to 500. In a
    // space 400 wide the fitted width exceeds 360 and the zoom is 1.
    const double fittedWidth = std::min(space.width(), w);
    const double designWidth = std::min(w, 360.0);
    const double zoom = fittedWidth <= designWidth ? fittedWidth / designWidth : 1.0;
    const double height = std::min(space.height(), zoom * measuredHeight.value_or(custom.height));
    return {fittedWidth, height, zoom};
}

StandardLayout StandardLayout::of(NotificationPlacement placement)
{
    if (placement == NotificationPlacement::popup) {
        return {440, 36, true, 3, 10, 26, false};
    }
    return {320, 20, false, 1, 6, 16, true};
}

double standardBodyCap(double spaceHeight)
{
    return std::max(60.0, spaceHeight - 160);
}

double standardWidth(NotificationPlacement placement, double spaceWidth)
{
    return std::min(spaceWidth, StandardLayout::of(placement).widthCap);
}

double cappedScrollHeight(double maxHeight, double contentHeight)
{
    // The cap is applied last, so a cap of 0 wins over the minimum of 1.
    return std::min(maxHeight, std::max(1.0, contentHeight));
}

bool cappedScrollShowsIndicators(double maxHeight, double contentHeight)
{
    return contentHeight > maxHeight;
}

QSizeF bellPopoverRoom(QSizeF available)
{
    return {floored(available.width() - 32), floored(available.height() - 120)};
}

double listRowWidth(double spaceWidth)
{
    return std::min(spaceWidth, 320.0);
}

double listTextWidth(double spaceWidth)
{
    // A full row of 320 leaves 252; a row of 68 or less leaves 0.
    return floored(listRowWidth(spaceWidth) - 32 - 14 - 22);
}

QSizeF pageSheetSize(std::optional<QSizeF> windowSize, std::optional<QSizeF> screenAvailable)
{
    // A given window size wins over the screen's: 1250 × 726 makes a sheet of 1170 × 646.
    const QSizeF base = windowSize ? *windowSize : screenAvailable.value_or(QSizeF(1440, 900));
    return {std::clamp(base.width() - 80, 0.0, 1280.0), std::clamp(base.height() - 80, 0.0, 760.0)};
}

QSizeF popupContentSpace(QSizeF area)
{
    return {floored(area.width() - 32), floored(area.height() - 64)};
}

double popupBackdropRadius(QSizeF area)
{
    return std::max(1.0, std::hypot(area.width(), area.height()) / 2);
}

} // namespace quenda::notifications

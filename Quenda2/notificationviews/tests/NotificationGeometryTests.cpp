/*
 * Pins the size arithmetic of the notification views, with plain numbers in and out and no window
 * or model. The cases sit on both sides of each cap and floor, and include empty, missing and
 * non-numeric sizes, for which the results must still be usable.
 */
#include <Quenda2/notificationviews/NotificationGeometry.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using quenda::InAppNotification;
using namespace quenda::notifications;

InAppNotification::Custom pageOfSize(double width, double height)
{
    InAppNotification::Custom custom;
    custom.width = width;
    custom.height = height;
    return custom;
}

TEST(NotificationGeometry, FittedFrameZoomsOutOnlyBelowTheCappedDesignWidthAndCapsTheHeight)
{
    // NaN compares unequal even to itself, so a NaN leaking into the frame would fail the
    // comparisons below.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Zoom is the space's width over the smaller of the page's width and 360, and at most 1. A
    // measured height replaces the design height before zooming: 900 × 300 / 360 = 750, which the
    // space then cuts to 500. A 340 wide page in 300 zooms by 300 / 340.
    const struct {
        const char* name;
        double w, h;
        std::optional<double> measured;
        double spaceW, spaceH;
        FittedFrame expected;
    } cases[] = {
        {"fits", 480, 360, {}, 600, 700, {480, 360, 1}},
        {"narrow space", 480, 360, {}, 300, 700, {300, 300, 300.0 / 360}},
        {"measured taller than the space", 480, 360, 900, 300, 500, {300, 500, 300.0 / 360}},
        {"page under 360 in a narrower space", 340, 300, {}, 300, 700, {300, 300 * 300.0 / 340, 300.0 / 340}},
        {"wide page squeezed above 360", 640, 600, {}, 640, 400, {640, 400, 1}},
        {"no width", 480, 360, {}, 0, 700, {0, 0, 1}},
        {"no height", 480, 360, {}, 600, 0, {0, 0, 1}},
        {"not a number", nan, 360, {}, 600, 700, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FittedFrame frame = fittedFrame(pageOfSize(c.w, c.h), c.measured, QSizeF(c.spaceW, c.spaceH));
        EXPECT_DOUBLE_EQ(frame.width, c.expected.width);
        EXPECT_DOUBLE_EQ(frame.height, c.expected.height);
        EXPECT_DOUBLE_EQ(frame.zoom, c.expected.zoom);
    }
}

TEST(NotificationGeometry, StandardBodyCapAndWidthFollowTheSpaceAndPlacement)
{
    // The cap is the height less 160, with a floor of 60: 700 gives 540, 220 lands exactly on 60,
    // and 100 is raised to it.
    EXPECT_EQ(standardBodyCap(220), 60);
    EXPECT_EQ(standardBodyCap(100), 60);
    EXPECT_EQ(standardBodyCap(700), 540);
    EXPECT_EQ(standardWidth(NotificationPlacement::popover, 1000), 320);
    EXPECT_EQ(standardWidth(NotificationPlacement::popup, 1000), 440);
    EXPECT_EQ(standardWidth(NotificationPlacement::popup, 300), 300);
    // Insets alone: 40 in the popover, 72 in the popup.
    EXPECT_EQ(2 * StandardLayout::of(NotificationPlacement::popover).inset, 40);
    EXPECT_EQ(2 * StandardLayout::of(NotificationPlacement::popup).inset, 72);
}

TEST(NotificationGeometry, TheCappedScrollerShowsShortContentWholeAndScrollsTallContent)
{
    // Unmeasured content gets a height of 1 rather than 0, and indicators appear only when the
    // content is strictly taller than the cap.
    const struct {
        double cap, content, height;
        bool indicators;
    } cases[] = {
        {200, 0, 1, false},     // not measured yet
        {200, 120, 120, false}, // short
        {200, 200, 200, false}, // exactly the cap
        {200, 480, 200, true},  // tall
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        EXPECT_EQ(cappedScrollHeight(c.cap, c.content), c.height);
        EXPECT_EQ(cappedScrollShowsIndicators(c.cap, c.content), c.indicators);
    }
}

TEST(NotificationGeometry, RoomsOfTheBellListSheetAndPopupAreNeverNegative)
{
    // 20 − 32 and 100 − 120 are both negative and become 0.
    EXPECT_EQ(bellPopoverRoom({20, 100}), QSizeF(0, 0));
    EXPECT_EQ(bellPopoverRoom({1250, 726}), QSizeF(1218, 606));
    EXPECT_EQ(listRowWidth(500), 320);
    // The row is capped at 320 before the 68 is taken off, so 500 gives 252.
    EXPECT_EQ(listTextWidth(500), 320 - 68);
    EXPECT_EQ(listTextWidth(67), 0);
    // A window loses 80 each way, then 1280 × 760 caps the result: 1600 − 80 = 1520 becomes 1280.
    EXPECT_EQ(pageSheetSize(QSizeF(1000, 700), std::nullopt), QSizeF(920, 620));
    EXPECT_EQ(pageSheetSize(QSizeF(1600, 1000), std::nullopt), QSizeF(1280, 760));
    EXPECT_EQ(pageSheetSize(QSizeF(60, 30), std::nullopt), QSizeF(0, 0));
    EXPECT_EQ(pageSheetSize(std::nullopt, QSizeF(1512, 944)), QSizeF(1280, 760));
    EXPECT_EQ(pageSheetSize(std::nullopt, std::nullopt), QSizeF(1280, 760));
    EXPECT_EQ(popupContentSpace({800, 600}), QSizeF(768, 536));
    EXPECT_EQ(popupContentSpace({20, 600}), QSizeF(0, 536));
    // Half the diagonal of the area: √(800² + 600²) / 2 = 500. An empty area still gives 1.
    EXPECT_DOUBLE_EQ(popupBackdropRadius({800, 600}), 500);
    EXPECT_EQ(popupBackdropRadius({0, 0}), 1);
}

} // namespace

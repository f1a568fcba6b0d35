// The tour overlay's layout: which host draws a step, the spotlight padded and kept inside the
// window, the cluster zones, the veil, the Settings arrow, the card area and the card's place.

#include <Quenda2/onboarding/OnboardingOverlayLayout.h>

#include <gtest/gtest.h>

#include <limits>

using namespace quenda::onboarding;
using A = quenda::ui::OnboardingAnchorID;
using Veil = OverlayLayout::Veil;

namespace {

// Feeds hand-made frames, window sizes and steps into the overlay layout functions and compares
// the resulting rectangles, centres and veils with exact numbers. The smaller functions are tested
// first: an anchor frame is padded into a zone, the zone is clamped to the window, highlights are
// derived from it, and a card area and card centre are chosen. The later tests run the whole chain
// through layoutOverlay() by way of the layout() helper. Nothing is shared between tests, so each
// builds its own frames and steps.
OnboardingStep stepAt(std::optional<A> anchor)
{
    OnboardingStep step;
    step.id = "layout-step";
    step.anchor = anchor;
    return step;
}

// The defaults describe a 1000 x 700 main window with no reported frames and an unmeasured card,
// since a default QSizeF is invalid. The inputs hold only a pointer to the step; a temporary from
// stepAt() is fine as an argument because it lives until the full call expression ends.
OverlayLayout layout(const OnboardingStep& step, OverlayFrames frames = {}, QSizeF size = {1000, 700},
                     OnboardingHost host = OnboardingHost::main, QSizeF card = {})
{
    OverlayLayoutInputs in;
    in.step = &step;
    in.host = host;
    in.size = size;
    in.cardSize = card;
    in.frames = std::move(frames);
    return layoutOverlay(in);
}

TEST(OnboardingOverlayLayout, EachStepIsDrawnByItsOwnHostInAWindowOfAtLeast280By180)
{
    OnboardingStep settings = stepAt(std::nullopt);
    settings.settingsSection = SettingsSection::imports;
    // The sheet step keeps its settings section, so the check below shows that
    // rendersInPrintEditor takes precedence over settingsSection.
    OnboardingStep sheet = settings;
    sheet.rendersInPrintEditor = true;
    EXPECT_EQ(hostOf(stepAt(std::nullopt)), OnboardingHost::main);
    EXPECT_EQ(hostOf(settings), OnboardingHost::settings);
    EXPECT_EQ(hostOf(sheet), OnboardingHost::printEditor);

    EXPECT_FALSE(layout(settings).drawn) << "a settings step in the main window";
    EXPECT_TRUE(layout(settings, {}, {1000, 700}, OnboardingHost::settings).drawn);
    EXPECT_FALSE(layout(stepAt(std::nullopt), {}, {279, 700}).drawn);
    EXPECT_FALSE(layout(stepAt(std::nullopt), {}, {1000, 179}).drawn);
    // The minimum size is inclusive: 280 x 180 is drawn, while one less in either direction is
    // not. An infinite size is rejected even though it is above the minimum.
    EXPECT_TRUE(layout(stepAt(std::nullopt), {}, {280, 180}).drawn);
    EXPECT_FALSE(layout(stepAt(std::nullopt), {}, {std::numeric_limits<double>::infinity(), 700}).drawn);
}

TEST(OnboardingOverlayLayout, TheAnchorIsPaddedPerAnchorInOverlayCoordinates)
{
    OverlayFrames frames;
    // The origin is subtracted from every frame before padding, so (110, 220) becomes (100, 200).
    // The padding then depends on the anchor: 5 for the commit bar, giving (95, 195, 110, 50), 6
    // for the settings button and 8 for the recents.
    frames.origin = QPointF(10, 20);
    frames.anchors = {{A::wizardCommitBar, {110, 220, 100, 40}},
                      {A::chromeSettingsButton, {110, 220, 30, 30}},
                      {A::startRecents, {110, 220, 100, 40}}};
    frames.editorControls = {{"lcd", {400, 40, 120, 30}}, {"trailing", {600, 40, 100, 30}}};
    struct Case {
        std::optional<A> anchor;
        std::optional<QRectF> rect;
    };
    const Case cases[] = {
        {A::wizardCommitBar, QRectF(95, 195, 110, 50)},
        {A::chromeSettingsButton, QRectF(94, 194, 42, 42)},
        {A::startRecents, QRectF(92, 192, 116, 56)},
        {A::vizCenterCluster, QRectF(382, 12, 136, 46)}, // the lcd alone
        {A::vizTrailingCluster, QRectF(582, 12, 116, 46)},
        {A::startImportColumn, std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.anchor ? std::string(quenda::ui::rawValue(*c.anchor)) : "none");
        EXPECT_EQ(overlayAnchorRect(frames, stepAt(c.anchor)), c.rect);
    }
    frames.editorControls["transport"] = {200, 40, 150, 30};
    // With a second control reported, the centre cluster is the union of both frames: x from 190
    // to 510 after the origin, then 8 on each side, giving 182 and a width of 336.
    EXPECT_EQ(overlayAnchorRect(frames, stepAt(A::vizCenterCluster)), QRectF(182, 12, 336, 46));
}

TEST(OnboardingOverlayLayout, TheZoneIsClampedSixInsideTheWindowAndDroppedBelow24By24)
{
    const QRectF container(0, 0, 800, 600);
    // The usable range is 6 to 794 across. A zone from -50 to 150 keeps 6 to 150, which is 144
    // wide.
    EXPECT_EQ(overlayClampZone(QRectF(-50, 100, 200, 80), container), QRectF(6, 100, 144, 80));
    EXPECT_EQ(overlayClampZone(QRectF(780, 100, 200, 80), container), std::nullopt) << "14 wide left";
    // 770 to 794 leaves exactly 24, which is still accepted; 780 to 794 in the line above leaves
    // 14 and is dropped.
    EXPECT_EQ(overlayClampZone(QRectF(770, 100, 200, 80), container), QRectF(770, 100, 24, 80));
    EXPECT_EQ(overlayClampZone(QRectF(5000, 5000, 20, 20), container), std::nullopt);
    EXPECT_EQ(overlayClampZone(std::nullopt, container), std::nullopt);
    // A container 12 wide has nothing left after 6 is taken from each side, so no zone can
    // survive.
    EXPECT_EQ(overlayClampZone(QRectF(0, 0, 100, 100), QRectF(0, 0, 12, 600)), std::nullopt);
}

TEST(OnboardingOverlayLayout, ClusterZonesAreInsetBySixWithTheirBaseRadius)
{
    OverlayFrames frames;
    frames.editorControls = {{"lcd", {400, 40, 120, 30}}};
    // This is the zone overlayAnchorRect would give for the lcd, its frame grown by 8. A cluster
    // zone grows by only 6, so it sits 2 inside the cutout on every side.
    const QRectF zone(392, 32, 136, 46);
    const OnboardingHighlightGeometry only = overlayHighlight(frames, stepAt(A::vizCenterCluster), zone);
    ASSERT_EQ(only.zones.size(), 1u) << "only the time display is reported";
    EXPECT_EQ(only.zones[0].id, QStringLiteral("time-display"));
    EXPECT_EQ(only.zones[0].rect, QRectF(394, 34, 132, 42)) << "the frame grown by 6, inside the cutout";
    EXPECT_NEAR(only.cutout.cornerRadius, 14.72, 1e-9) << "margin 8 plus base 12, capped at 0.32 of 46";

    // The step is anchored to importDestination, but its zone comes from the picker's own frame.
    // Grown by 6 it is 40 high, and half of that is the capsule radius of 20.
    frames.anchors = {{A::importDestinationPicker, {100, 100, 200, 28}}};
    const OnboardingHighlightGeometry capsule =
        overlayHighlight(frames, stepAt(A::importDestination), QRectF(80, 80, 400, 100));
    ASSERT_EQ(capsule.zones.size(), 1u);
    EXPECT_DOUBLE_EQ(capsule.zones[0].cornerRadius, 20) << "an infinite base asks for a capsule";

    EXPECT_TRUE(overlayHighlight(frames, stepAt(A::startRecents), QRectF(80, 80, 400, 100)).zones.empty());
    // A cap of 0.32 of the height would allow 32 here, so the radius of 10 stands unreduced.
    EXPECT_DOUBLE_EQ(overlayHighlight(frames, stepAt(std::nullopt), QRectF(0, 0, 300, 100)).cutout.cornerRadius, 10);
}

TEST(OnboardingOverlayLayout, TheCardAreaStaysAboveTheFooterAndBelowTheTopInset)
{
    const QRectF container(0, 0, 800, 600);
    EXPECT_EQ(overlayCardArea(std::nullopt, container, 0), QRectF(12, 12, 776, 576));
    // The footer starts at 540 and the area ends 12 above it, at 528. The top inset adds to the
    // margin, 28 + 12 = 40, which leaves a height of 488.
    EXPECT_EQ(overlayCardArea(QRectF(0, 540, 800, 60), container, 28), QRectF(12, 40, 776, 488));
    EXPECT_EQ(overlayCardArea(QRectF(0, 900, 800, 60), container, -5), QRectF(12, 12, 776, 576))
        << "a footer outside the window and a negative inset count for nothing";
    // Margins of 12 on both sides exceed a 20 x 20 container; the size stops at zero instead of
    // turning negative.
    EXPECT_EQ(overlayCardArea(std::nullopt, QRectF(0, 0, 20, 20), 0), QRectF(12, 12, 0, 0));
}

TEST(OnboardingOverlayLayout, TheCardFitsBelowElseAboveElseIsClampedClearOfTheZoneElseOverlapsLeast)
{
    const QRectF area(12, 12, 776, 576);
    const QSizeF card(320, 200);
    // The order of the candidates is their rank: below, above, right, left, each 12 away from the
    // zone. The 100 and 160 are half the card's height and width, so they must change together
    // with card. QRectF's bottom() and right() are true edges, without the one-pixel offset of
    // QRect.
    auto candidatesOf = [&](const QRectF& z) {
        return std::vector<QPointF>{{z.center().x(), z.bottom() + 12 + 100},
                                    {z.center().x(), z.top() - 12 - 100},
                                    {z.right() + 12 + 160, z.center().y()},
                                    {z.left() - 12 - 160, z.center().y()}};
    };
    const QRectF high(300, 50, 200, 60);
    EXPECT_EQ(overlayPickCardCenter(candidatesOf(high), card, high, area), QPointF(400, 222)) << "below";
    // Below would centre the card at 622 and end it at 722, past the area's bottom at 588. Above,
    // at 450 - 112 = 338, is the next candidate that fits.
    const QRectF low(300, 450, 200, 60);
    EXPECT_EQ(overlayPickCardCenter(candidatesOf(low), card, low, area), QPointF(400, 338)) << "above";
    // A zone filling the width: below fits under it.
    const QRectF wide(12, 12, 776, 360);
    EXPECT_EQ(overlayPickCardCenter(candidatesOf(wide), card, wide, area), QPointF(400, 484));
    // No side fits a narrow area; clamped, the card below clears the zone.
    const QRectF narrow(12, 12, 400, 576);
    const QRectF corner(300, 300, 100, 40);
    // The card below would span x from 190 to 510, beyond the right edge at 412, so its centre
    // moves left to 412 - 160 = 252. Its top at 352 still clears the zone's bottom at 340.
    EXPECT_EQ(overlayPickCardCenter(candidatesOf(corner), card, corner, narrow), QPointF(252, 452));
    // A zone across the middle: every clamped card overlaps it, below the least.
    const QRectF band(12, 100, 776, 300);
    // Clamped to 488, the card below spans 388 to 588 and overlaps the band by 12. The card above
    // is clamped to 112 and overlaps by 112; those at the sides lie wholly on the band.
    EXPECT_EQ(overlayPickCardCenter(candidatesOf(band), card, band, area), QPointF(400, 488));
    // A zone covering the whole area: they overlap it equally, the first wins.
    EXPECT_EQ(overlayPickCardCenter(candidatesOf(area), card, area, area), QPointF(400, 488));

    EXPECT_EQ(overlayClampCenter({0, 0}, card, area), QPointF(172, 112));
    EXPECT_EQ(overlayClampCenter({0, 0}, QSizeF(900, 200), area), QPointF(400, 112)) << "too wide: the middle";
}

TEST(OnboardingOverlayLayout, AStepWithoutAnchorHasTheFullVeilAndItsCardAt62PercentDown)
{
    const OverlayLayout l = layout(stepAt(std::nullopt));
    EXPECT_EQ(l.veil, Veil::full);
    EXPECT_FALSE(l.highlight);
    EXPECT_TRUE(l.showsCard);
    EXPECT_DOUBLE_EQ(l.cardWidth, 320);
    // The 62 percent is measured within the card area, which is 676 high after margins of 12, and
    // not within the window: 12 + 419.12 = 431.12.
    EXPECT_EQ(l.cardCenter, QPointF(500, 12 + 0.62 * 676));

    // An anchor far outside the window behaves the same.
    OverlayFrames away;
    away.anchors = {{A::startRecents, {5000, 5000, 100, 40}}};
    // The padded anchor is clamped to nothing, so it leaves no spotlight and the step is treated
    // as one without an anchor.
    EXPECT_EQ(layout(stepAt(A::startRecents), away).veil, Veil::full);
}

TEST(OnboardingOverlayLayout, TheSettingsButtonOutOfSightGetsTheArrowAndTheCardTopRight)
{
    const OverlayLayout l = layout(stepAt(A::chromeSettingsButton), {}, {1000, 700}, OnboardingHost::main, {300, 150});
    EXPECT_TRUE(l.showsArrow);
    EXPECT_EQ(l.arrowCenter, QPointF(1000 - 54, 52));
    EXPECT_EQ(l.veil, Veil::full);
    // The card sits against the right edge of the area, 988, by half the fixed card width of 320,
    // although the measured width is 300. Only the measured height of 150 affects the position,
    // through its half, 75.
    EXPECT_EQ(l.cardCenter, QPointF(988 - 160, 12 + 75));

    OverlayFrames shown;
    shown.anchors = {{A::chromeSettingsButton, {900, 10, 30, 30}}};
    EXPECT_FALSE(layout(stepAt(A::chromeSettingsButton), shown).showsArrow);
}

TEST(OnboardingOverlayLayout, AProToolsStatusStepPutsTheCardUnderItsDashboardColumn)
{
    OnboardingStep step = stepAt(A::organizePTStatus);
    step.showsPTStatus = true;
    OverlayFrames frames;
    // Both frames are centred on x = 500, so only the vertical position tells them apart. The
    // status frame ends at 140, and a card placed under it would land far above the expected 598.
    frames.anchors = {{A::organizePTStatus, {350, 100, 300, 40}}, {A::startOrganizeColumn, {340, 80, 320, 500}}};
    const OverlayLayout l = layout(step, frames, {1000, 700}, OnboardingHost::main, {320, 180});
    // 16 below the column (580 + 16 + 90 = 686), clamped to the area's bottom (688 - 90).
    EXPECT_EQ(l.cardCenter, QPointF(500, 598));
}

TEST(OnboardingOverlayLayout, HidesCardAndLeavesUIOpenChooseTheVeil)
{
    OverlayFrames frames;
    frames.anchors = {{A::processingActiveJob, {100, 100, 400, 80}}};
    OnboardingStep hides = stepAt(A::processingActiveJob);
    hides.hidesCard = true;
    const OverlayLayout light = layout(hides, frames);
    EXPECT_EQ(light.veil, Veil::light);
    EXPECT_FALSE(light.showsCard);
    EXPECT_TRUE(light.highlight);
    // Hiding the card calls for the light veil only when there is something to spotlight. Without
    // a reported frame the step would otherwise dim the window and show nothing.
    EXPECT_EQ(layout(hides).veil, Veil::none) << "no spotlight, no veil";

    OnboardingStep open = stepAt(A::processingActiveJob);
    open.leavesUIOpen = true;
    const OverlayLayout none = layout(open, frames);
    // leavesUIOpen removes only the veil; the card and the highlight remain. With neither flag
    // set, a spotlight gets the dark veil.
    EXPECT_EQ(none.veil, Veil::none);
    EXPECT_TRUE(none.showsCard);
    EXPECT_TRUE(none.highlight);

    EXPECT_EQ(layout(stepAt(A::processingActiveJob), frames).veil, Veil::dark);
    // A card area under 180 x 120 shows no card.
    const OnboardingStep plain = stepAt(std::nullopt);
    OverlayLayoutInputs low;
    low.step = &plain;
    low.size = {300, 180};
    // The area is 180 - 24 - 50 = 106 high, under the 120 a card needs. Without the inset it is
    // 156, and the width of 276 is enough in both cases.
    low.topInset = 50;
    EXPECT_FALSE(layoutOverlay(low).showsCard);
    low.topInset = 0;
    EXPECT_TRUE(layoutOverlay(low).showsCard);
}

TEST(OnboardingOverlayLayout, AnUnmeasuredCardIsPlacedAs200High)
{
    OverlayFrames frames;
    frames.anchors = {{A::startRecents, {400, 60, 200, 40}}};
    const OverlayLayout unmeasured = layout(stepAt(A::startRecents), frames);
    // Zone (392, 52, 216, 56): below at 108 + 12 + 100.
    EXPECT_EQ(unmeasured.cardCenter, QPointF(500, 220));
    // Half the measured height of 100 replaces half of 200: 108 + 12 + 50 = 170.
    const OverlayLayout measured = layout(stepAt(A::startRecents), frames, {1000, 700}, OnboardingHost::main, {320, 100});
    EXPECT_EQ(measured.cardCenter, QPointF(500, 170));
}

} // namespace

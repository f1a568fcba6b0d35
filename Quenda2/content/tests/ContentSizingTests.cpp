// The content's minimum sizes, its width class, and the window moves that follow the screen.
#include "ContentTestSupport.h"

#include <gtest/gtest.h>

using namespace quenda;
using namespace quenda::content;
using quenda::content::test::ContentHarness;

namespace {
constexpr LayoutWidth sizingRegular = ui::LayoutWidth::Regular;
constexpr LayoutWidth sizingCompact = ui::LayoutWidth::Compact;
constexpr LayoutWidth sizingNarrow = ui::LayoutWidth::Narrow;
} // namespace

// The width depends on the screen alone. The height depends on the class too, but organize needs
// 633 in Regular and Narrow alike. The heights don't follow the order of the classes: on the
// dashboard Compact needs 785 and Narrow only 713.
TEST(ContentSizingTests, MinimumContentSizeByScreenAndWidthClass)
{
    struct Case {
        AppState screen;
        LayoutWidth layout;
        double width;
        double height;
    };
    const Case cases[] = {
        {AppState::dashboard, sizingRegular, 342, 482},  {AppState::dashboard, sizingCompact, 342, 785},
        {AppState::dashboard, sizingNarrow, 342, 713},   {AppState::export_, sizingRegular, 342, 482},
        {AppState::processing, sizingCompact, 342, 785}, {AppState::organize, sizingRegular, 1180, 633},
        {AppState::organize, sizingNarrow, 1180, 633},   {AppState::import_, sizingCompact, 1180, 633},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(caseName(c.screen)) + " " + std::to_string(c.layout));
        EXPECT_EQ(sizing::minimumContentWidth(c.screen), c.width);
        EXPECT_EQ(sizing::minimumContentHeight(c.layout, c.screen), c.height);
    }
}

// The limits on the way down are 1180 and 700. On the way up they lie 60 higher, at 1240 and 760,
// so small movements around a limit don't switch the class to and fro. At 1200 a Regular window
// stays Regular and a Compact one stays Compact. A big step can skip a class: Regular at 699 gives
// Narrow, and Narrow at 1240 gives Regular.
TEST(ContentSizingTests, TheWidthClassDropsAtOnceButRisesLate)
{
    struct Case {
        LayoutWidth from;
        double width;
        LayoutWidth expected;
    };
    const Case cases[] = {
        {sizingRegular, 1180, sizingRegular}, {sizingRegular, 1179, sizingCompact},
        {sizingRegular, 1179.5, sizingCompact}, {sizingCompact, 700, sizingCompact},
        {sizingCompact, 699.9, sizingNarrow},
        {sizingRegular, 699, sizingNarrow},   {sizingCompact, 1190, sizingCompact},
        {sizingCompact, 1230, sizingCompact}, {sizingCompact, 1239, sizingCompact},
        {sizingCompact, 1240, sizingRegular}, {sizingCompact, 699, sizingNarrow},
        {sizingNarrow, 720, sizingNarrow},    {sizingNarrow, 759, sizingNarrow},
        {sizingNarrow, 760, sizingCompact},   {sizingNarrow, 1200, sizingCompact},
        {sizingNarrow, 1240, sizingRegular},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " at " + std::to_string(c.width));
        EXPECT_EQ(sizing::resolvedLayoutWidth(c.from, c.width), c.expected);
    }
}

TEST(ContentSizingTests, AWidthOfZeroOrLessIsIgnored)
{
    ContentHarness h;
    // Both values lie below 700 and would otherwise turn the class to Narrow. As they are ignored,
    // nothing is posted either.
    h.content->updateLayoutWidth(0);
    h.content->updateLayoutWidth(-5);
    EXPECT_EQ(h.content->layoutWidth(), sizingRegular);
    EXPECT_TRUE(h.posted.empty());
}

TEST(ContentSizingTests, FittedFramesStayInsideTheVisibleArea)
{
    // The area ends at 1440 on the right and 900 at the bottom. The first row is centred on (700,
    // 450), so x = 700 - 625 = 75 and y = 450 - 363 = 87, which fits. The third would start at
    // (825, 537) and is pulled back to 1440 - 1250 = 190 and 900 - 726 = 174.
    const QRectF area(0, 25, 1440, 875);
    struct Case {
        QRectF centreOn;
        QSizeF size;
        QRectF expected;
    };
    const Case cases[] = {
        {QRectF(400, 200, 600, 500), QSizeF(1250, 726), QRectF(75, 87, 1250, 726)},
        {QRectF(-300, 0, 100, 100), QSizeF(1250, 726), QRectF(0, 25, 1250, 726)},
        {QRectF(1400, 850, 100, 100), QSizeF(1250, 726), QRectF(190, 174, 1250, 726)},
        // Wider than the area: its right edge on the area's; taller: its top edge stays visible.
        {QRectF(0, 0, 100, 100), QSizeF(2000, 1000), QRectF(-560, 25, 2000, 1000)},
        // The panel's size around a frame centred at (500, 400): raised into the area.
        {QRectF(400, 300, 200, 200), QSizeF(342, 765), QRectF(329, 25, 342, 765)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sizing::fitted(c.centreOn, c.size, area), c.expected);
    }
}

TEST(ContentSizingTests, TheSavedFrameIsHandedOutOnceAndOnlyOnTheDashboard)
{
    MiniReturn saved{QRectF(10, 20, 342, 765)};

    // Asking from another screen must not use the frame up, or the later return to the dashboard
    // would find no size to go back to.
    EXPECT_EQ(saved.consume(AppState::export_), std::nullopt);
    EXPECT_EQ(saved, MiniReturn{QRectF(10, 20, 342, 765)});
    EXPECT_EQ(saved.consume(AppState::dashboard), QRectF(10, 20, 342, 765));
    EXPECT_EQ(saved.consume(AppState::dashboard), std::nullopt);
    EXPECT_EQ(saved, MiniReturn{});
}

TEST(ContentSizingTests, TheEditorScreensNeedTheirMinimumSizeLessTheBottomBar)
{
    EXPECT_EQ(sizing::editorMinimumSize, QSizeF(1180, 685));
    EXPECT_EQ(sizing::editorMinimumContentHeight, 633);
    EXPECT_EQ((ViewFrames{QRectF(0, 0, 1, 1), std::nullopt}), (ViewFrames{QRectF(0, 0, 1, 1), std::nullopt}));
    EXPECT_NE((ViewFrames{std::nullopt, QRectF(0, 0, 1, 1)}), ViewFrames{});
}

TEST(ContentSizingTests, ANarrowWindowJumpsToTheDefaultSizeForTheEditorAndComesBackOnTheDashboard)
{
    ContentHarness h;
    h.hasWindow = true;
    // 713 is the dashboard's minimum content height in Narrow, so the window is already tall
    // enough and the class change leaves this frame as it is.
    h.windowState.currentFrame = QRectF(500, 200, 400, 713 + 28);
    h.content->updateLayoutWidth(400);
    h.drain();
    ASSERT_EQ(h.content->layoutWidth(), sizingNarrow);
    h.windowState.moves.clear();

    h.content->navigate(AppState::organize);
    h.drain();

    ASSERT_EQ(h.windowState.moves.size(), 1u);
    EXPECT_FALSE(h.windowState.moves[0].animated);
    // Centred on the small frame's middle at (700, 570.5), the big one would start at y = 207.5.
    // It is raised to 174, which puts its bottom edge at 900.
    EXPECT_EQ(h.windowState.currentFrame, QRectF(75, 174, 1250, 726));
    EXPECT_EQ(h.content->miniReturn().frame, QRectF(500, 200, 400, 741));

    // The user moves the big window before going back.
    h.windowState.currentFrame.moveTopLeft(QPointF(100, 100));
    // Reports the width after the jump: 1250 is past 1240, so the class goes from Narrow straight
    // to Regular.
    h.content->updateLayoutWidth(1250);
    h.drain();
    h.windowState.moves.clear();
    h.content->setScreen(AppState::dashboard);
    h.drain();

    ASSERT_EQ(h.windowState.moves.size(), 1u);
    EXPECT_FALSE(h.windowState.moves[0].animated);
    EXPECT_EQ(h.windowState.currentFrame.size(), QSizeF(400, 741));
    // The old size comes back but not the old place: the small frame is centred where the user
    // left the big one, at (725, 463).
    EXPECT_EQ(h.windowState.currentFrame.center(), QRectF(100, 100, 1250, 726).center());
    EXPECT_FALSE(h.content->miniReturn().frame);
}

TEST(ContentSizingTests, ACompactWindowGrowsOnlyAsMuchAsImportNeeds)
{
    for (bool reduceMotion : {false, true}) {
        SCOPED_TRACE(reduceMotion ? "reduce motion" : "motion");
        ContentHarness h;
        h.hasWindow = true;
        h.content->setReduceMotion(reduceMotion);
        h.windowState.setContentSize(1000, 600);
        // The change to Compact asks for a content height of 785, more than the 600 set here, so
        // the size has to be set again before the step under test.
        h.content->updateLayoutWidth(1000);
        h.drain();
        ASSERT_EQ(h.content->layoutWidth(), sizingCompact);
        // Shorter than import needs too.
        h.windowState.setContentSize(1000, 600);
        h.windowState.moves.clear();
        const QRectF before = h.windowState.currentFrame;

        h.content->navigate(AppState::import_);
        h.drain();

        // The width goes first with the height untouched, then the content height rises from 600
        // to 633. The top left corner stays put, and no frame is saved for the way back, unlike
        // the jump from Narrow.
        ASSERT_EQ(h.windowState.moves.size(), 2u);
        EXPECT_EQ(h.windowState.moves[0].frame, QRectF(before.x(), before.y(), 1180, before.height()));
        EXPECT_EQ(h.windowState.moves[1].frame, QRectF(before.x(), before.y(), 1180, 633 + 28));
        EXPECT_EQ(h.windowState.moves[0].animated, !reduceMotion);
        EXPECT_EQ(h.windowState.moves[1].animated, !reduceMotion);
        EXPECT_FALSE(h.content->miniReturn().frame);
    }
}

TEST(ContentSizingTests, AClassChangeDuringALiveResizeAnimatesAndTheHeightFollowsAtOnce)
{
    ContentHarness h;
    h.hasWindow = true;
    h.windowState.setContentSize(1300, 500);
    h.windowState.liveResize = true;

    // The class is set within this call, while the window move is posted and comes with drain().
    h.content->updateLayoutWidth(1000);

    EXPECT_EQ(h.content->layoutWidth(), sizingCompact);
    EXPECT_TRUE(h.content->layoutWidthAnimated());
    h.drain();
    ASSERT_EQ(h.windowState.moves.size(), 1u);
    // The content height of 500 is below the Compact minimum of 785, so the window grows, and
    // without animation although the class change itself is animated.
    EXPECT_EQ(h.windowState.moves[0].frame.height(), 785 + 28);
    EXPECT_FALSE(h.windowState.moves[0].animated);
    EXPECT_EQ(h.windowState.titleBarRepairs, 1);
}

TEST(ContentSizingTests, WithoutAWindowNothingMoves)
{
    // hasWindow is left unset, and the steps include those that move a window in the other tests:
    // a class change, the editor, a new session, the way back and the variant switch. The class is
    // still kept up to date.
    ContentHarness h;
    h.content->appeared();
    h.content->updateLayoutWidth(400);
    h.content->navigate(AppState::organize);
    h.session.publish(true);
    h.content->setScreen(AppState::dashboard);
    h.defaults->setString("Quenda2.settings.debug.appVariant", "panel");
    h.drain();
    EXPECT_TRUE(h.windowState.moves.empty());
    EXPECT_EQ(h.windowState.titleBarRepairs, 0);
    EXPECT_EQ(h.content->layoutWidth(), sizingNarrow);
}

TEST(ContentSizingTests, ANewSessionWidensTheWindowForTheEditor)
{
    ContentHarness h;
    h.hasWindow = true;
    h.content->navigate(AppState::organize);
    h.drain();
    // The new width isn't reported, so the class stays Regular and the widening has to come from
    // the window's own width. The height of 700 is above the 633 needed, so it causes no second
    // move.
    h.windowState.setContentSize(1000, 700);
    h.windowState.moves.clear();

    h.session.publish(true);
    h.drain();

    ASSERT_EQ(h.windowState.moves.size(), 1u);
    EXPECT_EQ(h.windowState.moves[0].frame.width(), 1180);
}

TEST(ContentSizingTests, SwitchingTheVariantWidensANarrowWindowToTheBigFrame)
{
    // The narrow window jumps to the full default size. The one of 900 is left alone, although it
    // is below the editor's 1180.
    for (double width : {500.0, 900.0}) {
        ContentHarness h;
        h.hasWindow = true;
        h.windowState.setContentSize(width, 700);
        h.defaults->setString("Quenda2.settings.debug.appVariant", "panel");
        h.drain();
        const bool widened = width < 700;
        ASSERT_EQ(h.windowState.moves.size(), widened ? 1u : 0u);
        if (widened) {
            EXPECT_EQ(h.windowState.moves[0].frame.size(), QSizeF(1250, 726));
            EXPECT_FALSE(h.windowState.moves[0].animated);
        }
    }
}

TEST(ContentSizingTests, TheMinimumFollowsTheScreenAndTheClass)
{
    ContentHarness h;
    EXPECT_EQ(h.content->minimumContentWidth(), 342);
    EXPECT_EQ(h.content->minimumContentHeight(), 482);
    h.content->navigate(AppState::organize);
    EXPECT_EQ(h.content->minimumContentWidth(), 1180);
    EXPECT_EQ(h.content->minimumContentHeight(), 633);
    // The editor's minimum doesn't depend on this, but the class is remembered: back on the
    // dashboard the height is 785 for Compact and not the 482 from the start.
    h.content->updateLayoutWidth(1000);
    h.content->setScreen(AppState::dashboard);
    EXPECT_EQ(h.content->minimumContentHeight(), 785);
}

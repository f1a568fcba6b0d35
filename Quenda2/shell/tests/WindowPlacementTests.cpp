/*
 * Checks the arithmetic that puts windows onto a screen and the text form in which their frames
 * are kept. The placing functions take a rectangle or size and a screen area and return a new
 * rectangle, so their tests are tables of inputs and results, with y growing downwards. Keeping
 * frames needs a store, which is process-wide state: the last test sets it before use and takes it
 * away before its defaults are destroyed.
 */
#include <Quenda2/shell/WindowPlacement.h>

#include <SystemKit/defaults/UserDefaults.h>

#include <gtest/gtest.h>

namespace placement = quenda::shell::windowPlacement;

namespace {

// The area does not start at zero: its top is y = 32 and its bottom 32 + 968 = 1000.
const QRectF panelledScreen(0, 32, 1600, 968); // a 1600 x 1000 screen below a 32-pixel panel

} // namespace

TEST(WindowPlacementTests, aFrameIsShrunkToTheScreenThenMovedOntoItAndLeftAloneWhenItFits)
{
    struct Case {
        const char* name;
        QRectF frame;
        QRectF expected;
    };
    // Shrinking comes first because a frame taller than the area fits at no position: 1100 is cut
    // to 968, which leaves only y = 32. A bottom at 400 + 786 = 1186 moves up to y = 1000 - 786 =
    // 214.
    const Case cases[] = {
        {"fits: as it is", {200, 100, 1250, 786}, {200, 100, 1250, 786}},
        {"its bottom bar below the screen: moved up", {200, 400, 1250, 786}, {200, 214, 1250, 786}},
        {"above the panel: moved down", {200, 0, 1250, 786}, {200, 32, 1250, 786}},
        {"off the right and left edges", {900, 100, 1250, 786}, {350, 100, 1250, 786}},
        {"taller than the screen: as tall as it", {200, 100, 1250, 1100}, {200, 32, 1250, 968}},
        {"wider and taller: the whole area", {-50, -50, 2000, 1200}, {0, 32, 1600, 968}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(placement::fittedOnScreen(c.frame, panelledScreen), c.expected);
    }
}

TEST(WindowPlacementTests, aNewWindowOpensInTheMiddleOfItsScreenWhollyOnIt)
{
    struct Case {
        const char* name;
        QSizeF size;
        QRectF area;
        QRectF expected;
    };
    // The login window gets x = (1600 - 340) / 2 = 630 and y = 32 + (968 - 525) / 2 = 253.5; half
    // pixels are kept. On the second screen the area's own left edge is added: 1600 + 470 = 2070.
    const Case cases[] = {
        {"the login window", {340, 525}, panelledScreen, {630, 253.5, 340, 525}},
        {"the main content", {1250, 786}, panelledScreen, {175, 123, 1250, 786}},
        {"taller than the screen: as tall as it", {1250, 2000}, panelledScreen, {175, 32, 1250, 968}},
        {"wider and taller: the whole area", {1800, 1200}, panelledScreen, {0, 32, 1600, 968}},
        {"on a second screen to the right", {340, 525}, {1600, 0, 1280, 1024}, {2070, 249.5, 340, 525}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF placed = placement::centredOnScreen(c.size, c.area);
        EXPECT_EQ(placed, c.expected);
        // The same size on the same screen opens at the same place, however often
        EXPECT_EQ(placement::centredOnScreen(placed.size(), c.area), placed);
    }
}

TEST(WindowPlacementTests, aKeptRectangleIsPlacedSoThatTheWholeWindowWithItsDecorationsFits)
{
    struct Case {
        const char* name;
        QRectF content;
        QMargins decorations;
        QRectF expected;
    };
    // The margins are left, top, right, bottom. The content is grown by them, fitted, and reduced
    // again: content at y = 40 has its title bar at 10, above the panel's 32, so it moves down 22
    // to 62. The tallest content keeps 968 - 31 = 937.
    const Case cases[] = {
        {"fits with its title bar: exactly as kept", {200, 100, 860, 580}, {1, 30, 1, 1}, {200, 100, 860, 580}},
        {"without decorations: exactly as kept", {200, 100, 860, 580}, {}, {200, 100, 860, 580}},
        {"its title bar above the panel: moved down by it", {200, 40, 860, 580}, {1, 30, 1, 1}, {200, 62, 860, 580}},
        {"its bottom below the screen", {200, 400, 1250, 756}, {1, 30, 1, 1}, {200, 243, 1250, 756}},
        {"taller than the screen", {200, 100, 860, 1200}, {1, 30, 1, 1}, {200, 62, 860, 937}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(placement::fittedContent(c.content, c.decorations, panelledScreen), c.expected);
    }
}

TEST(WindowPlacementTests, aKeptFrameReadsBackAsWrittenAndAnythingElseReadsAsNone)
{
    // Negative positions are valid, as a screen may lie left of or above the main one; sizes must
    // be positive.
    for (const QRectF& frame : {QRectF(200, 100, 1250, 786), QRectF(-1600, -20, 340, 525)}) {
        EXPECT_EQ(placement::decoded(placement::encoded(frame)), frame);
    }
    // Encoding rounds to whole numbers, so only frames without fractions read back unchanged.
    EXPECT_EQ(placement::encoded({10.4, 20.6, 300, 400}), "10 21 300 400");
    for (const char* text : {"", "1 2 3", "1 2 3 4 5", "1 2 0 4", "1 2 3 -4", "a b c d", "1.5 2 3 4", "1,2,3,4"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(placement::decoded(text), std::nullopt);
    }

    // GIVEN the application's defaults as the store
    const auto defaults = sk::UserDefaults::inMemory();
    placement::setStore(defaults.get());
    EXPECT_EQ(placement::keptFrame(placement::settingsWindowFrameKey), std::nullopt);
    // WHEN a frame is kept THEN it is read back
    placement::keepFrame(placement::settingsWindowFrameKey, {200, 100, 860, 580});
    EXPECT_EQ(placement::keptFrame(placement::settingsWindowFrameKey), QRectF(200, 100, 860, 580));
    // A stored text that is no frame is none.
    defaults->setString(std::string(placement::settingsWindowFrameKey), "here");
    EXPECT_EQ(placement::keptFrame(placement::settingsWindowFrameKey), std::nullopt);
    // Without a store a kept frame reads as none.
    placement::setStore(nullptr);
    EXPECT_EQ(placement::keptFrame(placement::settingsWindowFrameKey), std::nullopt);
}

// Giving tracks Pro Tools' None through the simulated Color Palette window: one press for the
// tracks, the None confirmation against the stored palette, no press where it is not safe; and
// what an empty list or a stop changes for either pass.

#include "tests/sim/PalettePaintingStage.h"

#include <SystemKit/accessibility/ElementAccess.h>
#include <SystemKit/accessibility/Names.h>

#include <gtest/gtest.h>

namespace quenda::test {
namespace {

// --- Painting None ---

TEST_F(PalettePaintingTest, NoneIsPressedOnceForTheTracksWithNoTimelineRangeSelected)
{
    // GIVEN coloured tracks, a timeline range selected and the user's Bass selected
    paint({{"Kick", startColour}, {"Snare", startColour}, {"Bass", startColour}});
    pt.proTools.editSession([](ptsim::Session& session) {
        session.selection.playStart = 48000;
        session.selection.in = 48000;
        session.selection.out = 96000;
    });

    // WHEN Kick and Snare are given None
    const Names unconfirmed = paintNone({"Kick", "Snare"});

    // THEN one press after the quiescence wait and 200 ms, with Kick and Snare alone selected
    EXPECT_TRUE(unconfirmed.empty());
    EXPECT_EQ(journalling.journal, (Names{"0 quiescence 20000", "200 none Tracks [Kick | Snare]"}));
    EXPECT_EQ(tookMs, 400);
    EXPECT_EQ(passLines(), Names{"paintNoneViaPalette: 2 track(s) in one click, 0 unverified"});
    EXPECT_EQ(levelsOfPassLines(), std::vector<sk::log::Level>{sk::log::Level::notice});
    // AND they show None, Bass keeps its colour, and no timeline range is left selected
    EXPECT_EQ(trackColours(), (Colours{{"Kick", none}, {"Snare", none}, {"Bass", text(startColour)}, {"Vox", none}}));
    pt.proTools.inspect([](const ptsim::ProToolsState& state) {
        EXPECT_EQ(state.session->selection.playStart, 0);
        EXPECT_EQ(state.session->selection.in, 0);
        EXPECT_EQ(state.session->selection.out, 0);
    });
    EXPECT_TRUE(palette->window());
}

TEST_F(PalettePaintingTest, NoneIsConfirmedOnlyNearerTheGreyThanEveryStoredColour)
{
    struct Case {
        const char* name;
        std::uint32_t shown;
        std::vector<std::uint32_t> stored;
        bool confirmed;
    };
    const std::vector<std::uint32_t> withDarkGrey{0xFF323232, cell1_3, cell2_5};
    const std::vector<Case> cases = {
        // 75 from the None grey, 27 from the stored FF323232
        {"nearerAStoredGrey", 0xFF2F2F2F, withDarkGrey, false},
        {"noStoredPalette", 0xFF2F2F2F, {}, true},
        {"theGreyItself", ptsim::noneColour, withDarkGrey, true},
        {"farFromTheGrey", 0xFF6F6F6F, {}, false}, // 3 × 69² = 14283
        {"notPainted", startColour, ptsim::trackPalette(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN Pro Tools showing Kick in this colour after the press
        paint({{"Kick", startColour}});
        showAfterPresses({1}, {{"Kick", c.shown}});
        capture.sink().clear();

        // WHEN Kick is given None THEN it is confirmed only when it reads as the None grey
        EXPECT_EQ(paintNone({"Kick"}, c.stored), c.confirmed ? Names{} : Names{"Kick"});
        EXPECT_EQ(passLines(), Names{std::string("paintNoneViaPalette: 1 track(s) in one click, ")
                                     + (c.confirmed ? "0" : "1") + " unverified"});
    }
}

TEST_F(PalettePaintingTest, WithoutASafeNonePressNothingIsPressedAndEveryNameComesBack)
{
    struct Case {
        const char* name;
        ptsim::ColorPaletteWindow::Options options;
    };
    ptsim::ColorPaletteWindow::Options clipsTarget;
    clipsTarget.applyTo = "Clips in Tracks";
    clipsTarget.applyToWrites = ptsim::ColorPaletteWindow::ApplyToWrites::refused;
    ptsim::ColorPaletteWindow::Options noNoneControl;
    noNoneControl.noneTitle = "Clear";
    const std::vector<Case> cases = {{"applyToReadsClips", clipsTarget}, {"noNoneControl", noNoneControl}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN coloured tracks and a palette window where None cannot safely be pressed
        paint({{"Kick", startColour}, {"Snare", startColour}});
        install(c.options);
        capture.sink().clear();

        // WHEN Kick and Snare are given None
        const Names unconfirmed = paintNone({"Kick", "Snare"});

        // THEN both come back, with the error line, and no track lost its colour
        EXPECT_EQ(unconfirmed, (Names{"Kick", "Snare"}));
        EXPECT_EQ(passLines(), Names{"paintNoneViaPalette: no safe 'None' press in the Color Palette window \u2014 "
                                     "2 track(s) keep the colour Pro Tools gave them"});
        EXPECT_EQ(levelsOfPassLines(), std::vector<sk::log::Level>{sk::log::Level::error});
        EXPECT_EQ(trackColours(),
                  (Colours{{"Kick", text(startColour)}, {"Snare", text(startColour)}, {"Bass", none}, {"Vox", none}}));
        const auto item = AXUIAutomator::axMenuItemAtPath({"Window", "Color Palette"}, pt.application());
        ASSERT_TRUE(item && sk::ax::performAction(*item, sk::ax::action::press)); // closes it
    }
}

// --- Nothing to paint, and a stop ---

TEST_F(PalettePaintingTest, AnEmptyListTouchesNothing)
{
    // WHEN either pass gets no tracks THEN it answers at once: no line, no wait, no window, no selection
    EXPECT_TRUE(paintCells({}).empty());
    EXPECT_TRUE(paintNone({}).empty());
    EXPECT_EQ(tookMs, 0);
    EXPECT_TRUE(journalling.journal.empty());
    EXPECT_TRUE(passLines().empty());
    EXPECT_FALSE(palette->window());
    EXPECT_EQ(selectedTracks(), Names{"Bass"});
}

TEST_F(PalettePaintingTest, AStopOnlyShortensThePauses)
{
    // GIVEN a stop already requested
    std::stop_source source;
    source.request_stop();

    // WHEN tracks are painted and given None
    EXPECT_TRUE(paintCells({{"Kick", cell2_5}, {"Snare", cell1_3}}, {}, source.get_token()).empty());
    const long long paintingMs = tookMs;
    EXPECT_TRUE(paintNone({"Snare"}, {}, source.get_token()).empty());

    // THEN every step ran, without a pause
    EXPECT_EQ(paintingMs, 0);
    EXPECT_EQ(tookMs, 0);
    EXPECT_EQ(journalling.journal, (Names{"0 quiescence 20000", "0 none Tracks [Snare]"}));
    EXPECT_EQ(trackColours(), (Colours{{"Kick", text(cell2_5)}, {"Snare", none}, {"Bass", none}, {"Vox", none}}));
}

} // namespace
} // namespace quenda::test

// Painting tracks by cell through the simulated Pro Tools' Color Palette window: the tracks
// selected over PTSL, each cell click with its moment, the colours the session holds afterwards,
// the names handed back and the lines logged; a selection or a read-back Pro Tools refuses.

#include "tests/sim/PalettePaintingStage.h"

#include <ProToolsSimulator/host/Commands.h>

#include <gtest/gtest.h>

namespace quenda::test {
namespace {

// --- Painting by cell ---

TEST_F(PalettePaintingTest, EachCellIsClickedForItsTracksUntilTheyReadBackInItsColour)
{
    struct Case {
        const char* name;
        std::vector<std::uint32_t> stored;
        std::set<int> pressesLeavingVoxUnpainted;
        Names unconfirmed;
        Names journal;
        long long tookMs;
        Names lines;
        Colours colours;
    };
    const std::string voxOff1 =
        "paintViaPalette: cell 1_3 \u2014 1 of 2 unconfirmed after attempt 1 [Vox]"; // Snare confirmed
    const std::string voxOff2 = "paintViaPalette: cell 1_3 \u2014 1 of 1 unconfirmed after attempt 2 [Vox]";
    const Colours painted{{"Kick", text(cell2_5)}, {"Snare", text(cell1_3)}, {"Bass", none}, {"Vox", text(cell1_3)}};
    const Colours voxLeft{{"Kick", text(cell2_5)}, {"Snare", text(cell1_3)}, {"Bass", none}, {"Vox", none}};
    const std::vector<Case> cases = {
        // Three colours on two cells: 1_3 before 2_5, each clicked once, 200 ms either side.
        {"allConfirmFirstTime",
         {},
         {},
         {},
         {"0 quiescence 20000", "200 cell 1_3 Tracks [Snare | Vox]", "600 cell 2_5 Tracks [Kick]"},
         800,
         {summary(3, 2, 0)},
         painted},
        {"fromTheStoredPalette",
         ptsim::trackPalette(),
         {},
         {},
         {"0 quiescence 20000", "200 cell 1_3 Tracks [Snare | Vox]", "600 cell 2_5 Tracks [Kick]"},
         800,
         {summary(3, 2, 0)},
         painted},
        // Vox stays off after the first click: the cell is clicked again for Vox alone.
        {"secondClickForTheTrackStillOff",
         {},
         {1},
         {},
         {"0 quiescence 20000", "200 cell 1_3 Tracks [Snare | Vox]", "600 cell 1_3 Tracks [Vox]",
          "1000 cell 2_5 Tracks [Kick]"},
         1200,
         {voxOff1, summary(3, 2, 0)},
         painted},
        {"stillOffAfterTheSecondClick",
         {},
         {1, 2},
         {"Vox"},
         {"0 quiescence 20000", "200 cell 1_3 Tracks [Snare | Vox]", "600 cell 1_3 Tracks [Vox]",
          "1000 cell 2_5 Tracks [Kick]"},
         1200,
         {voxOff1, voxOff2, summary(3, 2, 1)},
         voxLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN uncoloured tracks, the user's Bass selected, and Vox perhaps not taking the colour
        paint({{"Kick", ptsim::noneColour}, {"Snare", ptsim::noneColour}, {"Vox", ptsim::noneColour}});
        pt.select({"Bass"});
        showAfterPresses(c.pressesLeavingVoxUnpainted, {{"Vox", ptsim::noneColour}});
        capture.sink().clear();

        // WHEN Kick, Snare and Vox are painted in three colours, two of them on one cell
        const Names unconfirmed = paintCells({{"Kick", cell2_5}, {"Snare", cell1_3}, {"Vox", nearCell1_3}}, c.stored);

        // THEN each cell was clicked for its tracks, and the session shows the colours
        EXPECT_EQ(unconfirmed, c.unconfirmed);
        EXPECT_EQ(journalling.journal, c.journal);
        EXPECT_EQ(tookMs, c.tookMs);
        EXPECT_EQ(passLines(), c.lines);
        EXPECT_EQ(levelsOfPassLines(), std::vector<sk::log::Level>(c.lines.size(), sk::log::Level::notice));
        EXPECT_EQ(trackColours(), c.colours);
        // AND the palette window is left open for the caller to close
        EXPECT_TRUE(palette->window());
    }
}

TEST_F(PalettePaintingTest, AColourStandingForACellIsPaintedWithThatCell)
{
    // GIVEN the system's orange, which stands for cell 1_10 WHEN Kick is painted with it
    const Names unconfirmed = paintCells({{"Kick", systemOrange}});

    // THEN cell 1_10 was clicked and Kick holds its colour
    EXPECT_TRUE(unconfirmed.empty());
    EXPECT_EQ(journalling.journal, (Names{"0 quiescence 20000", "200 cell 1_10 Tracks [Kick]"}));
    EXPECT_EQ(trackColours().front(), (std::pair<std::string, std::string>{"Kick", text(cell1_10)}));
}

TEST_F(PalettePaintingTest, AReportedColourWithinTheConfirmationDistanceCounts)
{
    struct Case {
        const char* name;
        std::uint32_t shown; // what Pro Tools reports for Snare after each click on 1_3 (131, 49, 243)
        bool confirmed;
    };
    const std::vector<Case> cases = {
        {"exact", cell1_3, true},
        {"distance5000", 0xFFB563F3, true},  // 50² + 50² + 0²
        {"distance5001", 0xFFC93BF4, false}, // 70² + 10² + 1²
        {"alphaIgnored", 0x008331F3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN Pro Tools showing Snare in a colour near the cell's after every click
        showAfterPresses({1, 2}, {{"Snare", c.shown}});
        capture.sink().clear();

        // WHEN Snare is painted with cell 1_3
        const Names unconfirmed = paintCells({{"Snare", cell1_3}});

        // THEN it counts as painted within the distance, else it is handed back after two clicks
        EXPECT_EQ(unconfirmed, c.confirmed ? Names{} : Names{"Snare"});
        EXPECT_EQ(passLines().size(), c.confirmed ? 1u : 3u);
        EXPECT_EQ(passLines().back(), summary(1, 1, c.confirmed ? 0 : 1));
    }
}

TEST_F(PalettePaintingTest, OfTwoTracksWithOneNameTheFirstDecides)
{
    struct Case {
        const char* name;
        std::uint32_t first;  // what Pro Tools reports after the click, for the first "Kick"
        std::uint32_t second; // and for the second
        Names unconfirmed;
    };
    const std::vector<Case> cases = {
        {"firstPainted", cell2_5, ptsim::noneColour, {}},
        {"onlySecondPainted", ptsim::noneColour, cell2_5, {"Kick", "Kick"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN two tracks named Kick, showing these colours after each click
        pt.proTools.editSession([](ptsim::Session& session) { session.findTrack("Bass")->name = "Kick"; });
        journalling.afterPress = [this, c](int) {
            pt.proTools.editSession([&](ptsim::Session& session) {
                int seen = 0;
                for (ptsim::Track& track : session.tracks) {
                    if (track.name == "Kick") {
                        track.argb = seen++ == 0 ? c.first : c.second;
                    }
                }
            });
        };
        capture.sink().clear();

        // WHEN both are painted with cell 2_5 THEN the first one's colour decides for both
        EXPECT_EQ(paintCells({{"Kick", cell2_5}, {"Kick", cell2_5}}), c.unconfirmed);
        EXPECT_EQ(passLines().back(), summary(2, 1, static_cast<int>(c.unconfirmed.size())));
        pt.proTools.editSession([](ptsim::Session& session) { session.tracks[2].name = "Bass"; });
    }
}

// --- A selection Pro Tools refuses ---

TEST_F(PalettePaintingTest, ARefusedSelectionLeavesTheUsersSelectedTracksUntouched)
{
    // GIVEN Pro Tools refusing every selection naming Vox, with the user's Bass selected
    paint({{"Bass", startColour}});
    pt.proTools.faults().failCallsNaming(ptsim::command::selectTracksByName, "Vox");

    // WHEN Vox and Snare are painted on cell 1_3 and Kick on 2_5
    const Names unconfirmed = paintCells({{"Kick", cell2_5}, {"Snare", cell1_3}, {"Vox", cell1_3}});

    // THEN cell 1_3 was never clicked, so Bass kept its colour, and Snare and Vox come back
    EXPECT_EQ(unconfirmed, (Names{"Snare", "Vox"}));
    EXPECT_EQ(journalling.journal, (Names{"0 quiescence 20000", "1000 cell 2_5 Tracks [Kick]"}));
    EXPECT_EQ(trackColours(),
              (Colours{{"Kick", text(cell2_5)}, {"Snare", none}, {"Bass", text(startColour)}, {"Vox", none}}));
    const Names lines = passLines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].rfind("paintViaPalette: selecting [Snare | Vox] failed \u2014 cell 1_3 not clicked: ", 0), 0u);
    EXPECT_EQ(lines[1], "paintViaPalette: cell 1_3 \u2014 2 of 2 unconfirmed after attempt 1 [Snare | Vox]");
    EXPECT_EQ(lines[2].rfind("paintViaPalette: selecting [Snare | Vox] failed \u2014 cell 1_3 not clicked: ", 0), 0u);
    EXPECT_EQ(lines[3], "paintViaPalette: cell 1_3 \u2014 2 of 2 unconfirmed after attempt 2 [Snare | Vox]");
    EXPECT_EQ(lines[4], summary(3, 2, 2));

    // AND given None the same way, nothing is pressed and Bass still keeps its colour
    capture.sink().clear();
    pt.select({"Bass"});
    EXPECT_EQ(paintNone({"Kick", "Vox"}), (Names{"Kick", "Vox"}));
    EXPECT_EQ(journalling.journal, Names{"0 quiescence 20000"});
    ASSERT_EQ(passLines().size(), 1u);
    EXPECT_EQ(passLines()[0].rfind("paintNoneViaPalette: selecting [Kick | Vox] failed \u2014 None not pressed: ", 0),
              0u);
    EXPECT_EQ(levelsOfPassLines(), std::vector<sk::log::Level>{sk::log::Level::error});
    EXPECT_EQ(trackColours()[2], (std::pair<std::string, std::string>{"Bass", text(startColour)}));
}

TEST_F(PalettePaintingTest, AnUnreadableTrackListLeavesEveryTrackUnconfirmed)
{
    // GIVEN Pro Tools failing the next three track-list reads
    pt.proTools.faults().failCalls(ptsim::command::getTrackList, {1, 2, 3});

    // WHEN Kick and Snare are painted on cell 1_3, then given None
    const Names cells = paintCells({{"Kick", cell1_3}, {"Snare", cell1_3}});
    const Names lines = passLines();
    capture.sink().clear();
    const Names nones = paintNone({"Kick"});

    // THEN the cell was clicked twice and both come back, though Pro Tools shows them painted;
    // the None pass, which cannot read Kick back either, hands it back too
    EXPECT_EQ(cells, (Names{"Kick", "Snare"}));
    EXPECT_EQ(lines, (Names{"paintViaPalette: cell 1_3 \u2014 2 of 2 unconfirmed after attempt 1 [Kick | Snare]",
                            "paintViaPalette: cell 1_3 \u2014 2 of 2 unconfirmed after attempt 2 [Kick | Snare]",
                            summary(2, 1, 2)}));
    EXPECT_EQ(nones, Names{"Kick"});
    EXPECT_EQ(passLines(), Names{"paintNoneViaPalette: 1 track(s) in one click, 1 unverified"});
    EXPECT_EQ(trackColours(), (Colours{{"Kick", none}, {"Snare", text(cell1_3)}, {"Bass", none}, {"Vox", none}}));
}

} // namespace
} // namespace quenda::test

// Painting tracks through the simulated Pro Tools' Color Palette window (an older host, without
// colours over PTSL): the tracks selected over PTSL, each cell or None press with its moment, the
// colours the session holds afterwards, the names handed back and the lines logged.

#include "tests/sim/ForwardingWindowOps.h"
#include "tests/sim/ProToolsWorld.h"

#include <Quenda2/automation/AXUIAutomator.h>
#include <Quenda2/automation/ProToolsAX.h>
#include <Quenda2/automation/ProToolsAutomation.h>
#include <Quenda2/automation/ProToolsRouteDiscovery.h>
#include <Quenda2/automation/ProToolsRouting.h>
#include <Quenda2/automation/ProToolsWindowOps.h>

#include <ProToolsSimulator/host/Commands.h>
#include <ProToolsSimulator/model/ColorPalette.h>
#include <ProToolsSimulator/model/Track.h>
#include <ProToolsSimulator/ui/ColorPaletteWindow.h>

#include <SystemKit/accessibility/ElementAccess.h>
#include <SystemKit/accessibility/Names.h>
#include <SystemKit/logging/Logger.h>
#include <SystemKit/text/Text.h>
#include <SystemKit/time/VirtualTime.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace quenda::test {
namespace {

using Names = std::vector<std::string>;
using Colours = std::vector<std::pair<std::string, std::string>>;
using Item = ProToolsAutomation::PaintItem;

// Colours of the built-in palette and the cells they sit in.
constexpr std::uint32_t cell1_3 = 0xFF8331F3;
constexpr std::uint32_t cell2_5 = 0xFF761B7A;
constexpr std::uint32_t nearCell1_3 = 0xFF8331F0;
constexpr std::uint32_t systemOrange = 0xFFFF9500; // stands for cell 1_10
constexpr std::uint32_t cell1_10 = 0xFFBB471B;
constexpr std::uint32_t startColour = 0xFF2D2FF3; // cell 1_1

std::string text(std::uint32_t argb)
{
    return ptsim::colourText(argb);
}

const std::string none = text(ptsim::noneColour);

// The simulated Pro Tools' window operations, writing down each palette step with its moment
// on the automation's clock and the tracks Pro Tools has selected at that moment, and letting
// the test change what Pro Tools shows after each cell or None press.
class JournallingOps final : public ForwardingWindowOps {
public:
    JournallingOps(DAWWindowOps& ops, ProToolsWorld& pt, sk::VirtualTime& time)
        : ForwardingWindowOps(ops)
        , pt_(pt)
        , time_(time)
    {
    }

    QCoro::Task<void> awaitQuiescence(int budgetMs, std::stop_token s) override
    {
        journal.push_back(stamp() + " quiescence " + std::to_string(budgetMs));
        co_await ops_.awaitQuiescence(budgetMs, s);
    }
    QCoro::Task<bool> colorSelection(int row, int column, PaletteApplyTarget target, std::stop_token s) override
    {
        journal.push_back(stamp() + " cell " + std::to_string(row) + "_" + std::to_string(column) + " "
                          + std::string(logName(target)) + " [" + selected() + "]");
        const bool clicked = co_await ops_.colorSelection(row, column, target, s);
        pressed();
        co_return clicked;
    }
    QCoro::Task<bool> colorSelectionNone(PaletteApplyTarget target, std::stop_token s) override
    {
        journal.push_back(stamp() + " none " + std::string(logName(target)) + " [" + selected() + "]");
        const bool clicked = co_await ops_.colorSelectionNone(target, s);
        pressed();
        co_return clicked;
    }

    // A new run: the journal and the press count start again from this moment.
    void restart(long long at)
    {
        begun_ = at;
        journal.clear();
        presses_ = 0;
    }

    // Runs after each press with its number in the run (1 for the first).
    std::function<void(int)> afterPress;
    std::vector<std::string> journal;

private:
    std::string stamp() const { return std::to_string(millisecondsAt(time_.monotonicNow()) - begun_); }
    std::string selected() const
    {
        Names names;
        pt_.proTools.inspect([&](const ptsim::ProToolsState& state) {
            for (const ptsim::Track& track : state.session->tracks) {
                if (track.selected) {
                    names.push_back(track.name);
                }
            }
        });
        return sk::text::joined(names, " | ");
    }
    void pressed()
    {
        ++presses_;
        if (afterPress) {
            afterPress(presses_);
        }
    }

    ProToolsWorld& pt_;
    sk::VirtualTime& time_;
    long long begun_ = 0;
    int presses_ = 0;
};

// An older Pro Tools with Kick, Snare, Bass and Vox, the user's Bass selected, and its Color
// Palette window (closed) behind Window ▸ Color Palette. The automation's pauses run on a clock
// of their own, so that moving it never times out a PTSL call in flight.
class PalettePaintingTest : public ::testing::Test {
protected:
    PalettePaintingTest() : pt(ptsim::ProToolsOptions{{2024, 10, 0}, {}, "Macintosh HD"})
    {
        ProToolsAX::resetPaletteLogFlags();
    }

    void SetUp() override
    {
        pt.openSession("Paint", {"Kick", "Snare", "Bass", "Vox"});
        pt.select({"Bass"});
        install();
        automation = std::make_unique<ProToolsAutomation>(pt.ptsl(), ui, routing, discovery, journalling, opsTime,
                                                          pt.world.workspace, opsTime);
    }

    void install(ptsim::ColorPaletteWindow::Options options = {})
    {
        palette = std::make_shared<ptsim::ColorPaletteWindow>(std::move(options));
        ASSERT_TRUE(pt.ui->addMenuItem(ptsim::ColorPaletteWindow::menuItem(palette)));
    }

    void paint(const std::vector<std::pair<std::string, std::uint32_t>>& colours)
    {
        pt.proTools.editSession([&](ptsim::Session& session) {
            for (const auto& [name, argb] : colours) {
                session.findTrack(name)->argb = argb;
            }
        });
    }
    // Pro Tools shows these colours after each press whose number is in `presses`.
    void showAfterPresses(std::set<int> presses, std::vector<std::pair<std::string, std::uint32_t>> colours)
    {
        journalling.afterPress = [this, presses, colours](int press) {
            if (presses.contains(press)) {
                paint(colours);
            }
        };
    }

    // Runs the task made by `make` to its end; its time on the automation's clock is left in
    // tookMs. The task runs up to its first wait as it is made, so the journal starts before.
    template <class Make> auto run(Make make)
    {
        const long long startedAt = millisecondsAt(opsTime.monotonicNow());
        journalling.restart(startedAt);
        using T = typename decltype(make())::value_type;
        const auto started = start(make(), opsTime);
        QElapsedTimer watchdog;
        watchdog.start();
        while (!started->done && watchdog.elapsed() < 30000) {
            if (opsTime.pendingSleepCount() > 0) {
                opsTime.advanceToNextDeadline();
            } else {
                // A PTSL reply on its way: wait for its event.
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            }
        }
        EXPECT_TRUE(started->done) << "the pass did not finish";
        tookMs = millisecondsAt(opsTime.monotonicNow()) - startedAt;
        return started->done ? *started->result : T{};
    }
    Names paintCells(std::vector<Item> items, std::vector<std::uint32_t> stored = {}, std::stop_token stop = {})
    {
        return run([&] { return automation->paintViaPalette(std::move(items), std::move(stored), stop); });
    }
    Names paintNone(Names names, std::vector<std::uint32_t> stored = {}, std::stop_token stop = {})
    {
        return run([&] { return automation->paintNoneViaPalette(std::move(names), std::move(stored), stop); });
    }

    // Every track's name and colour, in session order.
    Colours trackColours() const
    {
        Colours colours;
        pt.proTools.inspect([&](const ptsim::ProToolsState& state) {
            for (const ptsim::Track& track : state.session->tracks) {
                colours.emplace_back(track.name, text(track.argb));
            }
        });
        return colours;
    }
    Names selectedTracks() const
    {
        Names names;
        pt.proTools.inspect([&](const ptsim::ProToolsState& state) {
            for (const ptsim::Track& track : state.session->tracks) {
                if (track.selected) {
                    names.push_back(track.name);
                }
            }
        });
        return names;
    }
    // The passes' own lines, in order.
    Names passLines() const
    {
        Names kept;
        for (const std::string& line : automationLines(capture)) {
            if (line.rfind("paintViaPalette: ", 0) == 0 || line.rfind("paintNoneViaPalette: ", 0) == 0) {
                kept.push_back(line);
            }
        }
        return kept;
    }
    std::vector<sk::log::Level> levelsOfPassLines() const
    {
        std::vector<sk::log::Level> levels;
        for (const sk::log::Entry& entry : capture.sharedSink()->entries()) {
            const std::string line = entry.message(false);
            if (line.rfind("paintViaPalette: ", 0) == 0 || line.rfind("paintNoneViaPalette: ", 0) == 0) {
                levels.push_back(entry.level);
            }
        }
        return levels;
    }

    sk::log::ScopedCapture capture;
    ProToolsWorld pt;
    sk::VirtualTime opsTime;
    ProToolsWindowOps ops{opsTime, pt.world.workspace};
    JournallingOps journalling{ops, pt, opsTime};
    ProToolsRouting routing{ops, nullptr, opsTime, pt.world.workspace};
    ProToolsRouteDiscovery discovery{ops, opsTime, opsTime, pt.world.workspace};
    AXUIAutomator ui;
    std::unique_ptr<ProToolsAutomation> automation;
    std::shared_ptr<ptsim::ColorPaletteWindow> palette;
    long long tookMs = 0;
};

std::string summary(int tracks, int clicks, int unverified)
{
    return "paintViaPalette: " + std::to_string(tracks) + " track(s) in " + std::to_string(clicks) + " cell click(s), "
           + std::to_string(unverified) + " unverified";
}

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

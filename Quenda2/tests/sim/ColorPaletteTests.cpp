#include "tests/sim/ProToolsWorld.h"

#include <Quenda2/automation/ProToolsAutomation.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/routing/ProToolsRouteDiscovery.h>
#include <Quenda2/automation/routing/ProToolsRouting.h>
#include <Quenda2/automation/windows/ProToolsAXReaders.h>
#include <Quenda2/automation/windows/ProToolsWindowOps.h>
#include <Quenda2/routing/ProToolsPalette.h>

#include <ProToolsSimulator/model/ColorPalette.h>
#include <ProToolsSimulator/model/Track.h>
#include <ProToolsSimulator/ui/ColorPaletteWindow.h>

#include <SystemKit/accessibility/ElementAccess.h>
#include <SystemKit/accessibility/Names.h>
#include <SystemKit/defaults/UserDefaults.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace quenda::test {
namespace {

using namespace std::chrono_literals;
using Options = ptsim::ColorPaletteWindow::Options;
using Writes = ptsim::ColorPaletteWindow::ApplyToWrites;
using Mark = ptsim::ColorPaletteWindow::ApplyToMark;

constexpr const char* notFrontmostLine = "clickPaletteCell: Pro Tools is not frontmost \u2014 not clicking";

std::string colourOf(int paletteIndex)
{
    return ptsim::colourText(*ptsim::paletteColour(paletteIndex));
}

const std::string noneColour = ptsim::colourText(ptsim::noneColour);

// Pro Tools with Kick and Snare selected (Bass not), each holding one clip, and a Color Palette
// window modelled with the options given, behind Window > Color Palette.
class ColorPaletteTest : public ::testing::Test {
protected:
    ColorPaletteTest() { ProToolsAX::resetPaletteLogFlags(); }

    void SetUp() override
    {
        pt.openSession("Palette", {"Kick", "Snare", "Bass"});
        pt.proTools.editSession([](ptsim::Session& session) {
            for (const ptsim::Track& track : session.tracks) {
                ptsim::Clip clip;
                clip.id = "clip-" + track.name;
                clip.name = track.name + "_01";
                clip.trackId = track.id;
                clip.length = 48000;
                session.clips.push_back(clip);
            }
        });
        pt.select({"Kick", "Snare"});
    }

    void install(Options options = {})
    {
        palette = std::make_shared<ptsim::ColorPaletteWindow>(std::move(options));
        ASSERT_TRUE(pt.ui->addMenuItem(ptsim::ColorPaletteWindow::menuItem(palette)));
    }

    void toggleByHand()
    {
        const auto item = AXUIAutomator::axMenuItemAtPath({"Window", "Color Palette"}, pt.application());
        ASSERT_TRUE(item);
        ASSERT_TRUE(sk::ax::performAction(*item, sk::ax::action::press));
    }

    // Runs the task on virtual time to its end; its result, and how long it took in milliseconds.
    template <class T> std::pair<T, long long> run(QCoro::Task<T> task)
    {
        const long long startedAt = millisecondsAt(pt.world.time.monotonicNow());
        const auto started = start(std::move(task), pt.world.time);
        while (!started->done && pt.world.time.advanceToNextDeadline()) {
        }
        EXPECT_TRUE(started->done);
        if (!started->done) {
            return {T{}, -1};
        }
        return {*started->result, millisecondsAt(started->finishedAt) - startedAt};
    }

    std::map<std::string, std::string> trackColours() const
    {
        std::map<std::string, std::string> colours;
        pt.proTools.inspect([&](const ptsim::ProToolsState& state) {
            for (const ptsim::Track& track : state.session->tracks) {
                colours[track.name] = ptsim::colourText(track.argb);
            }
        });
        return colours;
    }

    // Each track's clip colour, "-" when it has none of its own.
    std::map<std::string, std::string> clipColours() const
    {
        std::map<std::string, std::string> colours;
        pt.proTools.inspect([&](const ptsim::ProToolsState& state) {
            for (const ptsim::Clip& clip : state.session->clips) {
                const ptsim::Track* track = state.session->trackWithId(clip.trackId);
                colours[track ? track->name : "?"] = clip.argb ? ptsim::colourText(*clip.argb) : "-";
            }
        });
        return colours;
    }

    std::map<std::string, std::string> uncoloured() const
    {
        const std::string none = ptsim::colourText(ptsim::noneColour);
        return {{"Bass", none}, {"Kick", none}, {"Snare", none}};
    }

    std::optional<sk::log::Level> levelOf(const std::string& line) const
    {
        for (const sk::log::Entry& entry : capture.sharedSink()->entries()) {
            if (entry.message(false) == line) {
                return entry.level;
            }
        }
        return std::nullopt;
    }

    // The one-time lines the palette's pop-up reader writes for the standard window.
    static std::vector<std::string> readerLines(const std::string& value, bool settable = true)
    {
        return {"paletteApplyPopUp: 1 pop-up(s) in the palette: [#0 title='' desc='' id='CPSl' value='" + value
                    + "' pos=470,328]",
                std::string("paletteApplyPopUp: selector attributes(settable*)=[AXRole AXTitle AXChildren AXParent "
                            "AXIdentifier AXPosition AXSize AXValue")
                    + (settable ? "*" : "") + "] actions=[AXPress AXShowMenu]"};
    }

    static std::vector<std::string> concat(std::vector<std::string> first, const std::vector<std::string>& second)
    {
        first.insert(first.end(), second.begin(), second.end());
        return first;
    }

    ProToolsWorld pt;
    sk::log::ScopedCapture capture;
    std::shared_ptr<ptsim::ColorPaletteWindow> palette;
};

// --- Opening and closing ---

TEST_F(ColorPaletteTest, OpeningWhenAlreadyOpenPressesNothingAndFindsTheWindowAtOnce)
{
    // GIVEN the palette window already open
    install();
    toggleByHand();
    ASSERT_TRUE(palette->window());
    ProToolsWindowOps ops(pt.world.time, pt.world.workspace);

    // WHEN the automation opens it
    const auto [window, tookMs] = run(ops.openColorPalette());

    // THEN it gets that window at the first look, and the window is still open (no toggle)
    ASSERT_TRUE(window);
    EXPECT_EQ(window->id(), *palette->window());
    EXPECT_EQ(tookMs, 0);
    EXPECT_TRUE(palette->window());
    EXPECT_TRUE(automationLines(capture).empty());
}

TEST_F(ColorPaletteTest, OpeningPressesTheMenuItemAndReturnsTheWindow)
{
    // GIVEN the palette closed WHEN the automation opens it THEN the menu opened it and it is returned
    install();
    ProToolsWindowOps ops(pt.world.time, pt.world.workspace);
    const auto [window, tookMs] = run(ops.openColorPalette());
    ASSERT_TRUE(window);
    ASSERT_TRUE(palette->window());
    EXPECT_EQ(window->id(), *palette->window());
    EXPECT_EQ(tookMs, 0);
}

TEST_F(ColorPaletteTest, OpeningFailsWithoutTheMenuItemOrTheWindow)
{
    struct Case {
        const char* name;
        bool removeItem; // else the item does nothing
        const char* line;
        long long tookMs;
    };
    const std::vector<Case> cases = {
        // 30 looks, each followed by 100 ms
        {"neverAppears", false, "openColorPalette: Color Palette window never appeared", 3000},
        {"noMenuItem", true, "openColorPalette: Window \u25B8 Color Palette not found", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        capture.sink().clear();
        // GIVEN Window > Color Palette missing, or doing nothing
        if (c.removeItem) {
            const auto item = AXUIAutomator::axMenuItemAtPath({"Window", "Color Palette"}, pt.application());
            ASSERT_TRUE(item);
            ASSERT_TRUE(pt.ui->removeElement(item->id()));
        } else {
            ASSERT_TRUE(pt.ui->addMenuItem(ptsim::MenuItem::inert({"Window", "Color Palette"})));
        }
        ProToolsWindowOps ops(pt.world.time, pt.world.workspace);

        // WHEN the automation opens the palette THEN none, with the error line
        const auto [window, tookMs] = run(ops.openColorPalette());
        EXPECT_FALSE(window);
        EXPECT_EQ(tookMs, c.tookMs);
        EXPECT_EQ(automationLines(capture), std::vector<std::string>{c.line});
        EXPECT_EQ(levelOf(c.line), sk::log::Level::error);

        // AND colouring then reports false without touching a track
        capture.sink().clear();
        const auto [clicked, unused] = run(ops.colorSelection(1, 1, PaletteApplyTarget::tracks));
        EXPECT_FALSE(clicked);
        EXPECT_EQ(automationLines(capture), std::vector<std::string>{c.line});
        EXPECT_EQ(trackColours(), uncoloured());
    }
}

TEST(ColorPaletteWindowOps, ClosingLeavesNoPaletteWindow)
{
    struct Case {
        const char* name;
        bool open;
        bool itemWorks;
        bool proToolsRuns;
        bool closed;
        long long tookMs;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"open", true, true, true, true, 0, {}},
        // Pressing the item would open the window: it staying shut shows nothing was pressed.
        {"notOpen", false, true, true, true, 0, {}},
        // 10 looks, 100 ms apart
        {"stuck",
         true,
         false,
         true,
         false,
         900,
         {"closeColorPalette: the Color Palette window is still open \u2014 later clicks may land in it"}},
        // The menu bar is waited for (31 checks, 500 ms apart), then nothing is left to close.
        {"proToolsNotRunning", false, true, false, true, 15500, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the palette open or not, its menu item working or not
        ProToolsWorld world;
        sk::log::ScopedCapture lines;
        ProToolsAX::resetPaletteLogFlags();
        const auto shown = std::make_shared<ptsim::ColorPaletteWindow>();
        ASSERT_TRUE(world.ui->addMenuItem(ptsim::ColorPaletteWindow::menuItem(shown)));
        if (c.open) {
            const auto item = AXUIAutomator::axMenuItemAtPath({"Window", "Color Palette"}, world.application());
            ASSERT_TRUE(item && sk::ax::performAction(*item, sk::ax::action::press));
        }
        if (!c.itemWorks) {
            ASSERT_TRUE(world.ui->addMenuItem(ptsim::MenuItem::inert({"Window", "Color Palette"})));
        }
        if (!c.proToolsRuns) {
            world.ui->quit();
            world.world.quit(world.pid);
        }
        ProToolsWindowOps ops(world.world.time, world.world.workspace);

        // WHEN the automation closes the palette
        const long long startedAt = millisecondsAt(world.world.time.monotonicNow());
        const auto closing = start(ops.closeColorPalette(), world.world.time);
        while (!closing->done && world.world.time.advanceToNextDeadline()) {
        }

        // THEN it reports whether the window is gone, and the window is where it says
        ASSERT_TRUE(closing->done);
        EXPECT_EQ(*closing->result, c.closed);
        EXPECT_EQ(millisecondsAt(closing->finishedAt) - startedAt, c.tookMs);
        EXPECT_EQ(shown->window().has_value(), !c.closed);
        EXPECT_EQ(automationLines(lines), c.lines);
    }
}

// --- The 'Apply to' pop-up ---

TEST_F(ColorPaletteTest, ColouringAlignsTheApplyToPopUpOrClicksAnyway)
{
    struct Case {
        const char* name;
        Mark mark;
        const char* shows;
        Writes writes;
        bool userChoosesTracksAt500ms;
        bool confirmed;
        long long tookMs;
        std::vector<std::string> alignLines; // between the reader's lines and the result line
        const char* tracksAfter;             // colour of Kick, the clips' colour in clipsAfter
        const char* clipsAfter;
    };
    const std::string cell = colourOf(28);
    const std::vector<Case> cases = {
        {"alreadyTracks", Mark::identifier, "Tracks", Writes::refused, false, true, 0, {}, "cell", "-"},
        {"writeSticks",
         Mark::identifier,
         "Clips in Tracks",
         Writes::stick,
         false,
         true,
         300,
         {"colorSelection: 'Apply to' aligned via AXValue write"},
         "cell",
         "-"},
        {"notSettable",
         Mark::identifier,
         "Clips in Tracks",
         Writes::refused,
         false,
         false,
         2000,
         {"colorSelection: 'Apply to' kAXValue is not settable",
          "colorSelection: 'Apply to' reads 'Clips in Tracks', wanted 'Tracks' \u2014 no gesture taken, clicking "
          "anyway"},
         "none",
         "cell"},
        {"neverChanges",
         Mark::identifier,
         "Clips in Tracks",
         Writes::ignored,
         false,
         false,
         2300,
         {"colorSelection: 'Apply to' AXValue write accepted=true but did not stick",
          "colorSelection: 'Apply to' reads 'Clips in Tracks', wanted 'Tracks' \u2014 no gesture taken, clicking "
          "anyway"},
         "none",
         "cell"},
        // The watch sees the value the user chose: reads at 0, 250, 500 ms.
        {"userChoosesDuringTheWatch",
         Mark::identifier,
         "Clips in Tracks",
         Writes::refused,
         true,
         true,
         500,
         {"colorSelection: 'Apply to' kAXValue is not settable"},
         "cell",
         "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN every track and clip uncoloured, and the pop-up reading a value
        pt.proTools.editSession([](ptsim::Session& session) {
            for (ptsim::Track& track : session.tracks) {
                track.argb = ptsim::noneColour;
            }
            for (ptsim::Clip& clip : session.clips) {
                clip.argb.reset();
            }
        });
        ProToolsAX::resetPaletteLogFlags();
        capture.sink().clear();
        Options options;
        options.applyToMark = c.mark;
        options.applyTo = c.shows;
        options.applyToWrites = c.writes;
        install(options);
        if (c.userChoosesTracksAt500ms) {
            pt.ui->runLater(500ms, [shown = palette] { shown->setApplyTo("Tracks"); });
        }
        ProToolsWindowOps ops(pt.world.time, pt.world.workspace);

        // WHEN cell 2_5 is coloured for tracks
        const auto [clicked, tookMs] = run(ops.colorSelection(2, 5, PaletteApplyTarget::tracks));

        // THEN the cell is clicked whatever the pop-up did, and the lines say how it went
        EXPECT_TRUE(clicked);
        EXPECT_EQ(tookMs, c.tookMs);
        const std::string result = std::string("colorSelection: cell 2_5 target=Tracks confirmed=")
                                   + (c.confirmed ? "true" : "false") + " clicked=true";
        EXPECT_EQ(automationLines(capture),
                  concat(concat(readerLines(c.shows, c.writes != Writes::refused), c.alignLines),
                         {"clickPaletteCell: 2_5 via AX table", result}));
        const auto colourNamed = [&](const char* name) {
            return std::string(name) == "cell" ? cell : std::string(name) == "none" ? noneColour : "-";
        };
        EXPECT_EQ(trackColours().at("Kick"), colourNamed(c.tracksAfter));
        EXPECT_EQ(clipColours().at("Kick"), colourNamed(c.clipsAfter));
        // AND no gesture was ever made on the pop-up
        EXPECT_EQ(palette->applyToGestures(), 0u);
        toggleByHand();
    }
}

TEST_F(ColorPaletteTest, AnUnidentifiedPopUpLeavesTheSelectionToDecide)
{
    // GIVEN a palette whose pop-up carries no mark of the selector
    Options options;
    options.applyToMark = Mark::absent;
    options.decoyPopUp = true;
    install(options);
    ProToolsWindowOps ops(pt.world.time, pt.world.workspace);

    // WHEN a cell is coloured for tracks THEN the pop-up is not identified and the cell is clicked
    const auto [clicked, tookMs] = run(ops.colorSelection(1, 1, PaletteApplyTarget::tracks));
    EXPECT_TRUE(clicked);
    EXPECT_EQ(tookMs, 0);
    EXPECT_EQ(
        automationLines(capture),
        (std::vector<std::string>{
            "paletteApplyPopUp: 1 pop-up(s) in the palette: [#0 title='Saturation' desc='' id='' value='100%' "
            "pos=620,328]",
            "colorSelection: 'Apply to' not identified \u2014 selection decides", "clickPaletteCell: 1_1 via AX table",
            "colorSelection: cell 1_1 target=Tracks confirmed=false clicked=true"}));
    EXPECT_EQ(trackColours().at("Snare"), colourOf(1));
}

TEST_F(ColorPaletteTest, TheSelectorIsFoundByItsIdentifierTitleOrDescriptionAndLoggedOnce)
{
    struct Case {
        const char* name;
        Mark mark;
        const char* summary;
    };
    const std::vector<Case> cases = {
        {"identifier", Mark::identifier, "#1 title='' desc='' id='CPSl' value='Tracks' pos=470,328"},
        {"selectorTitle", Mark::selectorTitle,
         "#1 title='ColorPaletteSelectorView' desc='' id='' value='Tracks' pos=470,328"},
        {"applyTitle", Mark::applyTitle, "#1 title='Apply to:' desc='' id='' value='Tracks' pos=470,328"},
        {"description", Mark::description, "#1 title='' desc='Apply to' id='' value='Tracks' pos=470,328"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a decoy pop-up before the selector
        ProToolsAX::resetPaletteLogFlags();
        capture.sink().clear();
        Options options;
        options.applyToMark = c.mark;
        options.decoyPopUp = true;
        install(options);
        toggleByHand();
        const sk::ax::Element window = pt.element(*palette->window());

        // WHEN the selector is looked for three times
        for (int look = 0; look < 3; ++look) {
            const auto selector = ProToolsAX::paletteApplyPopUp(window);
            // THEN the selector is found each time, not the decoy
            ASSERT_TRUE(selector);
            EXPECT_EQ(selector->id(), *palette->applyToPopUp());
        }
        // AND the pop-ups and the selector's abilities were logged once
        const auto lines = automationLines(capture);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0],
                  "paletteApplyPopUp: 2 pop-up(s) in the palette: [#0 title='Saturation' desc='' id='' value='100%' "
                  "pos=620,328 | "
                      + std::string(c.summary) + "]");
        EXPECT_EQ(lines[1].rfind("paletteApplyPopUp: selector attributes(settable*)=[AXRole AXTitle ", 0), 0u);
        EXPECT_NE(lines[1].find(" AXValue*] actions=[AXPress AXShowMenu]"), std::string::npos);
        EXPECT_EQ(levelOf(lines[0]), sk::log::Level::notice);
        toggleByHand();
    }
}

TEST_F(ColorPaletteTest, ImportSelectionNeverTouchesThePopUp)
{
    // GIVEN the pop-up reading "Clips in Tracks"
    Options options;
    options.applyTo = "Clips in Tracks";
    install(options);
    ProToolsWindowOps ops(pt.world.time, pt.world.workspace);

    // WHEN a cell is coloured for the import's selection
    const auto [clicked, tookMs] = run(ops.colorSelection(1, 1, PaletteApplyTarget::importSelection));

    // THEN the pop-up was neither read (its reader never logged) nor changed; the clips took the colour
    EXPECT_TRUE(clicked);
    EXPECT_EQ(tookMs, 0);
    EXPECT_EQ(automationLines(capture),
              (std::vector<std::string>{"clickPaletteCell: 1_1 via AX table",
                                        "colorSelection: cell 1_1 target=import-selection confirmed=true "
                                        "clicked=true"}));
    EXPECT_EQ(palette->applyTo(), "Clips in Tracks");
    EXPECT_EQ(palette->applyToGestures(), 0u);
    EXPECT_EQ(clipColours().at("Kick"), colourOf(1));
}

// --- Hitting the cell ---

TEST_F(ColorPaletteTest, EachWayToTheCellColoursTheSelectedTracks)
{
    struct Case {
        const char* name;
        bool hasView;
        bool viewHasRows;
        bool cellsPressable;
        bool cellsHaveFrames;
        const char* way;
        bool clicks; // a click reached the window (else an AXPress)
    };
    const std::vector<Case> cases = {
        {"axTable", true, true, true, true, "via AX table", false},
        {"cellFrame", true, true, false, true, "via the cell's own frame", true},
        {"gridForFramelessCells", true, true, false, false, "via the table's grid", true},
        {"gridWithoutRows", true, false, true, true, "via the table's grid", true},
        {"fixedGeometry", false, true, true, true, "via V1's fixed geometry", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN uncoloured tracks and a palette exposing its cells one way
        pt.proTools.editSession([](ptsim::Session& session) {
            for (ptsim::Track& track : session.tracks) {
                track.argb = ptsim::noneColour;
            }
        });
        ProToolsAX::resetPaletteLogFlags();
        Options options;
        options.hasView = c.hasView;
        options.viewHasRows = c.viewHasRows;
        options.cellsPressable = c.cellsPressable;
        options.cellsHaveFrames = c.cellsHaveFrames;
        install(options);
        toggleByHand();
        capture.sink().clear();
        ProToolsWindowOps ops(pt.world.time, pt.world.workspace);

        // WHEN cell 2_17 is coloured for tracks
        const auto [clicked, tookMs] = run(ops.colorSelection(2, 17, PaletteApplyTarget::tracks));

        // THEN that way was taken, and the selected tracks hold the cell's colour
        EXPECT_TRUE(clicked);
        EXPECT_EQ(
            automationLines(capture),
            concat(readerLines("Tracks"), {std::string("clickPaletteCell: 2_17 ") + c.way,
                                           "colorSelection: cell 2_17 target=Tracks confirmed=true clicked=true"}));
        EXPECT_EQ(levelOf(std::string("clickPaletteCell: 2_17 ") + c.way), sk::log::Level::debug);
        const std::string cell = colourOf(ptsim::ColorPaletteWindow::paletteIndex(2, 17));
        EXPECT_EQ(trackColours(),
                  (std::map<std::string, std::string>{{"Bass", noneColour}, {"Kick", cell}, {"Snare", cell}}));
        EXPECT_EQ(palette->clicks().size(), c.clicks ? 1u : 0u);
        toggleByHand();
    }
}

TEST_F(ColorPaletteTest, ClicksLandWhereTheGeometrySays)
{
    struct Case {
        const char* name;
        bool hasView;
        bool viewHasRows;
        std::optional<ptsim::WindowFrame> viewFrame;
        int storedColours; // the stored palette's size; 0: none stored, the built-in 23 columns
        int row;
        int column;
        const char* way;
        sk::ax::Point fromCorner; // where the click landed, from the window's corner
    };
    const ptsim::WindowFrame narrow{{8, 50}, {460, 60}};
    const std::vector<Case> cases = {
        {"fixed1_1", false, false, std::nullopt, 0, 1, 1, "via V1's fixed geometry", {20, 65}},
        {"fixed3_23", false, false, std::nullopt, 0, 3, 23, "via V1's fixed geometry", {526, 99}},
        // The view's corner plus (5 − 0.5) × 460 / 23 and (2 − 0.5) × 60 / 3.
        {"grid2_5", true, false, narrow, 0, 2, 5, "via the table's grid", {8 + 90, 50 + 30}},
        {"builtInSizeStored", true, false, narrow, 69, 2, 5, "via the table's grid", {8 + 90, 50 + 30}},
        // 28 colours lie in rows of ceil(28 / 3) = 10: (5 − 0.5) × 460 / 10.
        {"gridOf28StoredColours", true, false, narrow, 28, 2, 5, "via the table's grid", {8 + 207, 50 + 30}},
        {"lastCellOf28StoredColours", true, false, narrow, 28, 3, 8, "via the table's grid", {8 + 345, 50 + 50}},
        // 4 colours in rows of 2: (2 − 0.5) × 460 / 2.
        {"gridOf4StoredColours", true, false, narrow, 4, 1, 2, "via the table's grid", {8 + 345, 50 + 10}},
        {"row4SkipsTheGrid", true, false, narrow, 0, 4, 5, "via V1's fixed geometry", {20 + 4 * 23, 65 + 3 * 17}},
        {"row4SkipsTheTable", true, true, std::nullopt, 0, 4, 1, "via V1's fixed geometry", {20, 65 + 3 * 17}},
        // 60 colours: rows of 20, so column 21 is beyond the grid.
        {"columnBeyondTheCount", true, false, narrow, 60, 1, 21, "via V1's fixed geometry", {20 + 20 * 23, 65}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options options;
        options.hasView = c.hasView;
        options.viewHasRows = c.viewHasRows;
        options.viewFrame = c.viewFrame;
        install(options);
        toggleByHand();
        capture.sink().clear();
        // GIVEN the palette Pro Tools last reported, stored once the window operations exist
        const auto defaults = sk::UserDefaults::inMemory();
        ProToolsWindowOps ops(pt.world.time, pt.world.workspace, defaults.get());
        std::vector<std::string> stored;
        for (int i = 0; i < c.storedColours; ++i) {
            stored.push_back(ptsim::colourText(0xFF000000u + static_cast<std::uint32_t>(i) * 0x010203u));
        }
        if (!stored.empty()) {
            defaults->setStringArray(ProToolsPalette::storedPaletteKey, stored);
        }

        // WHEN the cell is clicked in the open window
        const bool clicked = ops.clickPaletteCell(pt.element(*palette->window()), c.row, c.column);

        // THEN the click landed where that way puts it
        EXPECT_TRUE(clicked);
        EXPECT_EQ(automationLines(capture), (std::vector<std::string>{"clickPaletteCell: " + std::to_string(c.row) + "_"
                                                                      + std::to_string(c.column) + " " + c.way}));
        const sk::ax::Point corner = palette->frame().position;
        EXPECT_EQ(palette->clicks(),
                  (std::vector<sk::ax::Point>{{corner.x + c.fromCorner.x, corner.y + c.fromCorner.y}}));
        toggleByHand();
    }
}

TEST_F(ColorPaletteTest, TheAutomationHandsItsDefaultsToTheWindowOperationsItDrives)
{
    // GIVEN window operations built without defaults, and an automation built over them with the
    // application's, where Pro Tools last reported 28 colours (rows of 10)
    Options options;
    options.hasView = true;
    options.viewHasRows = false;
    options.viewFrame = ptsim::WindowFrame{{8, 50}, {460, 60}};
    install(options);
    toggleByHand();
    capture.sink().clear();
    ProToolsWindowOps ops(pt.world.time, pt.world.workspace);
    const auto defaults = sk::UserDefaults::inMemory();
    std::vector<std::string> stored;
    for (int i = 0; i < 28; ++i) {
        stored.push_back(ptsim::colourText(0xFF000000u + static_cast<std::uint32_t>(i) * 0x010203u));
    }
    defaults->setStringArray(ProToolsPalette::storedPaletteKey, stored);
    AXUIAutomator ui;
    ProToolsRouting routing{ops, &pt.ptsl(), pt.world.time, pt.world.workspace};
    ProToolsRouteDiscovery discovery{ops, pt.world.time, pt.world.time, pt.world.workspace};
    const ProToolsAutomation automation{
        pt.ptsl(), ui, routing, discovery, ops, *defaults, pt.world.time, pt.world.workspace, pt.world.time};

    // WHEN cell 2_5 is clicked
    const bool clicked = ops.clickPaletteCell(pt.element(*palette->window()), 2, 5);

    // THEN the grid is cut as the stored palette's rows: (5 − 0.5) × 460 / 10, not / 23
    EXPECT_TRUE(clicked);
    EXPECT_EQ(&automation.userDefaults(), defaults.get());
    const sk::ax::Point corner = palette->frame().position;
    EXPECT_EQ(palette->clicks(), (std::vector<sk::ax::Point>{{corner.x + 8 + 207, corner.y + 50 + 30}}));
    toggleByHand();
}

TEST(ColorPaletteWindowOps, NothingIsClickedWhileAnotherApplicationIsInFront)
{
    struct Case {
        const char* name;
        bool none; // colorSelectionNone through the control's frame, else a cell by fixed geometry
        const char* line;
        const char* result;
    };
    const std::vector<Case> cases = {
        {"cell", false, notFrontmostLine,
         "colorSelection: cell 1_1 target=import-selection confirmed=true clicked=false"},
        {"none", true, "colorSelectionNone: Pro Tools is not frontmost \u2014 not clicking", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the palette open, a bystander in front covering the screen, and Pro Tools refusing to come forward
        ProToolsWorld world;
        sk::log::ScopedCapture lines;
        ProToolsAX::resetPaletteLogFlags();
        Options options;
        options.hasView = false;
        options.nonePressable = false;
        const auto shown = std::make_shared<ptsim::ColorPaletteWindow>(options);
        ASSERT_TRUE(world.ui->addMenuItem(ptsim::ColorPaletteWindow::menuItem(shown)));
        const auto item = AXUIAutomator::axMenuItemAtPath({"Window", "Color Palette"}, world.application());
        ASSERT_TRUE(item && sk::ax::performAction(*item, sk::ax::action::press));
        const sk::ProcessId bystander =
            world.world.desktop->addBystander("org.ptsim.Bystander", "Bystander", {0, 0}, {4000, 3000});
        world.world.desktop->bringToFront(bystander);
        world.world.desktop->setActivation(world.pid, ptsim::Activation::refused);
        ProToolsWindowOps ops(world.world.time, world.world.workspace);

        // WHEN the automation colours
        std::shared_ptr<Started<bool>> started;
        if (c.none) {
            started = start(ops.colorSelectionNone(PaletteApplyTarget::importSelection), world.world.time);
        } else {
            started = start(ops.colorSelection(1, 1, PaletteApplyTarget::importSelection), world.world.time);
        }
        while (!started->done && world.world.time.advanceToNextDeadline()) {
        }

        // THEN nothing was clicked anywhere, and it says why
        ASSERT_TRUE(started->done);
        EXPECT_FALSE(*started->result);
        EXPECT_TRUE(world.world.desktop->receivedBy(bystander).empty());
        EXPECT_TRUE(shown->clicks().empty());
        std::vector<std::string> expected{c.line};
        if (c.result != nullptr) {
            expected.emplace_back(c.result);
        }
        EXPECT_EQ(automationLines(lines), expected);
        for (const sk::log::Entry& entry : lines.sharedSink()->entries()) {
            if (entry.message(false) == c.line) {
                EXPECT_EQ(entry.level, sk::log::Level::error);
            }
        }
    }
}

// --- None ---

TEST_F(ColorPaletteTest, NoneIsPressedOrClickedOnlyOnAButtonTitledNone)
{
    struct Case {
        const char* name;
        const char* role;
        const char* title;
        bool pressable;
        bool result;
        std::vector<std::string> lines; // after the reader's
        bool coloursNone;
    };
    const std::vector<Case> cases = {
        {"pressed", "AXButton", "None", true, true, {"colorSelectionNone: pressed"}, true},
        {"titleWithSpaces", "AXButton", "  None \n", true, true, {"colorSelectionNone: pressed"}, true},
        {"radioButton", "AXRadioButton", "None", true, true, {"colorSelectionNone: pressed"}, true},
        {"clickedAtItsFrame",
         "AXButton",
         "None",
         false,
         true,
         {"colorSelectionNone: clicked at the control's own frame"},
         true},
        {"staticText",
         "AXStaticText",
         "None",
         true,
         false,
         {"colorSelectionNone: no 'None' control in the Color Palette window"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN coloured tracks and a None control of some role and title
        pt.proTools.editSession([](ptsim::Session& session) {
            for (ptsim::Track& track : session.tracks) {
                track.argb = *ptsim::paletteColour(5);
            }
        });
        ProToolsAX::resetPaletteLogFlags();
        capture.sink().clear();
        Options options;
        options.noneRole = c.role;
        options.noneTitle = c.title;
        options.nonePressable = c.pressable;
        install(options);
        ProToolsWindowOps ops(pt.world.time, pt.world.workspace);

        // WHEN None is given to the selected tracks
        const auto [done, tookMs] = run(ops.colorSelectionNone(PaletteApplyTarget::tracks));

        // THEN it was pressed or clicked on a button-like control only
        EXPECT_EQ(done, c.result);
        const auto lines = automationLines(capture);
        if (c.result) {
            EXPECT_EQ(lines, concat(readerLines("Tracks"), c.lines));
        } else {
            // The window's inventory is logged between them.
            ASSERT_GE(lines.size(), 3u);
            EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 2), readerLines("Tracks"));
            EXPECT_EQ(lines.back(), c.lines.back());
            EXPECT_EQ(levelOf(lines.back()), sk::log::Level::error);
        }
        EXPECT_EQ(trackColours().at("Kick"), c.coloursNone ? noneColour : colourOf(5));
        EXPECT_EQ(trackColours().at("Bass"), colourOf(5));
        // AND the window stays open
        EXPECT_TRUE(palette->window());
        toggleByHand();
    }
}

TEST_F(ColorPaletteTest, NoneIsRefusedWhileThePopUpReadsAnotherTarget)
{
    // GIVEN the pop-up stuck at "Clips in Tracks"
    Options options;
    options.applyTo = "Clips in Tracks";
    options.applyToWrites = Writes::refused;
    install(options);
    ProToolsWindowOps ops(pt.world.time, pt.world.workspace);

    // WHEN None is given to the selected tracks
    const auto [done, tookMs] = run(ops.colorSelectionNone(PaletteApplyTarget::tracks));

    // THEN nothing is pressed, after the watch, with the error line
    EXPECT_FALSE(done);
    EXPECT_EQ(tookMs, 2000);
    const std::string refusal =
        "colorSelectionNone: 'Apply to' reads 'Clips in Tracks', not 'Tracks' \u2014 None NOT pressed";
    EXPECT_EQ(automationLines(capture),
              concat(readerLines("Clips in Tracks", false),
                     {"colorSelection: 'Apply to' kAXValue is not settable",
                      "colorSelection: 'Apply to' reads 'Clips in Tracks', wanted 'Tracks' \u2014 no gesture taken, "
                      "clicking anyway",
                      refusal}));
    EXPECT_EQ(levelOf(refusal), sk::log::Level::error);
    EXPECT_EQ(trackColours(), uncoloured());
    EXPECT_EQ(clipColours().at("Kick"), "-");
    EXPECT_EQ(palette->applyToGestures(), 0u);
    EXPECT_TRUE(palette->window());
}

} // namespace
} // namespace quenda::test

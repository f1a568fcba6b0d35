// Track colours over PTSL against the simulated Pro Tools 2025.10: the palette read, one
// SetTrackColor per group, and Pro Tools' None taken over PTSL or, where this release refuses
// it, pressed in the Color Palette window. What the caller sees: the names handed back, the
// tracks' colours in the session, the kept palette and the lines logged.

#include "tests/sim/AutomationStage.h"
#include "tests/sim/ProToolsWorld.h"
#include "tests/sim/RunToCompletion.h"

#include <Quenda2/automation/ProToolsAutomation.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/routing/ProToolsRouteDiscovery.h>
#include <Quenda2/automation/routing/ProToolsRouting.h>
#include <Quenda2/automation/tracks/TrackColouring.h>
#include <Quenda2/automation/windows/PalettePainting.h>
#include <Quenda2/automation/windows/ProToolsWindowOps.h>

#include <ProToolsSimulator/model/ColorPalette.h>
#include <ProToolsSimulator/model/Session.h>
#include <ProToolsSimulator/model/Track.h>
#include <ProToolsSimulator/ui/ColorPaletteWindow.h>

#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/logging/Logger.h>
#include <SystemKit/text/Text.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quenda::test {
namespace {

using Strings = std::vector<std::string>;
using Colours = std::map<std::string, std::string>;

const std::string none = ptsim::colourText(ptsim::noneColour);

std::string paletteCellText(int index)
{
    return ptsim::colourText(*ptsim::paletteColour(index));
}

// Pro Tools in front with Kick, Snare and Bass coloured from its palette (cells 5, 6 and 7), a
// Color Palette window behind Window ▸ Color Palette, and the automation on the production PTSL
// client.
class TrackColourSim : public ::testing::Test {
protected:
    explicit TrackColourSim(ptsim::ProToolsOptions options = {}) : pt(std::move(options)) {}

    void SetUp() override
    {
        pt.openSession("Colours", {"Kick", "Snare", "Bass"});
        colourFromPalette();
        palette = std::make_shared<ptsim::ColorPaletteWindow>();
        ASSERT_TRUE(pt.ui->addMenuItem(ptsim::ColorPaletteWindow::menuItem(palette)));
    }

    void colourFromPalette()
    {
        pt.proTools.editSession([](ptsim::Session& session) {
            int index = 5;
            for (ptsim::Track& track : session.tracks) {
                track.colorIndex = index;
                track.argb = *ptsim::paletteColour(index++);
            }
        });
    }

    // Runs the task to its end: virtual time moves while it sleeps, and the main loop turns in
    // real time while it waits for a PTSL reply (which comes from the server's own threads).
    template <class T> T run(QCoro::Task<T> task)
    {
        auto completion = runToCompletion(std::move(task), pt.world.time, std::chrono::seconds(60));
        EXPECT_TRUE(completion.finished) << sk::text::joined(lines(), "\n");
        return completion.take();
    }

    Colours trackColours() const
    {
        Colours colours;
        pt.proTools.inspect([&](const ptsim::ProToolsState& state) {
            for (const ptsim::Track& track : state.session->tracks) {
                colours[track.name] = ptsim::colourText(track.argb);
            }
        });
        return colours;
    }

    Strings lines() const { return automationLines(capture); }
    // The colouring's own lines, without the window operations' accounts of their steps.
    Strings colourLines() const
    {
        Strings kept;
        for (const std::string& line : lines()) {
            if (line.rfind("importAudio: ", 0) == 0 || line.rfind("paintNoneViaPalette: ", 0) == 0) {
                kept.push_back(line);
            }
        }
        return kept;
    }

    sk::log::ScopedCapture capture;
    ProToolsWorld pt;
    std::shared_ptr<ptsim::ColorPaletteWindow> palette;
    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
    ProToolsWindowOps ops{pt.world.time, pt.world.workspace};
    AutomationStage stage{pt.ptsl(), ops, pt.world.time, pt.world.workspace};
    ProToolsAutomation& automation = stage.automation;
};

TEST_F(TrackColourSim, EachGroupTakesItsPaletteColourOverPTSL)
{
    // GIVEN the palette Pro Tools reports, read and kept for the run
    const Strings hostPalette = run(automation.trackColouring().trackColorPalette(*defaults));
    ASSERT_EQ(hostPalette.size(), ptsim::trackPalette().size());
    EXPECT_EQ(defaults->stringArray("proToolsColorPalette"), hostPalette);
    const std::vector<std::uint32_t> stored = ProToolsPalette::storedPalette(*defaults);

    // WHEN Kick and Bass want the palette's 12th colour and Snare its 30th, each group in one command
    const auto index = [&](int paletteIndex) {
        return PalettePainting::hostPaletteIndex(*ptsim::paletteColour(paletteIndex), hostPalette, stored);
    };
    ASSERT_EQ(index(12), 12);
    ASSERT_EQ(index(30), 30);
    const auto groups = PalettePainting::tracksByColourIndex({{"Kick", 12}, {"Snare", 30}, {"Bass", 12}});
    Strings left;
    for (const auto& [colourIndex, names] : groups) {
        const Strings groupLeft =
            run(automation.trackColouring().applyTrackColours(colourIndex, names, "importAudio", stored));
        left.insert(left.end(), groupLeft.begin(), groupLeft.end());
    }
    run([](ProToolsAutomation& a, decltype(groups) g, Strings p) -> QCoro::Task<bool> {
        co_await a.trackColouring().verifyTrackColours(std::move(g), std::move(p));
        co_return true;
    }(automation, groups, hostPalette));

    // THEN every track shows its colour, none is handed back, the Color Palette window was never
    // opened, and the read-back names the sent entry and its neighbour
    EXPECT_TRUE(left.empty());
    EXPECT_EQ(trackColours(),
              (Colours{{"Bass", paletteCellText(12)}, {"Kick", paletteCellText(12)}, {"Snare", paletteCellText(30)}}));
    EXPECT_FALSE(palette->window());
    const Strings logged = lines();
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0], "trackColorPalette: 69 cells \u2014 " + sk::text::joined(hostPalette, ","));
    EXPECT_EQ(logged[1], "colour verify 'Kick': sent index 12 \u2014 PT reports "
                             + sk::text::lowercased(paletteCellText(12).substr(1))
                             + " \u2014 palette[12]=" + hostPalette[12] + " palette[11]=" + hostPalette[11]);
}

TEST_F(TrackColourSim, NoneIsTakenOverPTSLOrPressedInTheColorPaletteWindow)
{
    struct Case {
        const char* name;
        bool refused;
        Strings lines;
        bool windowUsed;
    };
    const Case cases[] = {
        {"taken", false, {}, false},
        {"refused",
         true,
         {"importAudio: host refused None (index -1) \u2014 falling back to the Color Palette window for 2 track(s)",
          "paintNoneViaPalette: 2 track(s) in one click, 0 unverified"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        capture.sink().clear();
        // GIVEN the tracks in palette colours and a Pro Tools that takes, or refuses, SetTrackColor -1
        colourFromPalette();
        pt.proTools.faults().setRefuseNoneColour(c.refused);

        // WHEN Kick and Snare are given None
        const Strings left =
            run(automation.trackColouring().applyTrackColours(-1, {"Kick", "Snare"}, "importAudio", {}));

        // THEN both show Pro Tools' None and Bass keeps its colour; nothing is handed back, and
        // only a refusal goes through the window (with its lines)
        EXPECT_TRUE(left.empty());
        EXPECT_EQ(trackColours(), (Colours{{"Bass", paletteCellText(7)}, {"Kick", none}, {"Snare", none}}));
        EXPECT_EQ(colourLines(), c.lines);
        EXPECT_EQ(palette->window().has_value(), c.windowUsed);
    }
}

// The same stage on a release before 2025.10, which has no palette over PTSL.
class TrackColourOlderHost : public TrackColourSim {
protected:
    TrackColourOlderHost() : TrackColourSim(olderHost()) {}
    static ptsim::ProToolsOptions olderHost()
    {
        ptsim::ProToolsOptions options;
        options.host = {2025, 6, 0};
        return options;
    }
};

TEST_F(TrackColourOlderHost, WithoutAPaletteOverPTSLTheRunHasNoneAndTheKeptOneStays)
{
    // GIVEN a palette kept from an earlier run
    const Strings earlier{"#FF123456", "#FF654321"};
    defaults->setStringArray("proToolsColorPalette", earlier);

    // WHEN the run reads the palette
    const Strings hostPalette = run(automation.trackColouring().trackColorPalette(*defaults));

    // THEN the run has none (its colours go to the Color Palette window), the kept one is as it
    // was, and one line says why
    EXPECT_TRUE(hostPalette.empty());
    EXPECT_EQ(defaults->stringArray("proToolsColorPalette"), earlier);
    EXPECT_EQ(lines(), Strings{"trackColorPalette failed \u2014 falling back to the AX palette pass: GetColorPalette "
                               "requires Pro Tools 2025.10 or later"});
}

} // namespace
} // namespace quenda::test

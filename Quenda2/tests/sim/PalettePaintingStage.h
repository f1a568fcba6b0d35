#pragma once

// The stage of the Color Palette painting tests: an older simulated Pro Tools (without colours
// over PTSL) with its palette window, the automation on a clock of its own, and a journal of each
// cell or None press with its moment and the tracks selected at it.

#include "tests/sim/ForwardingWindowOps.h"
#include "tests/sim/ProToolsWorld.h"
#include "tests/sim/RunToCompletion.h"

#include <Quenda2/automation/ProToolsAutomation.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/accessibility/ProToolsAX.h>
#include <Quenda2/automation/routing/ProToolsRouteDiscovery.h>
#include <Quenda2/automation/routing/ProToolsRouting.h>
#include <Quenda2/automation/windows/PalettePainting.h>
#include <Quenda2/automation/windows/ProToolsWindowOps.h>

#include <ProToolsSimulator/model/ColorPalette.h>
#include <ProToolsSimulator/model/Track.h>
#include <ProToolsSimulator/ui/ColorPaletteWindow.h>

#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/logging/Logger.h>
#include <SystemKit/text/Text.h>
#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace quenda::test {

using Names = std::vector<std::string>;
using Colours = std::vector<std::pair<std::string, std::string>>;
using Item = PalettePainting::PaintItem;

// Colours of the built-in palette and the cells they sit in.
constexpr std::uint32_t cell1_3 = 0xFF8331F3;
constexpr std::uint32_t cell2_5 = 0xFF761B7A;
constexpr std::uint32_t nearCell1_3 = 0xFF8331F0;
constexpr std::uint32_t systemOrange = 0xFFFF9500; // stands for cell 1_10
constexpr std::uint32_t cell1_10 = 0xFFBB471B;
constexpr std::uint32_t startColour = 0xFF2D2FF3; // cell 1_1

inline std::string text(std::uint32_t argb)
{
    return ptsim::colourText(argb);
}

inline const std::string none = text(ptsim::noneColour);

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
    std::string selected() const { return sk::text::joined(pt_.selectedTracks(), " | "); }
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
        automation = std::make_unique<ProToolsAutomation>(pt.ptsl(), ui, routing, discovery, journalling, *defaults,
                                                          opsTime, pt.world.workspace, opsTime);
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
        auto completion = runToCompletion(make(), opsTime, std::chrono::seconds(30));
        EXPECT_TRUE(completion.finished) << "the pass did not finish";
        tookMs = millisecondsAt(completion.endedAt) - startedAt;
        return completion.take();
    }
    Names paintCells(std::vector<Item> items, std::vector<std::uint32_t> stored = {}, std::stop_token stop = {})
    {
        return run(
            [&] { return automation->palettePainting().paintViaPalette(std::move(items), std::move(stored), stop); });
    }
    Names paintNone(Names names, std::vector<std::uint32_t> stored = {}, std::stop_token stop = {})
    {
        return run([&] {
            return automation->palettePainting().paintNoneViaPalette(std::move(names), std::move(stored), stop);
        });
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
    Names selectedTracks() const { return pt.selectedTracks(); }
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
    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
    ProToolsWindowOps ops{opsTime, pt.world.workspace};
    JournallingOps journalling{ops, pt, opsTime};
    ProToolsRouting routing{ops, nullptr, opsTime, pt.world.workspace};
    ProToolsRouteDiscovery discovery{ops, opsTime, opsTime, pt.world.workspace};
    AXUIAutomator ui;
    std::unique_ptr<ProToolsAutomation> automation;
    std::shared_ptr<ptsim::ColorPaletteWindow> palette;
    long long tookMs = 0;
};

inline std::string summary(int tracks, int clicks, int unverified)
{
    return "paintViaPalette: " + std::to_string(tracks) + " track(s) in " + std::to_string(clicks) + " cell click(s), "
           + std::to_string(unverified) + " unverified";
}

} // namespace quenda::test

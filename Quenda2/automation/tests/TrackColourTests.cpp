// Track colours over PTSL with a scripted client: the palette read and its kept copy, one
// SetTrackColor per group with the None fallback, and the read-back's diagnostic line.

#include "AutomationObjectFixture.h"
#include <Quenda2/automation/tracks/TrackColouring.h>
#include <Quenda2/automation/windows/PalettePainting.h>

#include <VeltoProToolsKit/client/PTSLError.h>

#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/errors/Describe.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quenda {
namespace {

using Strings = std::vector<std::string>;
using Groups = std::vector<std::pair<std::int64_t, Strings>>;

const Strings readPalette{"#FFFF0000", "FF00FF00", "#0000FF"};
const Strings earlierPalette{"#FF123456", "#FF654321"};

// Every test starts from the automation's fixture with a user defaults store of its own.
class TrackColour : public ::testing::Test {
protected:
    // Runs the task to its end on the fixture's virtual time (the Color Palette window's pauses
    // included).
    template <class T> T run(QCoro::Task<T> task)
    {
        auto result = std::make_shared<std::optional<T>>();
        auto running = [](QCoro::Task<T> inner, std::shared_ptr<std::optional<T>> out) -> QCoro::Task<void> {
            out->emplace(co_await inner);
        }(std::move(task), result);
        for (int step = 0; step < 1000 && !*result; ++step) {
            world.time.runUntilIdle();
            if (!*result && !world.time.advanceToNextDeadline()) {
                world.time.runUntilIdle();
                break;
            }
        }
        EXPECT_TRUE(result->has_value());
        return result->value_or(T{});
    }
    void verify(Groups groups, Strings palette)
    {
        run([](ProToolsAutomation& automation, Groups g, Strings p) -> QCoro::Task<bool> {
            co_await automation.trackColouring().verifyTrackColours(std::move(g), std::move(p));
            co_return true;
        }(world.automation, std::move(groups), std::move(palette)));
    }

    std::optional<sk::log::Level> levelOf(const std::string& line) const
    {
        for (const sk::log::Entry& entry : world.capture.sharedSink()->entries()) {
            if (entry.message(false) == line) {
                return entry.level;
            }
        }
        return std::nullopt;
    }

    test::AutomationObject world;
    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
};

const ptk::PTSLError paletteRefusal = ptk::PTSLError::commandFailed("Command not supported by this Pro Tools");

std::string describedRefusal()
{
    return sk::describe(std::make_exception_ptr(paletteRefusal));
}

TEST_F(TrackColour, ThePaletteReadIsTheRunsListAndOnlyAListWithEntriesIsKept)
{
    struct Case {
        const char* name;
        Strings reply;
        bool refused;
        Strings returned;
        Strings kept;
        std::string line;
    };
    const Case cases[] = {
        {"three entries", readPalette, false, readPalette, readPalette,
         "trackColorPalette: 3 cells \u2014 #FFFF0000,FF00FF00,#0000FF"},
        {"no entries", {}, false, {}, earlierPalette, "trackColorPalette: 0 cells \u2014 "},
        {"refused by an older host",
         readPalette,
         true,
         {},
         earlierPalette,
         "trackColorPalette failed \u2014 falling back to the AX palette pass: " + describedRefusal()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.capture.sink().clear();
        // GIVEN a palette kept from an earlier run and Pro Tools answering the read as the case says
        defaults->setStringArray("proToolsColorPalette", earlierPalette);
        world.ptsl.colorPaletteResult = c.reply;
        if (c.refused) {
            world.ptsl.fail("colorPalette", paletteRefusal);
        } else {
            world.ptsl.succeed("colorPalette");
        }

        // WHEN the palette is read
        const Strings palette = run(world.automation.trackColouring().trackColorPalette(*defaults));

        // THEN the run works with what was read, the kept copy changes only for a list with
        // entries, and one default-level line says what happened
        EXPECT_EQ(palette, c.returned);
        EXPECT_EQ(defaults->stringArray("proToolsColorPalette"), c.kept);
        EXPECT_EQ(world.automationLines(), Strings{c.line});
        EXPECT_EQ(levelOf(c.line), sk::log::Level::notice);
    }
}

TEST_F(TrackColour, AFirstReadKeepsThePaletteWhereTheColourPickersFindIt)
{
    // GIVEN no palette kept yet WHEN Pro Tools reports one
    world.ptsl.colorPaletteResult = readPalette;
    run(world.automation.trackColouring().trackColorPalette(*defaults));

    // THEN the stored palette reads its colours, in Pro Tools' order
    EXPECT_EQ(ProToolsPalette::storedPalette(*defaults),
              (std::vector<std::uint32_t>{0xFFFF0000, 0xFF00FF00, 0x000000FF}));
}

TEST_F(TrackColour, EachGroupIsOneSetTrackColourAndOnlyARefusalReturnsNames)
{
    struct Case {
        const char* name;
        std::int64_t index;
        bool refused;
        const char* label;
        Strings returned;
        std::string line; // empty: none
    };
    const Case cases[] = {
        {"taken index", 5, false, "importAudio", {}, ""},
        {"taken None", -1, false, "organize", {}, ""},
        {"refused index",
         7,
         true,
         "importAudio",
         {"Kick", "Snare 2"},
         "importAudio: colour index 7 failed for [Kick | Snare 2]: " + describedRefusal()},
        {"refused index 0 is no None",
         0,
         true,
         "organize",
         {"Kick", "Snare 2"},
         "organize: colour index 0 failed for [Kick | Snare 2]: " + describedRefusal()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.capture.sink().clear();
        world.ptsl.calls.clear();
        // GIVEN Pro Tools taking or refusing the colour
        if (c.refused) {
            world.ptsl.fail("setTrackColor", paletteRefusal);
        } else {
            world.ptsl.succeed("setTrackColor");
        }

        // WHEN one group gets its colour
        const Strings left =
            run(world.automation.trackColouring().applyTrackColours(c.index, {"Kick", "Snare 2"}, c.label, {}));

        // THEN one command carried the index and every name; a paletteRefusal hands all of them back
        // with one error line, and nothing goes near the Color Palette window
        EXPECT_EQ(world.ptsl.calls, Strings{"setTrackColor " + std::to_string(c.index) + " Kick | Snare 2"});
        EXPECT_EQ(left, c.returned);
        EXPECT_EQ(world.automationLines(), c.line.empty() ? Strings{} : Strings{c.line});
        if (!c.line.empty()) {
            EXPECT_EQ(levelOf(c.line), sk::log::Level::error);
        }
    }
}

TEST_F(TrackColour, GroupsGoOutInAscendingIndexOrderOneCommandEach)
{
    // GIVEN requests (A, 5), (B, 2), (C, 5)
    const Groups groups = PalettePainting::tracksByColourIndex({{"A", 5}, {"B", 2}, {"C", 5}});

    // WHEN each group is coloured in the groups' order
    for (const auto& [index, names] : groups) {
        EXPECT_TRUE(run(world.automation.trackColouring().applyTrackColours(index, names, "organize", {})).empty());
    }

    // THEN Pro Tools got two commands: index 2 for B, then index 5 for A and C
    EXPECT_EQ(world.ptsl.calls, (Strings{"setTrackColor 2 B", "setTrackColor 5 A | C"}));
}

TEST_F(TrackColour, ARefusedNoneGoesToTheColorPaletteWindowWithExactlyTheGroupsNames)
{
    // GIVEN Pro Tools refusing the None index, and no Pro Tools window to press None in
    world.ptsl.fail("setTrackColor", paletteRefusal);

    // WHEN a group of two is given None
    const Strings left =
        run(world.automation.trackColouring().applyTrackColours(-1, {"Kick", "Snare 2"}, "importAudio", {}));

    // THEN the fallback is announced, the None pass selects exactly the group's tracks, and the
    // names it could not confirm come back
    const std::string announced =
        "importAudio: host refused None (index -1) \u2014 falling back to the Color Palette window for 2 track(s)";
    ASSERT_FALSE(world.automationLines().empty());
    EXPECT_EQ(world.automationLines().front(), announced);
    EXPECT_EQ(levelOf(announced), sk::log::Level::notice);
    EXPECT_EQ(world.ptsl.selectedNames, (std::vector<Strings>{{"Kick", "Snare 2"}}));
    EXPECT_EQ(left, (Strings{"Kick", "Snare 2"}));
}

ptk::Track track(std::string name, std::uint32_t colour)
{
    ptk::Track t;
    t.name = std::move(name);
    t.color = colour;
    return t;
}

TEST_F(TrackColour, TheReadBackLogsWhatProToolsReportsForTheFirstTrackOfTheFirstGroup)
{
    const Strings palette{"#FFFF0000", "zz", "#FF0000FF"};
    struct Case {
        const char* name;
        Groups groups;
        bool readFails;
        Strings lines;
        bool reads = true;
    };
    const Case cases[] = {
        {"no group", {}, false, {}, false},
        {"a first group without names", {{3, {}}, {1, {"Kick"}}}, false, {}, false},
        {"the read fails", {{1, {"Kick"}}}, true, {}},
        {"no track of that exact name", {{1, {"kick"}}}, false, {}},
        {"None",
         {{-1, {"Snare"}}},
         false,
         {"colour verify 'Snare': sent index -1 \u2014 Pro Tools' own None/Default \u2014 PT reports ff2a2a2a"}},
        {"any index below 1 reads as None or default",
         {{0, {"Pad"}}},
         false,
         {"colour verify 'Pad': sent index 0 \u2014 Pro Tools' own None/Default \u2014 PT reports abc"}},
        {"an index inside the palette",
         {{2, {"Kick", "Snare"}}, {3, {"Pad"}}},
         false,
         {"colour verify 'Kick': sent index 2 \u2014 PT reports ff0000ff \u2014 palette[2]=#FF0000FF "
          "palette[1]=zz"}},
        {"the last index: the entry after it is outside",
         {{3, {"Pad"}}},
         false,
         {"colour verify 'Pad': sent index 3 \u2014 PT reports abc \u2014 palette[3]=\u2014 palette[2]=#FF0000FF"}},
        {"an index past the palette",
         {{9, {"Pad"}}},
         false,
         {"colour verify 'Pad': sent index 9 \u2014 PT reports abc \u2014 palette[9]=\u2014 palette[8]=\u2014"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.capture.sink().clear();
        world.ptsl.calls.clear();
        // GIVEN a session where two tracks share the name Kick (the first one counts)
        world.ptsl.trackListResult = {track("Kick", 0xFF0000FF), track("Kick", 0xFFFF0000), track("Snare", 0xFF2A2A2A),
                                      track("Pad", 0x00000ABC)};
        if (c.readFails) {
            world.ptsl.fail("trackList", paletteRefusal);
        } else {
            world.ptsl.succeed("trackList");
        }

        // WHEN the colours are read back
        verify(c.groups, palette);

        // THEN at most one default-level line tells what Pro Tools reports, and nothing is changed
        EXPECT_EQ(world.automationLines(), c.lines);
        for (const std::string& line : c.lines) {
            EXPECT_EQ(levelOf(line), sk::log::Level::notice);
        }
        EXPECT_EQ(world.ptsl.calls, c.reads ? Strings{"trackList"} : Strings{});
    }
}

} // namespace
} // namespace quenda

// Renaming one track with its one retry under a free name, and the names by which a created track
// is recognised as an imported file's.

#include "AutomationObjectFixture.h"
#include <Quenda2/automation/importsteps/ImportSteps.h>
#include <Quenda2/automation/tracks/TrackNaming.h>

#include <TestSupport/Async.h>

#include <VeltoProToolsKit/client/PTSLError.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quenda {
namespace {

using test::runTask;
using Names = std::vector<std::string>;
using Rename = std::pair<std::string, std::string>;

const ptk::PTSLError nameTaken = ptk::PTSLError::commandFailed("A track with that name already exists.");
const ptk::PTSLError stillRefused = ptk::PTSLError::commandFailed("The track could not be renamed.");

std::string retryLine(const std::string& current, const std::string& desired, const std::string& alternative)
{
    return "rename: '" + current + "' \u2192 '" + desired + "' refused (" + nameTaken.what() + ") \u2014 retrying as '"
           + alternative + "'";
}

Names sorted(const sk::text::CanonicalSet& names)
{
    Names list(names.begin(), names.end());
    std::sort(list.begin(), list.end());
    return list;
}

class RenameTrack : public ::testing::Test {
protected:
    RenameTrack()
    {
        world.ptsl.onRenameTargetTrack = [this](const std::string& from, const std::string& to) {
            accepted.emplace_back(from, to);
        };
    }

    // Pro Tools refuses the first `refusals` renames (the first with nameTaken, the next with
    // stillRefused) and takes the others.
    void refuseFirst(int refusals)
    {
        world.ptsl.fail("renameTargetTrack", nameTaken);
        world.ptsl.onCall = [this, refusals](const std::string& operation) {
            if (operation != "renameTargetTrack") {
                return;
            }
            ++renameCalls;
            if (renameCalls == 2) {
                world.ptsl.fail("renameTargetTrack", stillRefused);
            }
            if (renameCalls > refusals) {
                world.ptsl.succeed("renameTargetTrack");
            }
        };
    }

    std::string rename(const std::string& current, const std::string& desired)
    {
        return runTask(world.automation.trackNaming().renameTrack(current, desired, sessionNames));
    }

    long renameCount() const
    {
        return std::count(world.ptsl.calls.begin(), world.ptsl.calls.end(), "renameTargetTrack");
    }

    test::AutomationObject world;
    sk::text::CanonicalSet sessionNames;
    std::vector<Rename> accepted;
    int renameCalls = 0;
};

TEST_F(RenameTrack, TheSameNameSendsNothing)
{
    // GIVEN a session with Audio 1
    sessionNames = {"Audio 1", "Kick"};
    // WHEN Audio 1 is to be called Audio 1
    const std::string result = rename("Audio 1", "Audio 1");
    // THEN nothing reached Pro Tools and the name and the set stay as they were
    EXPECT_EQ(result, "Audio 1");
    EXPECT_EQ(renameCount(), 0);
    EXPECT_EQ(sorted(sessionNames), Names({"Audio 1", "Kick"}));
    EXPECT_TRUE(world.automationLines().empty());
}

TEST_F(RenameTrack, AnAcceptedNameReplacesTheCurrentOneInTheSet)
{
    struct Case {
        const char* label;
        std::string current;
        std::string desired;
        Names after;
    };
    const std::vector<Case> cases = {
        {"a new name", "Audio 1", "Kick", {"Audio 1 copy", "Kick", "Snare"}},
        // plain equality decides: a change of letter case is a rename
        {"only the case differs", "kick", "Kick", {"Audio 1 copy", "Kick", "Snare"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        accepted.clear();
        // GIVEN the session's names
        sessionNames = {c.current, "Audio 1 copy", "Snare"};
        // WHEN the track is renamed and Pro Tools accepts
        const std::string result = rename(c.current, c.desired);
        // THEN one rename was sent, the desired name is returned and stands in the set instead
        EXPECT_EQ(result, c.desired);
        EXPECT_EQ(accepted, std::vector<Rename>({{c.current, c.desired}}));
        EXPECT_EQ(sorted(sessionNames), c.after);
        EXPECT_TRUE(world.automationLines().empty());
    }
}

TEST_F(RenameTrack, ARefusedNameIsRetriedOnceUnderTheFirstFreeNumberedForm)
{
    struct Case {
        const char* label;
        std::string desired;
        Names session; // besides the track itself, "Audio 1"
        std::string alternative;
    };
    const std::vector<Case> cases = {
        {"the desired name is never the alternative", "Kick", {}, "Kick 1"},
        {"names in use are skipped, ignoring case", "Kick", {"KICK", "kick 1"}, "Kick 2"},
        {"a name ending in a numeral", "Tom 1", {"tom 1"}, "Tom 1 (2)"},
        {"a numbered copy counts on", "Snare (2)", {"Snare (2)", "snare (3)"}, "Snare (4)"},
        {"copy number 1 is no copy", "Pad (1)", {}, "Pad (1) 1"},
    };
    refuseFirst(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        accepted.clear();
        renameCalls = 0;
        world.capture.sink().clear();
        world.ptsl.fail("renameTargetTrack", nameTaken);
        // GIVEN a session holding Audio 1 and the listed names, and Pro Tools refusing the first rename
        sessionNames = {"Audio 1"};
        sessionNames.insert(c.session.begin(), c.session.end());
        // WHEN Audio 1 is renamed
        const std::string result = rename("Audio 1", c.desired);
        // THEN the retry went through under the alternative, which is returned and stands in the set
        EXPECT_EQ(result, c.alternative);
        EXPECT_EQ(renameCalls, 2);
        EXPECT_EQ(accepted, std::vector<Rename>({{"Audio 1", c.alternative}}));
        EXPECT_FALSE(sessionNames.contains("Audio 1"));
        EXPECT_TRUE(sessionNames.contains(c.alternative));
        EXPECT_EQ(sessionNames.size(), c.session.size() + 1);
        // AND the refusal was logged once, with Pro Tools' reason
        EXPECT_EQ(world.automationLines(), Names({retryLine("Audio 1", c.desired, c.alternative)}));
    }
}

TEST_F(RenameTrack, ASecondRefusalReachesTheCallerAndLeavesTheSetAlone)
{
    // GIVEN Pro Tools refusing both the name and its alternative
    sessionNames = {"Audio 1", "Kick"};
    refuseFirst(2);
    // WHEN Audio 1 is renamed Kick
    std::optional<ptk::PTSLError> thrown;
    try {
        rename("Audio 1", "Kick");
    } catch (const ptk::PTSLError& error) {
        thrown = error;
    }
    // THEN the retry's own error is thrown, after exactly two attempts
    EXPECT_EQ(thrown, stillRefused);
    EXPECT_EQ(renameCalls, 2);
    EXPECT_TRUE(accepted.empty());
    // AND the set still holds the current name, and the one line names the alternative tried
    EXPECT_EQ(sorted(sessionNames), Names({"Audio 1", "Kick"}));
    EXPECT_EQ(world.automationLines(), Names({retryLine("Audio 1", "Kick", "Kick 1")}));
}

TEST(CandidateNames, AreTheFileNameTheFormerNameAndTheName)
{
    struct Case {
        const char* label;
        std::string filePath;
        std::string oldName;
        std::string name;
        Names expected;
    };
    const std::vector<Case> cases = {
        {"a file in a folder", "/Audio/Kick In.wav", "Audio 1", "Kick", {"Kick In", "Audio 1", "Kick"}},
        {"only the last extension goes", "/Audio/Take.1.aif", "", "Take", {"Take.1", "", "Take"}},
        {"a file without extension", "/Audio/Snare", "Snare", "Snare", {"Snare", "Snare", "Snare"}},
        {"a trailing slash", "/Audio/Pad.wav/", "", "Pad", {"Pad", "", "Pad"}},
        {"no file", "", "Bass DI", "Bass", {"", "Bass DI", "Bass"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // GIVEN an item whose instrument names a file, paired with some other file
        ImportSteps::ImportItem item;
        item.instrument.filePath = c.filePath;
        item.instrument.oldName = c.oldName;
        item.instrument.name = c.name;
        item.file = "/Converted/other name.wav";
        // WHEN its candidate names are taken THEN they come from the instrument alone, in order
        EXPECT_EQ(ImportSteps::candidateNames(item), c.expected);
    }
}

} // namespace
} // namespace quenda

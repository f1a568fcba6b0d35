// Giving the rows set aside before a template import their names back: renames Pro Tools
// refuses, a track list that cannot be read afterwards, a name the user changed meanwhile, and
// the warning naming what kept its temporary name.

#include "AutomationObjectFixture.h"
#include <Quenda2/automation/tracks/TrackNaming.h>

#include <TestSupport/Async.h>

#include <VeltoProToolsKit/client/PTSLError.h>

#include <SystemKit/errors/Describe.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quenda {
namespace {

using test::runTask;
using Names = std::vector<std::string>;
using Pairs = std::vector<TrackNaming::RenamePair>;

const ptk::PTSLError refusal = ptk::PTSLError::commandFailed("The track could not be renamed.");

std::string refusedLine(const std::string& temporary, const std::string& before)
{
    return "template: couldn't rename '" + temporary + "' back to '" + before
           + "': " + sk::describe(std::make_exception_ptr(refusal));
}

struct Case {
    const char* name;
    Pairs pairs;
    Names session;               // the track names before the restoration
    std::set<int> refusedCalls;  // renames Pro Tools refuses (1 = the first), beside those of absent tracks
    bool listUnreadable = false; // every track list read fails
    Names renames;               // every rename asked, as "from>to"
    Names sessionAfter;
    Names lines;
    Names warnings;
};

// Pro Tools holding the case's tracks: a rename goes through unless the track is not there or the
// case refuses that call; the track list reads the names as they are then.
class TemporaryNames : public ::testing::Test {
protected:
    void script(const Case& c)
    {
        session = c.session;
        world.ptsl.onTrackList = [this] {
            std::vector<ptk::Track> tracks;
            for (const std::string& name : session) {
                ptk::Track track;
                track.name = name;
                tracks.push_back(track);
            }
            return tracks;
        };
        if (c.listUnreadable) {
            world.ptsl.fail("trackList", ptk::PTSLError::commandFailed("no list"));
        }
        world.ptsl.onCall = [this, refused = c.refusedCalls](const std::string& operation) {
            if (operation != "renameTargetTrack") {
                return;
            }
            const std::string& current = world.ptsl.renamedTracks.back().first;
            const int call = static_cast<int>(world.ptsl.renamedTracks.size());
            const bool present = std::find(session.begin(), session.end(), current) != session.end();
            if (!present || refused.contains(call)) {
                world.ptsl.fail("renameTargetTrack", refusal);
            } else {
                world.ptsl.succeed("renameTargetTrack");
            }
        };
        world.ptsl.onRenameTargetTrack = [this](const std::string& from, const std::string& to) {
            std::replace(session.begin(), session.end(), from, to);
        };
    }

    Names renamesAsked() const
    {
        Names asked;
        for (const auto& [from, to] : world.ptsl.renamedTracks) {
            asked.push_back(from + ">" + to);
        }
        return asked;
    }

    test::AutomationObject world;
    Names session;
};

TEST_F(TemporaryNames, EveryPairIsTriedOnceAndWhatKeptItsTemporaryNameIsNamed)
{
    const Case cases[] = {
        {"no pairs", {}, {"Kick"}, {}, false, {}, {"Kick"}, {}, {}},
        {"second of three refused",
         {{"Kick", "Kick-qn"}, {"Snare", "Snare-qn"}, {"Bass", "Bass-qn"}},
         {"Kick-qn", "Snare-qn", "Bass-qn"},
         {2},
         false,
         {"Kick-qn>Kick", "Snare-qn>Snare", "Bass-qn>Bass"},
         {"Kick", "Snare-qn", "Bass"},
         {refusedLine("Snare-qn", "Snare"), "template: 1 track(s) kept their temporary name [Snare-qn]"},
         {"Some tracks kept a temporary name \u2014 rename Snare-qn (drop the \u201C-qn\u201D)"}},
        {"refused, then the list unreadable",
         {{"Kick", "Kick-qn"}, {"Snare", "Snare-qn"}},
         {"Kick-qn", "Snare-qn"},
         {1},
         true,
         {"Kick-qn>Kick", "Snare-qn>Snare"},
         {"Kick-qn", "Snare"},
         {refusedLine("Kick-qn", "Kick")},
         {}},
        {"renamed by hand meanwhile",
         {{"Kick", "Kick-qn"}, {"Snare", "Snare-qn"}},
         {"Kick-qn", "Snare 2"},
         {},
         false,
         {"Kick-qn>Kick", "Snare-qn>Snare"},
         {"Kick", "Snare 2"},
         {refusedLine("Snare-qn", "Snare")},
         {}},
        {"two left",
         {{"Tom", "Tom-qn"}, {"Bass", "Bass-qn"}, {"Amb", "Amb-qn"}},
         {"Tom-qn", "Bass-qn", "Amb-qn"},
         {1, 3},
         false,
         {"Tom-qn>Tom", "Bass-qn>Bass", "Amb-qn>Amb"},
         {"Tom-qn", "Bass", "Amb-qn"},
         {refusedLine("Tom-qn", "Tom"), refusedLine("Amb-qn", "Amb"),
          "template: 2 track(s) kept their temporary name [Tom-qn | Amb-qn]"},
         {"Some tracks kept a temporary name \u2014 rename Amb-qn, Tom-qn (drop the \u201C-qn\u201D)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN Pro Tools holding the case's tracks, and a step that has warned once already
        world.ptsl.calls.clear();
        world.ptsl.renamedTracks.clear();
        world.ptsl.succeed("trackList");
        world.capture.sink().clear();
        script(c);
        Names warnings{"earlier"};

        // WHEN the pairs are restored
        runTask(world.automation.trackNaming().restoreTemporaryNames(c.pairs, warnings));

        // THEN each pair was tried once, in order, the session holds the case's names, and the
        // log and the warnings say exactly what kept its temporary name
        EXPECT_EQ(renamesAsked(), c.renames);
        EXPECT_EQ(session, c.sessionAfter);
        EXPECT_EQ(world.automationLines(), c.lines);
        Names expected{"earlier"};
        expected.insert(expected.end(), c.warnings.begin(), c.warnings.end());
        EXPECT_EQ(warnings, expected);
        if (c.pairs.empty()) {
            EXPECT_EQ(world.ptsl.calls, Names{});
        }
    }
}

} // namespace
} // namespace quenda

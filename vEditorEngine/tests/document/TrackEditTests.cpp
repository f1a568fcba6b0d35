// Track order and track edits: removing a track with everything that refers to it, moving one
// track or the selected block by rows, imposing an order, renaming and recategorising; what the
// player is told, the order counter and the undo step of each.

#include "EngineTestSupport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ve::test {
namespace {

using Names = std::vector<std::string>;
using Calls = std::vector<std::string>;

// Adds to the engine fixture what the edit tests share. Tracks are looked up by name, so a test
// that removes or renames a track has to take its id beforehand.
class TrackEdits : public EngineTest {
protected:
    // The undo steps recorded once the deferred commit has run.
    std::size_t stepsAfterSettling()
    {
        // An edit changes the tracks at once but its undo step is recorded later; read before
        // settling, the stack would not hold the step yet.
        settle();
        return engine->undoStack().size();
    }

    std::vector<QUuid> ids(const Names& trackNames) const
    {
        std::vector<QUuid> out;
        for (const std::string& n : trackNames) {
            out.push_back(id(n));
        }
        return out;
    }
};

// ---- Removing a track ---------------------------------------------------------------------------

TEST_F(TrackEdits, RemovingATrackPrunesEveryReferenceAndUndoBringsAllBackInOneStep)
{
    // Track C is given every kind of reference a track can have here: anchor, selection, selected
    // clip, mute, solo and fader. A and B keep some of their own, to show that the removal takes
    // out C's entries and no others.
    givenTracks(namedTracks({"A", "B", "C"}));
    engine->selectTrack(id("B"));
    engine->toggleTrackSelection(id("C")); // C is the anchor
    engine->setSelectedClipID(named("C").clips.front().id);
    engine->setMutedTrackIDs({id("A"), id("C")});
    engine->setSoloedTrackIDs({id("C")});
    engine->setFaderDB(DecibelsByTrack{{id("A"), 3.0F}, {id("C"), -6.0F}});
    // The setup's own changes are committed before the history is cleared. Left pending, they
    // could become part of the removal's step, and the undo below would take them back too.
    settle();
    engine->clearUndoHistory();
    player->calls.clear();
    const TrackList before = engine->tracks();
    // The ids are taken now because C cannot be found by name once it is gone.
    const QUuid a = id("A");
    const QUuid b = id("B");
    const QUuid c = id("C");
    const QUuid clip = named("C").clips.front().id;
    const std::int64_t version = engine->orderVersion();

    engine->removeTrack(c);

    EXPECT_EQ(names(), (Names{"A", "B"}));
    EXPECT_EQ(engine->orderVersion(), version + 1);
    // The anchor is dropped and not handed on to B, although B stays selected.
    EXPECT_FALSE(engine->selectedTrackID());
    EXPECT_EQ(engine->selectedTrackIDs(), TrackIDSet{b});
    EXPECT_FALSE(engine->selectedClipID());
    EXPECT_EQ(engine->mutedTrackIDs(), TrackIDSet{a});
    EXPECT_TRUE(engine->soloedTrackIDs().empty());
    EXPECT_EQ(engine->faderDB(), (DecibelsByTrack{{a, 3.0F}}));
    EXPECT_FALSE(engine->lanePeaks().contains(c));
    // The player gets the remaining two tracks in one call and then their gains, in that order.
    EXPECT_EQ(player->calls, (Calls{"setTracks 2", "setGains"}));
    // With C gone no track is soloed, but A is still muted, so its gain is zero whatever its fader
    // says.
    EXPECT_EQ(player->gains.at(a), 0.0F);
    EXPECT_EQ(stepsAfterSettling(), 1U);
    EXPECT_EQ(engine->undoActionName(), "Edit Timeline");

    engine->undo();

    EXPECT_EQ(engine->tracks(), before);
    EXPECT_EQ(engine->selectedTrackID(), c);
    EXPECT_EQ(engine->selectedTrackIDs(), (TrackIDSet{b, c}));
    EXPECT_EQ(engine->selectedClipID(), clip);
    EXPECT_EQ(engine->mutedTrackIDs(), (TrackIDSet{a, c}));
    EXPECT_EQ(engine->soloedTrackIDs(), TrackIDSet{c});
    EXPECT_EQ(engine->faderDB(), (DecibelsByTrack{{a, 3.0F}, {c, -6.0F}}));
    // That single undo brought back the track and all references to it, and nothing is left to
    // undo.
    EXPECT_FALSE(engine->canUndo());
}

TEST_F(TrackEdits, RemovingATrackKeepsASelectedClipOfAnotherTrack)
{
    givenTracks(namedTracks({"A", "B"}));
    const QUuid clip = named("A").clips.front().id;
    engine->selectClip(clip);

    engine->removeTrack(id("B"));

    EXPECT_EQ(engine->selectedClipID(), clip);
    // Selecting the clip has also made its track the selected one, and removing B leaves both in
    // place.
    EXPECT_EQ(engine->selectedTrackID(), id("A"));
}

TEST_F(TrackEdits, RemovingAnUnknownTrackChangesNothing)
{
    givenTracks(namedTracks({"A", "B"}));
    engine->setMutedTrackIDs({id("A")});
    settle();
    engine->clearUndoHistory();
    const std::int64_t version = engine->orderVersion();

    // A fresh id matches no track. The removal must stop before it counts up the order version,
    // calls the player or records a step.
    engine->removeTrack(QUuid::createUuid());

    EXPECT_EQ(names(), (Names{"A", "B"}));
    EXPECT_EQ(engine->orderVersion(), version);
    EXPECT_EQ(engine->mutedTrackIDs(), TrackIDSet{id("A")});
    EXPECT_TRUE(player->calls.empty());
    EXPECT_EQ(stepsAfterSettling(), 0U);
}

// ---- Moving tracks ------------------------------------------------------------------------------

TEST_F(TrackEdits, OneTrackMovesByRowsWithinTheList)
{
    struct Case {
        std::string track;
        std::int64_t rows;
        Names order;
        std::string line;
    };
    // The target row is held within the list: B at row 1 moved by 5 ends at row 3, and by -9 at
    // row 0. The extreme values guard the arithmetic, since row 3 plus INT64_MAX does not fit in
    // 64 bits. The log shows the rows as asked for, not as held.
    const std::vector<Case> cases{
        {"B", 1, {"A", "C", "B", "D"}, "moveTrack(B, by: 1) inSelection=false → selected=0 [] anchor=nil"},
        {"B", 5, {"A", "C", "D", "B"}, "moveTrack(B, by: 5) inSelection=false → selected=0 [] anchor=nil"},
        {"B", -9, {"B", "A", "C", "D"}, "moveTrack(B, by: -9) inSelection=false → selected=0 [] anchor=nil"},
        {"A", -1, {"A", "B", "C", "D"}, "moveTrack(A, by: -1) inSelection=false → selected=0 [] anchor=nil"},
        {"D",
         INT64_MAX,
         {"A", "B", "C", "D"},
         "moveTrack(D, by: 9223372036854775807) inSelection=false → selected=0 [] anchor=nil"},
        {"A",
         INT64_MIN,
         {"A", "B", "C", "D"},
         "moveTrack(A, by: -9223372036854775808) inSelection=false → selected=0 [] anchor=nil"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.track + " by " + std::to_string(c.rows));
        givenTracks(namedTracks({"A", "B", "C", "D"}));
        // Loading the tracks may log as well; cleared here, the log holds just the line of the
        // move.
        log.sink().clear();
        const TrackList before = engine->tracks();
        const std::int64_t version = engine->orderVersion();
        // The version, the player's calls and the undo step all depend on whether the order really
        // changes, not on the number of rows asked for.
        const bool moves = c.order != Names{"A", "B", "C", "D"};

        engine->moveSelectedTracks(id(c.track), c.rows);

        EXPECT_EQ(names(), c.order);
        // The line is written even when the track stays where it is.
        EXPECT_EQ(selectionLines(), Names{c.line});
        EXPECT_EQ(engine->orderVersion(), version + (moves ? 1 : 0));
        EXPECT_EQ(player->calls, moves ? (Calls{"setTracks 4", "setGains"}) : Calls{});
        for (std::size_t i = 0; i < engine->tracks().size(); ++i) {
            // Each track carries its own row number, which has to follow every reordering.
            EXPECT_EQ(engine->tracks()[i].index, static_cast<std::int64_t>(i));
        }
        EXPECT_EQ(stepsAfterSettling(), moves ? 1U : 0U);
        // After a move this takes the step back. Without one the history is empty, and the undo
        // must leave the tracks alone.
        engine->undo();
        EXPECT_EQ(engine->tracks(), before);
    }
}

TEST_F(TrackEdits, MovingAnUnknownTrackOnlyLogs)
{
    givenTracks(namedTracks({"A", "B"}));
    const std::int64_t version = engine->orderVersion();

    engine->moveSelectedTracks(QUuid::createUuid(), 1);

    EXPECT_EQ(names(), (Names{"A", "B"}));
    EXPECT_EQ(engine->orderVersion(), version);
    // An id without a track is logged as a question mark, and the request ends there.
    EXPECT_EQ(selectionLines(), Names{"moveTrack(?, by: 1) inSelection=false → selected=0 [] anchor=nil"});
    EXPECT_TRUE(player->calls.empty());
}

TEST_F(TrackEdits, TheSelectedTracksMoveAsOneGatheredBlock)
{
    struct Case {
        std::int64_t rows;
        Names order;
        std::string moveLine;
    };
    // The selected tracks are taken out and put back together in their list order. The row to
    // insert at counts the tracks that remain: the topmost selected row plus the rows asked for,
    // held between 0 and the number left. Here B is at row 1 and A, C and E remain, so 1 gives row
    // 2, -1 gives row 0, and 7 gives 8, which is held at 3.
    const std::vector<Case> cases{
        {1, {"A", "C", "B", "D", "E"}, "moveSelection by=1 top=1 insertAt=2 before=[A|B|C|D|E] after=[A|C|B|D|E]"},
        {-1, {"B", "D", "A", "C", "E"}, "moveSelection by=-1 top=1 insertAt=0 before=[A|B|C|D|E] after=[B|D|A|C|E]"},
        {7, {"A", "C", "E", "B", "D"}, "moveSelection by=7 top=1 insertAt=3 before=[A|B|C|D|E] after=[A|C|E|B|D]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        // The rounds are not undone, yet each expects a single step, so loading the tracks has to
        // start from an empty history.
        givenTracks(namedTracks({"A", "B", "C", "D", "E"}));
        engine->selectTrack(id("B"));
        engine->toggleTrackSelection(id("D"));
        log.sink().clear();
        const std::int64_t version = engine->orderVersion();

        // The move is asked for through D, but the block is placed from its topmost track, B.
        engine->moveSelectedTracks(id("D"), c.rows);

        EXPECT_EQ(names(), c.order);
        EXPECT_EQ(selectionLines(), (Names{"moveTrack(D, by: " + std::to_string(c.rows)
                                               + ") inSelection=true → selected=2 [B|D] anchor=D",
                                           c.moveLine}));
        EXPECT_EQ(engine->orderVersion(), version + 1);
        EXPECT_EQ(player->calls, (Calls{"setTracks 5", "setGains"}));
        // The selection is kept by id and so survives the reordering.
        EXPECT_EQ(engine->selectedTrackIDs(), (TrackIDSet{id("B"), id("D")}));
        EXPECT_EQ(stepsAfterSettling(), 1U);
        EXPECT_EQ(engine->undoActionName(), "Edit Timeline");
    }
}

TEST_F(TrackEdits, AnUnselectedTrackMovesAloneWhileOthersAreSelected)
{
    givenTracks(namedTracks({"A", "B", "C", "D", "E"}));
    engine->selectTrack(id("B"));
    engine->toggleTrackSelection(id("D"));

    // A is not part of the selection, so it moves alone, from row 0 to row 2, and B and D are not
    // gathered.
    engine->moveSelectedTracks(id("A"), 2);

    EXPECT_EQ(names(), (Names{"B", "C", "A", "D", "E"}));
}

TEST_F(TrackEdits, ABlockThatStaysInPlaceLogsButChangesNothing)
{
    givenTracks(namedTracks({"A", "B", "C"}));
    engine->selectTrack(id("A"));
    engine->toggleTrackSelection(id("B"));
    log.sink().clear();
    const std::int64_t version = engine->orderVersion();

    // The block is already at the top: row 0 minus 1 is held at 0, which gives the old order
    // again. The line is logged before that is noticed as no change, so the version, the player
    // and the history stay untouched. Called directly, the block move writes no moveTrack line.
    engine->moveSelection(-1);

    EXPECT_EQ(names(), (Names{"A", "B", "C"}));
    EXPECT_EQ(selectionLines(), Names{"moveSelection by=-1 top=0 insertAt=0 before=[A|B|C] after=[A|B|C]"});
    EXPECT_EQ(engine->orderVersion(), version);
    EXPECT_TRUE(player->calls.empty());
    EXPECT_EQ(stepsAfterSettling(), 0U);
}

TEST_F(TrackEdits, ABlockMoveByNoRowsOrWithoutSelectionDoesNothingAtAll)
{
    givenTracks(namedTracks({"A", "B", "C"}));
    engine->moveSelection(1); // nothing selected
    engine->selectTrack(id("A"));
    // Clears the lines logged by the selection, so that the check below sees what the call with no
    // rows writes.
    log.sink().clear();

    // Unlike a block held at the edge, a move by zero rows ends before it logs anything.
    engine->moveSelection(0);

    EXPECT_EQ(names(), (Names{"A", "B", "C"}));
    EXPECT_TRUE(selectionLines().empty());
    EXPECT_TRUE(player->calls.empty());
}

// ---- Imposing an order ------------------------------------------------------------------------

TEST_F(TrackEdits, AGivenOrderPutsTheNamedTracksFirst)
{
    struct Case {
        const char* label;
        std::vector<std::string> order; // "?" names no track
        Names expected;
    };
    // The tracks named come first in the order given, and the others follow in the order they had:
    // D, an unknown id and B put D and B in front of A and C. Unknown ids are passed over, and a
    // repeated id counts once.
    const std::vector<Case> cases{
        {"two named", {"C", "A"}, {"C", "A", "B", "D"}},
        {"empty", {}, {"A", "B", "C", "D"}},
        {"only absent ids", {"?", "?"}, {"A", "B", "C", "D"}},
        {"absent ids among named", {"D", "?", "B"}, {"D", "B", "A", "C"}},
        {"a repeated id counts at its first place", {"C", "A", "C"}, {"C", "A", "B", "D"}},
        {"the current order", {"A", "B", "C", "D"}, {"A", "B", "C", "D"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        givenTracks(namedTracks({"A", "B", "C", "D"}));
        std::vector<QUuid> order;
        for (const std::string& n : c.order) {
            // A new id for every question mark, so two of them are two different absent tracks and
            // not a repeat.
            order.push_back(n == "?" ? QUuid::createUuid() : id(n));
        }
        const std::int64_t version = engine->orderVersion();
        // An order that comes out the same as the current one must count as no edit at all, even
        // if the list of ids was not empty.
        const bool changes = c.expected != Names{"A", "B", "C", "D"};

        engine->applyTrackOrder(order);

        EXPECT_EQ(names(), c.expected);
        EXPECT_EQ(engine->orderVersion(), version + (changes ? 1 : 0));
        EXPECT_EQ(player->calls, changes ? (Calls{"setTracks 4", "setGains"}) : Calls{});
        EXPECT_EQ(stepsAfterSettling(), changes ? 1U : 0U);
    }
}

// ---- Renaming -------------------------------------------------------------------------------------

TEST_F(TrackEdits, ARenameStoresATrimmedUniqueName)
{
    struct Case {
        const char* label;
        std::string track;
        std::string name;
        std::string expected;
    };
    // A name is trimmed first and then compared with the other tracks' names, ignoring case. The
    // track itself is left out of that, so kick can become Kick. A taken name gets a number and
    // keeps the case as typed, while one that already ends in a number counts on: Tom 2 gives Tom
    // 3, not Tom 2 1. A name that trims to nothing leaves the old one.
    const std::vector<Case> cases{
        {"trimmed", "kick", "  Bass \n", "Bass"},
        {"white space only", "kick", " \t\n ", "kick"},
        {"own name in another case", "kick", "Kick", "Kick"},
        {"another track's name", "kick", "Snare", "Snare 1"},
        {"another track's name in another case", "kick", "SNARE", "SNARE 1"},
        {"a numbered name that is taken", "kick", "Tom 2", "Tom 3"},
        {"the current name", "kick", "kick", "kick"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        givenTracks(namedTracks({"kick", "Snare", "Tom 2"}));
        const QUuid track = id(c.track);
        const std::int64_t version = engine->orderVersion();
        const bool changes = c.expected != c.track;

        engine->renameTrack(track, c.name);

        // The renamed track is read by position, because a rename leaves it in its row.
        EXPECT_EQ(engine->tracks()[0].id, track);
        EXPECT_EQ(engine->tracks()[0].name, c.expected);
        // The source name is separate from the shown name and keeps its first value.
        EXPECT_EQ(engine->tracks()[0].sourceName, "kick");
        // The version counts changes of order, and the player needs no names, so a rename touches
        // neither.
        EXPECT_EQ(engine->orderVersion(), version);
        EXPECT_TRUE(player->calls.empty());
        EXPECT_EQ(stepsAfterSettling(), changes ? 1U : 0U);
        if (changes) {
            EXPECT_EQ(engine->undoActionName(), "Edit Timeline");
        }
    }
}

TEST_F(TrackEdits, RenamingAnUnknownTrackChangesNothing)
{
    givenTracks(namedTracks({"A"}));

    engine->renameTrack(QUuid::createUuid(), "B");

    EXPECT_EQ(names(), Names{"A"});
    EXPECT_EQ(stepsAfterSettling(), 0U);
}

TEST_F(TrackEdits, RenamesInsideAGroupAreOneNamedStep)
{
    givenTracks(namedTracks({"A", "B"}));

    engine->beginUndoGroup("Batch Rename");
    engine->renameTrack(id("A"), "Kick");
    // Runs the deferred commit in the middle of the group. The first rename must not become a step
    // of its own here; both have to wait for the end of the group.
    settle();
    engine->renameTrack(id("B"), "Snare");
    engine->endUndoGroup();

    EXPECT_EQ(stepsAfterSettling(), 1U);
    // The step takes the group's name in place of the usual "Edit Timeline".
    EXPECT_EQ(engine->undoActionName(), "Batch Rename");
    engine->undo();
    EXPECT_EQ(names(), (Names{"A", "B"}));
}

// ---- Categories -------------------------------------------------------------------------------------

class TrackCategories : public TrackEdits {
protected:
    const TrackCategory x{"X", 0xFF0000};
    const TrackCategory y{"Y", 0x00FF00};

    // Loads one track with one clip for each pair, in the order given. That order matters, because
    // a change of category places the track relative to the others.
    void givenCategorised(const std::vector<std::pair<std::string, TrackCategory>>& tracks)
    {
        TrackList list;
        for (const auto& [name, category] : tracks) {
            list.push_back(trackOf(name, {clipOf(name, 0, 10, levelModel(10))}, category));
        }
        givenTracks(list);
    }
};

TEST_F(TrackCategories, ANewCategoryMovesTheTrackBehindTheLastTrackOfIt)
{
    givenCategorised({{"Drums", x}, {"Bass", y}, {"Gtr", x}, {"Vox", y}});
    const std::int64_t version = engine->orderVersion();

    // The tracks with category y are Bass and Vox. Drums goes behind Vox, the last of them, and
    // not behind the first.
    engine->setTrackCategory(id("Drums"), y);

    EXPECT_EQ(names(), (Names{"Bass", "Gtr", "Vox", "Drums"}));
    EXPECT_EQ(named("Drums").category, y);
    EXPECT_EQ(engine->orderVersion(), version + 1);
    EXPECT_EQ(player->calls, (Calls{"setTracks 4", "setGains"}));
    EXPECT_EQ(stepsAfterSettling(), 1U);
    // The category and the row belong to one step, so a single undo restores both.
    engine->undo();
    EXPECT_EQ(names(), (Names{"Drums", "Bass", "Gtr", "Vox"}));
    EXPECT_EQ(named("Drums").category, x);
}

TEST_F(TrackCategories, ACategoryNoOtherTrackHasChangesOnlyTheCategory)
{
    givenCategorised({{"Drums", x}, {"Bass", y}, {"Gtr", x}});
    const TrackCategory z{"Z", 0x0000FF};
    const std::int64_t version = engine->orderVersion();

    // No other track has this category, so there is none to move behind and Bass keeps its row.
    // The version and the player stay as they were, but the new category is still an edit to undo.
    engine->setTrackCategory(id("Bass"), z);

    EXPECT_EQ(names(), (Names{"Drums", "Bass", "Gtr"}));
    EXPECT_EQ(named("Bass").category, z);
    EXPECT_EQ(engine->orderVersion(), version);
    EXPECT_TRUE(player->calls.empty());
    EXPECT_EQ(stepsAfterSettling(), 1U);
    EXPECT_EQ(engine->undoActionName(), "Edit Timeline");
}

TEST_F(TrackCategories, TheSelectedTracksChangeAndMoveTogether)
{
    givenCategorised({{"Drums", x}, {"Vox", y}, {"Bass", y}, {"Gtr", y}});
    engine->selectTrack(id("Bass"));
    engine->toggleTrackSelection(id("Gtr"));

    // Bass is selected, so the change applies to the whole selection. Both tracks go behind Drums,
    // the last track of that category outside the selection, and keep their order; Vox ends up
    // last.
    engine->setTrackCategory(id("Bass"), x);

    EXPECT_EQ(names(), (Names{"Drums", "Bass", "Gtr", "Vox"}));
    EXPECT_EQ(named("Bass").category, x);
    EXPECT_EQ(named("Gtr").category, x);
    EXPECT_EQ(named("Vox").category, y);
    EXPECT_EQ(stepsAfterSettling(), 1U);
    engine->undo();
    EXPECT_EQ(names(), (Names{"Drums", "Vox", "Bass", "Gtr"}));
    EXPECT_EQ(named("Gtr").category, y);
}

TEST_F(TrackCategories, AnUnselectedTrackChangesAloneWhileOthersAreSelected)
{
    givenCategorised({{"Drums", x}, {"Vox", y}, {"Bass", y}, {"Gtr", y}});
    engine->selectTrack(id("Bass"));
    engine->toggleTrackSelection(id("Gtr"));

    // Vox is outside the selection, so Bass and Gtr keep their category. It already sits right
    // behind Drums, the last track of its new category, and so the order does not change.
    engine->setTrackCategory(id("Vox"), x);

    EXPECT_EQ(names(), (Names{"Drums", "Vox", "Bass", "Gtr"}));
    EXPECT_EQ(named("Vox").category, x);
    EXPECT_EQ(named("Bass").category, y);
}

TEST_F(TrackCategories, TheSameCategoryOrAnUnknownTrackChangesNothing)
{
    givenCategorised({{"Drums", x}, {"Bass", y}, {"Gtr", x}});
    const std::int64_t version = engine->orderVersion();

    // Drums has this category already and stays in its row, although Gtr, further down, has it
    // too: setting the same category again does not gather the tracks.
    engine->setTrackCategory(id("Drums"), x);
    engine->setTrackCategory(QUuid::createUuid(), y);

    EXPECT_EQ(names(), (Names{"Drums", "Bass", "Gtr"}));
    EXPECT_EQ(engine->orderVersion(), version);
    EXPECT_TRUE(player->calls.empty());
    EXPECT_EQ(stepsAfterSettling(), 0U);
}

} // namespace
} // namespace ve::test

// Snapshot undo: every change of one main-loop turn is one step, named by the first property
// changed or by the open group; fader changes of one track close together merge; undo and redo
// swap whole document states and hand the player the restored tracks.

#include "EngineTestSupport.h"

#include <chrono>

namespace ve::test {
namespace {

using namespace std::chrono_literals;

// Starts each test with tracks A, B and C. The tests count steps from zero, so this set-up must
// leave no step in the history.
class Undo : public EngineTest {
protected:
    Undo() { givenTracks(namedTracks({"A", "B", "C"})); }

    // Edits a copy and assigns the whole list, even if no name matches or the new name equals the
    // old. The selection test uses this to make an assignment that changes nothing.
    void rename(const std::string& from, const std::string& to)
    {
        TrackList tracks = engine->tracks();
        for (Track& t : tracks) {
            if (t.name == from) {
                t.name = to;
            }
        }
        engine->setTracks(tracks);
    }

    // Lists the oldest step first; the last name is the one the next undo takes back.
    std::vector<std::string> undoNames() const
    {
        std::vector<std::string> out;
        for (const TimelineSnapshot& s : engine->undoStack()) {
            out.push_back(s.actionName);
        }
        return out;
    }
};

TEST_F(Undo, ChangesOfOneTurnAreOneStepNamedByTheFirstPropertyChanged)
{
    // The order matters: the mute comes first, so it names the step although tracks and markers
    // change after it.
    engine->setMutedTrackIDs({id("A")});
    rename("B", "Bass");
    engine->setMarkers({Marker{QUuid::createUuid(), 1, ""}});
    EXPECT_FALSE(engine->canUndo()); // committed on a later turn

    // Lets the main loop run the queued commit. Until then the edits belong to an open turn and
    // the stack stays empty.
    settle();

    EXPECT_EQ(undoNames(), (std::vector<std::string>{"Mute / Solo"}));
    EXPECT_TRUE(engine->canUndo());
    EXPECT_EQ(engine->undoActionName(), "Mute / Solo");
    EXPECT_FALSE(engine->redoActionName());

    engine->undo();

    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_TRUE(engine->mutedTrackIDs().empty());
    EXPECT_TRUE(engine->markers().empty());
    EXPECT_FALSE(engine->canUndo());
    EXPECT_FALSE(engine->undoActionName());
    EXPECT_EQ(engine->redoActionName(), "Mute / Solo");
}

// The cases build on one another without resetting the engine. Each is settled on its own, so each
// must add a step, and the final count shows that none was merged.
TEST_F(Undo, EachPropertyNamesItsStep)
{
    struct Case {
        std::function<void()> change;
        std::string name;
    };
    const std::vector<Case> cases{
        {[this] { rename("A", "Kick"); }, "Edit Timeline"},
        {[this] {
             engine->setMarkers({Marker{QUuid::createUuid(), 2, "x"}});
         },
         "Marker"},
        {[this] { engine->setSoloedTrackIDs({id("C")}); }, "Mute / Solo"},
        {[this] {
             engine->setFaderDB(DecibelsByTrack{{id("C"), -6.0F}});
         },
         "Fader"},
    };
    for (const Case& c : cases) {
        c.change();
        settle();
        EXPECT_EQ(engine->undoActionName(), c.name);
    }
    EXPECT_EQ(engine->undoStack().size(), cases.size());
}

// Two properties change and return to their old values before the commit. What counts is the net
// difference over the turn, not the number of assignments.
TEST_F(Undo, AChangeUndoneInTheSameTurnLeavesNoStep)
{
    rename("A", "Kick");
    engine->setMutedTrackIDs({id("B")});
    rename("Kick", "A");
    engine->setMutedTrackIDs({});
    settle();

    EXPECT_FALSE(engine->canUndo());
    EXPECT_TRUE(engine->undoStack().empty());
}

TEST_F(Undo, ASelectionChangeAloneIsNoStep)
{
    engine->setSelectedTrackIDs({id("A")});
    engine->setSelection(TimeRange(1, 4));
    rename("A", "A"); // assigned, unchanged
    settle();

    EXPECT_FALSE(engine->canUndo());
}

TEST_F(Undo, UndoInTheSameTurnRevertsThatEdit)
{
    rename("A", "Kick");
    // There is no settle before this call, so undo must first close the open turn into a step.
    // Otherwise it would find nothing to revert and redo would have no name.
    engine->undo();

    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(engine->redoActionName(), "Edit Timeline");
}

TEST_F(Undo, RestoresTheDocumentAndTheSelectionButNotTheSettings)
{
    const QUuid clip = named("B").clips.front().id;
    engine->setSelectedTrackID(id("A"));
    engine->setSelectedTrackIDs({id("A"), id("C")});
    engine->setSelectedClipID(clip);
    engine->setSelection(TimeRange(2, 3));
    const std::vector<Marker> markers{Marker{QUuid::createUuid(), 5, "Chorus"}};
    engine->setMarkers(markers);
    settle();
    // Drops the step made by the set-up, so the one undo below leads back to exactly this state
    // and then leaves the stack empty.
    engine->clearUndoHistory();

    engine->setMutedTrackIDs({id("A")});
    engine->setSoloedTrackIDs({id("B")});
    engine->setFaderDB(DecibelsByTrack{{id("C"), -12.0F}});
    engine->setMarkers({});
    engine->setSelectedTrackID(std::nullopt);
    engine->setSelectedTrackIDs({});
    engine->setSelectedClipID(std::nullopt);
    engine->setSelection(std::nullopt);
    // Looping, grid and snapping change in the same turn as the document, yet must keep these new
    // values after the undo.
    engine->setIsLooping(true);
    engine->setGridMode(MultiTrackEngine::GridMode::musical);
    engine->assignSnapInterval(0.5);
    engine->setIsSnapEnabled(false);
    settle();
    // Read after the turn has settled, so the later +1 and +2 count the undo and the redo alone.
    const std::int64_t version = engine->orderVersion();
    player->calls.clear();

    engine->undo();

    EXPECT_TRUE(engine->mutedTrackIDs().empty());
    EXPECT_TRUE(engine->soloedTrackIDs().empty());
    EXPECT_TRUE(engine->faderDB().empty());
    EXPECT_EQ(engine->markers(), markers);
    EXPECT_EQ(engine->selectedTrackID(), id("A"));
    EXPECT_EQ(engine->selectedTrackIDs(), (TrackIDSet{id("A"), id("C")}));
    EXPECT_EQ(engine->selectedClipID(), clip);
    EXPECT_EQ(engine->selection(), TimeRange(2, 3));
    EXPECT_TRUE(engine->isLooping());
    EXPECT_EQ(engine->gridMode(), MultiTrackEngine::GridMode::musical);
    EXPECT_EQ(engine->snapInterval(), 0.5);
    EXPECT_FALSE(engine->isSnapEnabled());
    EXPECT_EQ(engine->orderVersion(), version + 1);
    // The comparison is exact: the player gets the three tracks first, then the gains, and no
    // other call.
    EXPECT_EQ(player->calls, (std::vector<std::string>{"setTracks 3", "setGains"}));
    settle();
    EXPECT_FALSE(engine->canUndo()); // the restore itself records nothing
    EXPECT_TRUE(engine->canRedo());

    engine->redo();

    EXPECT_EQ(engine->mutedTrackIDs(), TrackIDSet{id("A")});
    EXPECT_TRUE(engine->markers().empty());
    // Redo also returns to the selection that held when the undo was made, here none.
    EXPECT_FALSE(engine->selectedClipID());
    EXPECT_EQ(engine->orderVersion(), version + 2);
}

TEST_F(Undo, ANewEditAfterAnUndoEmptiesTheRedoStack)
{
    rename("A", "Kick");
    settle();
    engine->undo();
    ASSERT_TRUE(engine->canRedo());

    rename("B", "Bass");
    settle();

    EXPECT_FALSE(engine->canRedo());
    EXPECT_TRUE(engine->redoStack().empty());
}

TEST_F(Undo, TheHistoryKeepsTheNewest64Steps)
{
    // Settling inside the loop makes 65 separate steps. The first, whose snapshot has no markers,
    // is pushed out by the last.
    for (int i = 0; i < 65; ++i) {
        engine->setMarkers({Marker{QUuid::createUuid(), static_cast<double>(i), std::to_string(i)}});
        settle();
    }

    ASSERT_EQ(engine->undoStack().size(), 64U);
    EXPECT_TRUE(engine->undoStack().front().markers.at(0).name == "0"); // the state before step 2

    for (int i = 0; i < 64; ++i) {
        engine->undo();
    }
    // With the oldest snapshot gone, 64 undos stop at marker "0" and not at the empty marker list
    // the test began with.
    EXPECT_EQ(engine->markers().at(0).name, "0");
    EXPECT_FALSE(engine->canUndo());
    EXPECT_EQ(engine->redoStack().size(), 64U);
}

TEST_F(Undo, AGroupIsOneStepWithTheOutermostName)
{
    engine->beginUndoGroup("Batch Rename");
    rename("A", "Kick");
    // Turns end inside the group without committing. The inner end doesn't commit either, because
    // the outer group is still open.
    settle();
    engine->beginUndoGroup("Inner");
    rename("B", "Snare");
    engine->endUndoGroup();
    settle();
    rename("C", "Hat");
    settle();
    EXPECT_FALSE(engine->canUndo());

    engine->endUndoGroup();

    // No settle comes before this check: closing the outermost group commits the step at once.
    EXPECT_EQ(undoNames(), (std::vector<std::string>{"Batch Rename"}));
    engine->undo();
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(Undo, AStepCapturedBeforeAGroupKeepsItsNameAndTakesInTheGroup)
{
    rename("A", "Kick");
    // The first rename has already opened a step in this turn, so the group joins that step and
    // its own name is not used.
    engine->beginUndoGroup("Batch Rename");
    rename("B", "Snare");
    engine->endUndoGroup();
    settle();

    EXPECT_EQ(undoNames(), (std::vector<std::string>{"Edit Timeline"}));
    engine->undo();
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(Undo, AnUnmatchedEndIsIgnored)
{
    engine->endUndoGroup();
    // The depth must stay at 0. At -1 the next begin would only bring it back to 0, and that group
    // would not count as open.
    EXPECT_EQ(engine->undoGroupDepth(), 0);
    rename("A", "Kick");
    settle();
    EXPECT_EQ(undoNames(), (std::vector<std::string>{"Edit Timeline"}));
}

TEST_F(Undo, WithRecordingOffNothingIsRecorded)
{
    rename("A", "Kick");
    settle();
    ASSERT_TRUE(engine->canUndo());

    engine->setIsUndoEnabled(false);
    // Turning recording off makes the existing step unavailable at once, before any further edit.
    EXPECT_FALSE(engine->canUndo());
    rename("B", "Snare");
    engine->setMutedTrackIDs({id("C")});
    settle();

    EXPECT_FALSE(engine->canUndo());
    EXPECT_FALSE(engine->canRedo());
    EXPECT_TRUE(engine->undoStack().empty());
}

TEST_F(Undo, AnEngineGoneBeforeItsCommitIsLeftAlone)
{
    rename("A", "Kick");
    // Destroys the engine while the commit of the rename is still queued. The test passes if
    // running that commit touches nothing that is gone.
    engine.reset();
    settle(); // the queued commit finds no engine
    SUCCEED();
}

// Fader changes merge through the key the fader operation sets.
TEST_F(Undo, FaderChangesOfOneTrackMergeWhileCloseTogether)
{
    struct Case {
        std::chrono::milliseconds gap;
        bool sameTrack;
        std::size_t steps;
    };
    // A gap of 500 ms merges and 750 ms doesn't, so 750 ms is already outside the window. The last
    // case is well within it but changes another track, which keeps the steps apart.
    for (const Case& c : {Case{500ms, true, 1}, Case{750ms, true, 2}, Case{800ms, true, 2}, Case{100ms, false, 2}}) {
        givenTracks(namedTracks({"A", "B"}));
        engine->setFaderDB(DecibelsByTrack{});
        settle();
        // No time passes between one case and the next, so clearing must also end any merging;
        // otherwise the first change here could be taken for a continuation of the previous case.
        engine->clearUndoHistory();

        engine->setFaderDB(id("A"), -3);
        settle();
        time.advance(c.gap);
        engine->setFaderDB(id(c.sameTrack ? "A" : "B"), -6);
        settle();

        EXPECT_EQ(engine->undoStack().size(), c.steps) << c.gap.count() << " ms";
        EXPECT_EQ(engine->undoActionName(), "Fader");
    }
}

TEST_F(Undo, ALongFaderDragIsOneStepBackToTheLevelBeforeIt)
{
    engine->setFaderDB(id("A"), -1);
    settle();
    time.advance(1s);
    engine->clearUndoHistory();

    for (int i = 0; i < 50; ++i) { // ten seconds, a change every 0.2 s
        // The level runs from -1.0 down to -25.5. The first pass assigns the level already set,
        // and each later one comes 200 ms after the one before. The whole drag far outlasts the
        // merge window, so the window has to be measured from the latest change, not from the
        // start of the step.
        engine->setFaderDB(id("A"), -1.0F - static_cast<float>(i) * 0.5F);
        settle();
        time.advance(200ms);
    }

    EXPECT_EQ(engine->undoStack().size(), 1U);
    engine->undo();
    EXPECT_EQ(engine->faderDB().at(id("A")), -1.0F);
    EXPECT_EQ(engine->redoActionName(), "Fader");
}

TEST_F(Undo, AMergedFaderChangeKeepsTheRedoStack)
{
    engine->setFaderDB(id("B"), -3);
    settle();
    rename("A", "Kick");
    settle();
    // Takes the rename back, which leaves the fader step on top of the undo stack and the rename
    // waiting for redo.
    engine->undo();
    ASSERT_EQ(engine->redoStack().size(), 1U);

    time.advance(100ms);
    engine->setFaderDB(id("B"), -4); // merges into the fader step under the undone rename
    settle();

    // Merging adds no step, so unlike a new edit it leaves the redo stack alone.
    EXPECT_EQ(engine->undoStack().size(), 1U);
    EXPECT_TRUE(engine->canRedo());
    EXPECT_EQ(engine->redoActionName(), "Edit Timeline");
}

} // namespace
} // namespace ve::test

// Clip edits: moving a clip in time and to another track, trimming its edges, removing it, and
// deleting the selection; the limits of each, what the player is told, the order counter and the
// single undo step.

#include "EngineTestSupport.h"

#include <vEditorEngine/audio/FaderLevel.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace ve::test {
namespace {

using Names = std::vector<std::string>;
using Calls = std::vector<std::string>;

// Gives the engine a small set of tracks, makes one edit and compares what follows from it: the
// clips, the selection, orderVersion(), the calls recorded by player and the undo steps.
// givenTracks() leaves no recorded calls and no steps, so both can be compared exactly; a test
// that then changes mute, solo or faders settles and clears them again before its edit. Clips and
// tracks are looked up by name, and ids are copied where the edit could move or remove what they
// name. Snapping is off unless a test turns it on.
class ClipEdits : public EngineTest {
protected:
    ClipEdits() { engine->setIsSnapEnabled(false); }

    std::size_t stepsAfterSettling()
    {
        // Counting comes after settle(), so that an edit still waiting to be recorded is included.
        // Changes that settle together count as one step.
        settle();
        return engine->undoStack().size();
    }

    // The clip with this name, wherever it is.
    const TrackClip& clip(const std::string& name) const
    {
        for (const Track& t : engine->tracks()) {
            for (const TrackClip& c : t.clips) {
                if (c.name == name) {
                    // Refers into the engine's own track list, so it must not be kept across an
                    // edit. Tests copy the id or call clip() again afterwards.
                    return c;
                }
            }
        }
        // A misspelt name ends the test with a clear message, since there is no clip a reference
        // could be bound to.
        throw std::out_of_range("no clip named " + name);
    }

    Names clipNames(const std::string& track) const
    {
        // The order is that of the stored list, so comparing names also checks where a moved clip
        // was inserted.
        Names out;
        for (const TrackClip& c : named(track).clips) {
            out.push_back(c.name);
        }
        return out;
    }

    // Lane L: Prev 5 … 8, Mid 10 … 13, Next 14 … 16; lane M: one clip 0 … 2 (Other).
    void givenThreeClips()
    {
        // Mid has 2 s of room before it and 1 s after it. The other lane gives tests a second
        // track, and its clip ends at 2 s, well clear of the three.
        givenTracks({trackOf("L", {clipOf("Prev", 5, 3, levelModel(20)), clipOf("Mid", 10, 3, levelModel(20)),
                                   clipOf("Next", 14, 2, levelModel(20))}),
                     trackOf("M", {clipOf("Other", 0, 2, levelModel(20))})});
    }
};

// ---- Moving a clip in time ---------------------------------------------------------------------

TEST_F(ClipEdits, AMovedClipStopsAtItsNeighboursAndOnTheGrid)
{
    struct Case {
        const char* label;
        bool snap;
        double requested;
        double expected;
    };
    // Mid is 3 s long, between Prev ending at 8 and Next starting at 14, so its start can range
    // from 8 to 14 − 3 = 11. Asking for 2 gives 8, asking for 20 gives 11, and on the 1 s grid 9.3
    // becomes 9.
    const std::vector<Case> cases{
        {"against the clip before", false, 2, 8},
        {"against the clip after", false, 20, 11},
        {"free", false, 9.3, 9.3},
        {"snapped to 1 s", true, 9.3, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Builds the tracks afresh for each case, so no case starts from the last one's result.
        // The id and the version are therefore read after this call.
        givenThreeClips();
        engine->setIsSnapEnabled(c.snap);
        const QUuid mid = clip("Mid").id;
        const std::int64_t version = engine->orderVersion();

        engine->moveClip(id("L"), mid, c.requested);

        EXPECT_EQ(clip("Mid").id, mid);
        EXPECT_DOUBLE_EQ(clip("Mid").startTime, c.expected);
        EXPECT_EQ(clip("Mid").duration, 3);
        EXPECT_EQ(clip("Mid").sourceStart, 0);
        EXPECT_EQ(clipNames("L"), (Names{"Prev", "Mid", "Next"}));
        // The counter goes up by one for a move even though the names stay in the same order.
        EXPECT_EQ(engine->orderVersion(), version + 1);
        // The player gets the whole track list first and the gains after it, once for the edit.
        EXPECT_EQ(player->calls, (Calls{"setTracks 2", "setGains"}));
        EXPECT_EQ(stepsAfterSettling(), 1U);
        EXPECT_EQ(engine->undoActionName(), "Edit Timeline");
        engine->undo();
        EXPECT_EQ(clip("Mid").startTime, 10);
    }
}

TEST_F(ClipEdits, AClipNeverStartsBeforeZero)
{
    givenTracks({trackOf("A", {clipOf("A", 4, 2, levelModel(2))})});

    engine->moveClip(id("A"), clip("A").id, -5);

    EXPECT_EQ(clip("A").startTime, 0);
}

TEST_F(ClipEdits, SnappingRoundsHalvesAwayFromZeroBeforeTheClamp)
{
    struct Case {
        double requested;
        double expected;
    };
    // On a 0.5 s grid, 1.25 is 2.5 steps and goes up to 3, giving 1.5; rounding halves to even
    // would give 1.0. 1.75 is 3.5 steps and gives 2.0. −1.25 goes to −1.5 and only then is raised
    // to 0.
    for (const Case& c : std::vector<Case>{{1.25, 1.5}, {1.75, 2.0}, {1.2, 1.0}, {-1.25, 0}}) {
        SCOPED_TRACE(c.requested);
        givenTracks({trackOf("A", {clipOf("A", 4, 2, levelModel(2))})});
        engine->setIsSnapEnabled(true);
        engine->assignSnapInterval(0.5);
        ASSERT_EQ(engine->activeSnapInterval(), 0.5);

        engine->moveClip(id("A"), clip("A").id, c.requested);

        EXPECT_EQ(clip("A").startTime, c.expected);
    }
}

TEST_F(ClipEdits, TheActiveSnapIntervalIsZeroWhileSnappingIsOff)
{
    // Assigned while snapping is off: the interval is kept and takes effect as soon as snapping is
    // switched on.
    engine->assignSnapInterval(0.25);
    engine->setIsSnapEnabled(true);
    EXPECT_EQ(engine->activeSnapInterval(), 0.25);
    engine->setIsSnapEnabled(false);
    EXPECT_EQ(engine->activeSnapInterval(), 0);
}

TEST_F(ClipEdits, AMoveThatStaysInPlaceBumpsTheOrderAndTellsThePlayerButRecordsNoStep)
{
    givenThreeClips();
    const std::int64_t version = engine->orderVersion();

    // The requested start is the one the clip already has. The edit still runs to its end, but the
    // tracks equal those before it, so there is nothing to undo.
    engine->moveClip(id("L"), clip("Mid").id, 10);

    EXPECT_EQ(clip("Mid").startTime, 10);
    EXPECT_EQ(engine->orderVersion(), version + 1);
    EXPECT_EQ(player->calls, (Calls{"setTracks 2", "setGains"}));
    EXPECT_EQ(stepsAfterSettling(), 0U);
}

TEST_F(ClipEdits, AMoveFindsTheClipOnlyOnTheNamedTrack)
{
    givenThreeClips();
    const std::int64_t version = engine->orderVersion();

    // Three ways to miss: the clip is on L and not on M, the track is unknown, and the clip is
    // unknown. Each returns before the order counter or the player is touched.
    engine->moveClip(id("M"), clip("Mid").id, 11);
    engine->moveClip(QUuid::createUuid(), clip("Mid").id, 11);
    engine->moveClip(id("L"), QUuid::createUuid(), 11);

    EXPECT_EQ(clip("Mid").startTime, 10);
    EXPECT_EQ(engine->orderVersion(), version);
    EXPECT_TRUE(player->calls.empty());
    EXPECT_EQ(stepsAfterSettling(), 0U);
}

TEST_F(ClipEdits, ARequestedTimeThatIsNoFiniteNumberChangesNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The clip starts 1 s into a 10 s file, so both edges have room to move. An unchanged list
    // therefore means that the request was refused, not that a limit held it.
    givenTracks({trackOf("A", {clipOf("A", 4, 2, levelModel(10), 1)})});
    const TrackList before = engine->tracks();
    const std::int64_t version = engine->orderVersion();

    engine->moveClip(id("A"), clip("A").id, nan);
    engine->moveClip(id("A"), clip("A").id, inf);
    engine->trimClipStart(clip("A").id, nan);
    engine->trimClipEnd(clip("A").id, nan);

    EXPECT_EQ(engine->tracks(), before);
    EXPECT_EQ(engine->orderVersion(), version);
    EXPECT_TRUE(player->calls.empty());
}

// ---- Moving a clip to another track --------------------------------------------------------

TEST_F(ClipEdits, ALaneMoveOntoAnOverlappingClipIsRefused)
{
    // Moving covers 10 … 14 and Spanning 8 … 11, so they share the second from 10 to 11. The
    // target begins before the moving clip, which a test of start times alone would miss.
    givenTracks({trackOf("A", {clipOf("Moving", 10, 4, levelModel(20))}),
                 trackOf("B", {clipOf("Spanning", 8, 3, levelModel(20))})});
    const TrackList before = engine->tracks();
    const std::int64_t version = engine->orderVersion();

    // A lane move keeps the clip's time. With no room at that time it returns false and does not
    // look for a free place nearby.
    EXPECT_FALSE(engine->moveClipToLane(clip("Moving").id, id("B")));

    EXPECT_EQ(engine->tracks(), before);
    EXPECT_EQ(engine->orderVersion(), version);
    EXPECT_TRUE(player->calls.empty());
    EXPECT_EQ(stepsAfterSettling(), 0U);
}

TEST_F(ClipEdits, ALaneMoveOntoTheSameTrackOrAnUnknownOneIsRefused)
{
    givenTracks({trackOf("A", {clipOf("Moving", 10, 4, levelModel(20))}), trackOf("B")});
    const TrackList before = engine->tracks();

    // The own track, an unknown track and an unknown clip. The last aims at the empty track B, so
    // only the missing clip can be the reason.
    EXPECT_FALSE(engine->moveClipToLane(clip("Moving").id, id("A")));
    EXPECT_FALSE(engine->moveClipToLane(clip("Moving").id, QUuid::createUuid()));
    EXPECT_FALSE(engine->moveClipToLane(QUuid::createUuid(), id("B")));

    EXPECT_EQ(engine->tracks(), before);
    EXPECT_TRUE(player->calls.empty());
}

TEST_F(ClipEdits, TouchingClipsDoNotBlockALaneMove)
{
    // Moving, 10 … 14, exactly fills the gap between Before, ending at 10, and After, starting at
    // 14; shared edges are no overlap. Stays keeps track A from becoming empty, which would remove
    // it.
    givenTracks({trackOf("A", {clipOf("Moving", 10, 4, levelModel(20)), clipOf("Stays", 15, 1, levelModel(20))}),
                 trackOf("B", {clipOf("Before", 7, 3, levelModel(20)), clipOf("After", 14, 2, levelModel(20))})});
    engine->selectTrack(id("A"));
    const std::int64_t version = engine->orderVersion();
    const QUuid moving = clip("Moving").id;

    EXPECT_TRUE(engine->moveClipToLane(moving, id("B")));

    EXPECT_EQ(clipNames("B"), (Names{"Before", "Moving", "After"}));
    EXPECT_EQ(clipNames("A"), Names{"Stays"});
    EXPECT_EQ(clip("Moving").id, moving);
    EXPECT_EQ(clip("Moving").startTime, 10);
    EXPECT_EQ(engine->orderVersion(), version + 1);
    EXPECT_EQ(engine->selectedTrackIDs(), TrackIDSet{id("A")}); // the clip was not selected
    EXPECT_EQ(player->calls, (Calls{"setTracks 2", "setGains"}));
    EXPECT_EQ(stepsAfterSettling(), 1U);
    engine->undo();
    EXPECT_EQ(clipNames("A"), (Names{"Moving", "Stays"}));
    EXPECT_EQ(clipNames("B"), (Names{"Before", "After"}));
}

TEST_F(ClipEdits, MovingATracksLastClipAwayRemovesTheTrackAndTheSelectionFollowsTheClip)
{
    givenTracks({trackOf("A", {clipOf("A", 0, 10, levelModel(10))}), trackOf("B", {clipOf("B", 0, 2, levelModel(2))}),
                 trackOf("C", {clipOf("C", 5, 2, levelModel(2))})});
    const QUuid b = id("B");
    const QUuid c = id("C");
    const QUuid moving = clip("B").id;
    // Selecting the clip also selects its track B. Toggling A then adds A and makes it the anchor
    // while the clip stays selected, so the move starts from a selection over two tracks.
    engine->selectClip(moving);
    engine->toggleTrackSelection(id("A")); // A and B selected, A the anchor
    engine->setMutedTrackIDs({b, id("A")});
    engine->setSoloedTrackIDs({b});
    engine->setFaderDB(DecibelsByTrack{{b, -6.0F}});
    settle();
    // The mute, solo and fader changes above leave steps and player calls of their own. Clearing
    // both here lets the counts below belong to the move alone.
    engine->clearUndoHistory();
    player->calls.clear();
    const TrackList before = engine->tracks();
    const TrackIDSet muted = engine->mutedTrackIDs();
    const TrackIDSet selected = engine->selectedTrackIDs();
    const OptionalID anchor = engine->selectedTrackID();

    EXPECT_TRUE(engine->moveClipToLane(moving, c));

    EXPECT_EQ(names(), (Names{"A", "C"}));
    // The clip keeps its start at 0, so it goes in ahead of the clip at 5: the list stays ordered
    // by start time.
    EXPECT_EQ(clipNames("C"), (Names{"B", "C"}));
    // Track B is gone, and everything kept under its id has to go with it: mute, solo, fader and
    // peaks. A's mute stays.
    EXPECT_EQ(engine->mutedTrackIDs(), TrackIDSet{id("A")});
    EXPECT_TRUE(engine->soloedTrackIDs().empty());
    EXPECT_FALSE(engine->faderDB().contains(b));
    EXPECT_FALSE(engine->lanePeaks().contains(b));
    // The moved clip was the selected one, so the selection narrows to its new track alone, and A
    // drops out although it still exists.
    EXPECT_EQ(engine->selectedTrackID(), c);
    EXPECT_EQ(engine->selectedTrackIDs(), TrackIDSet{c});
    EXPECT_EQ(engine->selectedClipID(), moving);
    EXPECT_EQ(player->calls, (Calls{"setTracks 2", "setGains"}));
    EXPECT_EQ(stepsAfterSettling(), 1U);
    EXPECT_EQ(engine->undoActionName(), "Edit Timeline");

    engine->undo();

    EXPECT_EQ(engine->tracks(), before);
    EXPECT_EQ(engine->mutedTrackIDs(), muted);
    EXPECT_EQ(engine->soloedTrackIDs(), TrackIDSet{b});
    EXPECT_EQ(engine->faderDB(), (DecibelsByTrack{{b, -6.0F}}));
    EXPECT_EQ(engine->selectedTrackIDs(), selected);
    EXPECT_EQ(engine->selectedTrackID(), anchor);
    // One undo brought back tracks, mix and selection together and left no step behind it.
    EXPECT_FALSE(engine->canUndo());
}

TEST_F(ClipEdits, MovingAnUnselectedLastClipAwayPrunesItsTrackFromTheSelection)
{
    // B is empty, so nothing can block the move. A loses its only clip and is removed while it is
    // the selected track.
    givenTracks({trackOf("A", {clipOf("A", 0, 2, levelModel(2))}), trackOf("B")});
    engine->selectTrack(id("A"));

    EXPECT_TRUE(engine->moveClipToLane(clip("A").id, id("B")));

    EXPECT_EQ(names(), Names{"B"});
    // The clip itself was not selected, so the selection does not follow it to B; it only loses
    // the removed track and ends up empty.
    EXPECT_FALSE(engine->selectedTrackID());
    EXPECT_TRUE(engine->selectedTrackIDs().empty());
}

// ---- Trimming ---------------------------------------------------------------------------------

TEST_F(ClipEdits, TheLeadingEdgeKeepsTheAudioInPlaceWithinItsLimits)
{
    struct Case {
        const char* label;
        bool clipBefore;
        bool snap;
        double requested;
        double start;
        double sourceStart;
        double duration;
    };
    // The clip: 10 … 14 s, 2 s into a 10 s file; a clip before it would end at 9 s.
    const std::vector<Case> cases{
        {"back to the file's start", false, false, 5, 8, 0, 6},
        {"not into the clip before", true, false, 8.5, 9, 1, 5},
        {"forward", false, false, 11, 11, 3, 3},
        {"snapped", false, true, 11.4, 11, 3, 3},
        {"past its end", false, false, 20, 13.95, 5.95, 0.05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TrackList tracks{trackOf("A", {clipOf("A", 10, 4, levelModel(10), 2)})};
        if (c.clipBefore) {
            // Put at the front because it starts earlier, which keeps the clips ordered by start
            // time.
            tracks[0].clips.insert(tracks[0].clips.begin(), clipOf("Before", 7, 2, levelModel(10)));
        }
        givenTracks(tracks);
        engine->setIsSnapEnabled(c.snap);
        const std::int64_t version = engine->orderVersion();

        engine->trimClipStart(clip("A").id, c.requested);

        EXPECT_NEAR(clip("A").startTime, c.start, 1e-9);
        EXPECT_NEAR(clip("A").sourceStart, c.sourceStart, 1e-9);
        EXPECT_NEAR(clip("A").duration, c.duration, 1e-9);
        EXPECT_NEAR(clip("A").endTime(), 14, 1e-9);
        // Trimming leaves the order counter alone, unlike a move or a removal, but the player
        // still gets the tracks and the gains.
        EXPECT_EQ(engine->orderVersion(), version);
        EXPECT_EQ(player->calls, (Calls{"setTracks 1", "setGains"}));
        EXPECT_EQ(stepsAfterSettling(), 1U);
        EXPECT_EQ(engine->undoActionName(), "Edit Timeline");
    }
}

TEST_F(ClipEdits, TheTrailingEdgeStopsAtTheNextClipAndTheFilesEnd)
{
    struct Case {
        const char* label;
        double requested;
        std::vector<TrackClip> others;
        double duration;
    };
    // The clip: 10 … 14 s, 2 s into a 10 s file, so the file ends under it at 18 s.
    const std::vector<Case> cases{
        {"past the file's end", 30, {}, 8},
        {"shorter", 12.5, {}, 2.5},
        {"before its start", 3, {}, 0.05},
        {"against a clip starting after it", 30, {clipOf("After", 16, 1, levelModel(10))}, 6},
        {"not against a clip starting inside it", 15, {clipOf("Inside", 11, 1, levelModel(10))}, 5},
        {"against a clip starting at its end", 30, {clipOf("AtEnd", 14, 1, levelModel(10))}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<TrackClip> clips{clipOf("A", 10, 4, levelModel(10), 2)};
        clips.insert(clips.end(), c.others.begin(), c.others.end());
        givenTracks({trackOf("A", clips)});
        const std::int64_t version = engine->orderVersion();

        engine->trimClipEnd(clip("A").id, c.requested);

        EXPECT_EQ(clip("A").startTime, 10);
        EXPECT_EQ(clip("A").sourceStart, 2);
        EXPECT_NEAR(clip("A").duration, c.duration, 1e-9);
        EXPECT_EQ(engine->orderVersion(), version);
        EXPECT_EQ(player->calls, (Calls{"setTracks 1", "setGains"}));
    }
}

TEST_F(ClipEdits, TheTrailingEdgeFollowsTheGrid)
{
    givenTracks({trackOf("A", {clipOf("A", 10, 4, levelModel(10), 2)})});
    engine->setIsSnapEnabled(true); // 1 s

    // 12.4 goes to the grid line at 12, which is 2 s after the start at 10.
    engine->trimClipEnd(clip("A").id, 12.4);

    EXPECT_EQ(clip("A").duration, 2);
}

TEST_F(ClipEdits, TrimmingAnUnknownClipChangesNothing)
{
    givenTracks({trackOf("A", {clipOf("A", 10, 4, levelModel(10), 2)})});
    const TrackList before = engine->tracks();

    engine->trimClipStart(QUuid::createUuid(), 11);
    engine->trimClipEnd(QUuid::createUuid(), 11);

    EXPECT_EQ(engine->tracks(), before);
    EXPECT_TRUE(player->calls.empty());
}

// ---- Removing a clip ----------------------------------------------------------------------------

TEST_F(ClipEdits, RemovingAClipKeepsItsTrackWhileOtherClipsRemain)
{
    givenThreeClips();
    // Selects the clip and its track L. Removing the clip clears the clip selection only, because
    // L still has two clips and stays selected.
    engine->selectClip(clip("Mid").id);
    const std::int64_t version = engine->orderVersion();

    engine->removeClip(clip("Mid").id);

    EXPECT_EQ(clipNames("L"), (Names{"Prev", "Next"}));
    EXPECT_FALSE(engine->selectedClipID());
    EXPECT_EQ(engine->selectedTrackIDs(), TrackIDSet{id("L")});
    EXPECT_EQ(engine->orderVersion(), version + 1);
    EXPECT_EQ(player->calls, (Calls{"setTracks 2", "setGains"}));
    EXPECT_EQ(stepsAfterSettling(), 1U);
}

TEST_F(ClipEdits, RemovingATracksLastClipRemovesTheTrackAndItsMuteAndSoloInOneStep)
{
    givenTracks(namedTracks({"A", "B"}));
    const QUuid a = id("A");
    const QUuid b = id("B");
    engine->selectClip(clip("A").id);
    engine->setMutedTrackIDs({a});
    // B is soloed as well, so the test can tell that only the removed track's entry is dropped and
    // not the whole set.
    engine->setSoloedTrackIDs({a, b});
    settle();
    engine->clearUndoHistory();
    player->calls.clear();
    const TrackList before = engine->tracks();

    engine->removeClip(clip("A").id);

    EXPECT_EQ(names(), Names{"B"});
    EXPECT_TRUE(engine->mutedTrackIDs().empty());
    EXPECT_EQ(engine->soloedTrackIDs(), TrackIDSet{b});
    EXPECT_FALSE(engine->selectedTrackID());
    EXPECT_TRUE(engine->selectedTrackIDs().empty());
    EXPECT_FALSE(engine->selectedClipID());
    // The player hears of one track: clip and track go in a single edit, with no list in between
    // that still holds the empty track.
    EXPECT_EQ(player->calls, (Calls{"setTracks 1", "setGains"}));
    EXPECT_EQ(stepsAfterSettling(), 1U);
    EXPECT_EQ(engine->undoActionName(), "Edit Timeline");

    engine->undo();

    EXPECT_EQ(engine->tracks(), before);
    EXPECT_EQ(engine->mutedTrackIDs(), TrackIDSet{a});
    EXPECT_EQ(engine->soloedTrackIDs(), (TrackIDSet{a, b}));
    EXPECT_EQ(engine->selectedTrackID(), a);
    // The id is taken from the copy made before the edit: undo brings back the clip under its old
    // id, so the selection names it again.
    EXPECT_EQ(engine->selectedClipID(), before[0].clips[0].id);
}

TEST_F(ClipEdits, RemovingAnUnknownClipChangesNothing)
{
    givenThreeClips();
    const std::int64_t version = engine->orderVersion();

    engine->removeClip(QUuid::createUuid());

    EXPECT_EQ(engine->orderVersion(), version);
    EXPECT_TRUE(player->calls.empty());
}

// ---- Every edit keeps the mix --------------------------------------------------------------------

TEST_F(ClipEdits, AfterEveryEditThePlayerGetsTheTracksAndThenTheMixGains)
{
    struct Case {
        const char* label;
        std::function<void()> edit;
    };
    // Each edit looks up its ids when it runs and not when this table is built, since the tracks
    // are created only inside the loop.
    const std::vector<Case> cases{
        {"move", [this] { engine->moveClip(id("Muted"), clip("Muted").id, 3); }},
        {"lane move", [this] { engine->moveClipToLane(clip("Extra").id, id("Muted")); }},
        {"leading trim", [this] { engine->trimClipStart(clip("Faded").id, 1); }},
        {"trailing trim", [this] { engine->trimClipEnd(clip("Faded").id, 1); }},
        {"remove", [this] { engine->removeClip(clip("Extra").id); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Chosen so that three tracks remain after each edit: Faded has two clips and can give one
        // away, and Extra at 20 … 22 overlaps nothing on Muted.
        givenTracks({trackOf("Muted", {clipOf("Muted", 0, 2, levelModel(10))}),
                     trackOf("Faded", {clipOf("Faded", 0, 2, levelModel(10)), clipOf("Extra", 20, 2, levelModel(30))}),
                     trackOf("Plain", {clipOf("Plain", 0, 2, levelModel(10))})});
        engine->setMutedTrackIDs({id("Muted")});
        engine->setFaderDB(DecibelsByTrack{{id("Faded"), -6.0F}});
        settle();
        // Mute and fader changes reach the player too, so their calls are dropped before the edit.
        player->calls.clear();

        c.edit();

        EXPECT_EQ(player->calls, (Calls{"setTracks 3", "setGains"}));
        EXPECT_EQ(player->tracks, engine->tracks());
        // The gains go out again after the tracks and cover the three cases: a muted track gets 0,
        // a faded one the gain for its decibels, an untouched one exactly 1.
        EXPECT_EQ(player->gains.at(id("Muted")), 0.0F);
        EXPECT_FLOAT_EQ(player->gains.at(id("Faded")), FaderLevel::gain(-6.0F));
        EXPECT_EQ(player->gains.at(id("Plain")), 1.0F);
    }
}

// ---- Deleting the selection -------------------------------------------------------------------

TEST_F(ClipEdits, DeletingWithASelectedClipRemovesOnlyThatClip)
{
    givenThreeClips();
    engine->selectTrack(id("L"));
    engine->toggleTrackSelection(id("M"));
    // Sets only the clip and leaves both tracks selected, which selectClip would not. With a clip
    // and tracks selected at once, the clip takes precedence and the tracks stay.
    engine->setSelectedClipID(clip("Next").id);

    engine->deleteSelection();

    EXPECT_EQ(names(), (Names{"L", "M"}));
    EXPECT_EQ(clipNames("L"), (Names{"Prev", "Mid"}));
    EXPECT_FALSE(engine->selectedClipID());
    EXPECT_EQ(engine->selectedTrackIDs(), (TrackIDSet{id("L"), id("M")}));
}

TEST_F(ClipEdits, DeletingWithoutASelectedClipRemovesTheSelectedTracksInOneStep)
{
    givenTracks(namedTracks({"A", "B", "C", "D"}));
    engine->selectTrack(id("B"));
    engine->toggleTrackSelection(id("D"));
    engine->setMutedTrackIDs({id("D")});
    settle();
    engine->clearUndoHistory();
    player->calls.clear();
    const TrackList before = engine->tracks();
    const std::int64_t version = engine->orderVersion();

    // The two tracks are removed one after the other: the order counter goes up twice, and the
    // player is told of three tracks and then of two. Both removals still settle into one undo
    // step.
    engine->deleteSelection();

    EXPECT_EQ(names(), (Names{"A", "C"}));
    EXPECT_TRUE(engine->selectedTrackIDs().empty());
    EXPECT_FALSE(engine->selectedTrackID());
    EXPECT_TRUE(engine->mutedTrackIDs().empty());
    EXPECT_EQ(engine->orderVersion(), version + 2);
    EXPECT_EQ(player->calls, (Calls{"setTracks 3", "setGains", "setTracks 2", "setGains"}));
    EXPECT_EQ(stepsAfterSettling(), 1U);
    EXPECT_EQ(engine->undoActionName(), "Edit Timeline");

    engine->undo();

    EXPECT_EQ(engine->tracks(), before);
    EXPECT_EQ(engine->mutedTrackIDs(), TrackIDSet{before[3].id});
    // The undo selects both removed tracks again under their old ids, which are read from the copy
    // because they were gone from the engine in between.
    EXPECT_EQ(engine->selectedTrackIDs(), (TrackIDSet{before[1].id, before[3].id}));
}

TEST_F(ClipEdits, DeletingWithNothingSelectedChangesNothing)
{
    givenThreeClips();
    const TrackList before = engine->tracks();

    // With neither a clip nor a track selected this returns without an edit, so the player hears
    // nothing and no step is recorded.
    engine->deleteSelection();

    EXPECT_EQ(engine->tracks(), before);
    EXPECT_TRUE(player->calls.empty());
    EXPECT_EQ(stepsAfterSettling(), 0U);
}

} // namespace
} // namespace ve::test

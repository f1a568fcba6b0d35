// The command layer: transport mirrored from the player, the keyboard actions, split at a time,
// the silence trims, the loop, follow and snap toggles and clearing the range selection.

#include "MixerSupport.h"

#include <vEditorEngine/document/KeyBindings.h>

#include <cmath>
#include <limits>
#include <utility>

namespace ve::test {
namespace {

// `seconds` of silence at 1000 frames per second in 10-frame bins, with sound (0.5) over the
// given source ranges.
TrackModel soundModel(double seconds, const std::vector<std::pair<double, double>>& sounds)
{
    // The peak arrays hold 100 bins per second. Adding 0.5 before the cast rounds to the nearest
    // bin, so a product that lands just under a whole number, such as 319.9999, still gives 320
    // instead of being cut to 319.
    std::vector<float> peaks(static_cast<std::size_t>(seconds * 100 + 0.5), 0.0F);
    for (const auto& [from, to] : sounds) {
        // The range is half-open: sound over 3.2-7.0 s fills bins 320 to 699, so the last sound
        // ends exactly at 7.0 s. The write below is unchecked, so every range must lie within
        // `seconds`.
        for (auto bin = static_cast<std::size_t>(from * 100 + 0.5); bin < static_cast<std::size_t>(to * 100 + 0.5);
             ++bin) {
            peaks[bin] = 0.5F;
        }
    }
    return peakModel(peaks);
}

// Fixture for the command tests. Each test acts through the engine, then compares the engine's
// state with the player's call log, which many tests match as a whole list, so an extra call fails
// them too.
class Commands : public MixerTest {
protected:
    // Track A: clips at 0-5 s, 10-14 s (source from 2 s) and 20-25 s.
    Commands()
    {
        // The arguments of clipOf are name, start, duration, model and an optional source start.
        // The last clip ends at 20 + 5 = 25 s, the document end that the seek tests count on. B
        // ends at 8 s, so the longest track comes first.
        givenTracks({trackOf("A", {clipOf("A0", 0, 5, levelModel(30)), clipOf("A1", 10, 4, levelModel(30), 2),
                                   clipOf("A2", 20, 5, levelModel(30))}),
                     trackOf("B", {clipOf("B0", 0, 8, levelModel(30))})});
    }

    // Returns a reference into the track's clip list, so a test that needs the state from before
    // an edit has to copy the clip first. An index past the end throws through at() instead of
    // reading stray memory.
    const TrackClip& clip(const std::string& track, std::size_t index) const { return named(track).clips.at(index); }

    // Gives an empty string when nothing was called, so a missing call shows up as a failed
    // comparison and not as a read from an empty list.
    std::string lastCall() const { return player->calls.empty() ? std::string() : player->calls.back(); }

    // Makes the playhead read `seconds` without a call the tests would see.
    void playheadAt(double seconds)
    {
        // Writes the player's time directly instead of seeking, which would be logged. Clearing
        // the log also drops the calls made while the test was being set up, so this belongs right
        // before the action under test.
        player->time = seconds;
        player->calls.clear();
    }
};

// ---- Transport ---------------------------------------------------------------------------------

TEST_F(Commands, TransportCallsThePlayerAndMirrorsItsPlayingState)
{
    engine->play();
    EXPECT_TRUE(engine->isPlaying());

    engine->seek(2.5);
    EXPECT_TRUE(engine->isPlaying()) << "a seek leaves playback running";

    engine->pause();
    EXPECT_FALSE(engine->isPlaying());

    engine->seek(4);
    EXPECT_FALSE(engine->isPlaying()) << "a seek leaves playback stopped";

    // What the player reports wins over what the engine last saw.
    player->playing = true;
    // The flag was set on the player alone, while the engine still holds false from the pause. The
    // seek has to read the player's state back for the next check to pass.
    engine->seek(1);
    EXPECT_TRUE(engine->isPlaying());

    engine->stop();
    EXPECT_FALSE(engine->isPlaying());
    EXPECT_EQ(player->calls, (std::vector<std::string>{"play", "seek 2.5", "pause", "seek 4.0", "seek 1.0", "stop"}));
    // Transport changes the player and not the document, so it must leave nothing to undo.
    EXPECT_FALSE(recordedStep());
}

// One key both pauses and plays, with the engine's own flag deciding which call goes out.
// Afterwards the flag has to agree with the player again, or the next press would send the same
// call twice.
TEST_F(Commands, PlayPauseFollowsTheEnginesFlagAndThenShowsThePlayers)
{
    engine->play();
    player->calls.clear();

    engine->perform(TimelineShortcut::playPause, 1);
    EXPECT_EQ(player->calls, std::vector<std::string>{"pause"});
    EXPECT_FALSE(engine->isPlaying());

    engine->perform(TimelineShortcut::playPause, 1);
    EXPECT_EQ(lastCall(), "play");
    EXPECT_TRUE(engine->isPlaying());

    engine->perform(TimelineShortcut::stop, 1);
    EXPECT_EQ(lastCall(), "stop");
    EXPECT_FALSE(engine->isPlaying());
}

TEST_F(Commands, TheSeekingActionsGoWhereTheirTableSays)
{
    struct Case {
        const char* what;
        TimelineShortcut action;
        double playhead;
        double interval;
        std::string seek;
    };
    // 5 - NaN is NaN, and NaN fails every ordered comparison, so a clamp can let it through
    // depending on how it is written. This case pins the outcome to a seek to 0.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases = {
        {"back past the start", TimelineShortcut::nudgeBackward, 0.3, 1, "seek 0.0"},
        {"back", TimelineShortcut::nudgeBackward, 5, 1, "seek 4.0"},
        {"back by NaN", TimelineShortcut::nudgeBackward, 5, nan, "seek 0.0"},
        {"forward", TimelineShortcut::nudgeForward, 5, 0.5, "seek 5.5"},
        {"forward past the end", TimelineShortcut::nudgeForward, 24.5, 2, "seek 26.5"},
        {"start", TimelineShortcut::goToStart, 7, 1, "seek 0.0"},
        {"end", TimelineShortcut::goToEnd, 7, 1, "seek 25.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        playheadAt(c.playhead);
        // Playback runs in each case, so the check at the end of the loop shows that these actions
        // move the playhead without stopping it.
        player->playing = true;

        engine->perform(c.action, c.interval);

        EXPECT_EQ(player->calls, std::vector<std::string>{c.seek});
        EXPECT_TRUE(engine->isPlaying());
    }
}

// The end is the largest start plus duration over all tracks. In the third case the track ending
// at 30 + 10 = 40 s is listed before the one ending at 10 + 2.5 = 12.5 s, so taking the last
// track's end would fail. Without clips the end is 0.
TEST_F(Commands, GoToEndSeeksToTheLatestClipEnd)
{
    struct Case {
        const char* what;
        TrackList tracks;
        std::string seek;
    };
    const std::vector<Case> cases = {
        {"no tracks", {}, "seek 0.0"},
        {"tracks without clips", {trackOf("Empty")}, "seek 0.0"},
        {"clips ending at 12.5 s and 40 s",
         {trackOf("Late", {clipOf("L", 30, 10, levelModel(10))}),
          trackOf("Early", {clipOf("E", 10, 2.5, levelModel(10))})},
         "seek 40.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        givenTracks(c.tracks);

        engine->perform(TimelineShortcut::goToEnd, 1);

        EXPECT_EQ(player->calls, std::vector<std::string>{c.seek});
    }
}

// These actions reach perform like any other shortcut, but the engine must treat them as no-ops:
// no signal, no player call, no undo step and no change of state.
TEST_F(Commands, ZoomActionsChangeNothing)
{
    engine->setSelectedClipID(clip("A", 1).id);
    engine->setSelection(TimeRange(1, 2));
    engine->setMarkers({Marker{QUuid::createUuid(), 3, "M"}});
    settle();
    // All setup comes before this point and before the signals are connected, so any step or
    // notification found later can only stem from the zoom actions.
    engine->clearUndoHistory();
    playheadAt(11);
    const TrackList tracks = engine->tracks();
    const MarkerList markers = engine->markers();
    const std::int64_t order = engine->orderVersion();
    int notifications = 0;
    QObject::connect(engine.get(), &MultiTrackEngine::tracksChanged, [&] { ++notifications; });
    // The loop deduces a single type for the whole braced list, so only signals with the same
    // member pointer type can be added here. One with other parameters needs a connect of its own.
    for (const auto signal :
         {&MultiTrackEngine::markersChanged, &MultiTrackEngine::selectionChanged, &MultiTrackEngine::isPlayingChanged,
          &MultiTrackEngine::selectedClipIDChanged, &MultiTrackEngine::isLoopingChanged,
          &MultiTrackEngine::isFollowingPlayheadChanged, &MultiTrackEngine::isSnapEnabledChanged,
          &MultiTrackEngine::soloedTrackIDsChanged, &MultiTrackEngine::mutedTrackIDsChanged}) {
        QObject::connect(engine.get(), signal, [&] { ++notifications; });
    }

    for (const TimelineShortcut zoom :
         {TimelineShortcut::zoomIn, TimelineShortcut::zoomOut, TimelineShortcut::zoomToSelection,
          TimelineShortcut::verticalZoomIn, TimelineShortcut::verticalZoomOut}) {
        engine->perform(zoom, 1);
    }

    // Counting signals also catches a value that is changed and then put back, which the
    // comparisons below would miss.
    EXPECT_EQ(notifications, 0);
    EXPECT_TRUE(player->calls.empty());
    EXPECT_EQ(engine->tracks(), tracks);
    EXPECT_EQ(engine->markers(), markers);
    EXPECT_EQ(engine->orderVersion(), order);
    EXPECT_EQ(engine->selection(), TimeRange(1, 2));
    EXPECT_FALSE(recordedStep());
}

// Next and previous look strictly past the playhead: from 7 s they find 10 and 5. Adding and
// deleting also take their position from the playhead.
TEST_F(Commands, MarkerActionsWorkAtThePlayhead)
{
    engine->setMarkers({Marker{QUuid::createUuid(), 5, "Five"}, Marker{QUuid::createUuid(), 10, "Ten"}});

    playheadAt(7);
    engine->perform(TimelineShortcut::nextMarker, 1);
    EXPECT_EQ(player->calls, std::vector<std::string>{"seek 10.0"});

    playheadAt(7);
    engine->perform(TimelineShortcut::previousMarker, 1);
    EXPECT_EQ(player->calls, std::vector<std::string>{"seek 5.0"});

    playheadAt(10);
    engine->perform(TimelineShortcut::nextMarker, 1);
    playheadAt(5);
    engine->perform(TimelineShortcut::previousMarker, 1);
    EXPECT_TRUE(player->calls.empty()) << "no marker strictly after 10 s or before 5 s";

    playheadAt(3.5);
    engine->perform(TimelineShortcut::addMarker, 1);
    ASSERT_EQ(engine->markers().size(), 3U);
    // Markers are kept in time order, so the new one at 3.5 s comes before the one at 5 s although
    // it was added last.
    EXPECT_EQ(engine->markers()[0].time, 3.5);

    playheadAt(9);
    // From 9 s the distances are 5.5 to the new marker, 4 to "Five" and 1 to "Ten". "Ten" goes,
    // which leaves "Five" at index 1.
    engine->perform(TimelineShortcut::deleteNearestMarker, 1);
    ASSERT_EQ(engine->markers().size(), 2U);
    EXPECT_EQ(engine->markers()[1].name, "Five");
}

TEST_F(Commands, TheTogglesFlipTheirFlagAndRecordNothing)
{
    struct Case {
        const char* what;
        std::function<void()> command;
        std::function<bool()> flag;
    };
    // Each flag appears twice, once through its method and once through its key, so the two routes
    // cannot drift apart.
    const std::vector<Case> cases = {
        {"loop", [this] { engine->toggleLoop(); }, [this] { return engine->isLooping(); }},
        {"loop key", [this] { engine->perform(TimelineShortcut::toggleLoop, 1); },
         [this] { return engine->isLooping(); }},
        {"follow", [this] { engine->toggleFollowPlayhead(); }, [this] { return engine->isFollowingPlayhead(); }},
        {"follow key", [this] { engine->perform(TimelineShortcut::toggleFollow, 1); },
         [this] { return engine->isFollowingPlayhead(); }},
        {"snap", [this] { engine->toggleSnap(); }, [this] { return engine->isSnapEnabled(); }},
        {"snap key", [this] { engine->perform(TimelineShortcut::toggleSnap, 1); },
         [this] { return engine->isSnapEnabled(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool before = c.flag();
        c.command();
        EXPECT_EQ(c.flag(), !before);
        // The second flip proves that the command toggles instead of just setting a value, and it
        // hands the flag back unchanged to the next case.
        c.command();
        EXPECT_EQ(c.flag(), before);
    }
    EXPECT_TRUE(player->calls.empty());
    EXPECT_FALSE(recordedStep());
}

TEST_F(Commands, ClearSelectionKeepsTheSelectedTracksAndClip)
{
    // The selection is built anew in each pass, because the first pass has already cleared the
    // range.
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey);
        engine->setSelection(TimeRange(2, 6));
        engine->setSelectedTrackIDs(ids({"A", "B"}));
        engine->setSelectedClipID(clip("B", 0).id);

        if (byKey) {
            engine->perform(TimelineShortcut::clearSelection, 1);
        } else {
            engine->clearSelection();
        }

        EXPECT_FALSE(engine->selection());
        EXPECT_EQ(engine->selectedTrackIDs(), ids({"A", "B"}));
        EXPECT_EQ(engine->selectedClipID(), clip("B", 0).id);
    }
}

TEST_F(Commands, TheSoloKeySolosTheSelection)
{
    // The first argument mutes A and the third selects A and B. Soloing the selection must
    // therefore also lift the mute from A, as the last check shows.
    givenMix(ids({"A"}), {}, ids({"A", "B"}));

    engine->perform(TimelineShortcut::soloSelection, 1);

    EXPECT_EQ(engine->soloedTrackIDs(), ids({"A", "B"}));
    EXPECT_TRUE(engine->mutedTrackIDs().empty());
}

// Waits for the removals of the selection (built with the clip edits).
TEST_F(Commands, TheDeleteKeyRemovesOnlyTheSelectedClip)
{
    // The id is copied, since the clip it belongs to is gone after the delete.
    const QUuid removed = clip("A", 1).id;
    engine->setSelectedClipID(removed);
    // Both tracks are selected as well, to show that a selected clip takes precedence: the key
    // removes the clip and leaves the tracks standing.
    engine->setSelectedTrackIDs(ids({"A", "B"}));

    engine->perform(TimelineShortcut::deleteClip, 1);

    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B"}));
    ASSERT_EQ(named("A").clips.size(), 2U);
    EXPECT_NE(clip("A", 0).id, removed);
    EXPECT_NE(clip("A", 1).id, removed);
}

// ---- Split ---------------------------------------------------------------------------------------

TEST_F(Commands, SplitMakesTwoNewClipsInPlaceAndSelectsTheLeftOne)
{
    // A copy, because the split replaces this clip and the undo is later compared with it. It
    // plays source from 2 s at 10-14 s. Cut at 11 s, the left part keeps 1 s from source 2, and
    // the right part gets the other 3 s from source 2 + (11 - 10) = 3.
    const TrackClip original = clip("A", 1);
    engine->setSelectedClipID(original.id);
    const std::int64_t order = engine->orderVersion();

    engine->splitClip(original.id, 11);

    ASSERT_EQ(named("A").clips.size(), 4U);
    // Both are references into the track's clips, so they may be read only until the undo below
    // puts the old clips back.
    const TrackClip& left = clip("A", 1);
    const TrackClip& right = clip("A", 2);
    EXPECT_EQ(left.startTime, 10);
    EXPECT_EQ(left.duration, 1);
    EXPECT_EQ(left.sourceStart, 2);
    EXPECT_EQ(right.startTime, 11);
    EXPECT_EQ(right.duration, 3);
    EXPECT_EQ(right.sourceStart, 3);
    // Neither half inherits the old id, so whatever held that id has to be moved on. The engine
    // does this for the selected clip by choosing the left half.
    EXPECT_NE(left.id, original.id);
    EXPECT_NE(right.id, original.id);
    EXPECT_NE(left.id, right.id);
    EXPECT_EQ(left.name, "A1");
    EXPECT_EQ(right.sourceURL, original.sourceURL);
    EXPECT_EQ(clip("A", 0).name, "A0");
    EXPECT_EQ(clip("A", 3).name, "A2");
    EXPECT_EQ(named("A").index, 0);
    EXPECT_EQ(engine->selectedClipID(), left.id);
    // A split changes which clips exist, so the order version rises by exactly one. The trims
    // below keep the clip and its id, and leave the version alone.
    EXPECT_EQ(engine->orderVersion(), order + 1);
    EXPECT_EQ(player->calls, (std::vector<std::string>{"setTracks 2", "setGains"}));
    EXPECT_EQ(player->tracks, engine->tracks());

    ASSERT_TRUE(recordedStep());
    EXPECT_EQ(engine->undoActionName(), "Edit Timeline");
    engine->undo();
    ASSERT_EQ(named("A").clips.size(), 3U);
    // Undo brings back the whole clip including its id, so the restored selection points at an
    // existing clip again.
    EXPECT_EQ(clip("A", 1), original);
    EXPECT_EQ(engine->selectedClipID(), original.id);
}

TEST_F(Commands, TheSplitKeySplitsTheSelectedClipAtThePlayhead)
{
    engine->setSelectedClipID(clip("B", 0).id);
    playheadAt(3);

    engine->perform(TimelineShortcut::splitAtPlayhead, 1);

    ASSERT_EQ(named("B").clips.size(), 2U);
    EXPECT_EQ(clip("B", 0).duration, 3);
    EXPECT_EQ(clip("B", 1).startTime, 3);
    EXPECT_EQ(engine->selectedClipID(), clip("B", 0).id);
}

// The time must lie strictly inside the clip, since a cut at 10 or 14 s would leave a part of zero
// length. The last case uses 11 s, a valid place in A1, so the missing selection alone is what
// prevents the split.
TEST_F(Commands, SplittingOnOrOutsideTheEdgesOrWithoutASelectedClipChangesNothing)
{
    struct Case {
        const char* what;
        bool selected;
        double playhead;
    };
    for (const Case& c : {Case{"at the start", true, 10}, Case{"at the end", true, 14}, Case{"before", true, 5},
                          Case{"after", true, 15}, Case{"no selected clip", false, 11}}) {
        SCOPED_TRACE(c.what);
        // The explicit optional gives both branches a common type; a bare QUuid and nullopt have
        // none.
        engine->setSelectedClipID(c.selected ? std::optional<QUuid>(clip("A", 1).id) : std::nullopt);
        const TrackList tracks = engine->tracks();
        const std::int64_t order = engine->orderVersion();
        playheadAt(c.playhead);

        engine->perform(TimelineShortcut::splitAtPlayhead, 1);

        EXPECT_EQ(engine->tracks(), tracks);
        EXPECT_EQ(engine->orderVersion(), order);
        EXPECT_TRUE(player->calls.empty());
        EXPECT_FALSE(recordedStep());
    }
    // An unknown id is ignored without an error, even though 11 s lies inside a clip.
    engine->splitClip(QUuid::createUuid(), 11);
    EXPECT_TRUE(player->calls.empty());
}

// ---- Silence trims ---------------------------------------------------------------------------------

class Trims : public Commands {
protected:
    // A clip at 10 s playing source 2-8 s of a file whose sound lies at 3.2-7 s.
    Trims() { givenTrimDocument(); }

    // The clip spans 10-16 s and plays source from 2 s, so timeline time is source time plus 8.
    // The first sound at 3.2 s falls at 11.2 s and the last ends at 7 + 8 = 15 s. This is a method
    // of its own because a later test rebuilds the document for each case.
    void givenTrimDocument()
    {
        givenTracks({trackOf("V", {clipOf("V", 10, 6, soundModel(10, {{3.2, 7.0}}), 2)}),
                     trackOf("W", {clipOf("W", 0, 5, levelModel(5))})});
        engine->setSelectedClipID(clip("V", 0).id);
        // The clip is selected for the key-driven trims. Clearing the log afterwards lets the
        // tests match the complete list of calls an edit makes.
        player->calls.clear();
    }
};

TEST_F(Trims, TheLeadingTrimStartsTheClipAtItsFirstSoundAndKeepsItsEnd)
{
    const TrackClip before = clip("V", 0);
    const std::int64_t order = engine->orderVersion();

    engine->trimLeadingSilence(before.id);

    const TrackClip& after = clip("V", 0);
    EXPECT_EQ(after.id, before.id);
    // Start and source start both move by 1.2 s, so the remaining sound keeps its place on the
    // timeline. These values come out of floating-point sums, hence the tolerance.
    EXPECT_NEAR(after.startTime, 11.2, 1e-9);
    EXPECT_NEAR(after.sourceStart, 3.2, 1e-9);
    EXPECT_NEAR(after.endTime(), 16, 1e-9);
    EXPECT_EQ(engine->selectedClipID(), before.id);
    EXPECT_EQ(engine->orderVersion(), order);
    EXPECT_EQ(player->calls, (std::vector<std::string>{"setTracks 2", "setGains"}));
    ASSERT_TRUE(recordedStep());
    EXPECT_EQ(engine->undoActionName(), "Edit Timeline");
    engine->undo();
    EXPECT_EQ(clip("V", 0), before);
}

TEST_F(Trims, TheTrailingTrimEndsTheClipAtItsLastSoundAndKeepsItsStart)
{
    engine->perform(TimelineShortcut::trimTrailingSilence, 1);

    const TrackClip& after = clip("V", 0);
    // A trailing trim shortens the duration and must not touch the start or the source start, so
    // these two are compared exactly.
    EXPECT_EQ(after.startTime, 10);
    EXPECT_EQ(after.sourceStart, 2);
    EXPECT_NEAR(after.endTime(), 15, 1e-9);
    EXPECT_TRUE(recordedStep());
}

TEST_F(Trims, TheTrimKeysActOnTheSelectedClipOnly)
{
    engine->setSelectedClipID(std::nullopt);
    const TrackList tracks = engine->tracks();

    engine->perform(TimelineShortcut::trimLeadingSilence, 1);
    engine->perform(TimelineShortcut::trimTrailingSilence, 1);
    engine->trimLeadingSilence(QUuid::createUuid());

    EXPECT_EQ(engine->tracks(), tracks);
    EXPECT_TRUE(player->calls.empty());

    // With the clip selected again the same key works, which shows that the missing selection was
    // what held it back above.
    engine->setSelectedClipID(clip("V", 0).id);
    engine->perform(TimelineShortcut::trimLeadingSilence, 1);
    EXPECT_NEAR(clip("V", 0).startTime, 11.2, 1e-9);
}

TEST_F(Trims, ATrimLeavesAtLeastFiftyMilliseconds)
{
    // Leading: the clip plays source 0-2 s, sound starts at 1.98 s. Trailing: the clip plays
    // source 1-3 s, sound ends at 1.02 s.
    givenTracks({trackOf("Lead", {clipOf("Lead", 4, 2, soundModel(5, {{1.98, 3.0}}), 0)}),
                 trackOf("Tail", {clipOf("Tail", 4, 2, soundModel(5, {{0.0, 1.02}}), 1)})});

    // Cutting right up to the sound would leave 2 - 1.98 = 0.02 s. The start stops at 5.95 s
    // instead, keeping 0.05 s and the end at 6 s.
    engine->trimLeadingSilence(clip("Lead", 0).id);
    // The sound ends 1.02 - 1 = 0.02 s into the clip, so here the end stops at 4.05 s, with the
    // start still at 4 s.
    engine->trimTrailingSilence(clip("Tail", 0).id);

    EXPECT_NEAR(clip("Lead", 0).duration, 0.05, 1e-9);
    EXPECT_NEAR(clip("Lead", 0).endTime(), 6, 1e-9);
    EXPECT_NEAR(clip("Tail", 0).duration, 0.05, 1e-9);
    EXPECT_EQ(clip("Tail", 0).startTime, 4);
}

// Without peaks there is nothing to measure, and a silent clip has no sound to trim to, so it is
// kept whole and not cut down to the minimum. With sound at both edges there is nothing to remove.
// In all three cases the undo history stays empty too.
TEST_F(Trims, WithoutPeaksSoundOrSilenceTheClipStaysAndNothingIsRecorded)
{
    struct Case {
        const char* what;
        TrackModel model;
    };
    const std::vector<Case> cases = {
        {"no decoded peaks", barrenModel(10)},
        {"silent throughout", soundModel(10, {})},
        {"sound throughout", levelModel(10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        givenTracks({trackOf("X", {clipOf("X", 1, 6, c.model, 2)})});
        const TrackList tracks = engine->tracks();

        engine->trimLeadingSilence(clip("X", 0).id);
        engine->trimTrailingSilence(clip("X", 0).id);

        EXPECT_EQ(engine->tracks(), tracks);
        EXPECT_FALSE(recordedStep());
    }
}

TEST_F(Trims, AMutedTrackStaysMutedAfterASplitOrATrim)
{
    struct Case {
        const char* what;
        std::function<void()> edit;
    };
    // The clip is looked up when the edit runs, not when the table is built, because the document
    // is replaced before each case and an id taken here could be out of date.
    const std::vector<Case> cases = {
        {"split", [this] { engine->splitClip(clip("V", 0).id, 13); }},
        {"leading trim", [this] { engine->trimLeadingSilence(clip("V", 0).id); }},
        {"trailing trim", [this] { engine->trimTrailingSilence(clip("V", 0).id); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each edit alters the document, so every case starts from a fresh one, and the mute is
        // applied after the rebuild.
        givenTrimDocument();
        givenMix(ids({"V"}), {});

        c.edit();

        // The gains follow the new track list, so the player ends up with the mix that belongs to
        // those tracks: 0 for the muted V and 1 for W.
        ASSERT_EQ(player->calls, (std::vector<std::string>{"setTracks 2", "setGains"}));
        EXPECT_EQ(gainOf("V"), 0.0F);
        EXPECT_EQ(gainOf("W"), 1.0F);
    }
}

} // namespace
} // namespace ve::test

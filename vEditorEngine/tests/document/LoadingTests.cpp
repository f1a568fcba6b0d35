// Loading placements and single files into the document: track order whatever order the decodes
// finish in, one decode per file, the clips built from placements and files, overlaps, failures,
// cancellation, and a single file split or trimmed.

#include "LoadingTestSupport.h"

#include <stop_token>

namespace ve::test {
namespace {

using Loading = LoadingTest;

// The held list closes up as decodes are released. Once C has gone from index 2 and A from index
// 0, B is at index 0, so the second release(0) reaches B and not A again.
TEST_F(Loading, TracksFollowThePlacementsWhateverOrderTheirDecodesFinishIn)
{
    for (const char* name : {"A", "B", "C"}) {
        loader->models[std::string("/a/") + name + ".wav"] = levelModel(10);
    }
    auto task = engine->loadAudioFiles(
        {placementOf("A", "/a/A.wav"), placementOf("B", "/a/B.wav"), placementOf("C", "/a/C.wav")});
    settle();
    // All three decodes are under way together, so the releases below alone decide the order in
    // which they finish.
    ASSERT_EQ(decodes->heldCount(), 3U);

    decodes->release(2); // C
    passFlushWindow();
    EXPECT_TRUE(engine->tracks().empty()) << "C waits for A and B";

    decodes->release(0); // A
    passFlushWindow();
    // A has nothing before it and is published at once. C has been decoded longer but still waits,
    // because B, which stands before it, is not ready.
    EXPECT_EQ(names(), (std::vector<std::string>{"A"}));

    decodes->release(0); // B
    finish(task);
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"}));
    // The index stored in a track has to equal its position in the list, even though the tracks
    // arrived in separate publications.
    for (std::size_t i = 0; i < engine->tracks().size(); ++i) {
        EXPECT_EQ(engine->tracks()[i].index, static_cast<std::int64_t>(i));
    }
    // The player is handed the same tracks in the same order as the document.
    EXPECT_EQ(namesOf(player->tracks), names());
}

// Decodes are shared by normalised path, not by the URL as written: "/a/./sub/../A.wav" and
// "/a/A.wav" name one file, so three clips lead to two decodes.
TEST_F(Loading, EachFileIsDecodedOnceWhateverNumberOfClipsPlayIt)
{
    // The level of 0.25 sets A's model apart from B's, so the comparisons below show that both of
    // A's clips received the shared result.
    loader->models["/a/A.wav"] = levelModel(10, 0.25F);
    loader->models["/a/B.wav"] = levelModel(4);

    load({placementOf("One", "/a/A.wav"), placementOf("Two", {clipAt("/a/B.wav", 0), clipAt("/a/./sub/../A.wav", 5)})});

    std::vector<std::string> calls = loader->calls();
    // The order in which the decodes reach the loader is not under test, so the paths are sorted
    // before they are compared.
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls, (std::vector<std::string>{"/a/A.wav", "/a/B.wav"}));
    EXPECT_EQ(loader->lastBinSize(), 256);
    ASSERT_EQ(names(), (std::vector<std::string>{"One", "Two"}));
    const Track& two = named("Two");
    ASSERT_EQ(two.clips.size(), 2U);
    EXPECT_EQ(named("One").clips.at(0).model, levelModel(10, 0.25F));
    EXPECT_EQ(two.clips[1].model, levelModel(10, 0.25F));
    EXPECT_EQ(two.clips[1].sourceURL.native(), "/a/./sub/../A.wav") << "the clip keeps the URL it was given";
}

// Without a given duration a clip plays from its source start to the end of the file, and never
// less than zero: in a 10 s file a start at 2 s leaves 8 s, and a start at 12 s leaves 0 s. A
// given duration is taken as it is. A clip of zero length still stays in its track.
TEST_F(Loading, ClipsTakeTheirFieldsFromThePlacementAndTheFile)
{
    loader->models["/a/Bass.wav"] = levelModel(10);
    struct Row {
        const char* what;
        ClipPlacement clip;
        std::string name;
        double duration;
    };
    const std::vector<Row> rows = {
        {"no name: the file's", clipAt("/a/Bass.wav", 1), "Bass", 10},
        {"a name", clipAt("/a/Bass.wav", 1, std::nullopt, 0, "Groove"), "Groove", 10},
        {"from 2 s to the end", clipAt("/a/Bass.wav", 0, std::nullopt, 2), "Bass", 8},
        {"from beyond the end", clipAt("/a/Bass.wav", 0, std::nullopt, 12), "Bass", 0},
        {"a given duration", clipAt("/a/Bass.wav", 3, 2.5, 1), "Bass", 2.5},
    };
    const TrackCategory drums{"Drums", 0xff0000};
    std::vector<TrackPlacement> placements;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Each row gets a track of its own. In one shared track the clips starting at 0, 1 and 3 s
        // would overlap and cut each other, and the durations would no longer show the placement
        // rule alone.
        placements.push_back(placementOf("T" + std::to_string(i), {rows[i].clip}, drums));
    }

    load(placements);

    ASSERT_EQ(engine->tracks().size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Track& track = engine->tracks()[i];
        ASSERT_EQ(track.clips.size(), 1U) << rows[i].what;
        const TrackClip& clip = track.clips[0];
        EXPECT_EQ(clip.id, rows[i].clip.id) << rows[i].what;
        EXPECT_EQ(clip.name, rows[i].name) << rows[i].what;
        EXPECT_EQ(clip.duration, rows[i].duration) << rows[i].what;
        EXPECT_EQ(clip.startTime, rows[i].clip.startTime) << rows[i].what;
        EXPECT_EQ(clip.sourceStart, rows[i].clip.sourceStart) << rows[i].what;
        EXPECT_EQ(track.sourceName, track.name);
        EXPECT_EQ(track.category, drums);
    }
}

// A clip that runs into the next one ends at the next start or at the end of its file, whichever
// comes first. With a source start at 7 s of a 10 s file only 3 s are left, so a clip at 2 s
// asking for 20 s gets 3 s, although the next clip starts 4 s after it. Of clips with the same
// start only the last in the list stays. In the chain b gives way to c, so a ends at 2 s and c,
// cut by d at 5 s, lasts 3 s.
TEST_F(Loading, OverlappingClipsEndWhereTheNextBegins)
{
    const TrackModel tenSeconds = levelModel(10);
    struct Row {
        const char* what;
        std::vector<TrackClip> sorted;
        std::vector<std::size_t> kept; // positions in `sorted`
        std::vector<double> durations; // of the kept clips
    };
    const std::vector<Row> rows = {
        {"cut at the next start", {clipOf("a", 0, 10, tenSeconds), clipOf("b", 4, 10, tenSeconds)}, {0, 1}, {4, 10}},
        {"apart", {clipOf("a", 0, 3, tenSeconds), clipOf("b", 5, 2, tenSeconds)}, {0, 1}, {3, 2}},
        {"the last of one start survives",
         {clipOf("a", 0, 10, tenSeconds), clipOf("b", 0, 5, tenSeconds), clipOf("c", 0, 7, tenSeconds)},
         {2},
         {7}},
        {"the file ends before the next start",
         {clipOf("a", 0, 20, levelModel(3)), clipOf("b", 5, 1, tenSeconds)},
         {0, 1},
         {3, 1}},
        {"the file from a source start",
         {clipOf("a", 2, 20, tenSeconds, 7), clipOf("b", 6, 1, tenSeconds)},
         {0, 1},
         {3, 1}},
        {"a chain",
         {clipOf("a", 0, 9, tenSeconds), clipOf("b", 2, 9, tenSeconds), clipOf("c", 2, 9, tenSeconds),
          clipOf("d", 5, 1, tenSeconds)},
         {0, 2, 3},
         {2, 3, 1}},
    };
    for (const Row& row : rows) {
        // The function expects its input ordered by start time, which is why each row lists its
        // clips that way. The sorting itself is covered by the next test, through a load.
        const std::vector<TrackClip> resolved = MultiTrackEngine::resolveClipOverlaps(row.sorted);
        ASSERT_EQ(resolved.size(), row.kept.size()) << row.what;
        for (std::size_t i = 0; i < resolved.size(); ++i) {
            // Dropped clips shift the positions in the result, so `kept` leads from a result back
            // to the input clip it came from.
            const TrackClip& original = row.sorted[row.kept[i]];
            EXPECT_EQ(resolved[i].id, original.id) << row.what;
            EXPECT_EQ(resolved[i].startTime, original.startTime) << row.what;
            EXPECT_EQ(resolved[i].duration, row.durations[i]) << row.what;
        }
    }
}

// The clips are given out of order on purpose. Sorting must keep the given order of equal starts,
// since the later of the two placements at 8 s is the one that survives. The early clip is then
// cut from 10 s to 4 s by the late one, and the late one to 4 s by the survivor at 8 s.
TEST_F(Loading, ATrackSortsItsClipsByStartAndResolvesTheirOverlaps)
{
    loader->models["/a/A.wav"] = levelModel(10);
    const ClipPlacement late = clipAt("/a/A.wav", 4);
    const ClipPlacement early = clipAt("/a/A.wav", 0);
    const ClipPlacement sameStartFirst = clipAt("/a/A.wav", 8, 1.0);
    const ClipPlacement sameStartLast = clipAt("/a/A.wav", 8, 1.5);

    load({placementOf("T", {late, sameStartFirst, early, sameStartLast})});

    const Track& track = named("T");
    ASSERT_EQ(track.clips.size(), 3U);
    EXPECT_EQ(track.clips[0].id, early.id);
    EXPECT_EQ(track.clips[0].duration, 4);
    EXPECT_EQ(track.clips[1].id, late.id);
    EXPECT_EQ(track.clips[1].duration, 4);
    EXPECT_EQ(track.clips[2].id, sameStartLast.id);
    EXPECT_EQ(track.clips[2].duration, 1.5);
}

// A placement becomes a track only if at least one of its clips could be loaded. "Lost" loses both
// clips and "Empty" never had one, so neither appears, while "Half" goes on with the clip that did
// load.
TEST_F(Loading, FailedFilesLeaveTheirClipsOutAndTheOtherPlacementsLoad)
{
    loader->models["/a/A.wav"] = levelModel(10);
    // Broken.wav is given its own error. Missing.wav has neither a model nor a failure here, and
    // the loader reports it as couldNotOpen with status 2.
    loader->failures.emplace("/a/Broken.wav", AudioFileLoadingError(AudioFileLoadingError::Case::readFailed, -39));

    load({placementOf("Lost", {clipAt("/a/Missing.wav"), clipAt("/a/Broken.wav", 3)}), placementOf("Kept", "/a/A.wav"),
          placementOf("Empty", std::vector<ClipPlacement>{}),
          placementOf("Half", {clipAt("/a/A.wav"), clipAt("/a/Missing.wav", 12)})});

    EXPECT_EQ(names(), (std::vector<std::string>{"Kept", "Half"}));
    EXPECT_EQ(named("Half").clips.size(), 1U);
    const std::string recorded = describe(engine->loadError());
    // The error kept is that of the failure that came last, and this test does not fix the order
    // of the two, so either one is accepted.
    EXPECT_TRUE(recorded == "couldNotOpen (status 2)" || recorded == "readFailed (status -39)") << recorded;
    // Failures must not leave the load's undo group open, or later edits would be gathered into
    // it.
    EXPECT_EQ(engine->undoGroupDepth(), 0);
}

// "Last" means last to fail, not last in the list. Two.wav's place is taken by Broken.wav, which
// fails first and is recorded; the failure of Missing.wav, the first placement, then replaces it.
TEST_F(Loading, AFailureIsRecordedAndTheLastOneWins)
{
    loader->failures.emplace("/a/Broken.wav", AudioFileLoadingError(AudioFileLoadingError::Case::readFailed, -39));
    auto task = engine->loadAudioFiles({placementOf("One", "/a/Missing.wav"), placementOf("Two", "/a/Broken.wav")});
    settle();
    // Index 1 is Broken.wav, the second decode held. Missing.wav stays at index 0 for the release
    // further down.
    decodes->release(1);
    settle();
    EXPECT_EQ(describe(engine->loadError()), "readFailed (status -39)");
    decodes->release(0);
    finish(task);

    EXPECT_EQ(describe(engine->loadError()), "couldNotOpen (status 2)");
    EXPECT_TRUE(engine->tracks().empty());
    // A load that yields no track publishes no list at all, not even an empty one, and leaves no
    // undo step.
    EXPECT_TRUE(published.empty());
    EXPECT_FALSE(engine->canUndo());
    EXPECT_EQ(engine->undoGroupDepth(), 0);
}

// With nothing to decode the coroutine runs to its end inside the call, so the task is ready
// before any event is processed.
TEST_F(Loading, AnEmptyListReturnsAtOnceWithoutAGroupOrAChange)
{
    auto task = engine->loadAudioFiles({});

    EXPECT_TRUE(task.isReady());
    EXPECT_EQ(engine->undoGroupDepth(), 0);
    // Deferred work gets its chance to run here, so that a late publication or undo step would be
    // noticed by the checks below.
    settle();
    EXPECT_TRUE(published.empty());
    EXPECT_TRUE(player->calls.empty());
    EXPECT_FALSE(engine->canUndo());
}

// A single placement takes the same step name as a list, "Add Tracks", while addTrack names its
// step "Add Track".
TEST_F(Loading, LoadTrackLoadsOnePlacement)
{
    loader->models["/a/A.wav"] = levelModel(10);
    auto task = engine->loadTrack(placementOf("Solo", {clipAt("/a/A.wav", 2)}));
    finish(task);

    EXPECT_EQ(names(), (std::vector<std::string>{"Solo"}));
    EXPECT_EQ(engine->undoActionName(), "Add Tracks");
}

// Stopping does not throw away decodes already under way: A and B finish and are published. C and
// D, still waiting for a permit, end as cancelled without reaching the decoder.
TEST_F(Loading, ACancelledLoadKeepsWhatDecodedAndRecordsTheRestAsCancelled)
{
    // Two permits for four files make sure that some files are still waiting when the stop is
    // requested.
    remake(2);
    for (const char* name : {"A", "B", "C", "D"}) {
        loader->models[std::string("/a/") + name + ".wav"] = levelModel(10);
    }
    std::stop_source stop;
    auto task = engine->loadAudioFiles({placementOf("A", "/a/A.wav"), placementOf("B", "/a/B.wav"),
                                        placementOf("C", "/a/C.wav"), placementOf("D", "/a/D.wav")},
                                       stop.get_token());
    settle();
    ASSERT_EQ(decodes->heldCount(), 2U);

    stop.request_stop();
    finish(task);

    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(describe(engine->loadError()), "cancelled");
    EXPECT_EQ(decodes->started, 2) << "the files not yet started decode nothing";
    // Both permits are back, so the cancelled waiters neither kept one nor gave back one they did
    // not hold. A lost permit would narrow every later load.
    EXPECT_EQ(engine->decodeGate().availablePermits(), 2);
    EXPECT_EQ(engine->undoActionName(), "Add Tracks");
}

TEST_F(Loading, AnAddedFileIsOneTrackWithOneClipOfTheWholeFile)
{
    loader->models["/a/Kick.wav"] = levelModel(10);
    const TrackCategory drums{"Drums", 0x00ff00};
    // The two flags at the end are split and trim, in that order. With both off the clip covers
    // the whole file.
    auto task = engine->addTrack(sk::FileURL("/a/x/../Kick.wav"), "Kick", 2.5, drums, false, false);
    finish(task);

    EXPECT_EQ(loader->calls(), (std::vector<std::string>{"/a/Kick.wav"}));
    ASSERT_EQ(names(), (std::vector<std::string>{"Kick"}));
    const Track& track = named("Kick");
    EXPECT_EQ(track.sourceName, "Kick");
    EXPECT_EQ(track.category, drums);
    ASSERT_EQ(track.clips.size(), 1U);
    const TrackClip& clip = track.clips[0];
    EXPECT_EQ(clip.name, "Kick");
    EXPECT_EQ(clip.startTime, 2.5);
    EXPECT_EQ(clip.sourceStart, 0);
    EXPECT_EQ(clip.duration, 10);
    // The decoder was asked for the normalised path, yet the clip stores the URL exactly as the
    // caller wrote it.
    EXPECT_EQ(clip.sourceURL.native(), "/a/x/../Kick.wav");
    EXPECT_EQ(clip.model, levelModel(10));
    EXPECT_EQ(engine->undoActionName(), "Add Track");
}

// The file is added at 10 s, so its sound lies at 11 to 13 s and 14 to 16 s. Trimming removes only
// the silence at the ends, giving one clip from 11 s lasting 5 s with the inner silence kept.
// Splitting gives one clip for each sounding part, and trimming as well changes nothing more.
TEST_F(Loading, AnAddedFileIsSplitIntoItsSoundingPartsOrTrimmed)
{
    // 1 s silent, 2 s sound, 1 s silent, 2 s sound.
    std::vector<float> peaks(100, 0.0F);
    // A bin of this model lasts 10 ms, so 200 bins make 2 s.
    peaks.insert(peaks.end(), 200, 0.5F);
    peaks.insert(peaks.end(), 100, 0.0F);
    peaks.insert(peaks.end(), 200, 0.5F);
    loader->models["/a/Gtr.wav"] = peakModel(peaks);
    struct Row {
        bool split;
        bool trim;
        std::vector<std::pair<double, double>> clips; // start, duration
    };
    for (const Row& row : {Row{false, false, {{10, 6}}}, Row{false, true, {{11, 5}}},
                           Row{true, false, {{11, 2}, {14, 2}}}, Row{true, true, {{11, 2}, {14, 2}}}}) {
        // Every row starts from an empty document, otherwise the tracks of earlier rows would
        // still be there and the count below would fail.
        engine->reset();
        auto task = engine->addTrack(sk::FileURL("/a/Gtr.wav"), "Gtr", 10, {}, row.split, row.trim);
        finish(task);
        ASSERT_EQ(engine->tracks().size(), 1U);
        const Track& track = engine->tracks()[0];
        ASSERT_EQ(track.clips.size(), row.clips.size()) << "split " << row.split << " trim " << row.trim;
        for (std::size_t i = 0; i < row.clips.size(); ++i) {
            // The detected edges may be off by up to two bins, that is 0.02 s.
            EXPECT_NEAR(track.clips[i].startTime, row.clips[i].first, 0.02) << "split " << row.split;
            EXPECT_NEAR(track.clips[i].duration, row.clips[i].second, 0.02) << "split " << row.split;
        }
    }
}

// Splitting finds no sounding part, so there is nothing to make a clip from. The track is added
// all the same and counts as an undo step, unlike a placement without clips in loadAudioFiles,
// which adds no track.
TEST_F(Loading, SplittingASilentFileAddsATrackWithoutClips)
{
    loader->models["/a/Silence.wav"] = peakModel(std::vector<float>(1000, 0.0F));
    auto task = engine->addTrack(sk::FileURL("/a/Silence.wav"), "Room", 0, {}, true, false);
    finish(task);

    ASSERT_EQ(names(), (std::vector<std::string>{"Room"}));
    EXPECT_TRUE(named("Room").clips.empty());
    EXPECT_EQ(engine->undoActionName(), "Add Track");
}

// The error path has to undo everything the addition set up: the undo group is closed, its name is
// gone and the decode permit is returned. The check on the player also relies on givenTracks
// leaving the call log empty.
TEST_F(Loading, AFailingAdditionRecordsItsErrorAndChangesNothing)
{
    givenTracks(namedTracks({"Existing"}));
    auto task = engine->addTrack(sk::FileURL("/a/Missing.wav"), "Missing", 0, {}, false, false);
    finish(task);

    EXPECT_EQ(names(), (std::vector<std::string>{"Existing"}));
    EXPECT_EQ(describe(engine->loadError()), "couldNotOpen (status 2)");
    EXPECT_EQ(engine->undoGroupDepth(), 0);
    EXPECT_FALSE(engine->undoGroupActionName());
    EXPECT_FALSE(engine->canUndo());
    EXPECT_TRUE(player->calls.empty());
    // Three is the full number of permits of the default engine, so nothing is still held.
    EXPECT_EQ(engine->decodeGate().availablePermits(), 3);
}

} // namespace
} // namespace ve::test

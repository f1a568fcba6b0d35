// How decoded tracks reach the document: the flush's waiting windows and batches, what the player
// is told, the undo step of each load, and the decode gate shared by concurrent loads.

#include "LoadingTestSupport.h"

namespace ve::test {
namespace {

using LoadingFlush = LoadingTest;
using LoadingUndo = LoadingTest;

// The clock is stepped to just before the 10 ms wait ends and then onto it, so a shorter or a
// longer window fails. At 9 ms the task must still be unready: a caller that awaits an addition
// may count on finding its track in the document.
TEST_F(LoadingFlush, ATrackIsPublishedTenMillisecondsAfterItIsQueued)
{
    loader->models["/a/A.wav"] = levelModel(10);
    auto task = engine->addTrack(sk::FileURL("/a/A.wav"), "A", 0, {}, false, false);
    settle();
    decodes->release(0);
    // The flush has to be asleep before the clock moves. A sleep begun after the advance would
    // count its 10 ms from a later instant, and the two checks below would miss the boundary.
    ASSERT_TRUE(time.waitForPendingSleeps(1));

    time.advance(9ms);
    EXPECT_TRUE(published.empty());
    EXPECT_FALSE(task.isReady());
    time.advance(1ms);
    EXPECT_EQ(published, (std::vector<std::vector<std::string>>{{"A"}}));
    settle();
    EXPECT_TRUE(task.isReady()) << "the addition returns once its track is published";
    finish(task);
}

// A batch lands after the tracks already there, which it leaves as they were: a reader that keeps
// what it read of the list may read the batch alone.
TEST_F(LoadingFlush, ABatchTellsItsReadersThatTheTracksBeforeItAreAsTheyWere)
{
    // GIVEN a document with one track, read at its revision
    for (const char* name : {"A", "B"}) {
        loader->models[std::string("/a/") + name + ".wav"] = levelModel(10);
    }
    auto first = engine->addTrack(sk::FileURL("/a/A.wav"), "A", 0, {}, false, false);
    finish(first);
    const std::int64_t read = engine->tracksRevision();

    // WHEN another load's batch lands
    auto second = engine->addTrack(sk::FileURL("/a/B.wav"), "B", 0, {}, false, false);
    finish(second);

    // THEN the reader of the list before it keeps the first track, a reader of the list now all
    // of it, and a reader of an older list none
    ASSERT_EQ(engine->tracks().size(), 2U);
    // The result counts tracks from the front of the list. Here 1 means that a reader holding the
    // list at that revision may keep A and read on from B.
    EXPECT_EQ(engine->tracksUnchangedSince(read), 1U);
    EXPECT_EQ(engine->tracksUnchangedSince(engine->tracksRevision()), 2U);
    EXPECT_EQ(engine->tracksUnchangedSince(read - 1), 0U);

    // AND a list set anew vouches for none of the one before it
    const std::int64_t before = engine->tracksRevision();
    // The very same tracks are set again and the answer is still 0, so the count rests on how the
    // list was changed and not on comparing its contents.
    engine->setTracks(engine->tracks());
    EXPECT_EQ(engine->tracksUnchangedSince(before), 0U);
}

// The waits trace out as follows. B is queued at 0 ms and the flush sleeps until 10. A arrives at
// 5, so the check at 10 waits until 50. C arrives at 30, so the check at 50 waits until 90.
// Nothing arrives after that, and all three go out at 90 ms.
TEST_F(LoadingFlush, AdditionsArrivingWithinTheWindowArePublishedTogetherInQueueOrder)
{
    for (const char* name : {"A", "B", "C"}) {
        loader->models[std::string("/a/") + name + ".wav"] = levelModel(10);
    }
    std::vector<QCoro::Task<void>> tasks;
    for (const char* name : {"A", "B", "C"}) {
        tasks.push_back(engine->addTrack(sk::FileURL(std::string("/a/") + name + ".wav"), name, 0, {}, false, false));
    }
    settle();
    ASSERT_EQ(decodes->heldCount(), 3U);

    // Held decodes are addressed by position, and a released one leaves the list. Index 1 is B; A
    // and then C are each at index 0 when their turn comes.
    decodes->release(1); // B queued: the flush waits 10 ms
    ASSERT_TRUE(time.waitForPendingSleeps(1));
    time.advance(5ms);
    decodes->release(0); // A queued
    settle();
    time.advance(5ms); // more arrived: it waits 40 ms more
    time.advance(20ms);
    decodes->release(0); // C queued
    settle();
    time.advance(20ms); // more again: another 40 ms
    EXPECT_TRUE(published.empty());
    time.advance(39ms);
    EXPECT_TRUE(published.empty());
    time.advance(1ms);

    // The order is that in which decodes finished and queued their tracks, B, A, C, and not that
    // of the addTrack calls.
    EXPECT_EQ(published, (std::vector<std::vector<std::string>>{{"B", "A", "C"}}));
    EXPECT_EQ(player->calls, (std::vector<std::string>{"setTracks 3", "setGains"}));
    for (QCoro::Task<void>& task : tasks) {
        finish(task);
    }
    // The three additions overlap, so they share one undo step, just as they share one call to the
    // player.
    EXPECT_EQ(engine->undoStack().size(), 1U);
}

// Each check that finds new tracks puts the flush off by 40 ms, so a stream without gaps could
// hold it back for good. The 300 ms limit ends that. Checks fall at 10, 50, 90 and so on up to 290
// and 330 ms, and 330 is the first one past the limit.
TEST_F(LoadingFlush, ASteadyStreamIsPublishedAtTheFirstCheckAfterThreeHundredMilliseconds)
{
    loader->models["/a/S.wav"] = levelModel(1);
    decodes->runsAtOnce = true;
    std::vector<std::pair<std::chrono::nanoseconds, std::size_t>> publications; // when, how many tracks
    const sk::MonotonicInstant start = time.monotonicNow();
    QObject::connect(engine.get(), &MultiTrackEngine::tracksChanged, [&](const TrackList& tracks) {
        publications.emplace_back(time.monotonicNow() - start, tracks.size());
    });

    // One new track every 5 ms for 400 ms.
    std::vector<QCoro::Task<void>> tasks;
    // The 81 additions start at 0, 5, … 400 ms, so the stream is still running when the limit is
    // reached. At 330 ms those with k from 0 to 65 are queued, which makes 66.
    for (int k = 0; k <= 80; ++k) {
        tasks.push_back(engine->addTrack(sk::FileURL("/a/S.wav"), "S", 0, {}, false, false));
        settle();
        time.advance(5ms);
    }

    ASSERT_FALSE(publications.empty());
    EXPECT_EQ(publications[0].first, 330ms);
    EXPECT_EQ(publications[0].second, 66U) << "every track queued before the check, at 0 … 325 ms";
    for (QCoro::Task<void>& task : tasks) {
        finish(task);
    }
    // The tracks that came after the forced publication are not lost: later flushes bring the list
    // to all 81.
    EXPECT_EQ(engine->tracks().size(), 81U);
}

TEST_F(LoadingFlush, APublicationHandsThePlayerTheWholeListThenTheGains)
{
    givenTracks(namedTracks({"Old"}));
    loader->models["/a/A.wav"] = levelModel(10, 0.8F);

    load({placementOf("New", "/a/A.wav")});

    // The gains come second because they belong to the list just handed over: two tracks, two
    // gains, with the track that was there before included.
    EXPECT_EQ(player->calls, (std::vector<std::string>{"setTracks 2", "setGains"}));
    EXPECT_EQ(namesOf(player->tracks), (std::vector<std::string>{"Old", "New"}));
    EXPECT_EQ(player->gains.size(), 2U);
    // The peak comes from the decoded model and is stored under the track's id, while index is the
    // zero-based place in the list, 1 for a track that follows one other.
    EXPECT_EQ(engine->lanePeaks().at(id("New")), 0.8F);
    EXPECT_EQ(engine->tracks()[1].index, 1);
}

TEST_F(LoadingFlush, ABatchLoadOnItsOwnPublishesOneTrackPerFlush)
{
    for (const char* name : {"A", "B", "C"}) {
        loader->models[std::string("/a/") + name + ".wav"] = levelModel(10);
    }
    load({placementOf("A", "/a/A.wav"), placementOf("B", "/a/B.wav"), placementOf("C", "/a/C.wav")});

    // Each entry holds the names of the whole document at that publication, so the lists grow by
    // one. Separate additions that fall within one window would share a single entry instead.
    EXPECT_EQ(published, (std::vector<std::vector<std::string>>{{"A"}, {"A", "B"}, {"A", "B", "C"}}));
}

TEST_F(LoadingFlush, TwoLoadsNeverDecodeMoreFilesAtOnceThanThereArePermits)
{
    // Two permits are shared by nine files from two batch loads and one addition. A limit kept for
    // each load on its own would let more than two decodes be held at once.
    remake(2);
    std::vector<TrackPlacement> first;
    std::vector<TrackPlacement> second;
    for (int i = 0; i < 4; ++i) {
        const std::string a = "/a/A" + std::to_string(i) + ".wav";
        const std::string b = "/a/B" + std::to_string(i) + ".wav";
        loader->models[a] = levelModel(1);
        loader->models[b] = levelModel(1);
        first.push_back(placementOf("A" + std::to_string(i), a));
        second.push_back(placementOf("B" + std::to_string(i), b));
    }
    loader->models["/a/C.wav"] = levelModel(1);
    auto one = engine->loadAudioFiles(first);
    auto two = engine->loadAudioFiles(second);
    auto three = engine->addTrack(sk::FileURL("/a/C.wav"), "C", 0, {}, false, false);

    std::size_t most = 0;
    // The cap on turns makes a load that gets stuck fail the checks below instead of looping for
    // ever.
    for (int turn = 0; turn < 100 && !(one.isReady() && two.isReady() && three.isReady()); ++turn) {
        settle();
        most = std::max(most, decodes->heldCount());
        if (decodes->heldCount() > 0) {
            // The last held decode is released first, so files do not finish in the order they
            // started.
            decodes->release(decodes->heldCount() - 1);
        }
        // Each turn also lets a flush run, since a load may be waiting for its track to be
        // published before it goes on.
        passFlushWindow();
    }

    // Exactly 2 is expected, not 2 at most: the limit is kept and the permits are also put to use.
    EXPECT_EQ(most, 2U);
    EXPECT_TRUE(one.isReady() && two.isReady() && three.isReady());
    EXPECT_EQ(engine->tracks().size(), 9U);
    EXPECT_EQ(loader->calls().size(), 9U);
    // Both permits are back once the loads are done. One kept by a finished decode would slow down
    // each later load.
    EXPECT_EQ(engine->decodeGate().availablePermits(), 2);
}

// Needs tempo detection's scheduling.
TEST_F(LoadingFlush, APublicationSchedulesTempoDetection)
{
    engine->setIsAutoTempoDetectionEnabled(true);
    loader->models["/a/A.wav"] = levelModel(10);
    analyses->runsAtOnce = true;

    load({placementOf("A", "/a/A.wav")});
    // Detection does not have to start at the moment of publication, so the clock is moved on
    // before the analysis is looked for.
    time.advance(1s);
    settle();

    ASSERT_EQ(analysed.size(), 1U);
    EXPECT_EQ(analysed[0].tracks.size(), 1U);
}

TEST_F(LoadingUndo, EachLoadIsOneStepThatUndoesToTheDocumentBefore)
{
    loader->models["/a/A.wav"] = levelModel(10);
    loader->models["/a/B.wav"] = levelModel(10);
    // Each row starts its load through a function, so the batch and the single addition go through
    // the same checks and differ in the step's name and the tracks loaded.
    struct Row {
        std::string step;
        std::function<QCoro::Task<void>(MultiTrackEngine&)> start;
        std::vector<std::string> loaded;
    };
    const std::vector<Row> rows = {
        {"Add Tracks",
         [](MultiTrackEngine& e) {
             return e.loadAudioFiles({placementOf("A", "/a/A.wav"), placementOf("B", "/a/B.wav")});
         },
         {"Old", "A", "B"}},
        {"Add Track",
         [](MultiTrackEngine& e) { return e.addTrack(sk::FileURL("/a/A.wav"), "A", 0, {}, false, false); },
         {"Old", "A"}},
    };
    for (const Row& row : rows) {
        engine->reset();
        // The track put in place beforehand is not an undo step itself. That is why the stack
        // holds exactly one step after the load, and why undo stops at "Old".
        givenTracks(namedTracks({"Old"}));
        auto task = row.start(*engine);
        finish(task);

        EXPECT_EQ(names(), row.loaded);
        EXPECT_EQ(engine->undoStack().size(), 1U) << row.step;
        EXPECT_EQ(engine->undoActionName(), row.step);
        // The group a load opens must be closed when it ends. At any other depth than 0, later
        // edits would join the load's step.
        EXPECT_EQ(engine->undoGroupDepth(), 0);
        engine->undo();
        EXPECT_EQ(names(), (std::vector<std::string>{"Old"})) << row.step;
        engine->redo();
        EXPECT_EQ(names(), row.loaded) << row.step;
    }
}

TEST_F(LoadingUndo, OverlappingLoadsAreOneStepNamedByTheFirst)
{
    loader->models["/a/A.wav"] = levelModel(10);
    loader->models["/a/B.wav"] = levelModel(10);
    loader->models["/a/C.wav"] = levelModel(10);
    auto addition = engine->addTrack(sk::FileURL("/a/A.wav"), "A", 0, {}, false, false);
    auto batch = engine->loadAudioFiles({placementOf("B", "/a/B.wav"), placementOf("C", "/a/C.wav")});
    settle();
    // The addition was started first, so its decode is the one at index 0. A is published while
    // both files of the batch are still held.
    decodes->release(0);
    passFlushWindow();
    ASSERT_EQ(names(), (std::vector<std::string>{"A"}));
    EXPECT_FALSE(engine->canUndo()) << "nothing is committed while a load runs";

    finish(batch);
    finish(addition);

    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(engine->undoStack().size(), 1U);
    // The addition opened the group and its name stays, although the batch put two more tracks
    // into the step. One undo then takes out all three.
    EXPECT_EQ(engine->undoActionName(), "Add Track");
    engine->undo();
    EXPECT_TRUE(engine->tracks().empty());
}

} // namespace
} // namespace ve::test

// Loads that outlive their document or their engine: after reset() a running load adds nothing to
// the new document and records nothing, and every gate permit comes back; once the engine is gone
// its loads, decodes and flushes touch nothing and still finish.

#include "LoadingTestSupport.h"

namespace ve::test {
namespace {

class LoadingReset : public LoadingTest {
protected:
    // The document after the reset takes a new load as one step that undoes to empty.
    void expectAFreshLoadLandsAlone()
    {
        loader->models["/a/New.wav"] = levelModel(10);
        load({placementOf("New", "/a/New.wav")});
        EXPECT_EQ(names(), (std::vector<std::string>{"New"}));
        // One step that undoes to an empty document shows that no group, track or step of the
        // earlier load got into this one.
        EXPECT_EQ(engine->undoStack().size(), 1U);
        engine->undo();
        EXPECT_TRUE(engine->tracks().empty());
    }
};

TEST_F(LoadingReset, ABatchLoadDecodingDuringAResetAddsNothingAndRecordsNothing)
{
    for (const char* name : {"A", "C", "D"}) {
        loader->models[std::string("/a/") + name + ".wav"] = levelModel(10);
    }
    auto task = engine->loadAudioFiles({placementOf("A", "/a/A.wav"), placementOf("B", "/a/Missing.wav"),
                                        placementOf("C", "/a/C.wav"), placementOf("D", "/a/D.wav")});
    settle();
    // Three permits let A, the missing file and C start, while D waits for one of them. The load
    // is thus caught with a track published, decodes running and a failure still to come.
    ASSERT_EQ(decodes->heldCount(), 3U);
    decodes->release(0); // A is published before the reset
    passFlushWindow();
    ASSERT_EQ(names(), (std::vector<std::string>{"A"}));
    ASSERT_EQ(decodes->heldCount(), 3U) << "D started in A's place";

    engine->reset();
    // Cleared after the reset, so that whatever is recorded from here on can come from the stale
    // load alone.
    published.clear();
    finish(task);

    EXPECT_TRUE(engine->tracks().empty());
    EXPECT_TRUE(published.empty());
    EXPECT_FALSE(engine->loadError()) << "the missing file's failure belongs to the old document";
    // All four decodes had begun before the reset, D with the permit that A gave back, so the
    // count must stay at 4.
    EXPECT_EQ(decodes->started, 4) << "no decode starts after the reset";
    // Decodes that end after the reset still return their permits, since the gate goes on serving
    // the next document.
    EXPECT_EQ(engine->decodeGate().availablePermits(), 3);
    EXPECT_EQ(engine->undoGroupDepth(), 0);
    EXPECT_FALSE(engine->canUndo());
    expectAFreshLoadLandsAlone();
}

TEST_F(LoadingReset, AResetStopsAStaleLoadFromStartingItsRemainingFiles)
{
    // With a single permit, B cannot begin while A is held, so the reset falls between the two
    // files of one load.
    remake(1);
    loader->models["/a/A.wav"] = levelModel(10);
    loader->models["/a/B.wav"] = levelModel(10);
    auto task = engine->loadAudioFiles({placementOf("A", "/a/A.wav"), placementOf("B", "/a/B.wav")});
    settle();
    ASSERT_EQ(decodes->heldCount(), 1U);

    engine->reset();
    finish(task);

    // The loader is asked for A alone: the load looks at whether its document is still current
    // before it opens another file.
    EXPECT_EQ(loader->calls(), (std::vector<std::string>{"/a/A.wav"}));
    EXPECT_TRUE(engine->tracks().empty());
    EXPECT_EQ(engine->decodeGate().availablePermits(), 1);
}

TEST_F(LoadingReset, AStaleDecodeThatGetsItsPermitPassesItOnWithoutDecoding)
{
    remake(1);
    loader->models["/a/A.wav"] = levelModel(10);
    auto first = engine->addTrack(sk::FileURL("/a/A.wav"), "A", 0, {}, false, false);
    auto second = engine->addTrack(sk::FileURL("/a/Missing.wav"), "B", 0, {}, false, false);
    settle();
    ASSERT_EQ(decodes->heldCount(), 1U);
    // The second addition has no permit yet. It gets one after the reset, when the first decode
    // ends, and has to hand it back without opening its file.
    ASSERT_EQ(engine->decodeGate().waiterCount(), 1);

    engine->reset();
    finish(first);
    finish(second);

    EXPECT_EQ(loader->calls(), (std::vector<std::string>{"/a/A.wav"}));
    EXPECT_EQ(decodes->started, 1);
    EXPECT_TRUE(engine->tracks().empty());
    // The waiting file does not exist, so decoding it would have left an error in the new
    // document.
    EXPECT_FALSE(engine->loadError());
    EXPECT_EQ(engine->decodeGate().availablePermits(), 1);
    EXPECT_EQ(engine->undoGroupDepth(), 0);
    expectAFreshLoadLandsAlone();
}

TEST_F(LoadingReset, AnAdditionDecodingDuringAResetAddsNothingAndRecordsNothing)
{
    loader->models["/a/A.wav"] = levelModel(10);
    // A decode can end in a track or in an error, and after a reset both must be dropped. The
    // second path takes the failing way.
    for (const char* path : {"/a/A.wav", "/a/Missing.wav"}) {
        engine->setLoadError(nullptr);
        // Decodes must be held on each pass, so that the reset comes while the file is still being
        // decoded.
        decodes->runsAtOnce = false;
        auto task = engine->addTrack(sk::FileURL(path), "A", 0, {}, false, false);
        settle();
        ASSERT_EQ(decodes->heldCount(), 1U);

        engine->reset();
        published.clear();
        finish(task);

        EXPECT_TRUE(published.empty()) << path;
        EXPECT_FALSE(engine->loadError()) << path;
        EXPECT_EQ(engine->undoGroupDepth(), 0) << path;
        EXPECT_FALSE(engine->canUndo()) << path;
        EXPECT_EQ(engine->decodeGate().availablePermits(), 3) << path;
    }
    expectAFreshLoadLandsAlone();
}

TEST_F(LoadingReset, TheNextDocumentsEditsAreTheirOwnStepsWhileAStaleLoadStillDecodes)
{
    struct Case {
        const char* name;
        bool batch; // loadAudioFiles, else addTrack
    };
    for (const Case c : {Case{"batch", true}, Case{"addition", false}}) {
        SCOPED_TRACE(c.name);
        // Each case gets a new engine with three permits, enough for the stale and the new decode
        // to be held side by side further down.
        remake(3);
        decodes->runsAtOnce = false;
        loader->models["/a/Old.wav"] = levelModel(10);
        loader->models["/a/New.wav"] = levelModel(10);
        // GIVEN a load of the old document still decoding after a reset
        auto stale = c.batch ? engine->loadAudioFiles({placementOf("Old", "/a/Old.wav")})
                             : engine->addTrack(sk::FileURL("/a/Old.wav"), "Old", 0, {}, false, false);
        settle();
        ASSERT_EQ(decodes->heldCount(), 1U);
        engine->reset();

        // WHEN a marker is added to the new document
        engine->addMarker(3);
        settle();

        // THEN it is an undo step of its own, named for it, and undoes at once
        EXPECT_EQ(engine->undoGroupDepth(), 0);
        ASSERT_TRUE(engine->canUndo());
        EXPECT_EQ(engine->undoActionName(), OptionalText("Marker"));
        engine->undo();
        EXPECT_TRUE(engine->markers().empty());

        // AND a new load started before the stale one ends keeps its own group open until it is done
        auto fresh = engine->loadAudioFiles({placementOf("New", "/a/New.wav")});
        settle();
        ASSERT_EQ(decodes->heldCount(), 2U);
        // Index 0 is the stale decode, which started first. Its load ends here while the new one
        // is still decoding.
        decodes->release(0);
        settle();
        // The depth must stay at 1: a stale load may not close a group it did not open, or the new
        // load's track would land outside its own step.
        EXPECT_EQ(engine->undoGroupDepth(), 1) << "the stale load's end closed the new load's group";
        finish(fresh);
        finish(stale);
        EXPECT_EQ(names(), (std::vector<std::string>{"New"}));
        EXPECT_EQ(engine->undoGroupDepth(), 0);
        EXPECT_EQ(engine->undoActionName(), OptionalText("Add Tracks"));
        engine->undo();
        EXPECT_TRUE(engine->tracks().empty());
    }
}

TEST_F(LoadingReset, AFlushPublishesOnlyTheTracksQueuedForTheCurrentDocument)
{
    loader->models["/a/Old.wav"] = levelModel(10);
    loader->models["/a/New.wav"] = levelModel(10);
    auto old = engine->addTrack(sk::FileURL("/a/Old.wav"), "Old", 0, {}, false, false);
    settle();
    decodes->release(0);
    // The flush was started for the old document and is asleep across the reset, with its track
    // already queued.
    ASSERT_TRUE(time.waitForPendingSleeps(1)); // queued; the flush waits

    engine->reset();
    player->calls.clear();
    auto fresh = engine->addTrack(sk::FileURL("/a/New.wav"), "New", 0, {}, false, false);
    settle();
    decodes->release(0); // joins the same flush
    settle();
    // 100 ms is enough for the first 10 ms wait and for the 40 ms more that New's arrival adds.
    time.advance(100ms);

    EXPECT_EQ(names(), (std::vector<std::string>{"New"}));
    // The player is told once and of one track, so the old track is gone from the queue before the
    // list is handed over.
    EXPECT_EQ(player->calls, (std::vector<std::string>{"setTracks 1", "setGains"}));
    finish(old);
    finish(fresh);
    // The old addition also runs to its end, but the step on the stack is the new one's, and
    // undoing it empties the document.
    EXPECT_EQ(engine->undoStack().size(), 1U);
    engine->undo();
    EXPECT_TRUE(engine->tracks().empty());
}

TEST_F(LoadingReset, AResetDuringAPendingFlushPublishesNothing)
{
    loader->models["/a/A.wav"] = levelModel(10);
    auto task = engine->loadAudioFiles({placementOf("A", "/a/A.wav")});
    settle();
    decodes->release(0);
    ASSERT_TRUE(time.waitForPendingSleeps(1));

    engine->reset();
    // The player's record is cleared after the reset too, so a call made by the reset itself is
    // not taken for one made by the flush.
    player->calls.clear();
    published.clear();
    finish(task);

    EXPECT_TRUE(engine->tracks().empty());
    EXPECT_TRUE(published.empty());
    // With nothing left to publish, the flush makes no call at all, not even one with an empty
    // list.
    EXPECT_TRUE(player->calls.empty());
    EXPECT_EQ(engine->undoGroupDepth(), 0);
    EXPECT_FALSE(engine->canUndo());
}

// A failure reported before the reset stays readable after it, unlike one that arrives afterwards
// from a stale load, which is not reported.
TEST_F(LoadingReset, ResetKeepsAnEarlierLoadError)
{
    auto task = engine->addTrack(sk::FileURL("/a/Missing.wav"), "A", 0, {}, false, false);
    finish(task);
    ASSERT_TRUE(engine->loadError());

    engine->reset();

    EXPECT_EQ(describe(engine->loadError()), "couldNotOpen (status 2)");
}

TEST_F(LoadingReset, LoadsOfAnEngineDestroyedMidDecodeFinishWithoutTouchingIt)
{
    remake(1);
    loader->models["/a/A.wav"] = levelModel(10);
    loader->models["/a/B.wav"] = levelModel(10);
    loader->models["/a/C.wav"] = levelModel(10);
    auto batch = engine->loadAudioFiles({placementOf("A", "/a/A.wav"), placementOf("B", "/a/B.wav")});
    auto addition = engine->addTrack(sk::FileURL("/a/C.wav"), "C", 0, {}, false, false);
    settle();
    ASSERT_EQ(decodes->heldCount(), 1U);

    // This resets the smart pointer and so destroys the engine, unlike engine->reset(), which
    // empties the document. Nothing below may use the engine.
    engine.reset();
    decodes->releaseAll();
    settle();
    // A second is far longer than the flush windows, so a flush that was still to run would have
    // shown itself in the checks below.
    time.advance(1s);
    settle();

    // The tasks must complete even without their engine, or whoever awaits them would wait for
    // ever.
    EXPECT_TRUE(batch.isReady());
    EXPECT_TRUE(addition.isReady());
    EXPECT_EQ(loader->calls(), (std::vector<std::string>{"/a/A.wav"})) << "decodes waiting at the gate give up";
    EXPECT_TRUE(player->calls.empty());
    EXPECT_TRUE(published.empty());
}

TEST_F(LoadingReset, LoadsOfAnEngineDestroyedMidFlushFinishWithoutTouchingIt)
{
    loader->models["/a/A.wav"] = levelModel(10);
    loader->models["/a/B.wav"] = levelModel(10);
    auto batch = engine->loadAudioFiles({placementOf("A", "/a/A.wav"), placementOf("B", "/a/B.wav")});
    auto addition = engine->addTrack(sk::FileURL("/a/A.wav"), "C", 0, {}, false, false);
    // Set before the release, so that a decode starting later is not held and cannot keep the
    // flush from being reached.
    decodes->runsAtOnce = true;
    decodes->releaseAll();
    // The engine is destroyed while the flush sleeps. When the clock wakes it, it must notice that
    // the engine is gone before it touches the queue, the document or the player.
    ASSERT_TRUE(time.waitForPendingSleeps(1));

    engine.reset();
    time.advance(1s);
    settle();

    EXPECT_TRUE(batch.isReady());
    EXPECT_TRUE(addition.isReady());
    EXPECT_TRUE(player->calls.empty());
    EXPECT_TRUE(published.empty());
}

} // namespace
} // namespace ve::test

// The engine over the real loader, gate and streaming player on the offline output: what the
// document says is what the output renders, through loading, solo, a split, a removal and undo,
// and a reset in the middle of a load leaves nothing of that load behind.

#include "../audio/MixPlayerTestSupport.h"
#include "EngineTestSupport.h"

#include <vEditorEngine/audio/AudioFileLoading.h>
#include <vEditorEngine/audio/StreamingMixPlayer.h>
#include <vEditorEngine/document/MultiTrackEngine.h>

#include <chrono>

namespace ve::test {
namespace {

using namespace std::chrono_literals;

QCoro::Task<void> markWhenDone(QCoro::Task<void> task, bool* done)
{
    co_await task;
    *done = true;
}

class EngineEndToEnd : public MixPlayerTest {
protected:
    EngineEndToEnd()
    {
        // Levels whose sums tell which tracks sound: 0.25 + 0.125 + 0.0625.
        files = {levelFile("Kick.wav", 0.25F, 0.25F), levelFile("Snare.wav", 0.125F, 0.125F),
                 levelFile("Bass.wav", 0.0625F, 0.0625F)};
    }

    ~EngineEndToEnd() override
    {
        engine.reset();
        mixPlayer.reset();
    }

    void makeEngine(std::shared_ptr<BackgroundRunner> decodeRunner)
    {
        mixPlayer = std::make_shared<StreamingMixPlayer>(MixerConfiguration::defaults(), output, queue);
        MultiTrackEngine::Services services;
        services.clock = &time;
        services.sleeper = &time;
        services.decodeRunner = std::move(decodeRunner);
        services.analysisRunner = analyses;
        engine = std::make_unique<MultiTrackEngine>(std::make_shared<ExtAudioFileLoader>(65536, true), mixPlayer, 256,
                                                    3, services);
        engine->setIsAutoTempoDetectionEnabled(false);
    }

    TrackPlacement placement(std::size_t file) const
    {
        const std::string name = files[file].stem().string();
        return TrackPlacement{name, TrackCategory{}, {ClipPlacement{QUuid::createUuid(), files[file], 0, 0, {}, {}}}};
    }

    // Drives the loop, the decode threads and the flush windows until the load has returned.
    void finish(QCoro::Task<void> load)
    {
        bool done = false;
        auto marking = markWhenDone(std::move(load), &done);
        for (int turns = 0; !done && turns < 1000; ++turns) {
            time.runUntilIdle();
            time.advance(10ms);
        }
        ASSERT_TRUE(done);
    }

    // The level the output settles on once the player has taken in the latest change.
    float renderedLevel()
    {
        time.advance(20ms); // the lanes put in place
        pulled(4800);
        time.advance(100ms);
        const auto planes = pulled(480);
        return planes[0].back();
    }

    const Track& named(const std::string& name) const
    {
        for (const Track& t : engine->tracks()) {
            if (t.name == name) {
                return t;
            }
        }
        throw std::out_of_range(name);
    }

    std::vector<std::filesystem::path> files;
    std::shared_ptr<HeldRunner> analyses = std::make_shared<HeldRunner>();
    std::shared_ptr<StreamingMixPlayer> mixPlayer;
    std::unique_ptr<MultiTrackEngine> engine;
};

TEST_F(EngineEndToEnd, TheRenderedMixFollowsTheDocumentThroughEditsAndUndo)
{
    makeEngine(makeThreadedRunner("decode", 3, sk::Actor::Pacing::workInProgress));
    finish(engine->loadAudioFiles({placement(0), placement(1), placement(2)}));
    ASSERT_EQ(engine->tracks().size(), 3U);
    EXPECT_EQ(named("Snare").clips.at(0).duration, 10);
    quenda::test::drainEvents();
    ASSERT_EQ(engine->undoActionName(), "Add Tracks");

    engine->play();
    EXPECT_EQ(renderedLevel(), 0.4375F);

    engine->toggleSolo(named("Snare").id);
    EXPECT_EQ(renderedLevel(), 0.125F);

    const double playhead = engine->currentTime();
    ASSERT_GT(playhead, 0.1);
    engine->selectClip(named("Snare").clips.at(0).id);
    engine->perform(TimelineShortcut::splitAtPlayhead, 1);
    ASSERT_EQ(named("Snare").clips.size(), 2U);
    EXPECT_EQ(renderedLevel(), 0.125F); // the soloed track sounds across its split
    quenda::test::drainEvents();

    engine->removeClip(named("Snare").clips.at(1).id); // the half after the playhead
    EXPECT_EQ(renderedLevel(), 0.0F);                  // soloed, and silent from here on
    quenda::test::drainEvents();

    engine->undo(); // the removal
    EXPECT_EQ(renderedLevel(), 0.125F);
    engine->undo(); // the split
    EXPECT_EQ(named("Snare").clips.size(), 1U);
    EXPECT_EQ(renderedLevel(), 0.125F);
    engine->undo(); // the solo
    EXPECT_TRUE(engine->soloedTrackIDs().empty());
    EXPECT_EQ(renderedLevel(), 0.4375F);
    engine->undo(); // the load
    EXPECT_TRUE(engine->tracks().empty());
    EXPECT_EQ(renderedLevel(), 0.0F);
}

TEST_F(EngineEndToEnd, AResetInTheMiddleOfALoadLeavesNothingOfItListedOrAudible)
{
    auto decodes = std::make_shared<HeldRunner>();
    makeEngine(decodes);
    bool oldDone = false;
    auto oldLoad = markWhenDone(engine->loadAudioFiles({placement(0), placement(1)}), &oldDone);
    quenda::test::drainEvents();
    ASSERT_EQ(decodes->heldCount(), 2U);
    decodes->release(0); // Kick decoded, on its way to the document
    quenda::test::drainEvents();

    engine->reset();
    bool newDone = false;
    auto newLoad = markWhenDone(engine->loadAudioFiles({placement(2)}), &newDone);
    decodes->releaseAll();
    for (int turns = 0; !(oldDone && newDone) && turns < 100; ++turns) {
        decodes->releaseAll();
        time.runUntilIdle();
        time.advance(10ms);
    }
    ASSERT_TRUE(oldDone && newDone);

    ASSERT_EQ(engine->tracks().size(), 1U);
    EXPECT_EQ(engine->tracks().front().name, "Bass");
    EXPECT_EQ(mixPlayer->currentTime(), 0);
    EXPECT_EQ(engine->decodeGate().availablePermits(), 3);
    engine->play();
    EXPECT_EQ(renderedLevel(), 0.0625F);
}

} // namespace
} // namespace ve::test

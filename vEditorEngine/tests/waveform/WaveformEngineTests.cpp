// The single-file waveform engine: what a load publishes, which of overlapping loads wins, and the
// transport mirrored into isPlaying.

#include "tests/document/EngineTestSupport.h"

#include <vEditorEngine/waveform/WaveformEngine.h>

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using ve::WaveformEngine;

// Plays like a file player: play needs a loaded file (and an output that starts), seek keeps
// playing; paths in `unplayable` fail to open.
class FilePlayer final : public ve::AudioPlaying {
public:
    bool isPlaying() const override { return playing; }
    std::int64_t position() const override { return frame; }
    // The transport is reset before the path is checked, so a failed load leaves the player
    // stopped at frame 0, while `loaded` still names the earlier file because the throw comes
    // before it is assigned.
    void load(const sk::FileURL& url) override
    {
        playing = false;
        frame = 0;
        if (unplayable.contains(url.native())) {
            throw std::runtime_error("cannot open");
        }
        loaded = url.native();
    }
    // Gives no error when nothing is loaded or the output is off; `playing` simply stays false, so
    // a caller has to read isPlaying() afterwards to learn whether playback began.
    void play() override { playing = !loaded.empty() && outputStarts; }
    void pause() override { playing = false; }
    void stop() override
    {
        playing = false;
        frame = 0;
    }
    void seek(std::int64_t to) override { frame = std::max<std::int64_t>(to, 0); }
    void setOutputDevice(const std::optional<std::string>&) override {}

    bool playing = false;
    std::int64_t frame = 0;
    std::string loaded;
    bool outputStarts = true;
    std::set<std::string> unplayable;
};

struct EngineRig {
    // The 256 is the bin size that the first test reads back through the loader's lastBinSize().
    EngineRig()
        : loader(std::make_shared<ve::test::TableLoader>()), player(std::make_shared<FilePlayer>()),
          runner(std::make_shared<ve::test::HeldRunner>()), engine(loader, player, 256, runner)
    {
        // The two durations, 1 and 2, tell the tests which file's model is published.
        // "/missing.wav" is left out of the table on purpose, so loading it fails.
        loader->models["/a.wav"] = ve::test::levelModel(1, 0.5F);
        loader->models["/b.wav"] = ve::test::levelModel(2, 0.25F);
    }
    // Lets released jobs' callers run.
    static void settle() { quenda::test::drainEvents(); }

    std::shared_ptr<ve::test::TableLoader> loader;
    std::shared_ptr<FilePlayer> player;
    std::shared_ptr<ve::test::HeldRunner> runner;
    // Declared last because it is built from the three members above, and members are initialised
    // in order of declaration. It is also destroyed first, while the rig still holds the others.
    WaveformEngine engine;
};

TEST(WaveformEngine, ALoadPublishesTheModelAndLoadsThePlayer)
{
    EngineRig rig;
    int loadingChanges = 0;
    QObject::connect(&rig.engine, &WaveformEngine::isLoadingChanged, [&] { ++loadingChanges; });
    auto load = rig.engine.load(sk::FileURL("/a.wav"));
    // The runner holds the job until release(), which is what lets the test see the loading state
    // before any result arrives.
    EXPECT_TRUE(rig.engine.isLoading());
    rig.runner->release();
    quenda::test::runTask(std::move(load));
    EXPECT_FALSE(rig.engine.isLoading());
    EXPECT_EQ(loadingChanges, 2);
    ASSERT_TRUE(rig.engine.track());
    EXPECT_EQ(rig.engine.track()->duration, 1);
    EXPECT_EQ(rig.loader->lastBinSize(), 256);
    EXPECT_EQ(rig.player->loaded, "/a.wav");
    EXPECT_FALSE(rig.engine.loadError());
}

TEST(WaveformEngine, FailuresKeepTheLastGoodFile)
{
    EngineRig rig;
    rig.runner->runsAtOnce = true;
    quenda::test::runTask(rig.engine.load(sk::FileURL("/a.wav")));
    // The loader has no such model, so the track of "/a.wav" stays published beside the error.
    quenda::test::runTask(rig.engine.load(sk::FileURL("/missing.wav")));
    EXPECT_EQ(rig.engine.track()->duration, 1);
    EXPECT_TRUE(rig.engine.loadError());
    EXPECT_FALSE(rig.engine.isLoading());
    // A later success clears the error; a file the player cannot open keeps the new model.
    rig.player->unplayable.insert("/b.wav");
    // Here the model loads and the player throws: the track moves on to duration 2 while the
    // player still names "/a.wav".
    quenda::test::runTask(rig.engine.load(sk::FileURL("/b.wav")));
    EXPECT_EQ(rig.engine.track()->duration, 2);
    EXPECT_TRUE(rig.engine.loadError());
    EXPECT_EQ(rig.player->loaded, "/a.wav");
    quenda::test::runTask(rig.engine.load(sk::FileURL("/a.wav")));
    EXPECT_FALSE(rig.engine.loadError());
}

TEST(WaveformEngine, TheLoadAskedForLastWinsWhateverOrderTheyFinish)
{
    EngineRig rig;
    auto first = rig.engine.load(sk::FileURL("/a.wav"));
    auto second = rig.engine.load(sk::FileURL("/b.wav"));
    ASSERT_EQ(rig.runner->heldCount(), 2U);
    rig.runner->release(1); // the later finishes first
    EngineRig::settle();
    EXPECT_EQ(rig.engine.track()->duration, 2);
    EXPECT_FALSE(rig.engine.isLoading());
    // The older job was asked for first and ends last. Its result is stale by now, so neither the
    // track nor the player may go back to "/a.wav".
    rig.runner->release(0);
    quenda::test::runTask(std::move(first));
    quenda::test::runTask(std::move(second));
    EXPECT_EQ(rig.engine.track()->duration, 2);
    EXPECT_EQ(rig.player->loaded, "/b.wav");

    // In the other order: still loading while the latest runs, and then the latest.
    auto third = rig.engine.load(sk::FileURL("/a.wav"));
    auto fourth = rig.engine.load(sk::FileURL("/missing.wav"));
    rig.runner->release(0);
    EngineRig::settle();
    EXPECT_TRUE(rig.engine.isLoading());
    EXPECT_EQ(rig.engine.track()->duration, 2);
    // Releasing a job takes it off the held list, so the fourth load has moved from index 1 to
    // index 0.
    rig.runner->release(0);
    quenda::test::runTask(std::move(third));
    quenda::test::runTask(std::move(fourth));
    EXPECT_FALSE(rig.engine.isLoading());
    EXPECT_TRUE(rig.engine.loadError());
    EXPECT_EQ(rig.engine.track()->duration, 2);
}

TEST(WaveformEngine, TransportMirrorsThePlayer)
{
    EngineRig rig;
    rig.engine.play();
    EXPECT_FALSE(rig.engine.isPlaying()); // nothing loaded
    rig.runner->runsAtOnce = true;
    quenda::test::runTask(rig.engine.load(sk::FileURL("/a.wav")));
    rig.engine.play();
    EXPECT_TRUE(rig.engine.isPlaying());
    rig.engine.seek(480);
    EXPECT_TRUE(rig.engine.isPlaying());
    EXPECT_EQ(rig.engine.position(), 480);
    rig.engine.pause();
    EXPECT_FALSE(rig.engine.isPlaying());
    rig.engine.stop();
    EXPECT_EQ(rig.engine.position(), 0);
    // The file is still loaded, so this separates "play was asked for" from "the player is
    // playing": isPlaying follows the player's answer.
    rig.player->outputStarts = false;
    rig.engine.play();
    EXPECT_FALSE(rig.engine.isPlaying());
}

} // namespace

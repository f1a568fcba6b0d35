// The mix render on the audio thread: it allocates nothing, and it never waits for the prefetch
// worker.
#include "MixPlayerTestSupport.h"

#include <SystemKit/concurrency/SerialQueue.h>
#include <TestSupport/AllocationCounting.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <optional>
#include <thread>
#include <vector>

namespace ve {
namespace {

using namespace std::chrono_literals;
using test::MixPlayerTest;
using test::trackOf;

// Allocations made on this thread while `body` runs; none where they are not counted.
template <class Body> std::optional<std::int64_t> allocationsDuring(Body&& body)
{
    const std::optional<quenda::test::AllocationTally> tally = quenda::test::allocationsDuring(body);
    return tally ? std::optional<std::int64_t>(tally->count) : std::nullopt;
}

TEST_F(MixPlayerTest, RenderPassesOver512LanesAllocateNothing)
{
    MixerConfiguration configuration;
    configuration.ringBufferDuration = 0.1;
    StreamingMixPlayer& p = makePlayer(configuration);
    const auto quiet = levelFile("quiet.wav", 1.0F / 1024, 1.0F / 1024);
    p.setTracks(std::vector<Track>(512, trackOf(quiet, 10)));
    settle(); // every ring holds its first 4,096 frames
    p.play();
    output->setKeepsRendered(false);

    const std::optional<std::int64_t> allocations = allocationsDuring([&] {
        for (int pass = 0; pass < 6; ++pass) {
            output->pull(512);
        }
    });
    if (allocations) {
        EXPECT_EQ(*allocations, 0);
    }
    EXPECT_DOUBLE_EQ(p.currentTime(), 3072 / test::rate);

    output->setKeepsRendered(true);
    EXPECT_EQ(pullLeft(512).back(), 0.5F) << "all 512 lanes were mixed";
}

TEST_F(MixPlayerTest, ARenderOnAnotherThreadReturnsWhileThePrefetchWorkerIsHeld)
{
    auto worker = std::make_shared<sk::SerialWorker>("mix-render-test");
    player = std::make_unique<StreamingMixPlayer>(MixerConfiguration(), output, worker);
    player->setTracks({trackOf(levelFile("half.wav", 0.5F, 0.5F), 10)});

    // Deadlines keep their order: this job starts after the lanes were configured and armed, and
    // holds the worker until the render has returned.
    std::promise<void> holding;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    worker->asyncAfter(40ms, [&holding, released] {
        holding.set_value();
        released.wait();
    });
    holding.get_future().wait();

    player->play();
    output->setKeepsRendered(false);
    std::promise<std::int64_t> rendered;
    std::future<std::int64_t> renderedFrames = rendered.get_future();
    std::thread render([&] { rendered.set_value(output->pull(2048)); });
    const bool returned = renderedFrames.wait_for(10s) == std::future_status::ready;
    release.set_value();
    render.join();

    ASSERT_TRUE(returned) << "the render waited for the worker";
    EXPECT_EQ(renderedFrames.get(), 2048);
    EXPECT_DOUBLE_EQ(player->currentTime(), 2048 / test::rate) << "the lanes were armed and read";
    player.reset();
}

TEST_F(MixPlayerTest, APlayerWithItsOwnWorkerGoesWithBlocksStillQueued)
{
    player = std::make_unique<StreamingMixPlayer>(MixerConfiguration(), output);
    player->setTracks({trackOf(levelFile("half.wav", 0.5F, 0.5F), 10)});
    player->play();
    player->seek(1);
    player.reset();
    EXPECT_FALSE(output->isRunning());
    EXPECT_EQ(output->pull(512), 0);
}

} // namespace
} // namespace ve

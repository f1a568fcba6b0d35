// The mix render on the audio thread: it allocates nothing, and it never waits for the prefetch
// worker.
#include "MixPlayerTestSupport.h"

#include <SystemKit/concurrency/SerialQueue.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <new>
#include <optional>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VE_COUNTS_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define VE_COUNTS_ALLOCATIONS 0
#endif
#endif
#ifndef VE_COUNTS_ALLOCATIONS
#define VE_COUNTS_ALLOCATIONS 1
#endif

#if VE_COUNTS_ALLOCATIONS
// Counts the allocations this thread asks of operator new while a test looks; this executable's
// only replacement. The other forms of new and delete in the standard library forward to these.
// Sanitizer builds keep their own allocator, and there the count is not taken.
namespace {
constinit thread_local std::int64_t* countedAllocations = nullptr;
}

void* operator new(std::size_t size)
{
    if (countedAllocations != nullptr) {
        ++*countedAllocations;
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
#endif

namespace ve {
namespace {

using namespace std::chrono_literals;
using test::MixPlayerTest;
using test::trackOf;

// Allocations made on this thread while `body` runs; none where they are not counted.
template <class Body> std::optional<std::int64_t> allocationsDuring(Body&& body)
{
#if VE_COUNTS_ALLOCATIONS
    std::int64_t count = 0;
    countedAllocations = &count;
    body();
    countedAllocations = nullptr;
    return count;
#else
    body();
    return std::nullopt;
#endif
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

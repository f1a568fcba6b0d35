// The tile cache: which tile a lane gets now, which builds it queues, what it keeps and drops.
// Builds and their hand-back to the main thread are released by hand.

#include "WaveformTestSupport.h"

#include <vEditorEngine/waveform/WaveformTileCache.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using ve::TileBuffer;
using ve::WaveformTileAllocator;
using ve::WaveformTileCache;
using ve::WaveformTileDescriptor;
using Quality = ve::WaveformTileCache::Resolved::Quality;
using namespace ve::wavetest;

// Holds one cache with its two build queues and a hand-run main queue, so a test can stop between
// asking for a tile, building it and handing it back. Nothing runs by itself: until a test
// releases the jobs, every requested build stays pending.
struct CacheRig {
    explicit CacheRig(bool coldFallback = false, WaveformTileAllocator allocator = WaveformTileAllocator())
        : visible(std::make_shared<HandQueue>()), warmup(std::make_shared<HandQueue>()),
          cache({coldFallback}, [this] { ++ready; }, {visible, warmup, main.poster()}, std::move(allocator))
    {
    }

    // Takes every requested build to its end. The queued jobs only post their results, so the
    // tiles are installed while main drains; a test that needs a result built but not yet handed
    // back runs one queue itself and leaves main alone.
    void finishBuilds()
    {
        visible->runAll();
        warmup->runAll();
        main.drain();
    }

    // The lane of `clip`'s channel 0 wanting [first, end) at `spp` (flags 3: RMS asked for).
    std::optional<WaveformTileCache::Resolved> resolve(const QUuid& clip, const ve::PeakPyramid& pyramid,
                                                       std::int64_t first, std::int64_t end, double spp,
                                                       int& budget, std::int64_t offset = 0)
    {
        // The descriptor holds a first column and a count, so [10, 90) becomes 10 and 80. `budget`
        // goes through by reference, which lets a test read what the call spent.
        return cache.resolve({clip, 0, first, end - first, spp}, 3, pyramid, first, end, offset, budget, spp);
    }

    // The cache has to stay the last member: its constructor takes both queues and main.poster(),
    // whose closure points at `main`. Members are initialised in this order and destroyed in
    // reverse, so `main` exists before the cache and outlives it.
    std::shared_ptr<HandQueue> visible;
    std::shared_ptr<HandQueue> warmup;
    HandMainQueue main;
    // Raised by the callback given to the cache. The tests expect one call for an installed build
    // and none when a result is dropped or finds no storage.
    int ready = 0;
    WaveformTileCache cache;
};

// Shared by the tests and built once: 4,096 bins of one frame, so at 1 sample per column the audio
// ends at column 4,096. Every bin is −0.5 … 0.5 with RMS 0.25.
const ve::PeakPyramid& audio()
{
    static const ve::PeakPyramid pyramid = flatPyramid(4096, 0.5F);
    return pyramid;
}

// A first request misses, spends one unit of budget and queues a build. Once that is installed,
// any range inside the tile is exact at the same zoom, not just the range first asked for.
TEST(WaveformTileCache, InstalledTileIsExactWithoutFurtherBuilds)
{
    CacheRig rig;
    int budget = 8;
    EXPECT_EQ(rig.resolve(idOf(1), audio(), 0, 100, 1, budget), std::nullopt);
    EXPECT_EQ(rig.cache.counters.coldMisses, 1);
    EXPECT_EQ(budget, 7);
    rig.finishBuilds();
    EXPECT_EQ(rig.ready, 1);
    const auto tile = rig.resolve(idOf(1), audio(), 10, 90, 1, budget);
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->quality, Quality::exact);
    // The lane asked for 10 … 90 and gets the whole tile 0 … 100, so a caller has to place it by
    // the descriptor and not by its own request.
    EXPECT_EQ(tile->descriptor, (WaveformTileDescriptor{idOf(1), 0, 0, 100, 1}));
    EXPECT_EQ(tile->buffer->pointer()[0], (ve::WaveformColumn{-0.5F, 0.5F, 0.25F}));
    EXPECT_TRUE(rig.visible->jobs.empty());
    // Storage is rounded up to a power of two: 100 columns take 128, at 12 bytes each 1,536 bytes.
    // The live total counts this capacity, not the columns in use.
    EXPECT_EQ(rig.cache.liveBytes(), 128 * 12);
}

TEST(WaveformTileCache, AfterAZoomTheOldTileIsStaleUntilTheNewOneIsIn)
{
    CacheRig rig;
    int budget = 8;
    rig.resolve(idOf(1), audio(), 0, 200, 2, budget);
    rig.finishBuilds();
    // Zoomed in twice: columns 0 … 200 at 1 sample per column lie within the old tile's 0 … 100 at 2.
    for (int i = 0; i < 3; ++i) {
        const auto tile = rig.resolve(idOf(1), audio(), 0, 200, 1, budget);
        ASSERT_TRUE(tile);
        EXPECT_EQ(tile->quality, Quality::stale);
    }
    // Three requests leave one job, because a build that is already pending for the same tile is
    // not queued again. Without that, every redraw during a zoom would add another.
    EXPECT_EQ(rig.visible->jobs.size(), 1U);
    rig.finishBuilds();
    EXPECT_EQ(rig.resolve(idOf(1), audio(), 0, 200, 1, budget)->quality, Quality::exact);
    // A tile for another source offset (the clip was trimmed at its start) is of no use.
    EXPECT_EQ(rig.resolve(idOf(1), audio(), 0, 200, 1, budget, 64), std::nullopt);
}

// Lanes with a stale tile can wait for a better one, so each refresh costs one unit of budget and
// stops at 0. A lane with nothing to draw queues its build regardless.
TEST(WaveformTileCache, TheBudgetRationsStaleRefreshesButNeverColdLanes)
{
    CacheRig rig;
    int budget = 100;
    for (int clip = 1; clip <= 6; ++clip) {
        rig.resolve(idOf(clip), audio(), 0, 100, 2, budget);
    }
    rig.finishBuilds();
    // Six stale lanes against a budget of 4: all six still draw their old tile, but only the first
    // four asked get a build.
    budget = 4;
    for (int clip = 1; clip <= 6; ++clip) {
        EXPECT_EQ(rig.resolve(idOf(clip), audio(), 0, 100, 1, budget)->quality, Quality::stale);
    }
    EXPECT_EQ(budget, 0);
    ASSERT_EQ(rig.visible->jobs.size(), 4U);
    for (int clip = 1; clip <= 4; ++clip) {
        EXPECT_TRUE(rig.cache.pendingBuilds().contains({idOf(clip), 0})) << clip;
    }
    // Spent: a cold lane still asks for its build, and the budget stays at 0.
    EXPECT_EQ(rig.resolve(idOf(9), audio(), 0, 100, 1, budget), std::nullopt);
    EXPECT_EQ(budget, 0);
    EXPECT_EQ(rig.visible->jobs.size(), 5U);
}

// With the fallback on, a cold lane gets a small tile filled during the call itself, while the
// exact build is queued as usual.
TEST(WaveformTileCache, ColdFallbackDrawsACoarseTileAtOnce)
{
    CacheRig rig(true);
    int budget = 8;
    const auto coarse = rig.resolve(idOf(1), audio(), 0, 1000, 1, budget);
    ASSERT_TRUE(coarse);
    EXPECT_EQ(coarse->quality, Quality::coarse);
    // 1,000 columns reduced by 8 would be 125, still above the limit of 64. By 16 they are 62.5,
    // rounded up to 63 columns of 16 samples.
    EXPECT_EQ(coarse->descriptor, (WaveformTileDescriptor{idOf(1), 0, 0, 63, 16}));
    EXPECT_EQ(rig.cache.counters.coldMisses, 1);
    EXPECT_EQ(rig.visible->jobs.size(), 1U);
    // Still coarse until the build lands, and then replaced.
    EXPECT_EQ(rig.resolve(idOf(1), audio(), 0, 1000, 1, budget)->quality, Quality::coarse);
    rig.finishBuilds();
    // Counted when the finished build takes the coarse tile's place, before the lane asks again.
    EXPECT_EQ(rig.cache.counters.exactReplacements, 1);
    EXPECT_EQ(rig.resolve(idOf(1), audio(), 0, 1000, 1, budget)->quality, Quality::exact);
    // Without the fallback the lane gets nothing.
    CacheRig off;
    EXPECT_EQ(off.resolve(idOf(1), audio(), 0, 1000, 1, budget), std::nullopt);
    // Only the cold miss is counted; with the fallback off, an empty lane is not a fallback
    // failure.
    EXPECT_EQ(off.cache.counters, (WaveformTileCache::Counters{1, 0, 0, 0}));
}

TEST(WaveformTileCache, FallbackWithoutAudioOrMemoryLeavesTheLaneEmpty)
{
    CacheRig rig(true);
    int budget = 8;
    // Columns past the end of the audio: nothing to fill.
    EXPECT_EQ(rig.resolve(idOf(1), audio(), 5000, 5010, 1, budget), std::nullopt);
    // Storage was taken before the fill found no audio. The 10 columns had a capacity of 16, so
    // 192 bytes are back in the pool rather than lost.
    EXPECT_EQ(rig.cache.counters.fallbackFailures, 1);
    EXPECT_EQ(rig.cache.allocator().pooledBytes(), 12 * 16); // the storage went back
    bool fail = true;
    CacheRig starved(true, WaveformTileAllocator([&](std::int64_t capacity) -> TileBuffer {
        return fail ? nullptr : std::make_shared<ve::WaveformTileStorage>(capacity);
    }));
    EXPECT_EQ(starved.resolve(idOf(1), audio(), 0, 100, 1, budget), std::nullopt);
    EXPECT_EQ(starved.cache.counters.fallbackFailures, 1);
    // A finished build that finds no memory installs nothing.
    starved.finishBuilds();
    EXPECT_TRUE(starved.cache.entries().empty());
    // The same counter also takes a finished build that gets no storage, so it goes from 1 to 2
    // although the fallback ran only once.
    EXPECT_EQ(starved.cache.counters.fallbackFailures, 2);
    EXPECT_EQ(starved.ready, 0);
}

// A warm-up is queued only if neither an installed tile nor a pending build already serves it. The
// return value tells whether a job was added.
TEST(WaveformTileCache, WarmupBuildsOnlyWhatIsNotCovered)
{
    CacheRig rig;
    int budget = 8;
    rig.resolve(idOf(1), audio(), 100, 200, 1, budget);
    rig.finishBuilds();
    // Columns 120 … 170 lie within the installed 100 … 200. The next request runs to 250, past the
    // tile's end, and so needs a build.
    EXPECT_FALSE(rig.cache.requestWarmup({idOf(1), 0, 120, 50, 1}, audio(), 0, true));
    EXPECT_TRUE(rig.cache.requestWarmup({idOf(1), 0, 150, 100, 1}, audio(), 0, true));
    EXPECT_EQ(rig.warmup->jobs.size(), 1U);
    // Asked for again, or asked for on screen: a warm-up of the same identity is upgraded once.
    EXPECT_FALSE(rig.cache.requestWarmup({idOf(1), 0, 150, 100, 1}, audio(), 0, true));
    // The lane gets nothing, since the installed tile stops at column 200. The pending warm-up is
    // replaced by a visible build, so the request no longer waits behind other warm-ups.
    EXPECT_EQ(rig.cache.resolve({idOf(1), 0, 150, 100, 1}, 3, audio(), 150, 250, 0, budget, 1), std::nullopt);
    EXPECT_EQ(rig.cache.pendingBuilds().at({idOf(1), 0}).priority, WaveformTileCache::BuildPriority::visible);
    EXPECT_EQ(rig.cache.counters.visibleBehindWarmup, 1);
    EXPECT_FALSE(rig.cache.requestWarmup({idOf(1), 0, 150, 100, 1}, audio(), 0, true));
    rig.finishBuilds(); // the cancelled warm-up hands nothing back
    // One call for the first tile and one for the upgraded build. The old warm-up job is still in
    // its queue and runs, but its result is not installed.
    EXPECT_EQ(rig.ready, 2);
    EXPECT_EQ(rig.cache.entries().at({idOf(1), 0}).descriptor.firstColumn, 150);
}

// When all 64 places are taken, a warm-up is refused, while a visible request pushes out the
// oldest pending build.
TEST(WaveformTileCache, SixtyFourPendingBuildsAtMost)
{
    CacheRig rig;
    for (int clip = 0; clip < 64; ++clip) {
        ASSERT_TRUE(rig.cache.requestWarmup({idOf(clip), 0, 0, 10, 1}, audio(), 0, false));
    }
    const auto before = rig.cache.pendingBuilds().at({idOf(5), 0}).sequence;
    EXPECT_FALSE(rig.cache.requestWarmup({idOf(100), 0, 0, 10, 1}, audio(), 0, false));
    // A warm-up for a lane that is already pending, here with 20 columns instead of 10, is refused
    // as well. The unchanged sequence shows that the first build kept its place.
    EXPECT_FALSE(rig.cache.requestWarmup({idOf(5), 0, 0, 20, 1}, audio(), 0, false));
    EXPECT_EQ(rig.cache.pendingBuilds().at({idOf(5), 0}).sequence, before);
    int budget = 8;
    rig.resolve(idOf(200), audio(), 0, 10, 1, budget);
    EXPECT_EQ(rig.cache.pendingBuilds().size(), 64U);
    EXPECT_FALSE(rig.cache.pendingBuilds().contains({idOf(0), 0})); // the oldest went
    EXPECT_TRUE(rig.cache.pendingBuilds().contains({idOf(200), 0}));
    rig.finishBuilds();
    EXPECT_FALSE(rig.cache.entries().contains({idOf(0), 0}));
    // 63 of the warm-ups and the visible build. The job of clip 0 also ran, but with no pending
    // entry its result was dropped.
    EXPECT_EQ(rig.cache.entries().size(), 64U);
}

// A build can finish after the cache has stopped wanting it. Its result counts only if that same
// build is still pending at the hand-back, so cancelling, dropping the clip or asking for another
// range each make it void.
TEST(WaveformTileCache, ResultsOfDroppedBuildsAreIgnored)
{
    CacheRig rig;
    EXPECT_TRUE(rig.cache.requestWarmup({idOf(1), 0, 0, 10, 1}, audio(), 0, false));
    rig.warmup->runAll(); // built, not yet handed back
    rig.cache.cancelWarmupBuilds();
    int budget = 8;
    rig.resolve(idOf(2), audio(), 0, 10, 1, budget);
    rig.visible->runAll();
    // Clip 2's build has already run and its result waits on main; keeping only clip 3 must void
    // it at this point.
    rig.cache.retainClips({idOf(3)});
    rig.main.drain();
    EXPECT_TRUE(rig.cache.entries().empty());
    EXPECT_EQ(rig.ready, 0);
    // A build superseded by one of another identity hands back nothing either.
    rig.resolve(idOf(3), audio(), 0, 10, 1, budget);
    rig.visible->runAll();
    // Same lane, other column count: this request replaces the pending build, so the 10-column
    // result still waiting on main must not be installed.
    rig.resolve(idOf(3), audio(), 0, 20, 1, budget);
    rig.main.drain();
    EXPECT_TRUE(rig.cache.entries().empty());
    rig.finishBuilds();
    EXPECT_EQ(rig.cache.entries().at({idOf(3), 0}).descriptor.columnCount, 20);
}

TEST(WaveformTileCache, TileEndsWhereTheAudioDoes)
{
    CacheRig rig;
    int budget = 8;
    rig.resolve(idOf(1), audio(), 4000, 4200, 1, budget);
    rig.finishBuilds();
    // The request runs to column 4,200 but the audio stops at 4,096, which leaves 4,096 − 4,000 =
    // 96 columns.
    EXPECT_EQ(rig.cache.entries().at({idOf(1), 0}).descriptor.columnCount, 96);
}

TEST(WaveformTileCache, EvictsTheLeastRecentlyUsedPast32MiB)
{
    // 2^20 columns: 12 MiB a tile.
    const ve::PeakPyramid long_ = flatPyramid(std::int64_t{1} << 20, 0.25F, 1, false);
    CacheRig rig;
    int budget = 8;
    for (int clip = 1; clip <= 3; ++clip) {
        rig.cache.requestWarmup({idOf(clip), 0, 0, std::int64_t{1} << 20, 1}, long_, 0, false);
        rig.finishBuilds();
        // Moved on by hand so that the uses of the clips fall at different counts. Clip 2 goes in
        // at one count and clip 1 is used at the next, which leaves clip 2 the oldest when clip 3
        // arrives.
        rig.cache.accessCounter += 1;
        if (clip == 2) {
            rig.resolve(idOf(1), long_, 0, 10, 1, budget); // clip 1 used again: clip 2 is the oldest
        }
    }
    // Three tiles would be 36 MiB, past the limit of 32. Dropping one leaves 24 MiB, so eviction
    // stops there.
    EXPECT_EQ(rig.cache.entries().size(), 2U);
    EXPECT_FALSE(rig.cache.entries().contains({idOf(2), 0}));
    EXPECT_EQ(rig.cache.liveBytes(), 24 * 1024 * 1024);
    rig.cache.retainClips({});
    EXPECT_EQ(rig.cache.liveBytes(), 0);
    EXPECT_TRUE(rig.cache.entries().empty());
    // One tile past the limit alone stays.
    const ve::PeakPyramid huge = flatPyramid(std::int64_t{1} << 22, 0.25F, 1, false);
    rig.cache.requestWarmup({idOf(9), 0, 0, std::int64_t{1} << 22, 1}, huge, 0, false);
    rig.finishBuilds();
    EXPECT_EQ(rig.cache.entries().size(), 1U);
    // 2^22 columns × 12 bytes are 48 MiB. Evicting the only tile would leave its lane empty and
    // the next request would build it again.
    EXPECT_EQ(rig.cache.liveBytes(), 48 * 1024 * 1024);
}

// Storage handed to a frame must not be reused while that frame may still read it. A dropped tile
// is therefore parked, and goes to the pool only when its completions match its submissions.
TEST(WaveformTileCache, StorageInFlightIsParkedUntilItsLastFrameEnds)
{
    CacheRig rig;
    int budget = 8;
    rig.resolve(idOf(1), audio(), 0, 100, 1, budget);
    rig.resolve(idOf(2), audio(), 0, 100, 1, budget);
    rig.finishBuilds();
    const TileBuffer first = rig.cache.entries().at({idOf(1), 0}).storage;
    const TileBuffer second = rig.cache.entries().at({idOf(2), 0}).storage;
    rig.cache.bufferSubmitted(first);
    // Two frames use the same storage, so the first completion below must leave it parked.
    rig.cache.bufferSubmitted(first);
    rig.cache.retainClips({idOf(2)});
    EXPECT_EQ(rig.cache.pendingRecycleBytes(), 128 * 12);
    rig.cache.bufferCompleted(first);
    EXPECT_EQ(rig.cache.pendingRecycleBytes(), 128 * 12);
    EXPECT_EQ(rig.cache.allocator().pooledBytes(), 0);
    rig.cache.bufferCompleted(first);
    EXPECT_EQ(rig.cache.pendingRecycleBytes(), 0);
    EXPECT_EQ(rig.cache.allocator().pooledBytes(), 128 * 12);
    rig.cache.bufferCompleted(first); // no count: ignored
    // Not in flight: recycled at once.
    rig.cache.retainClips({});
    EXPECT_EQ(rig.cache.allocator().pooledBytes(), 2 * 128 * 12);
    // The cache has given up its own reference; a third one here would mean that the dropped entry
    // still holds the storage.
    EXPECT_EQ(second.use_count(), 2); // the test's and the pool's
}

TEST(WaveformTileCache, ParkingHoldsAtMost8MiB)
{
    const ve::PeakPyramid long_ = flatPyramid(std::int64_t{1} << 19, 0.25F, 1, false); // 6 MiB tiles
    CacheRig rig;
    for (int clip = 1; clip <= 2; ++clip) {
        rig.cache.requestWarmup({idOf(clip), 0, 0, std::int64_t{1} << 19, 1}, long_, 0, false);
    }
    rig.finishBuilds();
    const TileBuffer a = rig.cache.entries().at({idOf(1), 0}).storage;
    const TileBuffer b = rig.cache.entries().at({idOf(2), 0}).storage;
    rig.cache.bufferSubmitted(a);
    rig.cache.bufferSubmitted(b);
    rig.cache.retainClips({});
    // Two tiles of 6 MiB would make 12 and pass the limit of 8, so only one is parked.
    EXPECT_EQ(rig.cache.pendingRecycleBytes(), 6 * 1024 * 1024);
    // One of the two was parked, the other released; their completions recycle only the parked one.
    rig.cache.bufferCompleted(b);
    rig.cache.bufferCompleted(a);
    EXPECT_EQ(rig.cache.pendingRecycleBytes(), 0);
    EXPECT_EQ(rig.cache.allocator().pooledBytes(), 6 * 1024 * 1024);
}

// Capacities are the next power of two, with 0 columns treated as 1. The pool keeps at most two
// storages of a capacity and hands out the latest first.
TEST(WaveformTileAllocator, PowerOfTwoCapacitiesAndASmallPool)
{
    int made = 0;
    WaveformTileAllocator allocator([&](std::int64_t capacity) {
        ++made;
        return std::make_shared<ve::WaveformTileStorage>(capacity);
    });
    for (const auto& [columns, capacity] : std::initializer_list<std::pair<std::int64_t, std::int64_t>>{
             {0, 1}, {1, 1}, {2, 2}, {3, 4}, {64, 64}, {65, 128}, {1000, 1024}}) {
        const TileBuffer storage = allocator.allocate(columns);
        EXPECT_EQ(storage->capacity(), capacity) << columns;
        EXPECT_EQ(storage->byteSize(), capacity * 12);
    }
    // Each storage in the loop was freed without being recycled, so the pool stayed empty and all
    // seven requests allocated.
    EXPECT_EQ(allocator.allocationCount(), 7);
    TileBuffer first = allocator.allocate(16);
    TileBuffer second = allocator.allocate(16);
    TileBuffer third = allocator.allocate(16);
    // `second` stays held by the test, so no new storage can get this address and a match proves
    // reuse.
    const auto* secondAddress = second.get();
    allocator.recycle(first);
    allocator.recycle(second);
    allocator.recycle(third);
    EXPECT_EQ(allocator.pooledBytes(), 2 * 16 * 12);
    const int before = made;
    // The pool was full when `third` came, so `second` is the latest in it. 9 columns round up to
    // 16 and therefore fit.
    EXPECT_EQ(allocator.allocate(9).get(), secondAddress); // the one given back last
    EXPECT_EQ(made, before);
    allocator.recycle(std::make_shared<ve::WaveformTileStorage>(std::int64_t{1} << 22)); // 48 MiB: never fits
    EXPECT_EQ(allocator.pooledBytes(), 16 * 12);
}

TEST(WaveformTileAllocator, PoolStopsAt8MiB)
{
    WaveformTileAllocator allocator;
    // 8,388,600 bytes pooled (12 × 699,050 columns), then 12 more would pass 8 MiB.
    for (const int shift : {19, 17, 15, 13, 11, 9, 7, 5, 3, 1}) {
        // Each capacity comes once, so the limit of two per capacity plays no part and only the
        // total in bytes can stop the pool.
        allocator.recycle(std::make_shared<ve::WaveformTileStorage>(std::int64_t{1} << shift));
    }
    EXPECT_EQ(allocator.pooledBytes(), 8388600);
    // 8 MiB are 8,388,608 bytes, which leaves 8 free, fewer than the 12 of a single column.
    allocator.recycle(std::make_shared<ve::WaveformTileStorage>(1));
    EXPECT_EQ(allocator.pooledBytes(), 8388600);
}

} // namespace

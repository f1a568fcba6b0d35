#pragma once

// At most one tile per channel of every clip the overlay draws, and the answer to one question per
// lane and frame: which tile can be drawn for this visible range right now (exact, stale or
// coarse), without ever waiting. Builds run on two serial queues (on screen, and warm-up ahead of
// need) and are installed on the main thread; memory is bounded to 32 MiB by least-recently-used
// eviction and the queue to 64 pending builds. Main thread only.

#include <vEditorEngine/audio/PeakPyramid.h>
#include <vEditorEngine/waveform/WaveformTileDescriptor.h>
#include <vEditorEngine/waveform/WaveformTileStorage.h>

#include <QUuid>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

namespace ve {

// A serial queue of build jobs. `add` is called on the main thread; jobs check their own
// cancellation. `hasOperations` says whether a job is queued or running.
class WaveformTileBuildQueue {
public:
    virtual ~WaveformTileBuildQueue() = default;
    virtual void add(std::function<void()> job) = 0;
    virtual bool hasOperations() const = 0;
};

// One worker thread named "waveform-tiles.<name>", at low priority when asked.
std::shared_ptr<WaveformTileBuildQueue> makeThreadedTileBuildQueue(const char* name, bool lowPriority);

class WaveformTileCache {
public:
    static constexpr std::int64_t liveLimitBytes = 32 * 1024 * 1024;
    static constexpr std::size_t pendingLimit = 64;
    static constexpr std::int64_t parkingLimitBytes = 8 * 1024 * 1024;

    struct TileKey {
        QUuid clipID;
        std::int64_t channel = 0;
        bool operator==(const TileKey&) const = default;
    };
    struct TileKeyHash {
        std::size_t operator()(const TileKey& key) const;
    };
    struct Entry {
        WaveformTileDescriptor descriptor; // columnCount: the columns actually built
        TileBuffer storage;
        std::int64_t sourceSampleOffset = 0;
        std::int64_t byteSize = 0;
        bool isCoarse = false;
        std::int64_t lastUsedFrame = 0;
    };
    struct BuildIdentity {
        WaveformTileDescriptor descriptor;
        std::int64_t sourceSampleOffset = 0;
        bool includeRMS = false;
        bool operator==(const BuildIdentity&) const = default;
    };
    enum class BuildPriority { visible, warmup };
    struct Operation {
        std::atomic<bool> cancelled{false};
    };
    struct PendingBuild {
        BuildIdentity identity;
        std::shared_ptr<Operation> operation;
        BuildPriority priority = BuildPriority::visible;
        std::int64_t sequence = 0;
    };
    struct Resolved {
        enum class Quality { exact, stale, coarse };
        WaveformTileDescriptor descriptor;
        TileBuffer buffer;
        Quality quality = Quality::exact;
    };
    struct Counters {
        std::int64_t coldMisses = 0;
        std::int64_t exactReplacements = 0;
        std::int64_t fallbackFailures = 0;
        std::int64_t visibleBehindWarmup = 0;
        bool operator==(const Counters&) const = default;
        Counters& operator+=(const Counters& other);
    };
    // Where builds run and how their results come back to the main thread.
    struct Queues {
        std::shared_ptr<WaveformTileBuildQueue> visible;
        std::shared_ptr<WaveformTileBuildQueue> warmup;
        std::function<void(std::function<void()>)> postToMain;
    };

    // Without queues: two worker threads, results posted to the main thread's event loop.
    WaveformTileCache(WaveformColdFallbackPolicy::Configuration coldFallback, std::function<void()> onTileReady,
                      Queues queues = {}, WaveformTileAllocator allocator = WaveformTileAllocator());
    ~WaveformTileCache();
    WaveformTileCache(const WaveformTileCache&) = delete;
    WaveformTileCache& operator=(const WaveformTileCache&) = delete;

    // The best tile for the lane `wanted` (flags bit 1 asks for RMS) over the visible columns
    // [first, end): exact, else stale (spending one unit of `budget` on a rebuild while it lasts),
    // else, with the cold fallback, a coarse tile made at once. Queues a visible build unless exact.
    std::optional<Resolved> resolve(const WaveformTileDescriptor& wanted, std::uint32_t flags,
                                    const PeakPyramid& pyramid, std::int64_t first, std::int64_t end,
                                    std::int64_t sourceSampleOffset, int& budget, double samplesPerPixel);
    // True when a warm-up build was queued.
    bool requestWarmup(const WaveformTileDescriptor& descriptor, const PeakPyramid& pyramid,
                       std::int64_t sourceSampleOffset, bool includeRMS);
    void cancelWarmupBuilds();
    void retainClips(const std::set<QUuid>& clipIDs);

    // The renderer's report of a frame's use of a tile buffer, and of that frame's end.
    void bufferSubmitted(const TileBuffer& buffer);
    void bufferCompleted(const TileBuffer& buffer);

    Counters counters;
    std::int64_t accessCounter = 0;

    const std::unordered_map<TileKey, Entry, TileKeyHash>& entries() const { return entries_; }
    const std::unordered_map<TileKey, PendingBuild, TileKeyHash>& pendingBuilds() const { return pendingBuilds_; }
    std::int64_t liveBytes() const { return liveBytes_; }
    std::int64_t pendingRecycleBytes() const { return pendingRecycleBytes_; }
    std::int64_t buildSequence() const { return buildSequence_; }
    const WaveformTileAllocator& allocator() const { return allocator_; }
    bool coldFallbackEnabled() const { return coldFallback_.isEnabled; }

    // The column reduction of a tile: D's columns at its zoom, offset by the source offset in columns.
    static std::vector<WaveformColumn> buildColumns(const WaveformTileDescriptor& descriptor,
                                                    const PeakPyramid& pyramid, std::int64_t sourceSampleOffset,
                                                    bool includeRMS);

private:
    bool scheduleBuild(const TileKey& key, const WaveformTileDescriptor& descriptor, const PeakPyramid& pyramid,
                       std::int64_t sourceSampleOffset, bool includeRMS, BuildPriority priority);
    void install(const TileKey& key, const BuildIdentity& identity, std::vector<WaveformColumn> columns);
    std::optional<Resolved> coldFallbackTile(const TileKey& key, const PeakPyramid& pyramid, std::int64_t first,
                                             std::int64_t end, std::int64_t sourceSampleOffset, bool includeRMS,
                                             double samplesPerPixel);
    void storeEntry(const TileKey& key, Entry entry);
    void removeEntry(const TileKey& key);
    void retireStorage(TileBuffer storage);
    void evictIfNeeded();
    Resolved hit(Entry& entry, Resolved::Quality quality);

    WaveformTileAllocator allocator_;
    Queues queues_;
    std::function<void()> onTileReady_;
    WaveformColdFallbackPolicy::Configuration coldFallback_;
    std::unordered_map<TileKey, Entry, TileKeyHash> entries_;
    std::unordered_map<TileKey, PendingBuild, TileKeyHash> pendingBuilds_;
    std::int64_t buildSequence_ = 0;
    std::int64_t liveBytes_ = 0;
    std::unordered_map<const WaveformTileStorage*, std::int64_t> submittedBufferCounts_;
    std::unordered_map<const WaveformTileStorage*, TileBuffer> pendingRecycles_;
    std::int64_t pendingRecycleBytes_ = 0;
    // Results posted back find the cache through this; it goes with the cache.
    std::shared_ptr<WaveformTileCache*> self_;
};

} // namespace ve

/*
 * Answers draw requests from a map with one tile per clip and channel, and refills that map from
 * queued builds. resolve returns a held tile or makes a coarse one on the spot, and scheduleBuild
 * registers and queues the build; the job reduces the columns and posts them to install, which
 * accepts them only while a matching build is registered. Storing a tile replaces the key's old
 * one and may evict others, and buffers that leave the map go through retireStorage, which holds
 * back those still in submitted frames. The maps have no lock, so a job works on its own copies
 * and shares only a cancel flag.
 */
#include <vEditorEngine/waveform/WaveformTileCache.h>

#include <vEditorEngine/internal/Hashing.h>
#include <vEditorEngine/waveform/ColumnReduction.h>

#include <SystemKit/concurrency/MainThread.h>

#include <algorithm>
#include <cmath>

namespace ve {

namespace {

using Quality = WaveformTileCache::Resolved::Quality;

// d = trunc(o / s), the clip's offset in columns; none when it is not a finite 64-bit number.
std::optional<std::int64_t> columnOffset(std::int64_t sourceSampleOffset, double samplesPerPixel)
{
    const double offset = static_cast<double>(sourceSampleOffset) / samplesPerPixel;
    // A zoom of zero makes the quotient infinite or NaN, and both end here.
    if (!std::isfinite(offset)) {
        return std::nullopt;
    }
    return waveform::saturatingInteger(offset);
}

// Descriptor columns are counted from the clip's start, the pyramid's from the file's: column 10
// of a clip that starts 1000 samples in, at 300 samples per pixel, is file column 10 + 3 = 13.
// `out` must have room for `count` columns; the return value is how many were filled, 0 when the
// input can't be used.
std::int64_t reduceInto(WaveformColumn* out, std::int64_t firstColumn, std::int64_t count, double samplesPerPixel,
                        const PeakPyramid& pyramid, std::int64_t sourceSampleOffset, bool includeRMS)
{
    if (count < 1 || !(samplesPerPixel > 0) || pyramid.levels().empty()) {
        return 0;
    }
    const std::optional<std::int64_t> offset = columnOffset(sourceSampleOffset, samplesPerPixel);
    std::int64_t absolute = 0;
    // Signed overflow is undefined in C++, so an extreme column plus offset is caught here and
    // yields no columns.
    if (!offset || __builtin_add_overflow(firstColumn, *offset, &absolute)) {
        return 0;
    }
    return waveform::reduceColumns(pyramid, absolute, count, samplesPerPixel, includeRMS, out);
}

} // namespace

// Zoom and source offset are no part of the key, so a changed view finds the lane's old tile and
// replaces it instead of adding a second one.
std::size_t WaveformTileCache::TileKeyHash::operator()(const TileKey& key) const
{
    std::size_t seed = internal::hashUuid(key.clipID);
    internal::combine(seed, std::hash<std::int64_t>{}(key.channel));
    return seed;
}

WaveformTileCache::Counters& WaveformTileCache::Counters::operator+=(const Counters& other)
{
    coldMisses += other.coldMisses;
    exactReplacements += other.exactReplacements;
    fallbackFailures += other.fallbackFailures;
    visibleBehindWarmup += other.visibleBehindWarmup;
    return *this;
}

// Each queue left empty gets its default on its own, so a caller can replace just one of the
// three. self_ holds a pointer to this cache, which jobs reach through a weak reference.
WaveformTileCache::WaveformTileCache(WaveformColdFallbackPolicy::Configuration coldFallback,
                                     std::function<void()> onTileReady, Queues queues,
                                     WaveformTileAllocator allocator)
    : allocator_(std::move(allocator)), queues_(std::move(queues)), onTileReady_(std::move(onTileReady)),
      coldFallback_(coldFallback), self_(std::make_shared<WaveformTileCache*>(this))
{
    if (!queues_.visible) {
        queues_.visible = makeThreadedTileBuildQueue("visible", false);
    }
    if (!queues_.warmup) {
        queues_.warmup = makeThreadedTileBuildQueue("warmup", true);
    }
    if (!queues_.postToMain) {
        queues_.postToMain = [](std::function<void()> job) { sk::postToMain(std::move(job)); };
    }
}

// Results already posted may run after this; they find the handle null or expired and do nothing.
// The flags make jobs stop at their next check.
WaveformTileCache::~WaveformTileCache()
{
    *self_ = nullptr;
    for (auto& [key, pending] : pendingBuilds_) {
        pending.operation->cancelled = true;
    }
}

// Static and free of cache state, since the build jobs call it from their queue. The result may be
// shorter than the descriptor asks for, and its size is the true column count.
std::vector<WaveformColumn> WaveformTileCache::buildColumns(const WaveformTileDescriptor& descriptor,
                                                            const PeakPyramid& pyramid,
                                                            std::int64_t sourceSampleOffset, bool includeRMS)
{
    std::vector<WaveformColumn> columns;
    if (descriptor.columnCount < 1 || !(descriptor.samplesPerPixel > 0) || pyramid.levels().empty()) {
        return columns;
    }
    // Never more columns than the audio has bins at the finest level, whatever the descriptor says.
    const Level& finest = pyramid.levels().front();
    const double available =
        std::ceil(static_cast<double>(finest.mins.size()) * static_cast<double>(std::max<std::int64_t>(finest.binSize, 1))
                  / descriptor.samplesPerPixel)
        + 2;
    const auto count = static_cast<std::int64_t>(std::min(static_cast<double>(descriptor.columnCount), available));
    columns.resize(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)));
    const std::int64_t filled = reduceInto(columns.data(), descriptor.firstColumn, count, descriptor.samplesPerPixel,
                                           pyramid, sourceSampleOffset, includeRMS);
    columns.resize(static_cast<std::size_t>(filled));
    return columns;
}

// Marks the entry as the most recently used, which puts it last in line for eviction. A coarse
// entry is reported as coarse whichever quality the caller passes.
WaveformTileCache::Resolved WaveformTileCache::hit(Entry& entry, Quality quality)
{
    ++accessCounter;
    entry.lastUsedFrame = accessCounter;
    return {entry.descriptor, entry.storage, entry.isCoarse ? Quality::coarse : quality};
}

std::optional<WaveformTileCache::Resolved>
WaveformTileCache::resolve(const WaveformTileDescriptor& wanted, std::uint32_t flags, const PeakPyramid& pyramid,
                           std::int64_t first, std::int64_t end, std::int64_t sourceSampleOffset, int& budget,
                           double samplesPerPixel)
{
    const TileKey key{wanted.clipID, wanted.channel};
    const bool includeRMS = (flags & 2U) != 0;
    const auto found = entries_.find(key);
    Entry* entry = found == entries_.end() ? nullptr : &found->second;
    bool exact = false;
    bool staleCovers = false;
    // A tile built for another source offset shows other audio in the same columns, so it counts
    // neither as exact nor as stale.
    if (entry != nullptr && entry->sourceSampleOffset == sourceSampleOffset) {
        const WaveformTileDescriptor& held = entry->descriptor;
        const std::int64_t heldEnd = held.firstColumn + held.columnCount;
        exact = held.samplesPerPixel == samplesPerPixel && held.firstColumn <= first && heldEnd >= end;
        if (held.samplesPerPixel > 0) {
            // Converts the visible range into the held tile's columns. A tile of columns 0 to 1000
            // at 100 samples per pixel, wanted at 200 for 100 to 400, has ratio 2 and must span
            // 200 to 800, so it covers; a range ending at 600 would need 1200 and does not.
            const double ratio = samplesPerPixel / held.samplesPerPixel;
            staleCovers = static_cast<double>(first) * ratio >= static_cast<double>(held.firstColumn)
                          && static_cast<double>(heldEnd) >= ratio * static_cast<double>(end);
        }
    }
    if (exact) {
        return hit(*entry, Quality::exact);
    }
    // With the budget spent, a covering stale tile is drawn without queuing a rebuild. A lane with
    // nothing to draw goes on and queues its build regardless of budget.
    if (budget <= 0 && staleCovers) {
        return hit(*entry, Quality::stale);
    }
    const bool queued = scheduleBuild(key, wanted, pyramid, sourceSampleOffset, includeRMS, BuildPriority::visible);
    // Only a build that was really queued costs budget; asking again for one already pending is
    // free.
    if (budget > 0 && queued) {
        --budget;
    }
    if (staleCovers) {
        // The build above may not touch entries; the pointer still holds.
        return hit(entries_.at(key), Quality::stale);
    }
    ++counters.coldMisses;
    if (!coldFallback_.isEnabled) {
        return std::nullopt;
    }
    return coldFallbackTile(key, pyramid, first, end, sourceSampleOffset, includeRMS, samplesPerPixel);
}

// Reduces on the calling thread, at the zoom and range the policy picks. The tile is stored like
// any other, so later frames can draw it until install replaces it with the queued build's result.
std::optional<WaveformTileCache::Resolved>
WaveformTileCache::coldFallbackTile(const TileKey& key, const PeakPyramid& pyramid, std::int64_t first,
                                    std::int64_t end, std::int64_t sourceSampleOffset, bool includeRMS,
                                    double samplesPerPixel)
{
    const auto coarse = WaveformColdFallbackPolicy::coarseDescriptor(first, end, samplesPerPixel);
    if (!coarse) {
        ++counters.fallbackFailures;
        return std::nullopt;
    }
    TileBuffer storage = allocator_.allocate(coarse->columnCount);
    if (!storage) {
        ++counters.fallbackFailures;
        return std::nullopt;
    }
    const std::int64_t filled = reduceInto(storage->pointer(), coarse->firstColumn, coarse->columnCount,
                                           coarse->samplesPerPixel, pyramid, sourceSampleOffset, includeRMS);
    if (filled <= 0) {
        // No entry owns this buffer yet, so it goes straight back to the allocator.
        allocator_.recycle(std::move(storage));
        ++counters.fallbackFailures;
        return std::nullopt;
    }
    ++accessCounter;
    // Records the columns actually filled, not those asked for, because resolve judges coverage by
    // this count.
    const WaveformTileDescriptor descriptor{key.clipID, key.channel, coarse->firstColumn, filled,
                                            coarse->samplesPerPixel};
    const std::int64_t bytes = storage->byteSize();
    storeEntry(key, {descriptor, storage, sourceSampleOffset, bytes, true, accessCounter});
    // The new tile carries the highest access count, so older ones are evicted before it.
    evictIfNeeded();
    return Resolved{descriptor, std::move(storage), Quality::coarse};
}

bool WaveformTileCache::requestWarmup(const WaveformTileDescriptor& descriptor, const PeakPyramid& pyramid,
                                      std::int64_t sourceSampleOffset, bool includeRMS)
{
    const TileKey key{descriptor.clipID, descriptor.channel};
    // A held tile makes the warm-up needless only when offset and zoom are the same and it spans
    // the whole requested range; a stale cover, which resolve would draw, is not enough.
    if (const auto found = entries_.find(key); found != entries_.end()) {
        const Entry& entry = found->second;
        if (entry.sourceSampleOffset == sourceSampleOffset
            && entry.descriptor.samplesPerPixel == descriptor.samplesPerPixel
            && entry.descriptor.firstColumn <= descriptor.firstColumn
            && entry.descriptor.firstColumn + entry.descriptor.columnCount
                   >= descriptor.firstColumn + descriptor.columnCount) {
            return false;
        }
    }
    return scheduleBuild(key, descriptor, pyramid, sourceSampleOffset, includeRMS, BuildPriority::warmup);
}

bool WaveformTileCache::scheduleBuild(const TileKey& key, const WaveformTileDescriptor& descriptor,
                                      const PeakPyramid& pyramid, std::int64_t sourceSampleOffset, bool includeRMS,
                                      BuildPriority priority)
{
    const BuildIdentity identity{descriptor, sourceSampleOffset, includeRMS};
    const auto existing = pendingBuilds_.find(key);
    // The same build is not queued twice, with one exception: a visible request for a build
    // pending as warm-up goes on, cancels that one and queues it again as visible.
    if (existing != pendingBuilds_.end() && existing->second.identity == identity
        && (priority == BuildPriority::warmup || existing->second.priority == BuildPriority::visible)) {
        return false;
    }
    // At 64 pending builds warm-ups are turned away, while a visible build pushes out the one with
    // the lowest sequence number.
    if (pendingBuilds_.size() >= pendingLimit && priority == BuildPriority::warmup) {
        return false;
    }
    if (existing != pendingBuilds_.end()) {
        existing->second.operation->cancelled = true; // replaced below
    }
    if (pendingBuilds_.size() >= pendingLimit) {
        auto oldest = std::min_element(pendingBuilds_.begin(), pendingBuilds_.end(), [](const auto& a, const auto& b) {
            return a.second.sequence < b.second.sequence;
        });
        oldest->second.operation->cancelled = true;
        pendingBuilds_.erase(oldest);
    }
    // The pending map keeps the only lasting strong reference and the job a weak one, so erasing a
    // pending build stops its job just as the flag does.
    auto operation = std::make_shared<Operation>();
    std::weak_ptr<Operation> weakOperation = operation;
    std::weak_ptr<WaveformTileCache*> weakCache = self_;
    auto post = queues_.postToMain;
    // Captures by value and leaves out `this`, because the job can outlive both this call and the
    // cache.
    auto job = [identity, pyramid, key, weakOperation, weakCache, post] {
        const auto alive = [&] {
            const std::shared_ptr<Operation> op = weakOperation.lock();
            return op && !op->cancelled.load();
        };
        if (!alive()) {
            return;
        }
        std::vector<WaveformColumn> columns =
            buildColumns(identity.descriptor, pyramid, identity.sourceSampleOffset, identity.includeRMS);
        // Checked again after the reduction, the long step, so that a build cancelled meanwhile
        // posts nothing.
        if (!alive()) {
            return;
        }
        // The cache is looked up only inside the posted function, on the thread that owns it, so
        // it cannot go away between the check and install.
        post([weakCache, key, identity, columns = std::move(columns)]() mutable {
            if (const auto cache = weakCache.lock(); cache && *cache != nullptr) {
                (*cache)->install(key, identity, std::move(columns));
            }
        });
    };
    ++buildSequence_;
    if (priority == BuildPriority::visible && queues_.warmup->hasOperations()) {
        ++counters.visibleBehindWarmup;
    }
    // Registered before the job is added: a queue that ran it at once would otherwise reach
    // install with no pending build, and the result would be lost.
    pendingBuilds_[key] = PendingBuild{identity, operation, priority, buildSequence_};
    (priority == BuildPriority::visible ? queues_.visible : queues_.warmup)->add(std::move(job));
    return true;
}

// Results can arrive after the lane has moved on to another zoom, range or offset. Comparing
// identities drops those and leaves the newer build pending.
void WaveformTileCache::install(const TileKey& key, const BuildIdentity& identity, std::vector<WaveformColumn> columns)
{
    const auto pending = pendingBuilds_.find(key);
    if (pending == pendingBuilds_.end() || !(pending->second.identity == identity)) {
        return;
    }
    // Erased ahead of the early returns, so that after an empty result or a failed allocation the
    // same build can be requested again.
    pendingBuilds_.erase(pending);
    if (columns.empty()) {
        return;
    }
    TileBuffer storage = allocator_.allocate(static_cast<std::int64_t>(columns.size()));
    if (!storage) {
        ++counters.fallbackFailures;
        return;
    }
    std::copy(columns.begin(), columns.end(), storage->pointer());
    ++accessCounter;
    // Has to be read before storeEntry, which removes the old entry and its coarse mark.
    if (const auto found = entries_.find(key); found != entries_.end() && found->second.isCoarse) {
        ++counters.exactReplacements;
    }
    WaveformTileDescriptor descriptor = identity.descriptor;
    descriptor.columnCount = static_cast<std::int64_t>(columns.size());
    // Taken first because the braces below are evaluated left to right and move `storage` away
    // before reaching the size.
    const std::int64_t bytes = storage->byteSize();
    storeEntry(key, {descriptor, std::move(storage), identity.sourceSampleOffset, bytes, false, accessCounter});
    evictIfNeeded();
    // Comes last, when maps and byte counts agree again, so the callback may call back into the
    // cache.
    if (onTileReady_) {
        onTileReady_();
    }
}

void WaveformTileCache::storeEntry(const TileKey& key, Entry entry)
{
    // emplace leaves an existing key untouched, so the old tile has to go first; this also takes
    // its bytes off the total.
    removeEntry(key);
    liveBytes_ += entry.byteSize;
    entries_.emplace(key, std::move(entry));
}

void WaveformTileCache::removeEntry(const TileKey& key)
{
    const auto found = entries_.find(key);
    if (found == entries_.end()) {
        return;
    }
    // liveBytes_ covers tiles in the map only. A buffer parked by retireStorage is counted in
    // pendingRecycleBytes_ instead.
    liveBytes_ -= found->second.byteSize;
    TileBuffer storage = std::move(found->second.storage);
    entries_.erase(found);
    retireStorage(std::move(storage));
}

void WaveformTileCache::evictIfNeeded()
{
    if (liveBytes_ <= liveLimitBytes) {
        return;
    }
    // Works from a sorted copy of the keys, since removeEntry changes the map. With four tiles of
    // 10 MiB, the least recently used goes and 30 MiB remain, under the limit of 32.
    std::vector<std::pair<TileKey, std::int64_t>> byAge;
    byAge.reserve(entries_.size());
    for (const auto& [key, entry] : entries_) {
        byAge.emplace_back(key, entry.lastUsedFrame);
    }
    std::stable_sort(byAge.begin(), byAge.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    for (const auto& [key, used] : byAge) {
        // The last tile stays even if it exceeds the limit by itself; otherwise a tile just stored
        // could be thrown out at once.
        if (liveBytes_ <= liveLimitBytes || entries_.size() < 2) {
            break;
        }
        removeEntry(key);
    }
}

// A job already running finishes its reduction and then posts nothing. Builds that were raised
// from warm-up to visible are kept.
void WaveformTileCache::cancelWarmupBuilds()
{
    for (auto it = pendingBuilds_.begin(); it != pendingBuilds_.end();) {
        if (it->second.priority == BuildPriority::warmup) {
            it->second.operation->cancelled = true;
            it = pendingBuilds_.erase(it);
        } else {
            ++it;
        }
    }
}

// Pending builds go too, or a late result would bring back the tile of a dropped clip. An empty
// set clears everything.
void WaveformTileCache::retainClips(const std::set<QUuid>& clipIDs)
{
    for (auto it = pendingBuilds_.begin(); it != pendingBuilds_.end();) {
        if (!clipIDs.contains(it->first.clipID)) {
            it->second.operation->cancelled = true;
            it = pendingBuilds_.erase(it);
        } else {
            ++it;
        }
    }
    // Keys are gathered first because removeEntry erases from the map this loop walks.
    std::vector<TileKey> dropped;
    for (const auto& [key, entry] : entries_) {
        if (!clipIDs.contains(key.clipID)) {
            dropped.push_back(key);
        }
    }
    for (const TileKey& key : dropped) {
        removeEntry(key);
    }
}

// A buffer in no submitted frame is recycled at once. One still in use is parked until
// bufferCompleted reports its last frame, since recycling would let a new tile overwrite what is
// being drawn.
void WaveformTileCache::retireStorage(TileBuffer storage)
{
    if (!storage) {
        return;
    }
    const WaveformTileStorage* id = storage.get();
    if (const auto count = submittedBufferCounts_.find(id); count != submittedBufferCounts_.end() && count->second > 0) {
        // Past the parking limit the cache just lets go of its handle and the buffer is not
        // reused: with 7 MiB parked, another 2 MiB would make 9, over the limit of 8.
        if (pendingRecycles_.contains(id) || pendingRecycleBytes_ + storage->byteSize() > parkingLimitBytes) {
            return;
        }
        pendingRecycleBytes_ += storage->byteSize();
        pendingRecycles_.emplace(id, std::move(storage));
        return;
    }
    allocator_.recycle(std::move(storage));
}

// Counts uses per buffer, so a tile drawn in two overlapping frames needs two completions before
// it can be recycled.
void WaveformTileCache::bufferSubmitted(const TileBuffer& buffer)
{
    if (buffer) {
        ++submittedBufferCounts_[buffer.get()];
    }
}

void WaveformTileCache::bufferCompleted(const TileBuffer& buffer)
{
    if (!buffer) {
        return;
    }
    const auto count = submittedBufferCounts_.find(buffer.get());
    if (count == submittedBufferCounts_.end()) {
        return;
    }
    // A count is erased rather than lowered to zero, so a buffer found in the map is still in use.
    if (count->second >= 2) {
        --count->second;
        return;
    }
    submittedBufferCounts_.erase(count);
    if (const auto parked = pendingRecycles_.find(buffer.get()); parked != pendingRecycles_.end()) {
        TileBuffer storage = std::move(parked->second);
        pendingRecycles_.erase(parked);
        pendingRecycleBytes_ -= storage->byteSize();
        allocator_.recycle(std::move(storage));
    }
}

} // namespace ve

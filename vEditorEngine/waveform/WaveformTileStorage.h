#pragma once

// Tile storage: CPU arrays of columns in power-of-two capacities, handed out by an allocator that
// keeps a small pool of arrays the tile cache gave back. The renderer copies a tile into a texture
// of its own at sync, so an array only has to outlive the frames that were handed it; the cache's
// in-flight counts (WaveformTileCache) make sure no array is rewritten before those frames are done.

#include <vEditorEngine/waveform/WaveformGPUTypes.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace ve {

class WaveformTileStorage {
public:
    explicit WaveformTileStorage(std::int64_t capacity);
    std::int64_t capacity() const { return capacity_; }
    WaveformColumn* pointer() { return columns_.get(); }
    const WaveformColumn* pointer() const { return columns_.get(); }
    std::int64_t byteSize() const { return capacity_ * static_cast<std::int64_t>(sizeof(WaveformColumn)); }

private:
    std::int64_t capacity_;
    std::unique_ptr<WaveformColumn[]> columns_;
};

using TileBuffer = std::shared_ptr<WaveformTileStorage>;

class WaveformTileAllocator {
public:
    // Makes a new array of a capacity, or none when memory cannot be had.
    using MakeStorage = std::function<TileBuffer(std::int64_t capacity)>;

    static constexpr std::int64_t poolLimitBytes = 8 * 1024 * 1024;
    static constexpr std::size_t perCapacity = 2;

    // Without `make`, heap arrays (none when the allocation fails).
    explicit WaveformTileAllocator(MakeStorage make = {});

    // The smallest power of two ≥ n (1 below 2): from the pool when it holds one, the one given
    // back last; else new. None when the capacity is past what can be had.
    TileBuffer allocate(std::int64_t columns);
    // Pools the storage (at most 2 per capacity, 8 MiB in all) or lets go of it.
    void recycle(TileBuffer storage);

    static std::int64_t capacityFor(std::int64_t columns);
    std::int64_t pooledBytes() const { return pooledBytes_; }
    std::int64_t allocationCount() const { return allocationCount_; }

private:
    MakeStorage make_;
    std::map<std::int64_t, std::vector<TileBuffer>> pool_;
    std::int64_t pooledBytes_ = 0;
    std::int64_t allocationCount_ = 0;
};

} // namespace ve

/*
 * Hands out column arrays in power-of-two capacities and keeps a few returned ones for reuse.
 * Rounding lets requests of similar size share a pool list, and the byte total moves with each
 * array entering or leaving the pool.
 */
#include <vEditorEngine/waveform/WaveformTileStorage.h>

#include <new>

namespace ve {

WaveformTileStorage::WaveformTileStorage(std::int64_t capacity)
    : capacity_(capacity), columns_(new WaveformColumn[static_cast<std::size_t>(capacity)])
{
}

WaveformTileAllocator::WaveformTileAllocator(MakeStorage make) : make_(std::move(make))
{
    if (!make_) {
        make_ = [](std::int64_t capacity) -> TileBuffer {
            try {
                return std::make_shared<WaveformTileStorage>(capacity);
            } catch (const std::bad_alloc&) {
                return nullptr;
            } catch (const std::length_error&) {
                return nullptr;
            }
        };
    }
}

std::int64_t WaveformTileAllocator::capacityFor(std::int64_t columns)
{
    std::int64_t capacity = 1;
    // 300 columns give 512. The bound stops the doubling before it can overflow, and a request
    // above 2^58 yields 0, which allocate turns into none.
    while (capacity < columns && capacity < (std::int64_t{1} << 58)) {
        capacity *= 2;
    }
    return capacity < columns ? 0 : capacity;
}

TileBuffer WaveformTileAllocator::allocate(std::int64_t columns)
{
    const std::int64_t capacity = capacityFor(columns);
    if (capacity == 0) {
        return nullptr;
    }
    if (auto pooled = pool_.find(capacity); pooled != pool_.end() && !pooled->second.empty()) {
        TileBuffer storage = std::move(pooled->second.back());
        pooled->second.pop_back();
        pooledBytes_ -= storage->byteSize();
        // A reused array still holds its earlier columns, so the caller must overwrite what it
        // reads.
        return storage;
    }
    TileBuffer storage = make_(capacity);
    if (storage) {
        ++allocationCount_;
    }
    return storage;
}

void WaveformTileAllocator::recycle(TileBuffer storage)
{
    if (!storage) {
        return;
    }
    const std::int64_t bytes = storage->byteSize();
    if (bytes <= 0) {
        return;
    }
    // This may leave an empty list behind, hence the emptiness check in allocate.
    std::vector<TileBuffer>& list = pool_[storage->capacity()];
    if (list.size() >= perCapacity || pooledBytes_ + bytes > poolLimitBytes) {
        // Returning drops this reference, which frees the array unless another holder remains.
        return;
    }
    list.push_back(std::move(storage));
    pooledBytes_ += bytes;
}

} // namespace ve

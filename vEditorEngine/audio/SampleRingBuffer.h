#pragma once

// The lock-free hand-over of interleaved samples from one producer (the prefetch queue) to one
// consumer (the render thread). Indices count samples ever written and read and never wrap; a
// sample with index i lives in slot i & mask. The render thread works on a RenderView, a plain
// copy of the ring's pointers, so that reading involves no reference count, allocation or lock.

#include <atomic>
#include <cstdint>
#include <memory>

namespace ve {

// One 64-bit index cell, read and written whole. Heap cells shared by the ring, its views and the
// mix player's own flags.
using RingIndexCell = std::atomic<std::int64_t>;
static_assert(RingIndexCell::is_always_lock_free, "the render thread must never take a lock");

inline std::int64_t ring_index_load(const RingIndexCell* cell, std::memory_order order = std::memory_order_acquire)
{
    return cell->load(order);
}

inline void ring_index_store(RingIndexCell* cell, std::int64_t value,
                             std::memory_order order = std::memory_order_release)
{
    cell->store(value, order);
}

class SampleRingBuffer {
public:
    struct RenderView {
        float* storage = nullptr;
        RingIndexCell* writeIndex = nullptr;
        RingIndexCell* readIndex = nullptr;
        std::int64_t mask = 0;

        // Reads up to `count` samples and zeroes the rest of `destination`: an empty or short
        // ring plays as silence and the read index moves only over what was there.
        void readOrSilence(float* destination, std::int64_t count) const noexcept;
    };

    // Rounded up to a power of two, at least 2 (0, 1, 2 → 2; 3 → 4; 59,976 → 65,536).
    explicit SampleRingBuffer(std::int64_t requestedCapacity);
    SampleRingBuffer(const SampleRingBuffer&) = delete;
    SampleRingBuffer& operator=(const SampleRingBuffer&) = delete;

    std::int64_t capacity() const { return capacity_; }
    std::int64_t availableToRead() const;
    std::int64_t availableToWrite() const;
    // Producer: copies what fits, then publishes it; returns the count written.
    std::int64_t write(const float* source, std::int64_t count);
    // Consumer: copies what is there, then publishes the read; returns the count read.
    std::int64_t read(float* destination, std::int64_t count);
    std::int64_t readOrSilence(float* destination, std::int64_t count);
    RenderView renderView() const;
    // Both indices to 0 (read first); only while neither side works on the ring.
    void reset();

    std::int64_t writeIndex() const { return ring_index_load(writeIndex_.get()); }
    std::int64_t readIndex() const { return ring_index_load(readIndex_.get()); }

private:
    std::int64_t capacity_;
    std::int64_t mask_;
    std::unique_ptr<float[]> storage_;
    std::unique_ptr<RingIndexCell> writeIndex_;
    std::unique_ptr<RingIndexCell> readIndex_;
};

} // namespace ve

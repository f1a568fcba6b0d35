/*
 * Moves float samples between two sides through a power-of-two slot array, with two ever-growing
 * counters as the only coordination. Each side loads its own counter relaxed, loads the other's
 * with acquire, copies, then publishes its own with release. The ring's reads and a view's reads
 * run through the same helper, so they share one read index and count as a single consumer.
 */
#include <vEditorEngine/audio/SampleRingBuffer.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace ve {

namespace {

std::int64_t roundedCapacity(std::int64_t requested)
{
    const std::int64_t target = requested >= 3 ? requested : 2;
    constexpr std::int64_t largest =
        std::numeric_limits<std::int64_t>::max() / 2 / static_cast<std::int64_t>(sizeof(float));
    // Checked before the doubling: a target within the limit keeps both the rounded capacity and
    // its size in bytes inside 64 bits.
    if (target > largest) {
        throw std::length_error("SampleRingBuffer: a capacity beyond the address space");
    }
    std::int64_t capacity = 2;
    // 5 goes 2, 4, 8 and gives 8; a target that is already a power of two stays as it is.
    while (capacity < target) {
        capacity *= 2;
    }
    return capacity;
}

// Copies `count` samples starting at ring index `from` out of the slots: at most two runs, split
// where the slot array ends.
void copyAround(const float* storage, std::int64_t mask, std::int64_t from, float* destination, std::int64_t count)
{
    if (count <= 0) {
        return; // an empty read may come with no destination at all
    }
    // With mask 7, from 14 and count 5, the copy takes 2 samples from slot 6 and then 3 from slot
    // 0.
    const std::int64_t start = from & mask;
    const std::int64_t first = std::min(count, mask + 1 - start);
    std::memcpy(destination, storage + start, static_cast<std::size_t>(first) * sizeof(float));
    if (count > first) {
        std::memcpy(destination + first, storage, static_cast<std::size_t>(count - first) * sizeof(float));
    }
}

// The consumer's side, shared by the ring and its views. A fill below zero (a reset racing a
// read) reads as empty.
std::int64_t readSamples(const float* storage, RingIndexCell* writeIndex, RingIndexCell* readIndex, std::int64_t mask,
                         float* destination, std::int64_t count) noexcept
{
    const std::int64_t r = ring_index_load(readIndex, std::memory_order_relaxed);
    // Acquire pairs with the producer's release store, so the samples below w are visible before
    // they are copied.
    const std::int64_t w = ring_index_load(writeIndex, std::memory_order_acquire);
    const std::int64_t n = std::max<std::int64_t>(std::min(count, w - r), 0);
    copyAround(storage, mask, r, destination, n);
    // Stored only after the copy, since the producer may overwrite these slots once it sees the
    // new index.
    ring_index_store(readIndex, r + n, std::memory_order_release);
    return n;
}

} // namespace

// The members initialise in declaration order, so mask_ and storage_ can rely on the rounded
// capacity_.
SampleRingBuffer::SampleRingBuffer(std::int64_t requestedCapacity)
    : capacity_(roundedCapacity(requestedCapacity))
    , mask_(capacity_ - 1)
    , storage_(new float[static_cast<std::size_t>(capacity_)]())
    , writeIndex_(std::make_unique<RingIndexCell>(0))
    , readIndex_(std::make_unique<RingIndexCell>(0))
{
}

std::int64_t SampleRingBuffer::availableToRead() const
{
    // Two separate loads, so while the other side works this is a snapshot: the fill may have
    // grown for the consumer or shrunk for the producer.
    return ring_index_load(writeIndex_.get()) - ring_index_load(readIndex_.get());
}

std::int64_t SampleRingBuffer::availableToWrite() const
{
    return capacity_ - availableToRead();
}

std::int64_t SampleRingBuffer::write(const float* source, std::int64_t count)
{
    const std::int64_t w = ring_index_load(writeIndex_.get(), std::memory_order_relaxed);
    const std::int64_t r = ring_index_load(readIndex_.get(), std::memory_order_acquire);
    // A full ring or a negative count gives 0, and source is then not touched; samples that do not
    // fit are left to the caller.
    const std::int64_t n = std::max<std::int64_t>(std::min(count, capacity_ - (w - r)), 0);
    if (n > 0) {
        float* storage = storage_.get();
        const std::int64_t start = w & mask_;
        const std::int64_t first = std::min(n, capacity_ - start);
        std::memcpy(storage + start, source, static_cast<std::size_t>(first) * sizeof(float));
        if (n > first) {
            std::memcpy(storage, source + first, static_cast<std::size_t>(n - first) * sizeof(float));
        }
    }
    ring_index_store(writeIndex_.get(), w + n, std::memory_order_release);
    return n;
}

std::int64_t SampleRingBuffer::read(float* destination, std::int64_t count)
{
    return readSamples(storage_.get(), writeIndex_.get(), readIndex_.get(), mask_, destination, count);
}

std::int64_t SampleRingBuffer::readOrSilence(float* destination, std::int64_t count)
{
    const std::int64_t n = read(destination, count);
    // The max keeps the range empty for a negative count, where n is 0.
    std::fill(destination + n, destination + std::max(count, n), 0.0F);
    return n;
}

void SampleRingBuffer::RenderView::readOrSilence(float* destination, std::int64_t count) const noexcept
{
    const std::int64_t n = readSamples(storage, writeIndex, readIndex, mask, destination, count);
    std::fill(destination + n, destination + std::max(count, n), 0.0F);
}

SampleRingBuffer::RenderView SampleRingBuffer::renderView() const
{
    // The view owns nothing, so the ring must outlive it.
    return {storage_.get(), writeIndex_.get(), readIndex_.get(), mask_};
}

void SampleRingBuffer::reset()
{
    // The slots keep their old samples, and earlier views stay valid because the cells and storage
    // are the same.
    ring_index_store(readIndex_.get(), 0);
    ring_index_store(writeIndex_.get(), 0);
}

} // namespace ve

// The hand-over ring between the prefetch queue and the render thread: its size, what a reader
// gets from a full, short or empty ring, order across the end of the slots, reset, and a real
// producer and consumer on two threads.
#include <vEditorEngine/audio/SampleRingBuffer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <numeric>
#include <thread>
#include <vector>

namespace {

using ve::SampleRingBuffer;

std::vector<float> counting(std::int64_t first, std::int64_t count)
{
    std::vector<float> values(static_cast<std::size_t>(count));
    std::iota(values.begin(), values.end(), static_cast<float>(first));
    return values;
}

TEST(SampleRingBuffer, CapacityIsRoundedUpToAPowerOfTwoOfAtLeastTwo)
{
    const std::vector<std::pair<std::int64_t, std::int64_t>> cases{
        {0, 2}, {1, 2}, {2, 2}, {3, 4}, {4, 4}, {5, 8}, {59976, 65536}, {65280, 65536}, {-7, 2}};
    for (const auto& [requested, capacity] : cases) {
        const SampleRingBuffer ring(requested);
        EXPECT_EQ(ring.capacity(), capacity) << "requested " << requested;
        EXPECT_EQ(ring.availableToRead(), 0) << "requested " << requested;
        EXPECT_EQ(ring.availableToWrite(), capacity) << "requested " << requested;
    }
}

TEST(SampleRingBuffer, AFreshRingReadsAsSilence)
{
    SampleRingBuffer ring(8);
    std::vector<float> destination(10, 9.0F);

    EXPECT_EQ(ring.readOrSilence(destination.data(), 10), 0);

    EXPECT_EQ(destination, std::vector<float>(10, 0.0F));
    EXPECT_EQ(ring.readIndex(), 0);
}

TEST(SampleRingBuffer, AWriteTakesOnlyWhatFits)
{
    SampleRingBuffer ring(16);
    const std::vector<float> source = counting(1, 21);

    EXPECT_EQ(ring.write(source.data(), 21), 16);
    EXPECT_EQ(ring.write(source.data(), 1), 0);
    EXPECT_EQ(ring.availableToRead(), 16);
    EXPECT_EQ(ring.availableToWrite(), 0);

    std::vector<float> destination(16);
    EXPECT_EQ(ring.read(destination.data(), 16), 16);
    EXPECT_EQ(destination, counting(1, 16));
}

TEST(SampleRingBuffer, AShortRingIsPaddedWithSilenceAndAdvancesOnlyOverWhatWasThere)
{
    SampleRingBuffer ring(16);
    const std::vector<float> source{0.25F, -0.5F, 0.75F};
    ASSERT_EQ(ring.write(source.data(), 3), 3);

    // Through the ring and through a render view alike.
    std::vector<float> fromRing(8, 9.0F);
    EXPECT_EQ(ring.readOrSilence(fromRing.data(), 8), 3);
    EXPECT_EQ(fromRing, (std::vector<float>{0.25F, -0.5F, 0.75F, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ring.readIndex(), 3);
    EXPECT_EQ(ring.availableToRead(), 0);

    ASSERT_EQ(ring.write(source.data(), 3), 3);
    std::vector<float> fromView(8, 9.0F);
    ring.renderView().readOrSilence(fromView.data(), 8);
    EXPECT_EQ(fromView, (std::vector<float>{0.25F, -0.5F, 0.75F, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ring.readIndex(), 6);
    EXPECT_EQ(ring.writeIndex(), 6);
}

TEST(SampleRingBuffer, SamplesAcrossTheEndOfTheSlotsComeOutInOrder)
{
    // GIVEN a ring whose indices stand just short of a multiple of its capacity
    SampleRingBuffer ring(8);
    std::vector<float> scratch(8);
    for (int round = 0; round < 3; ++round) {
        const std::vector<float> filler = counting(100, 5);
        ASSERT_EQ(ring.write(filler.data(), 5), 5);
        ASSERT_EQ(ring.read(scratch.data(), 5), 5);
    }
    ASSERT_EQ(ring.writeIndex(), 15);

    // WHEN seven samples are written across slot 7 → 0 and read back in odd lengths
    const std::vector<float> source = counting(1, 7);
    EXPECT_EQ(ring.write(source.data(), 7), 7);
    std::vector<float> first(3);
    std::vector<float> rest(6, 9.0F);
    EXPECT_EQ(ring.read(first.data(), 3), 3);
    EXPECT_EQ(ring.readOrSilence(rest.data(), 6), 4);

    // THEN they come out in order, followed by silence
    EXPECT_EQ(first, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(rest, (std::vector<float>{4, 5, 6, 7, 0, 0}));
    EXPECT_EQ(ring.readIndex(), 22);
}

TEST(SampleRingBuffer, AResetRingReadsAsEmptyThoughItsSlotsHoldOldSamples)
{
    SampleRingBuffer ring(8);
    const std::vector<float> source = counting(1, 6);
    ASSERT_EQ(ring.write(source.data(), 6), 6);
    std::vector<float> two(2);
    ASSERT_EQ(ring.read(two.data(), 2), 2);

    ring.reset();

    EXPECT_EQ(ring.readIndex(), 0);
    EXPECT_EQ(ring.writeIndex(), 0);
    EXPECT_EQ(ring.availableToRead(), 0);
    EXPECT_EQ(ring.availableToWrite(), 8);
    std::vector<float> destination(4, 9.0F);
    ring.renderView().readOrSilence(destination.data(), 4);
    EXPECT_EQ(destination, std::vector<float>(4, 0.0F));

    // Written again from the start, the new samples replace the old ones.
    const std::vector<float> fresh{-1, -2};
    ASSERT_EQ(ring.write(fresh.data(), 2), 2);
    EXPECT_EQ(ring.readOrSilence(destination.data(), 4), 2);
    EXPECT_EQ(destination, (std::vector<float>{-1, -2, 0, 0}));
}

TEST(SampleRingBuffer, ARenderViewSharesTheRingsIndices)
{
    SampleRingBuffer ring(4);
    const SampleRingBuffer::RenderView view = ring.renderView();
    EXPECT_EQ(view.mask, 3);
    const std::vector<float> source{1, 2, 3};
    ASSERT_EQ(ring.write(source.data(), 3), 3);

    std::vector<float> destination(2);
    view.readOrSilence(destination.data(), 2);

    EXPECT_EQ(destination, (std::vector<float>{1, 2}));
    EXPECT_EQ(ring.availableToRead(), 1);
    EXPECT_EQ(ring.availableToWrite(), 3);
}

TEST(SampleRingBuffer, AProducerAndAConsumerOnTwoThreadsHandOverEverySampleOnceInOrder)
{
    // GIVEN a small ring, so that it wraps, fills and empties many times over
    constexpr std::int64_t total = 2'000'000; // counting from 1: zero is the ring's silence
    SampleRingBuffer ring(64);
    const SampleRingBuffer::RenderView view = ring.renderView();
    std::atomic<bool> producerDone{false}; // so that a lost sample ends the test instead of hanging it

    // WHEN one thread writes the counting sequence in odd-sized chunks
    std::thread producer([&ring, &producerDone] {
        const std::vector<std::int64_t> sizes{7, 1, 13, 29, 3, 61, 5};
        std::vector<float> chunk;
        std::int64_t next = 1;
        for (std::size_t turn = 0; next <= total; ++turn) {
            const std::int64_t size = std::min(sizes[turn % sizes.size()], total - next + 1);
            chunk = counting(next, size);
            std::int64_t written = 0;
            while (written < size) {
                const std::int64_t n = ring.write(chunk.data() + written, size - written);
                if (n == 0) {
                    std::this_thread::yield();
                }
                written += n;
            }
            next += size;
        }
        producerDone = true;
    });

    // AND another reads render blocks through a render view until the last value has come
    std::int64_t expected = 1;
    std::int64_t outOfOrder = 0;
    std::int64_t valuesAfterSilence = 0;
    std::vector<float> block(33);
    while (expected <= total) {
        std::fill(block.begin(), block.end(), -1.0F);
        const bool everythingWritten = producerDone;
        view.readOrSilence(block.data(), static_cast<std::int64_t>(block.size()));
        bool silent = false;
        for (const float value : block) {
            if (value == 0) {
                silent = true;
            } else if (silent) {
                ++valuesAfterSilence;
            } else if (value != static_cast<float>(expected++)) {
                ++outOfOrder;
            }
        }
        if (silent && everythingWritten) {
            break;
        }
        if (block.front() == 0) {
            std::this_thread::yield();
        }
    }
    producer.join();

    // THEN every value arrived once and in order, silence only after what was there
    EXPECT_EQ(outOfOrder, 0);
    EXPECT_EQ(valuesAfterSilence, 0);
    EXPECT_EQ(expected, total + 1);
    EXPECT_EQ(ring.readIndex(), total);
    EXPECT_EQ(ring.writeIndex(), total);
    EXPECT_EQ(ring.availableToRead(), 0);
}

} // namespace

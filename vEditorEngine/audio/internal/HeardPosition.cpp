/*
 * Gives readers a consistent view of the render position and the recent runs without locking,
 * through a sequence counter that is odd during a change. passBegins() and passEnds() must come in
 * pairs around each pass, the store of the position included; heard() tries again when the counter
 * was odd or has moved on meanwhile.
 */
#include <vEditorEngine/audio/internal/HeardPosition.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace ve::internal {

namespace {

// A reader that keeps meeting a pass under way answers from what it saw last: a reading may then
// be one pass off, never late.
constexpr int readAttempts = 64;

} // namespace

void HeardPosition::passBegins()
{
    sequence_.store(sequence_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    // Pairs with the acquire fence in heard(): a reader that sees a later store also sees the odd
    // count.
    std::atomic_thread_fence(std::memory_order_release);
}

void HeardPosition::passEnds(std::int64_t frames, bool moved)
{
    // An empty pass adds no run, but the counter must still become even again.
    if (frames > 0) {
        const std::uint64_t count = runCount_.load(std::memory_order_relaxed);
        std::atomic<std::int64_t>* last = count > 0 ? &runs_[(count - 1) % runSlots] : nullptr;
        const std::int64_t run = last != nullptr ? last->load(std::memory_order_relaxed) : 0;
        // Like passes merge: 512 moved, 512 moved and 512 stood leave two runs, 1024 and -512.
        if (last != nullptr && (run > 0) == moved) {
            last->store(run + (moved ? frames : -frames), std::memory_order_relaxed);
        } else {
            runs_[count % runSlots].store(moved ? frames : -frames, std::memory_order_relaxed);
            runCount_.store(count + 1, std::memory_order_relaxed);
        }
    }
    published();
}

void HeardPosition::forget()
{
    passBegins();
    // Old slots stay but are out of reach; heard() then returns the rendered position itself.
    runCount_.store(0, std::memory_order_relaxed);
    published();
}

void HeardPosition::published()
{
    sequence_.store(sequence_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

std::int64_t HeardPosition::heard(const RingIndexCell& rendered, std::int64_t latency) const
{
    std::int64_t position = 0;
    for (int attempt = 1;; ++attempt) {
        const std::uint64_t before = sequence_.load(std::memory_order_acquire);
        if (before % 2 == 1 && attempt < readAttempts) {
            std::this_thread::yield();
            continue;
        }
        position = rendered.load(std::memory_order_relaxed);
        // What the output holds beyond the runs noted was rendered before the first of them: the
        // timeline stood there.
        std::int64_t moved = 0;
        std::int64_t left = latency;
        const std::uint64_t count = runCount_.load(std::memory_order_relaxed);
        // Newest first: with position 5000, latency 1000 and runs 1024, -512, the standing run
        // uses 512, the moving one 488, and the result is 4512.
        for (std::uint64_t r = count; r > 0 && left > 0 && count - r < runSlots / 2; --r) {
            const std::int64_t run = runs_[(r - 1) % runSlots].load(std::memory_order_relaxed);
            const std::int64_t frames = std::min(left, std::abs(run));
            moved += run > 0 ? frames : 0;
            left -= frames;
        }
        std::atomic_thread_fence(std::memory_order_acquire);
        if (sequence_.load(std::memory_order_relaxed) == before || attempt >= readAttempts) {
            return position - moved;
        }
    }
}

} // namespace ve::internal

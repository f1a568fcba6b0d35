#pragma once

// How a player's three sides agree on its lanes. The main thread numbers every repositioning and
// withdraws the render's leave to play; the prefetch queue, once the lanes stand at their new
// place, arms the render for that repositioning only while it is still the latest; the render says
// when it reads no ring, so that rings are reset only under a silent render.

#include <vEditorEngine/audio/SampleRingBuffer.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace ve {

struct RenderArming {
    // n > 0: the lanes of repositioning n are in place; -n: repositioning n waits for them.
    RingIndexCell armed{0};
    // 1 while the render reads no ring: set when a pass goes silent, cleared before one reads.
    RingIndexCell renderIdle{1};
    // 1 while the output is stopped by its player: no pass runs.
    RingIndexCell outputStopped{1};

    // Main thread: repositioning `number` begins (or none, with 0).
    void disarm(std::int64_t number) { ring_index_store(&armed, -number, std::memory_order_seq_cst); }
    // Prefetch queue: its lanes are in place.
    void arm(std::int64_t number)
    {
        std::int64_t waiting = -number;
        armed.compare_exchange_strong(waiting, number, std::memory_order_seq_cst);
    }
    std::int64_t armedNumber() const { return ring_index_load(&armed, std::memory_order_seq_cst); }
    bool isArmed() const { return armedNumber() > 0; }

    // Render. A pass clears the idle mark before it looks at `armed` and reads: a repositioning
    // that disarmed meanwhile then either sees the mark cleared or is seen by the pass.
    void markReading() { ring_index_store(&renderIdle, 0, std::memory_order_seq_cst); }
    void markIdle() { ring_index_store(&renderIdle, 1, std::memory_order_seq_cst); }
    bool isIdle() const { return ring_index_load(&renderIdle, std::memory_order_relaxed) != 0; }

    // Main thread, around the output's start and stop.
    void setOutputStopped(bool stopped)
    {
        ring_index_store(&outputStopped, stopped ? 1 : 0, std::memory_order_seq_cst);
    }

    // Any thread: whether rings may be reset now, no pass reading them or able to start to.
    bool ringsAtRest() const
    {
        return ring_index_load(&renderIdle, std::memory_order_seq_cst) != 0
               || ring_index_load(&outputStopped, std::memory_order_seq_cst) != 0;
    }
};

// The prefetcher's ready callback for repositioning `number`, and its leave to reset rings; both
// hold the arming weakly (a gone player's rings are nobody's).
inline std::function<void()> readyCallback(std::weak_ptr<RenderArming> arming, std::int64_t number)
{
    return [arming = std::move(arming), number] {
        if (const std::shared_ptr<RenderArming> held = arming.lock()) {
            held->arm(number);
        }
    };
}

inline std::function<bool()> resetPermission(std::weak_ptr<RenderArming> arming)
{
    return [arming = std::move(arming)] {
        const std::shared_ptr<RenderArming> held = arming.lock();
        return held == nullptr || held->ringsAtRest();
    };
}

} // namespace ve

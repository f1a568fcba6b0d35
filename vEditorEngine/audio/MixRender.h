#pragma once

// The mix player's render side: what the render thread reads and writes, allocated once, and the
// function that mixes the lanes' rings with their gains into the output.

#include <vEditorEngine/audio/MixerConfiguration.h>
#include <vEditorEngine/audio/RenderArming.h>
#include <vEditorEngine/audio/SampleRingBuffer.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace ve {

// Lane slots, gains, one scratch and single-word cells, on the heap and never moved. The player
// writes them on the main thread, the prefetch queue arms the render through them, and the render
// reaches them through a raw pointer while the output runs.
struct MixCells {
    static constexpr std::int64_t laneSlots = MixerConfiguration::trackLimit;
    static constexpr std::int64_t scratchFrames = 16384;

    explicit MixCells(int channels);
    MixCells(const MixCells&) = delete;
    MixCells& operator=(const MixCells&) = delete;

    // Slot i is written only when lane i's ring is made, while i is not below `trackCount`.
    std::array<SampleRingBuffer::RenderView, laneSlots> renderViews{};
    // Stored with release, loaded with acquire: a render that reads a gain set after a
    // repositioning began also sees that its leave to play is gone.
    std::array<std::atomic<float>, laneSlots> gains;
    std::unique_ptr<float[]> mixScratch; // interleaved, one lane at a time
    std::int64_t scratchCount = 0;

    RingIndexCell trackCount{0};     // lanes mixed; stored after their views and gains
    RingIndexCell positionFrames{0}; // output frames; the render adds what it played while armed
    RingIndexCell durationFrames{0};
    RingIndexCell playingFlag{0};
    RenderArming arming;
    std::atomic<float> renderGain{0}; // the master gain: the render's, and the player's while stopped

    // Render only: the lanes and gains of the last pass that played live. A fade-out goes on
    // reading what the rings held before a change of tracks, so it mixes them as they were heard,
    // not with the gains the player has meanwhile set for the tracks that take the lanes next.
    std::array<float, laneSlots> heardGains{};
    std::array<float, laneSlots> incomingGains{};
    std::int64_t heardLanes = 0;
};

// The render function of the output: copies and one raw pointer, so it allocates nothing, takes no
// lock and never calls into the player. At most scratchFrames frames are mixed per call; any frames
// beyond them stay silent.
struct MixRender {
    MixCells* cells = nullptr;
    int channels = 2;
    float rampStep = 1.0F / 240.0F; // master-gain change per frame: a full ramp takes 5 ms

    void operator()(float* const* planes, int planeCount, std::int64_t frames) const noexcept;
};

} // namespace ve

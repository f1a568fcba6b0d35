#pragma once

// How the mix player is set up: output rate and channels, how far ahead the rings reach, how much
// one prefetch step decodes and how many lanes are mixed. The player clamps what it is given.

#include <cstdint>

namespace ve {

struct MixerConfiguration {
    // The number of lane slots the player preallocates, and the most lanes it ever mixes.
    static constexpr std::int64_t trackLimit = 512;

    double outputSampleRate = 0; // Hz; 0 or below: the output device's rate
    std::int64_t channelCount = 2;
    double ringBufferDuration = 0.68; // seconds
    std::int64_t prefetchChunkFrames = 4096;
    std::int64_t maxTracks = trackLimit;

    // The defaults above.
    static MixerConfiguration defaults() { return {}; }

    // As the player uses it: the given rate, 1…8 channels, 0.1…10 s of ring, 256…262,144 frames
    // per prefetch step, 1…512 lanes.
    MixerConfiguration clamped(double sampleRate) const;

    // Seconds a ring really holds at this rate once its size is rounded up to a power of two.
    double effectiveRingDuration(double sampleRate) const;

    bool operator==(const MixerConfiguration&) const = default;
};

} // namespace ve

#pragma once

// The sample rates and channel counts the audio layer reads. Recordings and deliveries run from
// 8 kHz telephone audio to 384 kHz masters with a few dozen channels at most; a header beyond
// these bounds is damage or a trap, and every buffer sized from it would be nonsense (a 16 KB WAV
// claiming 1 Hz stands for hours of audio at 32 kHz), so the reader refuses such a file, whichever
// decoder would read it, as no audio it can open.

namespace sk::audio {

inline constexpr int minimumFileSampleRate = 1000;   // Hz
inline constexpr int maximumFileSampleRate = 768000; // Hz
inline constexpr int maximumFileChannelCount = 64;

// Whether a file declaring this rate and channel count is read at all.
constexpr bool isReadableFileFormat(double sampleRate, int channelCount)
{
    return sampleRate >= minimumFileSampleRate && sampleRate <= maximumFileSampleRate && channelCount >= 1
           && channelCount <= maximumFileChannelCount;
}

} // namespace sk::audio

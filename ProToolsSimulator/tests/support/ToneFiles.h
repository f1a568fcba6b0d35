#pragma once

// Audio files of a tone of their own for the tracks of test sessions. The simulated mix plays the
// clips' files, so a bounce tells which tracks it holds by the tones in it.

#include <ProToolsSimulator/audio/AudioFiles.h>
#include <ProToolsSimulator/model/Clip.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>

namespace ptsim::test {

// The tone a test track holds by custom: 220 Hz times (its position in the session's track list
// + 1), at amplitude 0.2; through the track's insert it is 0.1 in a bounce.
inline constexpr double trackToneAmplitude = 0.2;

inline double trackToneFrequency(std::size_t position)
{
    return 220.0 * static_cast<double>(position + 1);
}

// Writes a sine of the frequency and amplitude on every channel, as a 24-bit WAV file; makes the
// folder it goes in. Throws AudioFileError.
inline void writeSineFile(const std::filesystem::path& path, double frequency, long long frames, int sampleRate,
                          int channels = 1, double amplitude = trackToneAmplitude)
{
    writeAudioFile(path, sineToneFrames(frequency, frames, sampleRate, channels, amplitude),
                   {AudioContainer::wav, SampleFormat::pcm24});
}

// Writes the file a session refers to as a sine, at the file's path, length, rate and channels.
inline void writeSineFile(const AudioFile& file, double frequency, double amplitude = trackToneAmplitude)
{
    writeSineFile(file.path, frequency, file.frames, file.sampleRate, std::max(1, file.channels), amplitude);
}

} // namespace ptsim::test

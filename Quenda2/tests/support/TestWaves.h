/*
 * Builds short waves in memory, writes them to disk and reads them back as interleaved floats. A
 * Wave carries the layout, rate and format that writing needs, and reading fills the same fields
 * from the opened file. Both directions throw std::runtime_error when the file cannot be opened.
 */
#pragma once

// Short audio files for tests, written and read back through libsndfile.

#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace quenda::test {

struct Wave {
    int channels = 1;
    int sampleRate = 48000;
    std::vector<float> samples; // interleaved
    int format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;

    // Counts whole frames: 5 samples in 2 channels give 2. Zero channels give 0 instead of a
    // division by zero.
    long long frames() const { return channels > 0 ? static_cast<long long>(samples.size()) / channels : 0; }
    float at(long long frame, int channel) const
    {
        // Nothing checks the range here. In stereo, frame 3 of channel 1 is sample 3 * 2 + 1 = 7.
        return samples[static_cast<std::size_t>(frame * channels + channel)];
    }
};

// A ramp that differs per file: sample i is offset + i / 1000000, well inside full scale.
inline Wave ramp(long long frames, float offset, int sampleRate = 48000, int channels = 1)
{
    Wave wave;
    wave.channels = channels;
    wave.sampleRate = sampleRate;
    for (long long i = 0; i < frames * channels; ++i) {
        // The integer division gives the frame, so all channels of a frame share one value: in
        // stereo, i = 6 and i = 7 both add 3 / 1000000.
        wave.samples.push_back(offset + static_cast<float>(i / channels) / 1000000.0F);
    }
    return wave;
}

inline void writeWave(const std::filesystem::path& path, const Wave& wave)
{
    std::filesystem::create_directories(path.parent_path());
    SF_INFO info{};
    info.channels = wave.channels;
    info.samplerate = wave.sampleRate;
    info.format = wave.format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        throw std::runtime_error("test wave: cannot write " + path.string() + ": " + sf_strerror(nullptr));
    }
    if (!wave.samples.empty()) {
        sf_writef_float(file, wave.samples.data(), wave.frames());
    }
    sf_close(file);
}

inline Wave readWave(const std::filesystem::path& path)
{
    // Zeroed because libsndfile expects format to be 0 when it opens a file for reading.
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        throw std::runtime_error("test wave: cannot read " + path.string() + ": " + sf_strerror(nullptr));
    }
    Wave wave;
    wave.channels = info.channels;
    wave.sampleRate = info.samplerate;
    wave.format = info.format;
    wave.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_float(file, wave.samples.data(), info.frames);
    sf_close(file);
    return wave;
}

} // namespace quenda::test

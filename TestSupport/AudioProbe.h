#pragma once

// Audio for tests, through libsndfile directly: short tone files to import, and a look at what a
// bounce wrote.

#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace quenda::test {

inline void writeToneFile(const std::filesystem::path& path, double frequency, long long frames, int sampleRate,
                          int channels, int format = SF_FORMAT_WAV | SF_FORMAT_PCM_24)
{
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        throw std::runtime_error("cannot write " + path.string());
    }
    std::vector<float> samples(static_cast<std::size_t>(frames * channels));
    for (long long frame = 0; frame < frames; ++frame) {
        const auto value = static_cast<float>(
            0.5 * std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(frame) / sampleRate));
        for (int channel = 0; channel < channels; ++channel) {
            samples[static_cast<std::size_t>(frame * channels + channel)] = value;
        }
    }
    sf_writef_float(file, samples.data(), frames);
    sf_close(file);
}

struct WrittenAudio {
    SF_INFO info{};
    std::vector<float> samples; // interleaved
};

inline WrittenAudio readWritten(const std::filesystem::path& path)
{
    WrittenAudio audio;
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &audio.info);
    if (file == nullptr) {
        throw std::runtime_error("cannot read " + path.string());
    }
    audio.samples.resize(static_cast<std::size_t>(audio.info.frames * audio.info.channels));
    sf_readf_float(file, audio.samples.data(), audio.info.frames);
    sf_close(file);
    return audio;
}

// The amplitude of one frequency in one channel (Goertzel's algorithm): about 0.2 for a tone of
// amplitude 0.2, near 0 when the tone is absent.
inline double toneAmplitude(const WrittenAudio& audio, int channel, double frequency)
{
    const int channels = audio.info.channels;
    const std::size_t frames = audio.samples.size() / static_cast<std::size_t>(channels);
    const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * frequency / audio.info.samplerate);
    double previous = 0;
    double beforePrevious = 0;
    for (std::size_t frame = 0; frame < frames; ++frame) {
        const double current =
            audio.samples[frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)]
            + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    const double power =
        previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    return frames == 0 ? 0.0 : 2.0 * std::sqrt(std::max(0.0, power)) / static_cast<double>(frames);
}

} // namespace quenda::test
